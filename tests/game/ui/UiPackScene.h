// A headless director with a running scene over the generated asset pack, for the game's widget tests: the
// facade started over a fresh store (so the catalogue is the shipped one), and the sprite sheets that hold given
// frames loaded through the pack's asset list. Everything is torn down after each test.
#pragma once

#include "engine/base/FileUtils.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/director/Director.h"
#include "engine/platform/GLView.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "src/app/Game.h"
#include "tests/support/TempStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace test {

class UiPackScene : public ::testing::Test {
protected:
    static std::string env(const char* name) {
        const char* value = std::getenv(name);
        return value && *value ? value : "";
    }

    void SetUp() override {
        pack = env("KYR_ASSETS");
        ASSERT_FALSE(pack.empty()) << "KYR_ASSETS names the asset pack";
        previousAssetRoot = kyr::FileUtils::getInstance()->getAssetRoot();
        kyr::FileUtils::getInstance()->setAssetRoot(pack);
        store = std::make_unique<TempStore>("ui-pack");
        view = kyr::GLView::createHeadless("ui", kyr::Size(640, 1136));
        ASSERT_NE(view, nullptr);
        view->setDesignResolutionSize(640, 1136, kyr::ResolutionPolicy::EXACT_FIT);
        kyr::Director::getInstance()->setOpenGLView(view);
        scene = kyr::Scene::create();
        kyr::Director::getInstance()->runWithScene(scene);
        frame();
    }

    void TearDown() override {
        Game::destroyInstance();
        kyr::Director::destroyInstance();
        kyr::SpriteFrameCache::getInstance()->removeSpriteFrames();
        kyr::TextureCache::getInstance()->removeAllTextures();
        kyr::MainThreadQueue::getInstance()->drain();
        store.reset();
        kyr::FileUtils::getInstance()->setAssetRoot(previousAssetRoot);
    }

    // The facade with the catalogue of the pack's game data.
    Game* startGame() {
        Game::destroyInstance();
        return Game::getInstance();
    }

    // Loads the sheets of the asset list that hold these frames.
    void loadSheetsFor(const std::vector<std::string>& frameNames) {
        std::map<std::string, std::string> sheetOf;
        std::ifstream in(env("KYR_SOURCE_DIR") + "/tools/assetgen/asset_list.tsv");
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string kind, name, sheet;
            std::getline(fields, kind, '\t');
            std::getline(fields, name, '\t');
            std::getline(fields, sheet, '\t');
            if (kind == "frame")
                sheetOf[name] = sheet;
        }
        std::set<std::string> sheets;
        for (const std::string& name : frameNames) {
            auto it = sheetOf.find(name);
            ASSERT_NE(it, sheetOf.end()) << name << " is not in the asset list";
            sheets.insert("artworks/Game/plist/" + it->second + ".plist");
        }
        const std::vector<std::string> list(sheets.begin(), sheets.end());
        ASSERT_EQ(kyr::SpriteFrameCache::getInstance()->addSpriteFramesWithFiles(list), list.size());
    }

    void frame(float dt = 1.0f / 60.0f) { kyr::Director::getInstance()->mainLoop(dt); }
    void advance(float seconds, float dt = 1.0f / 60.0f) {
        for (float t = 0; t < seconds - 1e-4f; t += dt)
            frame(dt);
    }

    std::string pack;
    std::string previousAssetRoot;
    std::unique_ptr<TempStore> store;
    kyr::GLView* view = nullptr;
    kyr::Scene* scene = nullptr;
};

} // namespace test
