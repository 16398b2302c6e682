// A fresh data directory for a test: the process-wide store is reopened inside it and closed after.
#pragma once

#include "engine/base/FileUtils.h"
#include "engine/base/UserDefault.h"

#include <filesystem>
#include <string>
#include <unistd.h>

class TempStore {
public:
    explicit TempStore(const std::string& name) {
        static int serial = 0;
        dir = std::filesystem::temp_directory_path() /
              ("kyr-" + name + "-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        kyr::UserDefault::destroyInstance();
        kyr::FileUtils::getInstance()->setWritablePath(dir.string());
    }
    ~TempStore() {
        kyr::UserDefault::destroyInstance();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // Closes and reopens the store, as a restart of the game would.
    void restart() { kyr::UserDefault::destroyInstance(); }
    [[nodiscard]] const std::filesystem::path& path() const { return dir; }

private:
    std::filesystem::path dir;
};
