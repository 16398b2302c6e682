// The text and list functions behind the game's stored formats and screens: delimited lists, joined
// integers, grouped digits, a calendar date some days away, and in-place replacement. `Game` offers
// them as members; the data classes call them here directly so that they need no `Game` instance.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace TextUtils {

// The pieces between occurrences of the delimiter; an empty text gives no piece, a trailing delimiter
// gives a trailing empty piece. A piece ends at an embedded zero byte.
[[nodiscard]] std::vector<std::string> getDelimitedStringList(const std::string& text, const std::string& delimiter);
// The same pieces through atoi rules (a piece without leading digits gives 0).
[[nodiscard]] std::vector<int> getDelimitedIntList(const std::string& text, const std::string& delimiter);
// The integers in decimal, joined by the delimiter.
[[nodiscard]] std::string getStringFromIntList(const std::vector<int>& list, const std::string& delimiter);
// The texts joined by the delimiter.
[[nodiscard]] std::string join(const std::vector<std::string>& list, const std::string& delimiter);
// The digits of the number with the separator between groups of groupSize digits from the right.
[[nodiscard]] std::string getNumToCommaString(uint64_t number, int groupSize, const std::string& separator);
// The local date of now plus dayOffset days, "%Y/%m/%d".
[[nodiscard]] std::string getDateTxt(int dayOffset);
// Replaces every occurrence of from by to; text inserted by a replacement is not searched again.
void replaceAll(std::string& text, const std::string& from, const std::string& to);
// A text of the string file with its %s placeholders filled by the values in order ("%%" gives "%"); a placeholder
// past the last value stays empty. Nothing else is interpreted, so a text can never act as a format of its own.
[[nodiscard]] std::string fillStrings(const std::string& format, const std::vector<std::string>& values);

// Calls f(index, value) for each piece of getDelimitedIntList(text, delimiter), without building the
// lists (the card records hold hundreds of numbers each). Returns the number of pieces.
template <typename F> size_t forEachDelimitedInt(const std::string& text, const std::string& delimiter, F&& f);

// atoi rules on the bytes [begin, end), which end early at a zero byte.
[[nodiscard]] int parseInt(const char* begin, const char* end);

// C atoi rules without atoi's undefined overflow: leading white space, optional sign, digits up to the
// first non-digit; no digits gives 0; values beyond int are clamped.
[[nodiscard]] int parseInt(const char* text);

} // namespace TextUtils

template <typename F>
size_t TextUtils::forEachDelimitedInt(const std::string& text, const std::string& delimiter, F&& f) {
    if (text.empty())
        return 0;
    const char* data = text.data();
    size_t start = 0, count = 0;
    if (!delimiter.empty()) {
        for (size_t found = text.find(delimiter); found != std::string::npos; found = text.find(delimiter, start)) {
            f(count++, parseInt(data + start, data + found));
            start = found + delimiter.size();
        }
    }
    f(count++, parseInt(data + start, data + text.size()));
    return count;
}
