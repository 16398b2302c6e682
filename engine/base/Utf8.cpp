// UTF-8 helpers.
#include "engine/base/Utf8.h"

#include <string_view>

namespace kyr::utf8 {

namespace {

// Decodes one code point at `i`; returns false for a malformed sequence (i then moves by one byte).
bool decode(const std::string& s, size_t& i, char32_t& out) {
    // Plain char may be signed, and a byte such as 0xE3 would then be negative and pass the ASCII
    // test below. The caller ensures that i is inside the string.
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    int extra;
    char32_t cp;
    if (c < 0x80) {
        out = c;
        ++i;
        return true;
    } else if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        // The lead byte gives the number of continuation bytes and the top bits of the value. For
        // E3 81 82, cp goes from 3 to 193 to 0x3042.
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        // A continuation byte without a lead, or 0xF8 and above.
        ++i;
        return false;
    }
    for (int k = 1; k <= extra; ++k) {
        if (i + k >= s.size() || (byte(i + k) & 0xC0) != 0x80) {
            // Skips only the lead byte, because the next one may begin a valid character: E3 41
            // gives one bad byte, then "A".
            ++i;
            return false;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // The smallest value each length may carry, indexed by extra. This rejects overlong forms such
    // as C0 80; surrogates and values above 0x10FFFF fail as well.
    static const char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
    if (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return false;
    }
    i += extra + 1;
    out = cp;
    return true;
}

} // namespace

// Does no range check; both fromUtf32 functions deal with surrogates and values above 0x10FFFF
// before calling it.
void append(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::u32string toUtf32(const std::string& text) {
    std::u32string out;
    // Every decode consumes at least one byte, so the byte count is an upper bound.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char32_t c;
        // c is set only on success, so it is read only then.
        out += decode(text, i, c) ? c : U'\uFFFD';
    }
    return out;
}

bool toUtf32(const std::string& text, std::u32string& out) {
    // Built separately so that a failure halfway leaves out as it was.
    std::u32string result;
    for (size_t i = 0; i < text.size();) {
        char32_t c;
        if (!decode(text, i, c))
            return false;
        result += c;
    }
    out = std::move(result);
    return true;
}

std::string fromUtf32(const std::u32string& text) {
    std::string out;
    for (char32_t c : text)
        append(out, (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) ? U'\uFFFD' : c);
    return out;
}

bool fromUtf32(const std::u32string& text, std::string& out) {
    std::string result;
    for (char32_t c : text) {
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        append(result, c);
    }
    out = std::move(result);
    return true;
}

size_t length(const std::string& text) {
    size_t n = 0;
    for (size_t i = 0; i < text.size();) {
        char32_t c;
        // The result is ignored on purpose: a bad byte counts as one, which matches the length of
        // the lenient toUtf32.
        decode(text, i, c);
        ++n;
    }
    return n;
}

// Cuts between code points, never inside a valid sequence; a shorter text comes back whole.
std::string truncate(const std::string& text, size_t count) {
    size_t i = 0;
    for (size_t n = 0; n < count && i < text.size(); ++n) {
        char32_t c;
        decode(text, i, c);
    }
    return text.substr(0, i);
}

// Independent of isNoLineStart: U+3002 satisfies both, so a line breaker has to ask both.
bool isBreakAnywhere(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

bool isNoLineStart(char32_t c) {
    static constexpr std::u32string_view NO_START = U"、。，．・：；？！ー…‥〜）」』】〕〉》｝］'\")!?.,:;"
                                                    U"ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶゝゞヽヾ々";
    return NO_START.find(c) != std::u32string_view::npos;
}

} // namespace kyr::utf8
