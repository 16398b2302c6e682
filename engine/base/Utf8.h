// UTF-8 text as code points: lengths, cuts and conversions that count characters, not bytes.
#pragma once

#include <string>

namespace kyr::utf8 {

// Malformed bytes decode as U+FFFD, one per bad byte, so every input has a result.
[[nodiscard]] std::u32string toUtf32(const std::string& text);
[[nodiscard]] std::string fromUtf32(const std::u32string& text);
// Strict conversion: false (and `out` untouched) when the text is not valid UTF-8.
[[nodiscard]] bool toUtf32(const std::string& text, std::u32string& out);
[[nodiscard]] bool fromUtf32(const std::u32string& text, std::string& out);
[[nodiscard]] size_t length(const std::string& text);
// The first `count` code points.
[[nodiscard]] std::string truncate(const std::string& text, size_t count);
// Appends one code point.
void append(std::string& out, char32_t codePoint);
// Whether a line may break before this character without a space (CJK text).
[[nodiscard]] bool isBreakAnywhere(char32_t c);
// Whether a line must not start with this character: closing brackets and punctuation, small kana, the long
// vowel mark and iteration marks (the Japanese line-breaking rule).
[[nodiscard]] bool isNoLineStart(char32_t c);

} // namespace kyr::utf8
