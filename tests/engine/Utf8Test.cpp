// UTF-8 helpers: lengths and cuts by code point, and what malformed bytes become.
#include "engine/base/Utf8.h"

#include <gtest/gtest.h>

using namespace kyr;

// Lengths and cuts count code points, not bytes: "a😀b" is six bytes long but has length 3, and a
// cut at 2 keeps the emoji whole. A cut beyond the end returns the full text.
TEST(Utf8, CountsAndCutsByCodePoint) {
    struct Case {
        std::string text;
        size_t length;
        size_t cut;
        std::string head;
    } cases[] = {
        {"", 0, 3, ""},
        {"abc", 3, 2, "ab"},
        {"カード", 3, 2, "カー"},
        {"a😀b", 3, 2, "a😀"},
        {"名前テスト", 5, 8, "名前テスト"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf8::length(c.text), c.length) << c.text;
        EXPECT_EQ(utf8::truncate(c.text, c.cut), c.head) << c.text;
        EXPECT_EQ(utf8::fromUtf32(utf8::toUtf32(c.text)), c.text);
    }
}

TEST(Utf8, MalformedBytesAreReplacedOrRefused) {
    const std::string bad[] = {"\xff", "a\xc3", "\xe3\x82", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80"};
    for (const auto& text : bad) {
        // The marker text proves that the strict overload leaves its output alone when it fails;
        // the lenient overload puts U+FFFD in place of the bad bytes.
        std::u32string out = U"unchanged";
        EXPECT_FALSE(utf8::toUtf32(text, out)) << testing::PrintToString(text);
        EXPECT_EQ(out, U"unchanged");
        std::u32string lenient = utf8::toUtf32(text);
        EXPECT_NE(lenient.find(U'\uFFFD'), std::u32string::npos);
    }
    std::string out;
    // A lone surrogate is not a valid code point, so encoding refuses it too.
    EXPECT_FALSE(utf8::fromUtf32(std::u32string(1, char32_t(0xD800)), out));
    EXPECT_TRUE(utf8::isBreakAnywhere(U'カ'));
    EXPECT_FALSE(utf8::isBreakAnywhere(U'a'));
}
