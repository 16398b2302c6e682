// Asset lookup and file access.
#include "engine/base/FileUtils.h"

#include "engine/base/Log.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace kyr {
namespace fs = std::filesystem;

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

void FileUtils::setAssetRoot(const std::string& dir) {
    assetRoot = dir.empty() ? "." : dir;
}

void FileUtils::addSearchPath(const std::string& prefix) {
    for (const auto& p : searchPaths)
        if (p == prefix)
            return;
    searchPaths.push_back(prefix);
}

void FileUtils::setSearchPaths(const std::vector<std::string>& prefixes) {
    searchPaths = prefixes;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty())
        return {};
    std::error_code ec;
    if (isAbsolutePath(name))
        return fs::is_regular_file(name, ec) ? name : std::string();
    for (const auto& prefix : searchPaths) {
        fs::path candidate = fs::path(assetRoot) / prefix / name;
        if (fs::is_regular_file(candidate, ec))
            return candidate.string();
    }
    fs::path bare = fs::path(assetRoot) / name;
    if (fs::is_regular_file(bare, ec))
        return bare.string();
    return {};
}

bool FileUtils::isFileExist(const std::string& name) const {
    return !fullPathForFilename(name).empty();
}

std::optional<std::string> FileUtils::getDataFromFile(const std::string& name) const {
    std::string path = fullPathForFilename(name);
    if (path.empty())
        return std::nullopt;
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

bool FileUtils::writeFile(const std::string& path, const std::string& bytes) {
    std::string temp = path + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            return false;
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec) {
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

bool FileUtils::createDirectories(const std::string& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    return fs::is_directory(dir, ec);
}

} // namespace kyr
