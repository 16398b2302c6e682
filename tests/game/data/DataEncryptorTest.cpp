// Value encryption and the two id encodings.
#include "src/data/DataEncryptor.h"
#include "engine/base/Base64.h"
#include "src/data/Hashids.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

namespace {
DataEncryptor& enc() {
    return *DataEncryptor::getInstance();
}
// Twelve characters, so shorter than the sixteen bytes of key the cipher works with;
// KnownCipherText relies on that to show the zero fill.
const std::string KEY = "Plumb+rive/Q";
} // namespace

// The encrypted form is one 4-byte length word followed by the value padded to whole 4-byte words,
// then Base64. A value of 5 bytes takes 4 + 8 = 12 bytes and so 16 characters; 9 bytes take 4 + 12
// = 16 bytes and so 24 characters. An empty value is the length word alone.
TEST(DataEncryptor, BlockSizesFollowTheValueLength) {
    EXPECT_EQ(enc().encrypt("", KEY), "AAAAAA==");
    EXPECT_EQ(enc().decrypt("AAAAAA==", KEY), "");
    struct Case {
        size_t length, base64Length;
    };
    for (Case c : {Case{1, 12}, Case{4, 12}, Case{5, 16}, Case{8, 16}, Case{9, 24}}) {
        std::string value(c.length, 'x');
        EXPECT_EQ(enc().encrypt(value, KEY).size(), c.base64Length) << c.length;
    }
}

TEST(DataEncryptor, KnownCipherText) {
    // Pinned output, so that stores written by earlier builds stay readable.
    EXPECT_EQ(enc().encrypt("300", KEY), "AsmSj9O4Epc=");
    // Appending four zero bytes brings the key to exactly sixteen, and the same text as above
    // shows that a short key is filled with zeros.
    EXPECT_EQ(enc().encrypt("300", KEY + std::string(4, '\0')), "AsmSj9O4Epc=");
    EXPECT_EQ(enc().encrypt("0", KEY), "8sSG8r6+sMg=");
    EXPECT_EQ(enc().encrypt("hello world", KEY), "39VpP+EtLxJqv90YjItIhA==");
}

TEST(DataEncryptor, KeyIsCutOrZeroFilledToSixteenBytes) {
    const std::string value = "1;1;1;0,0,0";
    EXPECT_EQ(enc().encrypt(value, "abcdefghijklmnop"), enc().encrypt(value, "abcdefghijklmnopEXTRA"));
    // These keys differ only in their sixteenth byte, so the cut must not fall any earlier.
    EXPECT_NE(enc().encrypt(value, "abcdefghijklmnop"), enc().encrypt(value, "abcdefghijklmnoq"));
    EXPECT_EQ(enc().encrypt(value, ""), enc().encrypt(value, std::string(16, '\0')));
}

TEST(DataEncryptor, RoundTripsAnyBytes) {
    // A fixed seed repeats the same values and keys on each run, so a reported length can be
    // reproduced.
    std::mt19937 random(7);
    for (int length = 0; length < 300; ++length) {
        std::string value(static_cast<size_t>(length), '\0');
        for (char& c : value)
            c = static_cast<char>(random());
        // Key lengths run from 0 to 19, on both sides of the sixteen-byte limit.
        std::string key(static_cast<size_t>(random() % 20), 'k');
        ASSERT_EQ(enc().decrypt(enc().encrypt(value, key), key), value) << length;
    }
}

// Decryption reports failure only as an empty string, which is also the result for a stored empty
// value. A caller that must tell the two apart has to look at the encrypted text as well.
TEST(DataEncryptor, DamagedTextDecryptsToEmpty) {
    const std::string good = enc().encrypt("12345", KEY);
    const std::string cases[] = {
        "not base64!",                          // invalid Base64
        "AAA",                                  // not whole groups
        "",                                     // nothing
        "AAAAAQ==",                             // one word claiming length 1 > 0
        kyr::base64Encode(std::string(7, 'z')), // not a multiple of 4 bytes
        enc().encrypt("12345", "another key"),  // other key: length word out of range
    };
    for (const std::string& text : cases)
        EXPECT_EQ(enc().decrypt(text, KEY), "") << text;
    // The undamaged text still decrypts after the failures, so the empty results above come from
    // the damage and not from the key or from state left behind.
    EXPECT_EQ(enc().decrypt(good, KEY), "12345");
}

TEST(Hashids, PublishedVectors) {
    hashidsxx::Hashids hashids("this is my salt");
    EXPECT_EQ(hashids.encode(std::vector<uint64_t>{12345}), "NkK9");
    EXPECT_EQ(hashids.encode(std::vector<uint64_t>{683, 94108, 123, 5}), "aBMswoO2UB3Sj");
    EXPECT_EQ(hashids.encode(std::vector<uint64_t>{1, 2, 3}), "laHquq");
    EXPECT_EQ(hashids.decode("aBMswoO2UB3Sj"), (std::vector<uint64_t>{683, 94108, 123, 5}));
    EXPECT_EQ(hashidsxx::Hashids("this is my salt", 8).encode(std::vector<uint64_t>{1}), "gB0NV05e");
    // Hexadecimal text goes in groups of 12 digits, each with a leading 1.
    EXPECT_EQ(hashids.encodeHex("507f1f77bcf86cd799439011"),
              hashids.encode(std::vector<uint64_t>{0x1507f1f77bcf8ULL, 0x16cd799439011ULL}));
}

// The 36 characters divide without loss: 9 + 3 + 24. Seven of them (CFHISTU) are separators by
// default, leaving 29; 29 / 3.5 rounds up to 9, so two more move over. Of the remaining 27, 27 /
// 12 rounds up to 3 guards.
TEST(Hashids, GameAlphabetSetUp) {
    hashidsxx::Hashids hashids("salt", 8, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ(hashids.getSeparators().size(), 9u);
    EXPECT_EQ(hashids.getGuards().size(), 3u);
    EXPECT_EQ(hashids.getAlphabet().size(), 24u);
}

TEST(Hashids, AlphabetCheckCountsSeparators) {
    // 10 plain characters and 6 separators: 16 in total, accepted.
    EXPECT_NO_THROW(hashidsxx::Hashids("", 0, "0123456789cfhist"));
    try {
        hashidsxx::Hashids("", 0, "0123456789cfhis");
        FAIL() << "15 characters accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Alphabet must contain at least 16 unique characters");
    }
    // A repeated letter counts once, so length alone does not satisfy the check.
    EXPECT_THROW(hashidsxx::Hashids("", 0, "aaaaaaaaaaaaaaaaaaaaaaaa"), std::runtime_error);
}

TEST(Hashids, HexRoundTripSkipsNonHexAndKeepsMinimumLength) {
    struct Case {
        std::string hex, expectedBack;
    };
    // Characters that are not hexadecimal digits are dropped and letters come back in lower case,
    // so 50-7F:1g returns as 507f1. The zero cases check that leading zeros survive.
    const Case cases[] = {
        {"507f1f77bcf86cd799439011", "507f1f77bcf86cd799439011"},
        {"50-7F:1g", "507f1"},
        {"0", "0"},
        {"000000000000000000000000000", "000000000000000000000000000"},
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string hash = enc().toHash(c.hex, "device");
        // Empty input is exempt from the minimum length of 8, but must still come back as empty
        // below.
        if (!c.expectedBack.empty()) {
            EXPECT_GE(hash.size(), 8u);
        }
        EXPECT_EQ(enc().fromHash(hash, "device"), c.expectedBack) << c.hex;
    }
}

TEST(Hashids, SaltBytesAboveAsciiAreSafe) {
    // Where char is signed these bytes are negative (0xff is -1), so salt arithmetic must treat
    // them as unsigned to avoid a negative index.
    const std::string salt = "\xe3\x81\x82\xff\x80";
    std::string hash = enc().toHash("deadbeef", salt);
    EXPECT_EQ(enc().fromHash(hash, salt), "deadbeef");
}

TEST(DataEncryptor, DigitScrambling) {
    struct Case {
        std::string digits;
        int a, b;
    };
    // Keys 25 and 9 are the largest used as given; 30 and -4 lie outside the range and count as 0
    // in both directions, so they still round-trip.
    const Case roundTrips[] = {
        {"25123", 0, 0}, {"00123456789", 3, 7}, {"253", 25, 9}, {"1099999999", 30, -4}, {"000000", 0, 0}};
    for (const Case& c : roundTrips) {
        std::string scrambled = enc().toHashDigit(c.digits, c.a, c.b);
        // One letter replaces the first two digits, hence one character fewer. The assertion stops
        // the test before scrambled[0] is read from an empty result.
        ASSERT_EQ(scrambled.size(), c.digits.size() - 1) << c.digits;
        EXPECT_GE(scrambled[0], 'A');
        EXPECT_LE(scrambled[0], 'Z');
        EXPECT_EQ(enc().fromHashDigit(scrambled, c.a, c.b), c.digits) << c.digits;
    }
    // Out-of-range keys behave as 0.
    EXPECT_EQ(enc().toHashDigit("25123", 26, 10), enc().toHashDigit("25123", 0, 0));
    // The first two digits must be at most 25 to fit one letter, at least one digit must follow
    // them, and nothing but digits is accepted.
    for (const char* bad : {"26123", "99000", "12", "", "12a45", "1 2"})
        EXPECT_EQ(enc().toHashDigit(bad, 0, 0), "") << bad;
    // A letter needs digits after it, and a minus sign is refused even though a number parser
    // would take it.
    for (const char* bad : {"", "A", "A1x", "B-3"})
        EXPECT_EQ(enc().fromHashDigit(bad, 0, 0), "") << bad;
}

// Decoding has to undo the wrap: 865 mod 26 = 7 and 6 - 7 = -1, which must become 25 again.
TEST(DataEncryptor, DigitScramblingByHand) {
    // 25123, a = b = 0: y = 1,3,5 → swap → 3,1,5 → add 5 → 8,6,5; N = 865, (25 + 865) mod 26 = 6 → G.
    EXPECT_EQ(enc().toHashDigit("25123", 0, 0), "G865");
}
