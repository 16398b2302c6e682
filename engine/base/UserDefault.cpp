// SQLite-backed key-value store.
#include "engine/base/UserDefault.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/NumberText.h"

#include <sqlite3.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>

namespace kyr {
namespace {
std::unique_ptr<UserDefault> sharedStore;
std::atomic<unsigned long> databaseWrites{0};
} // namespace

UserDefault* UserDefault::getInstance() {
    if (!sharedStore) {
        std::string dir = FileUtils::getInstance()->getWritablePath();
        if (dir.empty())
            dir = ".";
        sharedStore = std::make_unique<UserDefault>((std::filesystem::path(dir) / "store.sqlite3").string());
    }
    return sharedStore.get();
}

void UserDefault::destroyInstance() {
    sharedStore.reset();
}

void UserDefault::openInMemoryInstance() {
    sharedStore.reset();
    sharedStore = std::make_unique<UserDefault>(IN_MEMORY);
}

UserDefault::UserDefault(const std::string& databasePath) : path(databasePath) {
    OpenResult result = open();
    if (result == OpenResult::Damaged) {
        close();
        moveAside();
        result = open();
    }
    if (result == OpenResult::InUse) {
        heldElsewhere = true;
        log("Store: %s is in use by another process; values will not persist", path.c_str());
        close();
    } else if (result != OpenResult::Open) {
        log("Store: cannot open %s; values will not persist", path.c_str());
        close();
    }
}

UserDefault::~UserDefault() {
    close();
}

UserDefault::OpenResult UserDefault::open() {
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty() && !isInMemory())
        FileUtils::createDirectories(parent.string());
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        return failure();
    sqlite3_busy_timeout(db, 2000);
    // The process holds the database for as long as it is open (exclusive locking, set before WAL is
    // first used, keeps the WAL index in memory): a commit then costs no lock calls, which makes a save
    // about three times cheaper. Every set is still its own committed transaction in the WAL, so a
    // killed process loses no completed write. BEGIN IMMEDIATE takes the lock at once, so a second
    // process finds the store in use here rather than at its first write.
    if (sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE;", nullptr, nullptr, nullptr) != SQLITE_OK)
        return failure();
    // The switch answers with the mode in force: a file system without shared memory or locking keeps the
    // rollback journal, which is slower but still loses no completed write.
    std::string journal;
    if (sqlite3_exec(
            db, "PRAGMA journal_mode=WAL;",
            [](void* out, int columns, char** values, char**) {
                if (columns > 0 && values[0])
                    *static_cast<std::string*>(out) = values[0];
                return 0;
            },
            &journal, nullptr) != SQLITE_OK)
        return failure();
    // A store held in memory (the simulator's) keeps its journal in memory too: nothing to say about it.
    if (journal != "wal" && !isInMemory())
        log("Store: the write-ahead log is refused (journal mode \"%s\"); saves use the rollback journal",
            journal.c_str());
    const char* setup = "PRAGMA synchronous=NORMAL;"
                        // Checkpoints (the only fsyncs in this mode) every 4000 pages rather than 1000:
                        // saves of the same records fold together, and a burst of saves (a tower run)
                        // stalls a quarter as often. The log stays under about 16 MB.
                        "PRAGMA wal_autocheckpoint=4000;"
                        "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);"
                        "BEGIN IMMEDIATE; COMMIT;";
    if (sqlite3_exec(db, setup, nullptr, nullptr, nullptr) != SQLITE_OK)
        return failure();
    if (sqlite3_prepare_v2(db, "INSERT INTO kv(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value=?2", -1,
                           &upsert, nullptr) != SQLITE_OK)
        return failure();
    if (sqlite3_prepare_v2(db, "DELETE FROM kv WHERE key=?1", -1, &remove, nullptr) != SQLITE_OK)
        return failure();
    return loadAll() ? OpenResult::Open : failure();
}

// Only a file that is not a readable database is damaged; a store held by another process, or one
// that cannot be opened at all (permissions, a full disk), is left exactly where it is.
UserDefault::OpenResult UserDefault::failure() const {
    const int code = db ? (sqlite3_errcode(db) & 0xFF) : SQLITE_CANTOPEN;
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
        return OpenResult::InUse;
    if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB)
        return OpenResult::Damaged;
    return OpenResult::Failed;
}

bool UserDefault::loadAll() {
    values.clear();
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM kv", -1, &select, nullptr) != SQLITE_OK)
        return false;
    int rc;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
        int vlen = sqlite3_column_bytes(select, 1);
        if (k)
            values[k] = v ? std::string(v, static_cast<size_t>(vlen)) : std::string();
    }
    sqlite3_finalize(select);
    return rc == SQLITE_DONE;
}

void UserDefault::close() {
    if (upsert)
        sqlite3_finalize(upsert);
    if (remove)
        sqlite3_finalize(remove);
    upsert = remove = nullptr;
    if (db)
        sqlite3_close(db);
    db = nullptr;
}

void UserDefault::moveAside() {
    if (isInMemory())
        return;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return;
    // Stores set aside in the same second get a counter, so no name is taken twice and nothing is overwritten.
    const std::string stamp = path + ".damaged-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::string aside = stamp;
    auto taken = [&](const std::string& name) {
        for (const char* suffix : {"", "-wal", "-shm"})
            if (std::filesystem::exists(name + suffix, ec) || ec)
                return true;
        return false;
    };
    for (int counter = 2; taken(aside); ++counter)
        aside = stamp + "-" + std::to_string(counter);
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::string from = path + suffix;
        if (std::filesystem::exists(from, ec))
            std::filesystem::rename(from, aside + suffix, ec);
    }
    log("Store: %s could not be read; moved aside to %s and starting afresh", path.c_str(), aside.c_str());
}

UserDefault::Snapshot UserDefault::readSnapshot(const std::string& databasePath) {
    Snapshot snapshot;
    std::error_code ec;
    // Without a log beside it, everything is in the file itself, and it is read as an unchanging file: nothing
    // (no lock, no index file) is written. With one (a running game, or one that stopped without closing), SQLite
    // must read the log through a read-only connection.
    const bool hasLog = std::filesystem::exists(databasePath + "-wal", ec);
    std::string uri = "file:";
    for (unsigned char c : databasePath) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_') {
            uri += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        }
    }
    uri += hasLog ? "?mode=ro" : "?mode=ro&immutable=1";
    sqlite3* reader = nullptr;
    auto finish = [&](Snapshot::Status status) {
        snapshot.status = status;
        if (status != Snapshot::Status::Read) {
            snapshot.values.clear();
            snapshot.error = reader ? sqlite3_errmsg(reader) : "cannot open";
        }
        if (reader)
            sqlite3_close(reader);
        return snapshot;
    };
    auto statusOf = [&](int code) {
        code &= 0xFF;
        if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
            return Snapshot::Status::InUse;
        // A readable file that is no store (no table of values) is as unusable as a damaged one.
        if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB || code == SQLITE_ERROR)
            return Snapshot::Status::Damaged;
        return Snapshot::Status::Failed;
    };
    if (sqlite3_open_v2(uri.c_str(), &reader, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK)
        return finish(statusOf(reader ? sqlite3_errcode(reader) : SQLITE_CANTOPEN));
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(reader, "SELECT key, value FROM kv", -1, &select, nullptr) != SQLITE_OK)
        return finish(statusOf(sqlite3_errcode(reader)));
    int rc;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
        if (k)
            snapshot.values[k] = v ? std::string(v, static_cast<size_t>(sqlite3_column_bytes(select, 1))) : "";
    }
    sqlite3_finalize(select);
    return finish(rc == SQLITE_DONE ? Snapshot::Status::Read : statusOf(rc));
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) const {
    auto it = values.find(key);
    return it == values.end() ? defaultValue : it->second;
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    values[key] = value;
    if (!upsert)
        return;
    sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(upsert, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    ++databaseWrites;
    if (sqlite3_step(upsert) != SQLITE_DONE)
        log("Store: write of %s failed: %s", key.c_str(), sqlite3_errmsg(db));
    sqlite3_reset(upsert);
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) const {
    auto it = values.find(key);
    return it == values.end() ? defaultValue : parseLeadingInt(it->second);
}
void UserDefault::setIntegerForKey(const std::string& key, int value) {
    setStringForKey(key, std::to_string(value));
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) const {
    auto it = values.find(key);
    return it == values.end() ? defaultValue : it->second == "true" || parseLeadingInt(it->second) != 0;
}
void UserDefault::setBoolForKey(const std::string& key, bool value) {
    setStringForKey(key, value ? "true" : "false");
}

float UserDefault::getFloatForKey(const std::string& key, float defaultValue) const {
    auto it = values.find(key);
    return it == values.end() ? defaultValue : std::strtof(it->second.c_str(), nullptr);
}
void UserDefault::setFloatForKey(const std::string& key, float value) {
    setStringForKey(key, formatFloat(value, 9));
}

double UserDefault::getDoubleForKey(const std::string& key, double defaultValue) const {
    auto it = values.find(key);
    return it == values.end() ? defaultValue : std::strtod(it->second.c_str(), nullptr);
}
void UserDefault::setDoubleForKey(const std::string& key, double value) {
    setStringForKey(key, formatFloat(value, 17));
}

bool UserDefault::hasKey(const std::string& key) const {
    return values.count(key) != 0;
}

void UserDefault::deleteValueForKey(const std::string& key) {
    values.erase(key);
    if (!remove)
        return;
    sqlite3_bind_text(remove, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    ++databaseWrites;
    if (sqlite3_step(remove) != SQLITE_DONE)
        log("Store: delete of %s failed: %s", key.c_str(), sqlite3_errmsg(db));
    sqlite3_reset(remove);
}

void UserDefault::flush() {}

unsigned long UserDefault::getDatabaseWrites() {
    return databaseWrites;
}

std::vector<std::string> UserDefault::getKeys() const {
    std::vector<std::string> keys;
    keys.reserve(values.size());
    for (const auto& [k, v] : values)
        keys.push_back(k);
    return keys;
}

} // namespace kyr
