// kyrcard-tool hashid-decode SALT HASH: the hexadecimal text an id encodes with SALT.
#include "src/data/DataEncryptor.h"
#include "tools/kyrcard-tool/ToolArgs.h"

#include <cstdio>

namespace {
tool::Register reg("hashid-decode", "hashid-decode SALT HASH", [](const tool::Args& args) {
    if (args.size() != 2)
        return tool::usageError("usage: hashid-decode SALT HASH");
    std::printf("%s\n", DataEncryptor::getInstance()->fromHash(args[1], args[0]).c_str());
    return 0;
});
} // namespace
