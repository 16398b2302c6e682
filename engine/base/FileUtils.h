// Asset lookup by search paths, and plain file access for assets and the data directory.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace kyr {

// Asset names are relative ("Game/UI/bg.png"); they resolve against the asset root, first with each
// search path as a prefix (in the order added), then bare. Absolute names are used as they are. An asset found is
// remembered until the root or the search paths change (every sprite and label asks by name, and each question was
// a few file system calls); one not found is looked for again each time. Safe on any thread.
class FileUtils final {
public:
    static FileUtils* getInstance();

    void setAssetRoot(const std::string& dir);
    [[nodiscard]] const std::string& getAssetRoot() const { return assetRoot; }
    void addSearchPath(const std::string& prefix);
    void setSearchPaths(const std::vector<std::string>& prefixes);
    [[nodiscard]] const std::vector<std::string>& getSearchPaths() const { return searchPaths; }
    // Counts the changes of the asset root and the search paths: what was worked out from a lookup stays true for
    // as long as this number stays the same.
    [[nodiscard]] unsigned getLookupGeneration() const { return lookupGeneration; }

    // Full path of an asset, or an empty text when it is nowhere.
    [[nodiscard]] std::string fullPathForFilename(const std::string& name) const;
    [[nodiscard]] bool isFileExist(const std::string& name) const;
    // Whole contents of an asset (or absolute file); nullopt when missing or unreadable.
    [[nodiscard]] std::optional<std::string> getDataFromFile(const std::string& name) const;
    // Whole contents of the file at a path, looked up nowhere: safe on any thread. nullopt when unreadable.
    [[nodiscard]] static std::optional<std::string> readFile(const std::string& path);
    // The same as text; an empty text when missing.
    [[nodiscard]] std::string getStringFromFile(const std::string& name) const;

    // The per-user data directory (store, shares, saved games). Created when set.
    void setWritablePath(const std::string& dir);
    [[nodiscard]] const std::string& getWritablePath() const { return writablePath; }

    // Writes a whole file atomically: a temporary file in the same folder, every write and the close checked, then
    // a rename over the target. A failed write leaves an existing file as it was. A symlink is written through to
    // its target; a path that is not a regular file (a device, a pipe, a folder) and a missing folder are refused.
    // Returns false (with a log line) on failure.
    static bool writeFile(const std::string& path, const std::string& bytes);
    static bool createDirectories(const std::string& dir);
    [[nodiscard]] static bool isAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }

private:
    void forgetFoundPaths();

    std::string assetRoot = ".";
    mutable std::mutex foundMutex;
    mutable std::unordered_map<std::string, std::string> foundPaths;
    std::vector<std::string> searchPaths;
    unsigned lookupGeneration = 0;
    std::string writablePath;
};

} // namespace kyr
