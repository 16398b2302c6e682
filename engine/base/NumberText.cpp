// Numbers from and to text.
#include "engine/base/NumberText.h"

#include <cstdio>

namespace kyr {
namespace {
// The range from tab to carriage return also takes in newline, vertical tab and form feed.
constexpr bool isSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
constexpr bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The digits from `at` as a magnitude, stopping at the first non-digit; clamped at `limit`. `at` moves past them.
unsigned long long readDigits(std::string_view text, size_t& at, unsigned long long limit) {
    unsigned long long value = 0;
    for (; at < text.size() && isDigit(text[at]); ++at) {
        const unsigned digit = static_cast<unsigned>(text[at] - '0');
        // The test is made before multiplying, so nothing wraps. With limit 128 and value 12,
        // digit 8 gives 128 since 12 is not above (128 - 8) / 10, while digit 9 clamps because 12
        // is above 11. A clamped value stays at the limit through later digits.
        value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
    }
    return value;
}

// The signed value of a magnitude, clamped into long long.
long long withSign(unsigned long long magnitude, bool negative) {
    // The magnitude of LLONG_MIN is one above LLONG_MAX and cannot be negated as a long long, so
    // it is picked out before the cast.
    if (negative)
        return magnitude >= static_cast<unsigned long long>(LLONG_MAX) + 1 ? LLONG_MIN
                                                                           : -static_cast<long long>(magnitude);
    return magnitude > static_cast<unsigned long long>(LLONG_MAX) ? LLONG_MAX : static_cast<long long>(magnitude);
}
} // namespace

std::optional<long long> parseLeadingInteger(std::string_view text) {
    size_t at = 0;
    while (at < text.size() && isSpace(text[at]))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    const size_t first = at;
    // The limit is the magnitude of LLONG_MIN, enough for withSign to clamp either sign correctly.
    const unsigned long long magnitude = readDigits(text, at, static_cast<unsigned long long>(LLONG_MAX) + 1);
    if (at == first)
        return std::nullopt;
    return withSign(magnitude, negative);
}

int parseLeadingInt(std::string_view text) {
    const long long value = parseLeadingInteger(text).value_or(0);
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

std::optional<long long> parseWholeInteger(std::string_view text, long long min, long long max) {
    // The start index doubles as the sign: 1 after a minus, otherwise 0.
    size_t at = !text.empty() && text[0] == '-' ? 1 : 0;
    const size_t first = at;
    // One past long long's range marks an overflow, which no range accepts.
    const unsigned long long limit = static_cast<unsigned long long>(LLONG_MAX) + 2;
    const unsigned long long magnitude = readDigits(text, at, limit);
    // Refused in turn are no digits ("-"), leftovers ("12a"), overflow, and a magnitude that only
    // fits with a minus: 9223372036854775808 passes as negative but not as positive.
    if (at == first || at != text.size() || magnitude == limit ||
        (first == 0 && magnitude > static_cast<unsigned long long>(LLONG_MAX)))
        return std::nullopt;
    const long long value = withSign(magnitude, first == 1);
    if (value < min || value > max)
        return std::nullopt;
    return value;
}

std::string formatFloat(double value, int digits) {
    // snprintf keeps at most 63 characters here. For example, 1234567 with 3 digits becomes
    // "1.23e+06".
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%.*g", digits, value);
    return buffer;
}

} // namespace kyr
