// A fresh, private world for the data classes: a temporary data directory with its own store, the
// small fixture content as assets, an English device, and no language stored.
#pragma once

#include "engine/base/FileUtils.h"
#include "engine/base/UserDefault.h"
#include "engine/platform/Device.h"
#include "src/data/DataManager.h"
#include "src/data/LocaleManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

class DataTestEnvironment : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/kyr-data-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dataDir = pattern;
        openStore();
        previousAssetRoot = kyr::FileUtils::getInstance()->getAssetRoot();
        useAssets(fixtureDir("data-small"));
        kyr::Device::setLocaleOverride("en_US.UTF-8");
        LocaleManager::destroyInstance();
        DataManager::getInstance()->setStorageMode(STORAGE_MODE_LOCAL);
    }

    void TearDown() override {
        LocaleManager::destroyInstance();
        kyr::Device::setLocaleOverride("");
        DataManager::getInstance()->setUserDefault(nullptr);
        DataManager::getInstance()->setStorageMode(STORAGE_MODE_LOCAL);
        store.reset();
        kyr::FileUtils::getInstance()->setAssetRoot(previousAssetRoot);
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    // The source tree from KYR_SOURCE_DIR, else from where this header lies (tests/game/data/).
    static std::string sourceDir() {
        const char* source = std::getenv("KYR_SOURCE_DIR");
        if (source && *source)
            return source;
        return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path().string();
    }
    static std::string fixtureDir(const std::string& name) { return sourceDir() + "/tests/fixtures/" + name; }
    static void useAssets(const std::string& dir) { kyr::FileUtils::getInstance()->setAssetRoot(dir); }

    // Closes and reopens the store, as a restart of the game would.
    void openStore() {
        DataManager::getInstance()->setUserDefault(nullptr);
        store.reset();
        store = std::make_unique<kyr::UserDefault>(dataDir + "/store.sqlite3");
        DataManager::getInstance()->setUserDefault(store.get());
    }

    std::string dataDir;
    std::string previousAssetRoot;
    std::unique_ptr<kyr::UserDefault> store;
};
