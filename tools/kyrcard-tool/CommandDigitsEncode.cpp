// kyrcard-tool digits-encode DIGITS A B: the keyed scrambling of a digit text (keys A 0-25, B 0-9).
#include "src/data/DataEncryptor.h"
#include "tools/kyrcard-tool/ToolArgs.h"

#include <cstdio>

namespace {
tool::Register reg("digits-encode", "digits-encode DIGITS A B", [](const tool::Args& args) {
    std::optional<int> a = args.size() == 3 ? tool::parseIntArg(args[1]) : std::nullopt;
    std::optional<int> b = args.size() == 3 ? tool::parseIntArg(args[2]) : std::nullopt;
    if (!a || !b)
        return tool::usageError("usage: digits-encode DIGITS A B");
    std::string result = DataEncryptor::getInstance()->toHashDigit(args[0], *a, *b);
    if (result.empty())
        return tool::usageError("digits-encode: DIGITS must be at least 3 digits, the first two below 26");
    std::printf("%s\n", result.c_str());
    return 0;
});
} // namespace
