// System or virtual wall clock.
#include "engine/base/WallClock.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>

namespace kyr {
namespace {
// Supplies the time from the system clock or from a virtual one that moves only when told to. The
// mutex guards the mode flag and the virtual time, which every reader and setter shares. startAt
// parses its text and passes the result to startAtEpoch, after which advance adds to it until
// useSystemClock switches back. Both readings go through nowMillis, so they follow the same
// source.
std::mutex clockMutex;
bool virtualClock = false;
// Keeps fractions, so steps shorter than a second add up.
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

namespace {
// The number of `count` digits at `at`, or -1 when they are not all digits.
int digitsAt(const std::string& text, size_t at, size_t count) {
    // The caller ensures that the range lies inside the text; parseLocalTime checks the length
    // first.
    int value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

int daysInMonth(int year, int month) {
    static constexpr int DAYS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 2000 is a leap year, 1900 is not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : DAYS[month - 1];
}
} // namespace

std::optional<std::time_t> WallClock::parseLocalTime(const std::string& text) {
    // Exactly "YYYY-MM-DD HH:MM:SS": fixed digit counts, so no field can overflow, and only dates that exist.
    static constexpr char PATTERN[] = "dddd-dd-dd dd:dd:dd";
    // sizeof counts the terminating null, hence the minus one: 19 characters.
    if (text.size() != sizeof(PATTERN) - 1)
        return std::nullopt;
    // Checks the separators only. A non-digit in a field makes digitsAt return -1, which the range
    // checks below reject.
    for (size_t i = 0; i < text.size(); ++i)
        if (PATTERN[i] != 'd' && text[i] != PATTERN[i])
            return std::nullopt;
    const int y = digitsAt(text, 0, 4), mo = digitsAt(text, 5, 2), d = digitsAt(text, 8, 2);
    const int h = digitsAt(text, 11, 2), mi = digitsAt(text, 14, 2), s = digitsAt(text, 17, 2);
    if (y < 1970 || mo < 1 || mo > 12 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59)
        return std::nullopt;
    // Must follow the month check, as daysInMonth uses the month as an index.
    if (d < 1 || d > daysInMonth(y, mo))
        return std::nullopt;
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    // Lets mktime work out whether daylight saving time applies.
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
    // Reached only with a parsed time, so bad text leaves the current clock as it was.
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
    // Zero and negative steps are ignored, so advance never turns the clock back.
    if (virtualClock && seconds > 0)
        virtualSeconds += seconds;
}

void WallClock::useSystemClock() {
    std::lock_guard<std::mutex> lock(clockMutex);
    // virtualSeconds goes stale here but is not read again until startAtEpoch overwrites it.
    virtualClock = false;
}

bool WallClock::isVirtual() {
    std::lock_guard<std::mutex> lock(clockMutex);
    return virtualClock;
}

} // namespace kyr
