// Process-wide state that any test may change is put back before every test of both unit-test binaries, so
// that no order of the tests (whole, shuffled, filtered) lets one test see another's clock or settings. Fixtures
// still reset what they own; this catches what a failed assertion or a forgotten reset would leave behind.
#include "engine/base/Settings.h"
#include "engine/base/WallClock.h"

#include <gtest/gtest.h>

namespace {

class ResetBeforeEachTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        kyr::WallClock::useSystemClock();
        kyr::Settings::getInstance()->clear();
    }
};

// Registered before main() runs the tests; the listener list owns it.
const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetBeforeEachTest);
    return true;
}();

} // namespace
