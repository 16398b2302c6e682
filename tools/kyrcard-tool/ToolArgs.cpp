// Argument helpers of the data commands.
#include "tools/kyrcard-tool/ToolArgs.h"

#include "engine/base/Log.h"
#include "src/data/DataManager.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace tool {

std::optional<long long> parseIntegerArg(const std::string& text, long long min, long long max) {
    // Digits only after an optional minus: no space, no plus, nothing after them.
    const size_t first = !text.empty() && text[0] == '-' ? 1 : 0;
    if (text.size() == first || text.find_first_not_of("0123456789", first) != std::string::npos)
        return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (*end != '\0' || errno == ERANGE || value < min || value > max)
        return std::nullopt;
    return value;
}

std::optional<int> parseIntArg(const std::string& text) {
    const std::optional<long long> value = parseIntegerArg(text, INT_MIN, INT_MAX);
    return value ? std::optional<int>(static_cast<int>(*value)) : std::nullopt;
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
    return kyr::logSafe(text, std::string::npos);
}

} // namespace tool
