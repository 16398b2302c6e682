// Text and list functions of the stored formats.
#include "src/app/TextUtils.h"

#include "engine/base/WallClock.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>

namespace TextUtils {

std::vector<std::string> getDelimitedStringList(const std::string& text, const std::string& delimiter) {
    std::vector<std::string> pieces;
    if (text.empty())
        return pieces;
    // An empty delimiter matches nowhere: the whole text is the one piece.
    size_t start = 0;
    if (!delimiter.empty()) {
        for (size_t found = text.find(delimiter); found != std::string::npos; found = text.find(delimiter, start)) {
            // The detour through c_str() is what ends a piece at a zero byte; the substring itself
            // would keep the bytes behind it.
            pieces.emplace_back(text.substr(start, found - start).c_str());
            start = found + delimiter.size();
        }
    }
    // Adds whatever follows the last delimiter, even if that is nothing: "1,2," gives "1", "2" and
    // "".
    pieces.emplace_back(text.substr(start).c_str());
    return pieces;
}

std::vector<int> getDelimitedIntList(const std::string& text, const std::string& delimiter) {
    std::vector<int> values;
    forEachDelimitedInt(text, delimiter, [&values](size_t, int value) { values.push_back(value); });
    return values;
}

std::string getStringFromIntList(const std::vector<int>& list, const std::string& delimiter) {
    std::string text;
    for (size_t i = 0; i < list.size(); ++i) {
        // The delimiter goes before every entry but the first, so none trails. An empty list gives
        // an empty text, which getDelimitedIntList turns back into an empty list.
        if (i > 0)
            text += delimiter;
        text += std::to_string(list[i]);
    }
    return text;
}

std::string join(const std::vector<std::string>& list, const std::string& delimiter) {
    std::string text;
    for (size_t i = 0; i < list.size(); ++i) {
        if (i > 0)
            text += delimiter;
        text += list[i];
    }
    return text;
}

// Builds the text from the last digit to the first. 1234567 with groups of 3 grows from "567" to
// ",567" and ends as "1,234,567". The loop tests at its end, so 0 still gives "0".
std::string getNumToCommaString(uint64_t number, int groupSize, const std::string& separator) {
    std::string text;
    int counter = 0;
    while (true) {
        text.insert(text.begin(), static_cast<char>('0' + number % 10));
        ++counter;
        bool moreDigits = number >= 10;
        // A separator is set only if another digit follows, so 123456 doesn't get a leading one. A
        // groupSize of 0 or less never equals the counter and leaves the digits ungrouped.
        if (counter == groupSize && moreDigits) {
            text.insert(0, separator);
            counter = 0;
        }
        number /= 10;
        if (!moreDigits)
            break;
    }
    return text;
}

std::string getDateTxt(int dayOffset) {
    // The cast comes before the multiplication so that the product is computed as time_t, not as
    // int.
    std::time_t when = kyr::WallClock::now() + static_cast<std::time_t>(dayOffset) * 86400;
    std::tm local{};
    localtime_r(&when, &local);
    char buffer[80];
    size_t length = std::strftime(buffer, sizeof(buffer), "%Y/%m/%d", &local);
    return std::string(buffer, length);
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    // An empty search text matches at every position, and the loop below would not end.
    if (from.empty())
        return;
    for (size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos)) {
        text.replace(pos, from.size(), to);
        // Steps over the inserted text. Without this, replacing "a" by "aa" would find its own
        // result for ever.
        pos += to.size();
    }
}

std::string fillStrings(const std::string& format, const std::vector<std::string>& values) {
    std::string out;
    out.reserve(format.size() + 32);
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        // The test of i + 1 keeps a lone "%" at the end of the text from reading past it; that
        // sign is copied as it is. "%s: 100%%" with the value "A" gives "A: 100%".
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's') {
            if (next < values.size())
                out += values[next];
            ++next;
            ++i;
        } else if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

// Reads without needing a terminating zero, so forEachDelimitedInt can parse numbers in place in
// the middle of a text.
int parseInt(const char* begin, const char* end) {
    const char* p = begin;
    while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r')))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    long long value = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        // The value is held at INT_MAX + 1 after each digit, so a long run of digits can't
        // overflow the long long. One above INT_MAX is enough to let "-2147483648" come out
        // exactly; the positive case is clamped at the end.
        value = value * 10 + (*p - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    value = negative ? -value : value;
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

int parseInt(const char* text) {
    errno = 0;
    // strtol itself stops at the limits of long. The two tests below matter where long is wider
    // than int.
    long value = std::strtol(text, nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

} // namespace TextUtils
