// kyrcard-tool digits-decode TEXT A B: the digit text that digits-encode turned into TEXT.
#include "src/data/DataEncryptor.h"
#include "tools/kyrcard-tool/ToolArgs.h"

#include <cstdio>

namespace {
// Registers a command that parses both keys, has DataEncryptor reverse the digit scrambling and
// prints the result.
tool::Register reg("digits-decode", "digits-decode TEXT A B", [](const tool::Args& args) {
    // The count is tested before indexing, so a wrong number of arguments leaves both keys unset
    // and ends in the usage error.
    std::optional<int> a = args.size() == 3 ? tool::parseIntArg(args[1]) : std::nullopt;
    std::optional<int> b = args.size() == 3 ? tool::parseIntArg(args[2]) : std::nullopt;
    if (!a || !b)
        return tool::usageError("usage: digits-decode TEXT A B");
    std::string result = DataEncryptor::getInstance()->fromHashDigit(args[0], *a, *b);
    if (result.empty())
        return tool::usageError("digits-decode: TEXT must be a letter followed by digits");
    std::printf("%s\n", result.c_str());
    return 0;
});
} // namespace
