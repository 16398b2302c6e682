// Argument helpers of the data commands.
#include "tools/kyrcard-tool/ToolArgs.h"

#include "src/data/DataManager.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace tool {

std::optional<int> parseIntArg(const std::string& text) {
    if (text.empty())
        return std::nullopt;
    char* end = nullptr;
    errno = 0;
    long value = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || errno == ERANGE || value < INT_MIN || value > INT_MAX || text[0] == ' ')
        return std::nullopt;
    return static_cast<int>(value);
}

bool takeKeyOption(Args& args, std::string& key) {
    key = DataManager::getValueKey();
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--key")
            continue;
        if (i + 1 >= args.size())
            return false;
        key = args[i + 1];
        args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
        return true;
    }
    return true;
}

std::string escapeLine(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace tool
