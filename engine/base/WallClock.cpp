// System or virtual wall clock.
#include "engine/base/WallClock.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>

namespace kyr {
namespace {
std::mutex clockMutex;
bool virtualClock = false;
double virtualSeconds = 0.0;
} // namespace

std::time_t WallClock::now() {
    return static_cast<std::time_t>(nowMillis() / 1000);
}

long long WallClock::nowMillis() {
    {
        std::lock_guard<std::mutex> lock(clockMutex);
        if (virtualClock)
            return static_cast<long long>(virtualSeconds * 1000.0);
    }
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::optional<std::time_t> WallClock::parseLocalTime(const std::string& text) {
    int y, mo, d, h, mi, s;
    char tail;
    if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6)
        return std::nullopt;
    if (y < 1970 || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 60)
        return std::nullopt;
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1))
        return std::nullopt;
    return t;
}

bool WallClock::startAt(const std::string& localTime) {
    auto t = parseLocalTime(localTime);
    if (!t)
        return false;
    startAtEpoch(*t);
    return true;
}

void WallClock::startAtEpoch(std::time_t seconds) {
    std::lock_guard<std::mutex> lock(clockMutex);
    virtualClock = true;
    virtualSeconds = static_cast<double>(seconds);
}

void WallClock::advance(double seconds) {
    std::lock_guard<std::mutex> lock(clockMutex);
    if (virtualClock && seconds > 0)
        virtualSeconds += seconds;
}

void WallClock::useSystemClock() {
    std::lock_guard<std::mutex> lock(clockMutex);
    virtualClock = false;
}

bool WallClock::isVirtual() {
    std::lock_guard<std::mutex> lock(clockMutex);
    return virtualClock;
}

} // namespace kyr
