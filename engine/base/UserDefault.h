// The persistent key-value store: text values under text keys, in a SQLite database
// "store.sqlite3" in the data directory.
#pragma once

#include <map>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace kyr {

// Every set is committed before it returns (WAL journal), so a process killed afterwards loses nothing.
// The open store is held by this process alone (another process opening it finds it in use, logged,
// and its values do not persist).
// Reads are served from an in-memory copy loaded at open. A database that cannot be read is moved aside
// (kept, renamed with a ".damaged-<time>" suffix, and a counter when that name is taken) with a log line, and a
// fresh one is started.
class UserDefault final {
public:
    // The process-wide store in FileUtils' writable path (opened on first use).
    static UserDefault* getInstance();
    // Closes the process-wide store, so that the next getInstance reopens it (tests, tools).
    static void destroyInstance();
    // Replaces the process-wide store with a fresh one held in memory only, through the same statements as a
    // file (runs that keep nothing: the simulator). Its values are gone when it is destroyed.
    static void openInMemoryInstance();

    // The database name that keeps a store in memory.
    static constexpr const char* IN_MEMORY = ":memory:";

    // What a store file holds, read without changing anything: no lock taken for long, nothing created, a damaged
    // file left where it is (kyrcard-tool dump-store).
    struct Snapshot {
        enum class Status { Read, Damaged, InUse, Failed };
        Status status = Status::Failed;
        std::map<std::string, std::string> values;
        std::string error;
    };
    [[nodiscard]] static Snapshot readSnapshot(const std::string& databasePath);

    // A store on an explicit database file (tests, tools).
    explicit UserDefault(const std::string& databasePath);
    ~UserDefault();
    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

    [[nodiscard]] std::string getStringForKey(const std::string& key, const std::string& defaultValue = "") const;
    void setStringForKey(const std::string& key, const std::string& value);
    [[nodiscard]] int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    void setIntegerForKey(const std::string& key, int value);
    [[nodiscard]] bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    void setBoolForKey(const std::string& key, bool value);
    [[nodiscard]] float getFloatForKey(const std::string& key, float defaultValue = 0.0f) const;
    void setFloatForKey(const std::string& key, float value);
    [[nodiscard]] double getDoubleForKey(const std::string& key, double defaultValue = 0.0) const;
    void setDoubleForKey(const std::string& key, double value);
    [[nodiscard]] bool hasKey(const std::string& key) const;
    void deleteValueForKey(const std::string& key);
    // Writes are already committed; flush only checkpoints nothing and exists for the callers' contract.
    void flush();

    [[nodiscard]] std::vector<std::string> getKeys() const;
    // Writes and deletes that reached a database, by every store of the process since it started (a frame that
    // changed this count waited for the disk).
    [[nodiscard]] static unsigned long getDatabaseWrites();
    [[nodiscard]] const std::string& getDatabasePath() const { return path; }
    [[nodiscard]] bool isOpen() const { return db != nullptr; }
    // Whether opening failed because another process holds the database (a running game).
    [[nodiscard]] bool isHeldElsewhere() const { return heldElsewhere; }
    [[nodiscard]] bool isInMemory() const { return path == IN_MEMORY; }

private:
    enum class OpenResult { Open, InUse, Damaged, Failed };
    OpenResult open();
    [[nodiscard]] OpenResult failure() const;
    void close();
    void moveAside();
    bool loadAll();

    std::string path;
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    std::map<std::string, std::string> values;
    bool heldElsewhere = false;
};

} // namespace kyr
