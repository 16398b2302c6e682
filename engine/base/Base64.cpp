// Base64 encoding and strict decoding.
#include "engine/base/Base64.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace kyr {
namespace {
constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Inverts ALPHABET at compile time, so decoding a character is a single array read; -1 marks every
// byte outside the alphabet, '=' included.
constexpr std::array<int8_t, 256> makeDecodeTable() {
    std::array<int8_t, 256> table{};
    for (auto& v : table)
        v = -1;
    // The bound of 64 leaves out the terminating NUL of ALPHABET, whose entry must stay -1.
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(ALPHABET[i])] = static_cast<int8_t>(i);
    return table;
}
constexpr auto DECODE = makeDecodeTable();
} // namespace

std::string base64Encode(const std::string& bytes) {
    // Written in place into a buffer of the final size: stored values are encoded on every save.
    std::string out((bytes.size() + 2) / 3 * 4, '=');
    char* o = out.data();
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t i = 0;
    // Written as i + 2 because size() - 2 would wrap around for inputs shorter than two bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        uint32_t v = (uint32_t(data[i]) << 16) | (uint32_t(data[i + 1]) << 8) | data[i + 2];
        *o++ = ALPHABET[(v >> 18) & 63];
        *o++ = ALPHABET[(v >> 12) & 63];
        *o++ = ALPHABET[(v >> 6) & 63];
        *o++ = ALPHABET[v & 63];
    }
    // One byte left over gives two characters and two give three; the '=' already in the buffer
    // stays as padding, so "M" becomes "TQ==".
    size_t rest = bytes.size() - i;
    if (rest > 0) {
        uint32_t v = uint32_t(data[i]) << 16;
        if (rest == 2)
            v |= uint32_t(data[i + 1]) << 8;
        *o++ = ALPHABET[(v >> 18) & 63];
        *o++ = ALPHABET[(v >> 12) & 63];
        if (rest == 2)
            *o++ = ALPHABET[(v >> 6) & 63];
    }
    return out;
}

std::optional<std::string> base64Decode(const std::string& text) {
    auto isSpace = [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; };
    std::string stripped;
    const bool hasSpace = std::find_if(text.begin(), text.end(), isSpace) != text.end();
    if (hasSpace) {
        stripped.reserve(text.size());
        for (char c : text) {
            if (!isSpace(c))
                stripped += c;
        }
    }
    const std::string& clean = hasSpace ? stripped : text;
    // Empty text passes this check and decodes to an empty string, not nullopt.
    if (clean.size() % 4 != 0)
        return std::nullopt;
    // Sized as if there were no padding; length counts the bytes really written and trims the rest
    // at the end.
    std::string out(clean.size() / 4 * 3, '\0');
    size_t length = 0;
    for (size_t i = 0; i < clean.size(); i += 4) {
        int pad = 0;
        uint32_t v = 0;
        for (int k = 0; k < 4; ++k) {
            unsigned char c = static_cast<unsigned char>(clean[i + k]);
            if (c == '=') {
                // Padding only in the last group, only in its last two places, and nothing after it.
                if (i + 4 != clean.size() || k < 2)
                    return std::nullopt;
                ++pad;
                // Padding still shifts in six zero bits, which keeps the bytes at fixed positions:
                // "TQ==" gives v = 0x4D0000, whose top byte is "M".
                v <<= 6;
                continue;
            }
            // The pad test refuses a character that follows '=' within the group, as in "TQ=A".
            if (pad > 0 || DECODE[c] < 0)
                return std::nullopt;
            v = (v << 6) | static_cast<uint32_t>(DECODE[c]);
        }
        out[length++] = static_cast<char>((v >> 16) & 0xFF);
        if (pad < 2)
            out[length++] = static_cast<char>((v >> 8) & 0xFF);
        if (pad < 1)
            out[length++] = static_cast<char>(v & 0xFF);
    }
    out.resize(length);
    return out;
}

} // namespace kyr
