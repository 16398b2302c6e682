// kyrcard-tool hashid-encode SALT HEX: the id encoding of the hexadecimal digits of HEX with SALT.
#include "src/data/DataEncryptor.h"
#include "tools/kyrcard-tool/ToolArgs.h"

#include <cstdio>

namespace {
tool::Register reg("hashid-encode", "hashid-encode SALT HEX", [](const tool::Args& args) {
    if (args.size() != 2)
        return tool::usageError("usage: hashid-encode SALT HEX");
    // The game's encoding skips what is not a hexadecimal digit; the tool says so instead of answering for less.
    const std::string& hex = args[1];
    if (hex.empty() || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        std::fprintf(stderr, "kyrcard-tool: hashid-encode: HEX must be hexadecimal digits, not %s\n",
                     tool::escapeLine(hex).c_str());
        return 1;
    }
    std::printf("%s\n", DataEncryptor::getInstance()->toHash(hex, args[0]).c_str());
    return 0;
});
} // namespace
