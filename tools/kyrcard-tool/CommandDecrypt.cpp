// kyrcard-tool decrypt [--key K] TEXT: the plain text of a stored value (escaped to one line).
#include "src/data/DataEncryptor.h"
#include "tools/kyrcard-tool/ToolArgs.h"

#include <cstdio>

namespace {
tool::Register reg("decrypt", "decrypt [--key K] TEXT", [](const tool::Args& given) {
    tool::Args args = given;
    std::string key;
    if (!tool::takeKeyOption(args, key) || args.size() != 1)
        return tool::usageError("usage: decrypt [--key K] TEXT");
    std::optional<std::string> plain = DataEncryptor::getInstance()->decryptChecked(args[0], key);
    if (!plain) {
        std::fprintf(stderr, "kyrcard-tool: decrypt: not a value encrypted with this key\n");
        return 1;
    }
    std::printf("%s\n", tool::escapeLine(*plain).c_str());
    return 0;
});
} // namespace
