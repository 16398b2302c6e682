// Argument helpers of the data commands.
#include "tools/kyrcard-tool/ToolArgs.h"

#include "engine/base/Log.h"
#include "engine/base/NumberText.h"
#include "src/data/DataManager.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace tool {

// Small argument helpers that lean on the game's own number parser, data store key and log
// escaping, so the tool treats such text as the game does.
std::optional<int> parseIntArg(const std::string& text) {
    const std::optional<long long> value = kyr::parseWholeInteger(text, INT_MIN, INT_MAX);
    return value ? std::optional<int>(static_cast<int>(*value)) : std::nullopt;
}

// Only the first --key is taken, and its two entries are erased so the caller sees just the
// remaining arguments. On false, args is left unchanged.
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
