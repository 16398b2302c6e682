// kyrcard-tool encrypt [--key K] TEXT: the stored (Base64) form of TEXT under the store's value key or K.
#include "src/data/DataEncryptor.h"
#include "tools/kyrcard-tool/ToolArgs.h"

#include <cstdio>

namespace {
tool::Register reg("encrypt", "encrypt [--key K] TEXT", [](const tool::Args& given) {
    tool::Args args = given;
    std::string key;
    if (!tool::takeKeyOption(args, key) || args.size() != 1)
        return tool::usageError("usage: encrypt [--key K] TEXT");
    std::printf("%s\n", DataEncryptor::getInstance()->encrypt(args[0], key).c_str());
    return 0;
});
} // namespace
