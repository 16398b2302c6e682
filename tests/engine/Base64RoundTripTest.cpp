// Base64 of every byte value at every length round-trips, with the standard padding and length, and
// white space in the text is skipped.
#include "engine/base/Base64.h"

#include <gtest/gtest.h>

#include <random>

TEST(Base64RoundTrip, AnyBytesAnyLength) {
    std::mt19937 random(3);
    for (size_t length = 0; length < 200; ++length) {
        std::string bytes(length, '\0');
        for (char& c : bytes)
            c = static_cast<char>(random());
        const std::string text = kyr::base64Encode(bytes);
        ASSERT_EQ(text.size(), (length + 2) / 3 * 4) << length;
        ASSERT_EQ(kyr::base64Decode(text), bytes) << length;
        std::string spaced = text;
        spaced.insert(spaced.size() / 2, "\r\n \t");
        ASSERT_EQ(kyr::base64Decode(spaced), bytes) << length;
    }
    EXPECT_EQ(kyr::base64Encode("f"), "Zg==");
    EXPECT_EQ(kyr::base64Encode("fo"), "Zm8=");
    EXPECT_EQ(kyr::base64Encode("foo"), "Zm9v");
}
