// Value encryption and id encodings.
#include "src/data/DataEncryptor.h"

#include "engine/base/Base64.h"
#include "src/data/Hashids.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {
// Turns texts into printable ciphertext and back, and ids into codes and back. encrypt packs the
// bytes into 32-bit words, adds the byte length as a last word, runs XXTEA over the block and
// writes Base64; decryptChecked takes these steps in reverse and accepts the result only if the
// length word fits the block. The id functions don't use that path: one pair relies on Hashids,
// the other does arithmetic on single digits. Each pair needs the same key or salt on both sides.
constexpr uint32_t DELTA = 0x9E3779B9u;
constexpr const char* HASH_ALPHABET = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr unsigned HASH_MIN_LENGTH = 8;

// The key's first 16 bytes (zero-filled when shorter) as four little-endian words.
void prepareKey(const std::string& key, uint32_t out[4]) {
    unsigned char bytes[16] = {};
    std::memcpy(bytes, key.data(), key.size() < 16 ? key.size() : 16);
    // The top byte is widened to unsigned first, because as an int its shift by 24 could reach the
    // sign bit.
    for (int i = 0; i < 4; ++i)
        out[i] = bytes[4 * i] | (bytes[4 * i + 1] << 8) | (bytes[4 * i + 2] << 16) | (uint32_t(bytes[4 * i + 3]) << 24);
}

// Bytes as little-endian words, the last one zero-padded.
std::vector<uint32_t> toWords(const std::string& bytes, size_t extraWords = 0) {
    // Rounds up to whole words: 5 bytes take 2 words, plus the extra zero words encrypt asks for
    // to hold the length.
    std::vector<uint32_t> words((bytes.size() + 3) / 4 + extraWords, 0);
    if constexpr (std::endian::native == std::endian::little) {
        if (!bytes.empty())
            std::memcpy(words.data(), bytes.data(), bytes.size());
    } else {
        for (size_t i = 0; i < bytes.size(); ++i)
            words[i / 4] |= uint32_t(static_cast<unsigned char>(bytes[i])) << (8 * (i % 4));
    }
    return words;
}

std::string toBytes(const std::vector<uint32_t>& words) {
    std::string bytes(words.size() * 4, '\0');
    if constexpr (std::endian::native == std::endian::little) {
        if (!words.empty())
            std::memcpy(bytes.data(), words.data(), bytes.size());
    } else {
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>((words[i / 4] >> (8 * (i % 4))) & 0xFF);
    }
    return bytes;
}

inline uint32_t mix(uint32_t y, uint32_t z, uint32_t sum, size_t p, uint32_t e, const uint32_t key[4]) {
    return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (key[(p & 3) ^ e] ^ z));
}

void xxteaEncrypt(std::vector<uint32_t>& words, const uint32_t keyWords[4]) {
    // A local copy of the key: the compiler then knows the block cannot overwrite it.
    const uint32_t key[4] = {keyWords[0], keyWords[1], keyWords[2], keyWords[3]};
    uint32_t* v = words.data();
    const size_t n = words.size();
    // XXTEA mixes each word with its neighbours and needs at least two, so a shorter block is left
    // as it is. Decryption has the same test, which keeps an encrypted empty text, a single length
    // word of 0, readable.
    if (n < 2)
        return;
    // Short blocks get more rounds: 3 words give 6 + 17 = 23, and 53 or more words give 6.
    uint32_t rounds = 6 + 52 / static_cast<uint32_t>(n);
    uint32_t sum = 0, z = v[n - 1], y;
    while (rounds-- > 0) {
        sum += DELTA;
        uint32_t e = (sum >> 2) & 3;
        // Declared outside the loop because the last word's mix needs the value p ends with, n -
        // 1.
        size_t p;
        for (p = 0; p < n - 1; ++p) {
            y = v[p + 1];
            z = v[p] + mix(y, z, sum, p, e, key);
            v[p] = z;
        }
        y = v[0];
        z = v[n - 1] += mix(y, z, sum, p, e, key);
    }
}

void xxteaDecrypt(std::vector<uint32_t>& words, const uint32_t keyWords[4]) {
    const uint32_t key[4] = {keyWords[0], keyWords[1], keyWords[2], keyWords[3]};
    uint32_t* v = words.data();
    const size_t n = words.size();
    if (n < 2)
        return;
    uint32_t rounds = 6 + 52 / static_cast<uint32_t>(n);
    // The sum starts where encryption ended, wrapping in 32 bits in the same way, and is lowered
    // after each round; words are undone from last to first.
    uint32_t sum = rounds * DELTA, y = v[0], z;
    while (rounds-- > 0) {
        uint32_t e = (sum >> 2) & 3;
        size_t p;
        for (p = n - 1; p > 0; --p) {
            z = v[p - 1];
            y = v[p] -= mix(y, z, sum, p, e, key);
        }
        z = v[n - 1];
        y = v[0] -= mix(y, z, sum, p, e, key);
        sum -= DELTA;
    }
}

int mod(long long value, int m) {
    // The remainder takes the sign of the value, so a negative one is lifted into range: -14 with
    // m = 26 gives 12.
    long long r = value % m;
    return static_cast<int>(r < 0 ? r + m : r);
}

// Keys outside their ranges (a 0-25, b 0-9) count as 0.
void normaliseKeys(int& a, int& b) {
    if (a < 0 || a > 25)
        a = 0;
    if (b < 0 || b > 9)
        b = 0;
}

bool allDigits(const std::string& text, size_t from) {
    for (size_t i = from; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
    }
    return true;
}

// N mod 26 for the digit text read as a decimal number (exact for any length).
int numberMod26(const std::vector<int>& digits) {
    int r = 0;
    for (int d : digits)
        r = (r * 10 + d) % 26;
    return r;
}
} // namespace

DataEncryptor* DataEncryptor::getInstance() {
    static DataEncryptor instance;
    return &instance;
}

std::string DataEncryptor::encrypt(std::string value, std::string key) const {
    uint32_t k[4];
    prepareKey(key, k);
    std::vector<uint32_t> words = toWords(value, 1);
    words.back() = static_cast<uint32_t>(value.size());
    xxteaEncrypt(words, k);
    return kyr::base64Encode(toBytes(words));
}

std::string DataEncryptor::decrypt(std::string text, std::string key) const {
    return decryptChecked(text, key).value_or(std::string());
}

std::optional<std::string> DataEncryptor::decryptChecked(const std::string& text, const std::string& key) const {
    std::optional<std::string> bytes = kyr::base64Decode(text);
    if (!bytes)
        return std::nullopt;
    std::vector<uint32_t> words = toWords(*bytes);
    if (words.empty())
        return std::nullopt;
    uint32_t k[4];
    prepareKey(key, k);
    xxteaDecrypt(words, k);
    const long long m = static_cast<long long>(words.size());
    const long long length = words.back();
    // A text of m - 1 words has between 4(m - 1) - 3 and 4(m - 1) bytes, so 3 words accept a
    // length of 5 to 8. Wrong keys and damaged data usually fail here, and the check keeps substr
    // within the bytes.
    if (length < 4 * (m - 1) - 3 || length > 4 * (m - 1))
        return std::nullopt;
    return toBytes(words).substr(0, static_cast<size_t>(length));
}

std::string DataEncryptor::toHash(std::string hex, std::string salt) const {
    return hashidsxx::Hashids(salt, HASH_MIN_LENGTH, HASH_ALPHABET).encodeHex(hex);
}

std::string DataEncryptor::fromHash(std::string hash, std::string salt) const {
    return hashidsxx::Hashids(salt, HASH_MIN_LENGTH, HASH_ALPHABET).decodeHex(hash);
}

std::string DataEncryptor::toHashDigit(std::string digits, int a, int b) const {
    normaliseKeys(a, b);
    if (digits.size() < 3 || !allDigits(digits, 0))
        return {};
    const int c = 10 * (digits[0] - '0') + (digits[1] - '0');
    if (c >= 26)
        return {};
    std::vector<int> y;
    // Example with "12345", a = 3, b = 1: c is 12, and adding position and b to 3, 4, 5 gives 4,
    // 6, 8.
    for (size_t i = 2; i < digits.size(); ++i)
        y.push_back(mod(static_cast<long long>(i - 2) + b + (digits[i] - '0'), 10));
    for (size_t i = 0; i + 1 < y.size(); i += 2)
        std::swap(y[i], y[i + 1]);
    // The last digit is added to the others but stays unchanged itself, so that the inverse can
    // subtract it. In the example the swap gives 6, 4, 8 and this step 4, 2, 8.
    for (size_t i = 0; i + 1 < y.size(); ++i)
        y[i] = (y[i] + y.back()) % 10;
    std::string d;
    for (int v : y)
        d += static_cast<char>('0' + v);
    // The letter is computed from the finished digits, which the inverse can read directly: (12 +
    // 3 + 12) % 26 = 1, so the result is "B428".
    char letter = static_cast<char>(65 + (c + a + numberMod26(y)) % 26);
    return letter + d;
}

std::string DataEncryptor::fromHashDigit(std::string text, int a, int b) const {
    normaliseKeys(a, b);
    if (text.size() < 2 || !allDigits(text, 1))
        return {};
    std::vector<int> x;
    for (size_t i = 1; i < text.size(); ++i)
        x.push_back(text[i] - '0');
    // Recovers the first pair before the digits are changed: for "B428" it is 1 - 15 = -14, which
    // wraps to 12. The steps below then undo toHashDigit in reverse order.
    const int c = mod(static_cast<unsigned char>(text[0]) - 65 - (a + numberMod26(x)) % 26, 26);
    for (size_t i = 0; i + 1 < x.size(); ++i)
        x[i] = mod(x[i] - x.back(), 10);
    for (size_t i = 0; i + 1 < x.size(); i += 2)
        std::swap(x[i], x[i + 1]);
    std::string result;
    result += static_cast<char>('0' + c / 10);
    result += static_cast<char>('0' + c % 10);
    for (size_t i = 0; i < x.size(); ++i)
        result += static_cast<char>('0' + mod(static_cast<long long>(x[i]) - static_cast<long long>(i) - b, 10));
    return result;
}
