// Shared set-up of the data fuzz targets: a store in memory, no assets, and log lines swallowed
// (damaged input is logged on purpose, and millions of lines would only slow the run).
#pragma once

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "src/data/DataManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace fuzz {

inline void setUpOnce() {
    static bool done = false;
    if (done)
        return;
    done = true;
    kyr::setLogSink([](const std::string&) {});
    static kyr::UserDefault store(":memory:");
    DataManager::getInstance()->setUserDefault(&store);
    kyr::FileUtils::getInstance()->setAssetRoot("/nonexistent-kyr-fuzz-assets");
}

inline std::string text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// Stops the run the way a sanitizer would, so that a broken property shows up as a finding.
inline void check(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace fuzz
