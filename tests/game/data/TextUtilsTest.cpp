// The list and text functions whose exact rules the stored formats depend on.
#include "src/app/TextUtils.h"
#include "engine/base/WallClock.h"
#include "src/app/StringSplit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <random>

using Pieces = std::vector<std::string>;

// Feeds tables of inputs to the list and text helpers and compares whole results, so that each row
// fixes one edge rule. The integer list is also checked against the string list: random texts are
// split by one and read by strtol, and the other must give the same numbers. Two splitters are
// covered and they differ on purpose-built rows: getDelimitedStringList keeps an empty piece after
// a final delimiter, split drops it. The date test replaces the shared WallClock and has to hand
// it back.
TEST(TextUtils, DelimitedStringListKeepsTrailingEmptyPiece) {
    struct Case {
        std::string text, delimiter;
        Pieces expected;
    };
    // Empty text gives no pieces, yet a lone delimiter gives two empty ones. An empty delimiter
    // returns the text whole. The row with an embedded NUL passes its length, 7, to keep the bytes
    // after it; its first piece still ends at the NUL, so "cd" is lost while "e" remains.
    const Case cases[] = {
        {"", ",", {}},
        {",", ",", {"", ""}},
        {"1,2,3", ",", {"1", "2", "3"}},
        {"1,2,", ",", {"1", "2", ""}},
        {"abc", ",", {"abc"}},
        {"a;;b", ";", {"a", "", "b"}},
        {"a<>b<>", "<>", {"a", "b", ""}},
        {std::string("ab\0cd,e", 7), ",", {"ab", "e"}},
        {"abc", "", {"abc"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextUtils::getDelimitedStringList(c.text, c.delimiter), c.expected) << "text: " << c.text;
}

TEST(TextUtils, DelimitedIntListFollowsAtoi) {
    // A piece without digits becomes 0 instead of being dropped, so later numbers keep their
    // positions.
    EXPECT_EQ(TextUtils::getDelimitedIntList("3&x&-2", "&"), (std::vector<int>{3, 0, -2}));
    EXPECT_EQ(TextUtils::getDelimitedIntList(" 12abc,,+7,-", ","), (std::vector<int>{12, 0, 7, 0}));
    // Values outside int are clamped to the nearest limit and do not wrap.
    EXPECT_EQ(TextUtils::getDelimitedIntList("99999999999,-99999999999", ","), (std::vector<int>{INT_MAX, INT_MIN}));
    EXPECT_TRUE(TextUtils::getDelimitedIntList("", ",").empty());
}

// The record loader reads numbers without building piece lists; it must agree with splitting the text
// and reading each piece as C's strtol would (clamped to int).
TEST(TextUtils, DelimitedIntListAgreesWithSplitAndStrtol) {
    // The seed is fixed, so the text number printed on failure leads to the same text on the next
    // run.
    std::mt19937 random(11);
    // The comma is listed twice to make short pieces common. The array is built from single
    // characters, so sizeof is exactly the 14 choices, the NUL among them, with no terminator
    // added.
    const char alphabet[] = {' ', '\t', '\n', '+', '-', '0', '1', '7', '9', ',', ',', 'x', '\0', '5'};
    for (int n = 0; n < 3000; ++n) {
        std::string text(random() % 40, ' ');
        for (char& c : text)
            c = alphabet[random() % sizeof(alphabet)];
        // One text in a hundred gets numbers beyond int on both sides. Digits at the end of the
        // random part join the first of them, which still clamps.
        if (n % 100 == 0)
            text += "123456789012345,-99999999999";
        std::vector<int> expected;
        for (const std::string& piece : TextUtils::getDelimitedStringList(text, ",")) {
            // c_str() lets strtol stop at a NUL inside the piece, and strtol itself saturates at
            // the limits of long, so longer digit runs also end at an int limit.
            long value = std::strtol(piece.c_str(), nullptr, 10);
            expected.push_back(value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value));
        }
        ASSERT_EQ(TextUtils::getDelimitedIntList(text, ","), expected) << "text #" << n;
    }
}

TEST(TextUtils, StringFromIntListJoins) {
    EXPECT_EQ(TextUtils::getStringFromIntList({5, -1, 7}, "&"), "5&-1&7");
    EXPECT_EQ(TextUtils::getStringFromIntList({}, "&"), "");
    EXPECT_EQ(TextUtils::getStringFromIntList({0}, ","), "0");
}

TEST(TextUtils, NumToCommaStringGroupsFromTheRight) {
    struct Case {
        uint64_t number;
        int group;
        const char* separator;
        const char* expected;
    };
    // A group size of zero or less leaves the digits ungrouped. 123456 shows that no separator is
    // put in front when the digits fill whole groups, and 12345 in twos gives 1--23--45, the short
    // group coming first.
    const Case cases[] = {
        {1234567, 3, ",", "1,234,567"},
        {0, 3, ",", "0"},
        {1000, 3, ",", "1,000"},
        {100, 3, ",", "100"},
        {123456, 3, ",", "123,456"},
        {1234, 0, ",", "1234"},
        {1234, -2, ",", "1234"},
        {12345, 2, "--", "1--23--45"},
        {18446744073709551615ULL, 3, ",", "18,446,744,073,709,551,615"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextUtils::getNumToCommaString(c.number, c.group, c.separator), c.expected) << c.number;
}

TEST(TextUtils, ReplaceAllDoesNotRescanInsertedText) {
    struct Case {
        std::string text, from, to, expected;
    };
    // In "aaaa" the two matches become "aa"; reading the inserted text again would shrink it to
    // "a", and replacing X with XX would never end. An empty search text changes nothing.
    const Case cases[] = {
        {"aaaa", "aa", "a", "aa"}, {"abc", "", "x", "abc"},      {"aXbXc", "X", "XX", "aXXbXXc"},
        {"hello", "l", "", "heo"}, {"%d枚", "%d", "12", "12枚"}, {"none", "z", "y", "none"},
    };
    // Each case is copied because replaceAll edits its first argument in place.
    for (Case c : cases) {
        TextUtils::replaceAll(c.text, c.from, c.to);
        EXPECT_EQ(c.text, c.expected);
    }
}

// Besides %s, only %% is rewritten, to a single %; %d, %n and %x pass through unchanged and use up
// no value.
TEST(TextUtils, FillStringsTakesOnlyPercentSInOrder) {
    struct Case {
        const char* format;
        std::vector<std::string> values;
        const char* expected;
    } cases[] = {
        {"ついに%sでコンプリート！", {"KYR"}, "ついにKYRでコンプリート！"},
        {"%s「%s」を%sで", {"SR", "ユウ", "KYR"}, "SR「ユウ」をKYRで"},
        {"%d%% and %n %x %s", {"v"}, "%d% and %n %x v"}, // never a printf format
        {"%s%s", {"one"}, "one"},                        // a missing value stays empty
        {"tail %", {}, "tail %"},
        {"%s", {"%s%d"}, "%s%d"}, // a value is not read again
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextUtils::fillStrings(c.format, c.values), c.expected) << c.format;
}

TEST(TextUtils, DateTxtCrossesTheYear) {
    // The zone is set before any date is read, so the results do not depend on the machine's own
    // zone.
    setenv("TZ", "UTC", 1);
    tzset();
    kyr::WallClock::startAt("2024-12-31 12:00:00");
    EXPECT_EQ(TextUtils::getDateTxt(0), "2024/12/31");
    EXPECT_EQ(TextUtils::getDateTxt(1), "2025/01/01");
    // 2024 is a leap year, so 366 days back from its last day is the last day of 2023.
    EXPECT_EQ(TextUtils::getDateTxt(-366), "2023/12/31");
    kyr::WallClock::startAt("2024-03-08 23:00:00");
    EXPECT_EQ(TextUtils::getDateTxt(1), "2024/03/09");
    // The clock is shared by the whole process; left as it is, later tests would go on reading a
    // date in 2024.
    kyr::WallClock::useSystemClock();
}

TEST(StringSplit, DropsTrailingEmptyPieceOnly) {
    EXPECT_EQ(split("a,,b,", ','), (Pieces{"a", "", "b"}));
    EXPECT_EQ(split("", ','), Pieces{});
    // The same text gives two pieces in getDelimitedStringList.
    EXPECT_EQ(split(",", ','), Pieces{""});
    EXPECT_EQ(split("abc", ','), Pieces{"abc"});
    Pieces existing{"x"};
    // The form with a third argument appends to the caller's vector and returns that very vector,
    // hence the comparison of addresses.
    EXPECT_EQ(&split("1 2", ' ', existing), &existing);
    EXPECT_EQ(existing, (Pieces{"x", "1", "2"}));
}
