// The wall clock the game reads for dates and times. Normally the system clock; tests and
// `--clock` start it at a chosen local time, after which it runs with game time.
#pragma once

#include <ctime>
#include <optional>
#include <string>

namespace kyr {

class WallClock final {
public:
    // Seconds since the epoch.
    static std::time_t now();
    // Milliseconds since the epoch.
    static long long nowMillis();
    // Starts the virtual clock at a local time "YYYY-MM-DD HH:MM:SS"; false when the text does not parse.
    static bool startAt(const std::string& localTime);
    // Starts the virtual clock at an epoch time.
    static void startAtEpoch(std::time_t seconds);
    // Moves the virtual clock on (the director calls this with every frame's game time). No effect on the system clock.
    static void advance(double seconds);
    static void useSystemClock();
    [[nodiscard]] static bool isVirtual();
    // Parses "YYYY-MM-DD HH:MM:SS" (exactly so, a date that exists, from 1970) as local time.
    static std::optional<std::time_t> parseLocalTime(const std::string& text);
};

} // namespace kyr
