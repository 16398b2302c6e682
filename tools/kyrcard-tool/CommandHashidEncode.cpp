// kyrcard-tool hashid-encode SALT HEX: the id encoding of the hexadecimal digits of HEX with SALT.
#include "src/data/DataEncryptor.h"
#include "tools/kyrcard-tool/ToolArgs.h"

#include <cstdio>

namespace {
tool::Register reg("hashid-encode", "hashid-encode SALT HEX", [](const tool::Args& args) {
    if (args.size() != 2)
        return tool::usageError("usage: hashid-encode SALT HEX");
    std::printf("%s\n", DataEncryptor::getInstance()->toHash(args[1], args[0]).c_str());
    return 0;
});
} // namespace
