// Trusted time: stamps, sleep measured between pause and resume, the server path over real HTTP.
#include "src/platform/TimeManager.h"

#include "engine/base/MainThreadQueue.h"
#include "engine/base/WallClock.h"
#include "engine/network/HttpClient.h"
#include "tests/support/RouteHttpServer.h"
#include "tests/support/TempStore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {
// Checks how time stamps are parsed, recorded and reported, with stamps held as decimal
// YYYYMMDDhhmmss numbers. The listener keeps what it is told in two lists, so a test can check
// both the values and how often they came. The fixture drops the shared manager around each test;
// the tests then drive pause and resume, first on a clock they set themselves and last against a
// local HTTP server, whose answers must be waited for before the times are read.
struct Listener : TimeUpdateListener {
    std::vector<long long> slept;
    std::vector<long long> updated;
    void onTimeUpdated(SmartTime* time) override { updated.push_back(time->stamp); }
    void onTimeSlept(long long seconds) override { slept.push_back(seconds); }
};

class TimeManagerTest : public ::testing::Test {
protected:
    // An earlier test's start-up may have made the manager, with its pause and times.
    void SetUp() override { TimeManager::destroyInstance(); }
    void TearDown() override {
        TimeManager::destroyInstance();
        // The tests that call startAt change a clock shared by the whole process, so it is put
        // back here for whatever runs next.
        kyr::WallClock::useSystemClock();
    }
    TempStore store{"time"};
};
} // namespace

TEST_F(TimeManagerTest, StampsBelowTheEarliestOrNotNumbersGiveZero) {
    struct Case {
        const char* text;
        long long stamp;
        int year, month, day, hour, minute, second;
    } cases[] = {
        {"20240309123456", 20240309123456LL, 2024, 3, 9, 12, 34, 56},
        {"20171013185201", 20171013185201LL, 2017, 10, 13, 18, 52, 1},
        {"20171013185200", 0, 0, 0, 0, 0, 0, 0},
        {"not a number", 0, 0, 0, 0, 0, 0, 0},
        {"", 0, 0, 0, 0, 0, 0, 0},
        {"20240309123456.9 trailing", 20240309123456LL, 2024, 3, 9, 12, 34, 56},
    };
    for (const auto& c : cases) {
        SmartTime t;
        // A leftover value shows that a refused stamp clears the fields instead of leaving them as
        // they were.
        t.year = 99;
        TimeManager::loadSmartTime(&t, TimeManager::stringToLong(c.text));
        EXPECT_EQ(t.stamp, c.stamp) << c.text;
        EXPECT_EQ(t.year, c.year) << c.text;
        EXPECT_EQ(t.month, c.month) << c.text;
        EXPECT_EQ(t.day, c.day) << c.text;
        EXPECT_EQ(t.hour, c.hour) << c.text;
        EXPECT_EQ(t.minute, c.minute) << c.text;
        EXPECT_EQ(t.second, c.second) << c.text;
    }
    // Text without a number and a number too large for the type both give -1, which lies below the
    // earliest stamp and so loads as zero.
    EXPECT_EQ(TimeManager::stringToLong("abc"), -1);
    EXPECT_EQ(TimeManager::stringToLong("1e300"), -1);
}

TEST_F(TimeManagerTest, LocalPauseAndResumeMeasureTheSleep) {
    Listener listener;
    auto* manager = TimeManager::getInstance();
    ASSERT_TRUE(kyr::WallClock::startAt("2024-12-31 23:00:00"));
    manager->pause();
    EXPECT_EQ(manager->getPauseTime()->stamp, 20241231230000LL);
    // Set only after the pause, so the lists can hold nothing but what resume reports.
    manager->setTimeUpdateListener(&listener);
    // 3725 seconds are 1 h 2 min 5 s, so 23:00:00 on 31 December becomes 00:02:05 on 1 January,
    // carrying into day, month and year.
    kyr::WallClock::advance(3725.0);
    manager->resume();
    ASSERT_EQ(listener.slept.size(), 1u);
    EXPECT_EQ(listener.slept[0], 3725);
    ASSERT_EQ(listener.updated.size(), 1u);
    EXPECT_EQ(listener.updated[0], 20250101000205LL);
}

TEST_F(TimeManagerTest, TimesAreRecordedWithoutAListenerAndResumeWithoutPauseStartsFromZero) {
    auto* manager = TimeManager::getInstance();
    ASSERT_TRUE(kyr::WallClock::startAt("2024-03-09 10:00:00"));
    manager->resume();
    EXPECT_EQ(manager->getTime()->stamp, 20240309100000LL);
    Listener listener;
    manager->setTimeUpdateListener(&listener);
    manager->resume();
    ASSERT_EQ(listener.slept.size(), 1u);
    // Measured from the all-zero time: far more than the age of the stamp era.
    EXPECT_GT(listener.slept[0], 2000LL * 365 * 86400);
}

TEST_F(TimeManagerTest, ServerAnswersBecomeTheTimesAndFailuresChangeNothing) {
    RouteHttpServer server;
    server.route("/time", [](const RouteHttpServer::Request&) {
        return RouteHttpServer::Response{200, "20250102030405"};
    });
    // A successful answer, but its 2010 stamp is below the earliest accepted one.
    server.route("/old", [](const RouteHttpServer::Request&) {
        return RouteHttpServer::Response{200, "20100101000000"};
    });
    server.route("/broken", [](const RouteHttpServer::Request&) { return RouteHttpServer::Response{500, "x"}; });
    ASSERT_TRUE(server.start());
    auto* manager = TimeManager::getInstance();
    auto wait = [] { kyr::HttpClient::getInstance()->waitForRequests(std::chrono::milliseconds(5000)); };

    manager->setServer(server.url("/time"));
    manager->pause();
    wait();
    EXPECT_EQ(manager->getPauseTime()->stamp, 20250102030405LL);

    manager->setServer(server.url("/broken"));
    manager->resume();
    wait();
    // Still the new manager's zero, since the pause above filled only the pause time; the device
    // clock does not stand in for a failed answer.
    EXPECT_EQ(manager->getTime()->stamp, 0);

    manager->setServer(server.url("/old"));
    manager->resume();
    wait();
    EXPECT_EQ(manager->getTime()->year, 0);
}
