// The lenient and strict integer readers and the float formatter shared by every layer.
#include "engine/base/NumberText.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

namespace {

using kyr::parseLeadingInt;
using kyr::parseLeadingInteger;
using kyr::parseWholeInteger;

// Whitespace and one sign may come before the digits, and reading stops at the first character
// that is not a digit, so "12 34" gives 12. Text without a digit gives nullopt, which keeps it
// apart from a real 0. Values outside long long clamp to the nearer limit instead of failing.
TEST(NumberText, LeadingIntegerFollowsStrtollRules) {
    struct Case {
        std::string text;
        std::optional<long long> value;
    };
    const Case cases[] = {
        {"42", 42},
        {"  \t\n-17xyz", -17},
        {"+8", 8},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"-", std::nullopt},
        {"+x5", std::nullopt},
        {"12 34", 12},
        {std::string("7\0"
                     "9",
                     3),
         7},
        {"9223372036854775807", LLONG_MAX},
        {"9223372036854775808", LLONG_MAX},
        {"-9223372036854775808", LLONG_MIN},
        {"-99999999999999999999999", LLONG_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseLeadingInteger(c.text), c.value) << '"' << c.text << '"';
}

// With a plain int result, "abc" and "0" look the same; a caller that must tell them apart needs
// parseLeadingInteger. One past either int limit clamps to that limit.
TEST(NumberText, LeadingIntGivesZeroWithoutDigitsAndClampsToInt) {
    EXPECT_EQ(parseLeadingInt("abc"), 0);
    EXPECT_EQ(parseLeadingInt(" 2147483647"), INT_MAX);
    EXPECT_EQ(parseLeadingInt("2147483648"), INT_MAX);
    EXPECT_EQ(parseLeadingInt("-2147483649"), INT_MIN);
    EXPECT_EQ(parseLeadingInt("-5,6"), -5);
}

// Unlike the leading readers, this one refuses the whole text for one stray character, and refuses
// a value out of range instead of clamping it.
TEST(NumberText, WholeIntegerTakesOnlyAMinusAndDigitsInRange) {
    struct Case {
        std::string text;
        long long min, max;
        std::optional<long long> value;
    };
    // Both bounds are inclusive: LLONG_MIN and LLONG_MAX pass as their own limits, while 0 and 11
    // fall just outside 1 to 10. Leading zeros are accepted, so "007" is 7.
    const Case cases[] = {
        {"0", LLONG_MIN, LLONG_MAX, 0},
        {"-12", LLONG_MIN, LLONG_MAX, -12},
        {"007", 0, 10, 7},
        {"+5", LLONG_MIN, LLONG_MAX, std::nullopt},
        {" 5", LLONG_MIN, LLONG_MAX, std::nullopt},
        {"5 ", LLONG_MIN, LLONG_MAX, std::nullopt},
        {"5x", LLONG_MIN, LLONG_MAX, std::nullopt},
        {"", LLONG_MIN, LLONG_MAX, std::nullopt},
        {"-", LLONG_MIN, LLONG_MAX, std::nullopt},
        {"--1", LLONG_MIN, LLONG_MAX, std::nullopt},
        {"11", 1, 10, std::nullopt},
        {"0", 1, 10, std::nullopt},
        {"9223372036854775807", LLONG_MIN, LLONG_MAX, LLONG_MAX},
        {"9223372036854775808", LLONG_MIN, LLONG_MAX, std::nullopt},
        {"-9223372036854775808", LLONG_MIN, LLONG_MAX, LLONG_MIN},
        {"-9223372036854775809", LLONG_MIN, LLONG_MAX, std::nullopt},
        {"99999999999999999999999", LLONG_MIN, LLONG_MAX, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseWholeInteger(c.text, c.min, c.max), c.value) << '"' << c.text << '"';
}

// The second argument counts significant digits, as in %g. Trailing zeros are dropped, and 1e20
// turns to exponent form because its exponent 20 is not below the precision 6.
TEST(NumberText, FloatFormatIsPrintfGeneral) {
    EXPECT_EQ(kyr::formatFloat(0.5, 6), "0.5");
    EXPECT_EQ(kyr::formatFloat(1.0 / 3.0, 7), "0.3333333");
    EXPECT_EQ(kyr::formatFloat(1e20, 6), "1e+20");
    EXPECT_EQ(kyr::formatFloat(-2.0, 16), "-2");
}

} // namespace
