// One point in time as calendar fields plus the same moment as a yyyymmddhhmmss number.
#pragma once

#include <cstdint>

struct SmartTime {
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
    int64_t stamp = 0; // decimal digits yyyymmddhhmmss
};
