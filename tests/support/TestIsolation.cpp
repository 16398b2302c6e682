// Process-wide state that any test may change is put back before every test of both unit-test binaries, so
// that no order of the tests (whole, shuffled, filtered) lets one test see another's clock or settings. Fixtures
// still reset what they own; this catches what a failed assertion or a forgotten reset would leave behind.
//
// Temporary files: every test process gets a folder of its own under the system's temporary folder and points
// TMPDIR at it before any test runs, so every fixture's std::filesystem::temp_directory_path() (and every tool
// process a test starts) writes below it. The folder is removed when the process ends, whatever a fixture left
// behind (a test that stops halfway, a store reopened after its folder was removed, a picture kept for a failure).
// KYR_KEEP_TEST_TMP=1 keeps it for a look after the run.
#include "engine/base/Settings.h"
#include "engine/base/WallClock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

class ResetBeforeEachTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        kyr::WallClock::useSystemClock();
        kyr::Settings::getInstance()->clear();
    }
};

std::filesystem::path& processTempRoot() {
    static std::filesystem::path root;
    return root;
}

void removeProcessTempRoot() {
    const std::filesystem::path& root = processTempRoot();
    const char* keep = std::getenv("KYR_KEEP_TEST_TMP");
    if (root.empty() || (keep && *keep == '1'))
        return;
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}

// Before main(): a fresh folder named after this process inside the temporary folder the environment names.
void useProcessTempRoot() {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec)
        return;
    std::filesystem::path root = base / ("kyr-test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root, ec);
    if (!std::filesystem::create_directories(root, ec) || ec)
        return;
    processTempRoot() = root;
    ::setenv("TMPDIR", root.c_str(), 1);
    std::atexit(removeProcessTempRoot);
}

// Registered before main() runs the tests; the listener list owns it.
const bool registered = [] {
    useProcessTempRoot();
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetBeforeEachTest);
    return true;
}();

} // namespace
