// Asset lookup and file access.
#include "engine/base/FileUtils.h"

#include "engine/base/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace kyr {
namespace fs = std::filesystem;

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

void FileUtils::forgetFoundPaths() {
    std::lock_guard lock(foundMutex);
    foundPaths.clear();
    ++lookupGeneration;
}

void FileUtils::setAssetRoot(const std::string& dir) {
    assetRoot = dir.empty() ? "." : dir;
    forgetFoundPaths();
}

void FileUtils::addSearchPath(const std::string& prefix) {
    for (const auto& p : searchPaths)
        if (p == prefix)
            return;
    searchPaths.push_back(prefix);
    forgetFoundPaths();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& prefixes) {
    searchPaths = prefixes;
    forgetFoundPaths();
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty())
        return {};
    std::error_code ec;
    if (isAbsolutePath(name))
        return fs::is_regular_file(name, ec) ? name : std::string();
    {
        std::lock_guard lock(foundMutex);
        if (auto it = foundPaths.find(name); it != foundPaths.end())
            return it->second;
    }
    std::string found;
    for (const auto& prefix : searchPaths) {
        fs::path candidate = fs::path(assetRoot) / prefix / name;
        if (fs::is_regular_file(candidate, ec)) {
            found = candidate.string();
            break;
        }
    }
    if (found.empty()) {
        fs::path bare = fs::path(assetRoot) / name;
        if (!fs::is_regular_file(bare, ec))
            return {};
        found = bare.string();
    }
    std::lock_guard lock(foundMutex);
    foundPaths.emplace(name, found);
    return found;
}

bool FileUtils::isFileExist(const std::string& name) const {
    return !fullPathForFilename(name).empty();
}

std::optional<std::string> FileUtils::getDataFromFile(const std::string& name) const {
    std::string path = fullPathForFilename(name);
    if (path.empty())
        return std::nullopt;
    return readFile(path);
}

std::optional<std::string> FileUtils::readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return std::nullopt;
    // One read of the known size (the string file is several megabytes); a file whose size cannot be
    // told is read as a stream.
    const std::streamoff size = in.tellg();
    if (size >= 0) {
        std::string data(static_cast<size_t>(size), '\0');
        in.seekg(0);
        if (in.read(data.data(), size))
            return data;
        in.clear();
        in.seekg(0);
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    auto data = getDataFromFile(name);
    return data ? std::move(*data) : std::string();
}

void FileUtils::setWritablePath(const std::string& dir) {
    writablePath = dir;
    if (!dir.empty() && !createDirectories(dir))
        log("Files: cannot create the data directory %s", dir.c_str());
}

namespace {
// Where a write of `path` lands: a symlink is written through to its target (followed to the end, a dangling
// link to the file it names). Empty when the chain cannot be followed (a loop, an unreadable link).
fs::path writeTarget(const fs::path& path) {
    std::error_code ec;
    fs::path target = path;
    for (int hops = 0; hops < 40; ++hops) {
        if (!fs::is_symlink(target, ec))
            return ec && ec != std::errc::no_such_file_or_directory ? fs::path() : target;
        fs::path next = fs::read_symlink(target, ec);
        if (ec)
            return {};
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return {};
}

bool writeAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}
} // namespace

bool FileUtils::writeFile(const std::string& path, const std::string& bytes) {
    const fs::path target = writeTarget(path);
    if (target.empty()) {
        log("Files: cannot follow the links of %s; not written", logSafe(path).c_str());
        return false;
    }
    std::error_code ec;
    const fs::file_status status = fs::status(target, ec);
    // Only a regular file is replaced: a device, a pipe or a folder at the path stays what it is.
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        log("Files: %s is not a regular file; not written", logSafe(path).c_str());
        return false;
    }
    const fs::path parent = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    if (!fs::is_directory(parent, ec)) {
        log("Files: the folder of %s does not exist; not written", logSafe(path).c_str());
        return false;
    }
    // The temporary file sits in the target's folder, so the rename that replaces the target is atomic; the
    // target is touched only once every byte has been written and the file closed without error.
    std::string temp = (parent / ("." + target.filename().string() + ".tmp-XXXXXX")).string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        log("Files: cannot write %s: %s", logSafe(path).c_str(), std::strerror(errno));
        return false;
    }
    // The new file keeps the old one's permissions, or gets the usual ones for a new file.
    const mode_t umaskNow = ::umask(0);
    ::umask(umaskNow);
    const mode_t mode = fs::exists(status) ? static_cast<mode_t>(status.permissions() & fs::perms::all)
                                           : static_cast<mode_t>(0666 & ~umaskNow);
    bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, bytes);
    int error = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        log("Files: cannot write %s: %s", logSafe(path).c_str(), std::strerror(error ? error : EIO));
    }
    return ok;
}

bool FileUtils::createDirectories(const std::string& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    return fs::is_directory(dir, ec);
}

} // namespace kyr
