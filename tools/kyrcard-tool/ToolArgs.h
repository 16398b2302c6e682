// Small argument readers shared by kyrcard-tool's commands.
#pragma once

#include <cstdlib>
#include <string>

namespace tool {

// A whole decimal integer; false for an empty text or trailing characters.
inline bool parseLong(const std::string& text, long& out) {
    if (text.empty())
        return false;
    char* end = nullptr;
    out = std::strtol(text.c_str(), &end, 10);
    return *end == '\0';
}

} // namespace tool
