// Background/foreground times from the device clock or a time server.
#include "src/platform/TimeManager.h"

#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/base/WallClock.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {
// Stamps before this moment are not believed (a clock or server that is plainly wrong).
constexpr long long EARLIEST_STAMP = 20171013185201LL;
std::unique_ptr<TimeManager> instance;
} // namespace

TimeManager* TimeManager::getInstance() {
    if (!instance)
        instance.reset(new TimeManager());
    return instance.get();
}

void TimeManager::destroyInstance() {
    instance.reset();
}

// Both objects exist from the start with every field 0 and are later overwritten in place, so
// pointers from getTime and getPauseTime stay valid until destroyInstance.
TimeManager::TimeManager()
    : currentTime(std::make_unique<SmartTime>()),
      pauseTime(std::make_unique<SmartTime>()) {}

void TimeManager::updateTime(const std::string& tag) {
    // The device clock is taken before this call returns; a server's time arrives later, through
    // the request's callback.
    if (server.empty())
        updateTimeFromLocal(tag);
    else
        updateTimeFromServer(tag);
}

void TimeManager::updateTimeFromLocal(const std::string& tag) {
    std::time_t now = kyr::WallClock::now();
    std::tm local{};
    localtime_r(&now, &local);
    SmartTime time;
    loadSmartTime(&time, &local);
    takeTime(tag, time);
}

void TimeManager::updateTimeFromServer(const std::string& tag) {
    auto* request = kyr::HttpRequest::create();
    request->setRequestType(kyr::HttpRequest::Type::GET);
    request->setUrl(server);
    // The tag travels with the request because it is all that tells the answer whether it belongs
    // to a pause or a resume.
    request->setTag(tag);
    // Captures no pointer and looks the singleton up again, so an answer that arrives after
    // destroyInstance is dropped instead of reaching a deleted object.
    request->setResponseCallback([](kyr::HttpClient* client, kyr::HttpResponse* response) {
        if (instance)
            instance->onTimestampHttpRequestCompleted(client, response);
    });
    kyr::HttpClient::getInstance()->send(request);
}

void TimeManager::onTimestampHttpRequestCompleted(kyr::HttpClient*, kyr::HttpResponse* response) {
    // A failed request leaves both stored times as they were and calls no listener.
    if (!response || !response->isSucceed()) {
        kyr::log("TimeManager: time server request failed");
        return;
    }
    SmartTime time;
    loadSmartTime(&time, stringToLong(response->getResponseData()));
    std::string tag = response->getHttpRequest() ? response->getHttpRequest()->getTag() : std::string();
    takeTime(tag, time);
}

void TimeManager::takeTime(const std::string& tag, const SmartTime& time) {
    // A pause is only noted as the start of the sleep; the current time and the listener are left
    // alone.
    if (tag == "pause") {
        *pauseTime = time;
        return;
    }
    *currentTime = time;
    // The current time is already stored here, so a listener that calls getTime inside onTimeSlept
    // sees the new one. On a resume onTimeSlept comes first, then onTimeUpdated; other tags give
    // onTimeUpdated alone.
    if (tag == "resume" && listener)
        listener->onTimeSlept(calculateSleepTime(pauseTime.get(), currentTime.get()));
    if (listener)
        listener->onTimeUpdated(currentTime.get());
}

void TimeManager::loadSmartTime(SmartTime* time, long long stamp) {
    if (!time)
        return;
    if (stamp < EARLIEST_STAMP) {
        *time = SmartTime{};
        return;
    }
    // Each division drops the digits to the right of a field and % 100 those to its left. For
    // 20240305174209 the year is 2024, the month 202403 % 100 = 3, the day 5 and the time
    // 17:42:09.
    time->year = static_cast<int32_t>(stamp / 10000000000LL);
    time->month = static_cast<int32_t>((stamp / 100000000LL) % 100);
    time->day = static_cast<int32_t>((stamp / 1000000LL) % 100);
    time->hour = static_cast<int32_t>((stamp / 10000LL) % 100);
    time->minute = static_cast<int32_t>((stamp / 100LL) % 100);
    time->second = static_cast<int32_t>(stamp % 100);
    time->stamp = stamp;
}

void TimeManager::loadSmartTime(SmartTime* time, const std::tm* local) {
    if (!time || !local)
        return;
    // std::tm counts years from 1900 and months from 0: tm_year 124 with tm_mon 2 is March 2024.
    time->year = local->tm_year + 1900;
    time->month = local->tm_mon + 1;
    time->day = local->tm_mday;
    time->hour = local->tm_hour;
    time->minute = local->tm_min;
    time->second = local->tm_sec;
    char buffer[32];
    std::strftime(buffer, sizeof(buffer), "%Y%m%d%H%M%S", local);
    time->stamp = stringToLong(buffer);
}

long long TimeManager::calculateSleepTime(const SmartTime* from, const SmartTime* to) {
    auto toCalendar = [](const SmartTime* t) {
        std::tm tm{};
        tm.tm_year = t->year - 1900;
        tm.tm_mon = t->month - 1;
        tm.tm_mday = t->day;
        tm.tm_hour = t->hour;
        tm.tm_min = t->minute;
        tm.tm_sec = t->second;
        // Lets mktime work out daylight saving for each date. Where the clock jumps from 02:00 to
        // 03:00, 01:30 to 03:30 then gives 3600 seconds, not 7200.
        tm.tm_isdst = -1;
        return std::mktime(&tm);
    };
    if (!from || !to)
        return 0;
    // Negative when the second time is the earlier one, as after the clock was set back.
    return static_cast<long long>(std::floor(std::difftime(toCalendar(to), toCalendar(from))));
}

long long TimeManager::stringToLong(const std::string& text) {
    const char* start = text.c_str();
    char* end = nullptr;
    // strtod sets errno on a range error but never clears it, so an old ERANGE would reject a good
    // text.
    errno = 0;
    // A 14-digit stamp is well below 2^53, so a double holds it exactly. Text after the number is
    // ignored: "42abc" gives 42.
    double value = std::strtod(start, &end);
    if (end == start || errno == ERANGE || !std::isfinite(value))
        return -1;
    // Out-of-range values cannot be a stamp; treat them as not a number rather than overflow.
    if (value >= 9.2e18 || value <= -9.2e18)
        return -1;
    return static_cast<long long>(value);
}
