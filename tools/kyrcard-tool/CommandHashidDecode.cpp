// kyrcard-tool hashid-decode SALT HASH: the hexadecimal text an id encodes with SALT.
#include "src/data/DataEncryptor.h"
#include "tools/kyrcard-tool/ToolArgs.h"

#include <cstdio>

namespace {
tool::Register reg("hashid-decode", "hashid-decode SALT HASH", [](const tool::Args& args) {
    if (args.size() != 2)
        return tool::usageError("usage: hashid-decode SALT HASH");
    // A text is an id of this salt only when encoding its answer gives the text back.
    const DataEncryptor* encryptor = DataEncryptor::getInstance();
    const std::string hex = encryptor->fromHash(args[1], args[0]);
    if (hex.empty() || encryptor->toHash(hex, args[0]) != args[1]) {
        std::fprintf(stderr, "kyrcard-tool: hashid-decode: %s is not an id of this salt\n",
                     tool::escapeLine(args[1]).c_str());
        return 1;
    }
    std::printf("%s\n", hex.c_str());
    return 0;
});
} // namespace
