// kyrcard-tool dump-store --data-dir D [--key K]: every key of the store in D, sorted, one
// "KEY<TAB>VALUE" line each; values the value key decrypts are shown decrypted, others as stored.
// Backslash, tab and line breaks in values are escaped so that each key stays on one line.
#include "engine/base/UserDefault.h"
#include "src/data/DataEncryptor.h"
#include "tools/kyrcard-tool/ToolArgs.h"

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
    // Read only: the tool inspects, and never repairs, moves or creates anything.
    using Status = kyr::UserDefault::Snapshot::Status;
    const kyr::UserDefault::Snapshot store = kyr::UserDefault::readSnapshot(path.string());
    if (store.status != Status::Read) {
        const char* why = store.status == Status::Damaged ? "is damaged"
                          : store.status == Status::InUse ? "is in use by a running game"
                                                          : "cannot be read";
        std::fprintf(stderr, "kyrcard-tool: dump-store: the store %s %s (%s)\n", path.string().c_str(), why,
                     store.error.c_str());
        return 1;
    }
    // The map is sorted by key already.
    for (const auto& [name, stored] : store.values) {
        std::optional<std::string> plain = DataEncryptor::getInstance()->decryptChecked(stored, key);
        std::printf("%s\t%s\n", tool::escapeLine(name).c_str(), tool::escapeLine(plain ? *plain : stored).c_str());
    }
    return 0;
});
} // namespace
