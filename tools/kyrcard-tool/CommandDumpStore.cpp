// kyrcard-tool dump-store --data-dir D [--key K]: every key of the store in D, sorted, one
// "KEY<TAB>VALUE" line each; values the value key decrypts are shown decrypted, others as stored.
// Backslash, tab and line breaks in values are escaped so that each key stays on one line.
#include "engine/base/UserDefault.h"
#include "src/data/DataEncryptor.h"
#include "tools/kyrcard-tool/ToolArgs.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace {
tool::Register reg("dump-store", "dump-store --data-dir D [--key K]", [](const tool::Args& given) {
    tool::Args args = given;
    std::string key;
    if (!tool::takeKeyOption(args, key) || args.size() != 2 || args[0] != "--data-dir" || args[1].empty())
        return tool::usageError("usage: dump-store --data-dir D [--key K]");
    const std::filesystem::path path = std::filesystem::path(args[1]) / "store.sqlite3";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        std::fprintf(stderr, "kyrcard-tool: dump-store: no store at %s\n", path.string().c_str());
        return 1;
    }
    kyr::UserDefault store(path.string());
    if (!store.isOpen()) {
        std::fprintf(stderr, "kyrcard-tool: dump-store: cannot open %s\n", path.string().c_str());
        return 1;
    }
    std::vector<std::string> keys = store.getKeys();
    std::sort(keys.begin(), keys.end());
    for (const std::string& name : keys) {
        const std::string stored = store.getStringForKey(name);
        std::optional<std::string> plain = DataEncryptor::getInstance()->decryptChecked(stored, key);
        std::printf("%s\t%s\n", tool::escapeLine(name).c_str(), tool::escapeLine(plain ? *plain : stored).c_str());
    }
    return 0;
});
} // namespace
