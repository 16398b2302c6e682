// Font loading.
#include "engine/renderer/FontCache.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

#include <SDL_ttf.h>

#include <algorithm>

#include <cstdint>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kyr {

class FontCache::FileBytes final {
public:
    // The file mapped, or read when it cannot be mapped (not a plain file); null when it cannot be read. The
    // asset pack is never rewritten while the game runs, so a mapped file keeps its bytes.
    static std::shared_ptr<const FileBytes> load(const std::string& fontFile) {
        auto bytes = std::make_shared<FileBytes>();
        const std::string path = FileUtils::getInstance()->fullPathForFilename(fontFile);
        if (!path.empty() && bytes->map(path))
            return bytes;
        auto data = FileUtils::getInstance()->getDataFromFile(fontFile);
        if (!data || data->empty())
            return nullptr;
        bytes->copy = std::move(*data);
        return bytes;
    }
    FileBytes() = default;
    ~FileBytes() {
        if (mapped)
            munmap(mapped, mappedSize);
    }
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    [[nodiscard]] const void* data() const { return mapped ? mapped : copy.data(); }
    [[nodiscard]] size_t size() const { return mapped ? mappedSize : copy.size(); }
    [[nodiscard]] bool isCopy() const { return !mapped; }

private:
    bool map(const std::string& path) {
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        struct stat info {};
        if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
            static_cast<unsigned long long>(info.st_size) <= static_cast<unsigned long long>(INT32_MAX)) {
            void* at = mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (at != MAP_FAILED) {
                mapped = at;
                mappedSize = static_cast<size_t>(info.st_size);
            }
        }
        close(fd);
        return mapped != nullptr;
    }

    void* mapped = nullptr;
    size_t mappedSize = 0;
    std::string copy;
};

FontCache* FontCache::getInstance() {
    static FontCache cache;
    return &cache;
}

FontCache::~FontCache() {
    clear();
}

void FontCache::clear() {
    for (auto& [file, open] : fonts)
        for (OpenFont& entry : open)
            TTF_CloseFont(entry.font);
    fonts.clear();
    files.clear();
    failed.clear();
}

size_t FontCache::getOpenFontCount() const {
    size_t count = 0;
    for (const auto& [file, open] : fonts)
        count += open.size();
    return count;
}

size_t FontCache::getHeldBytes() const {
    size_t total = 0;
    for (const auto& [name, bytes] : files)
        total += bytes->size();
    return total;
}

size_t FontCache::getCopiedBytes() const {
    size_t total = 0;
    for (const auto& [name, bytes] : files)
        if (bytes->isCopy())
            total += bytes->size();
    return total;
}

TTF_Font* FontCache::getFont(const std::string& fontFile, int size) {
    if (size <= 0)
        return nullptr;
    // Font names are relative to the asset root: fonts found (or missed) under another root say nothing here.
    if (const std::string& root = FileUtils::getInstance()->getAssetRoot(); root != filledUnderRoot) {
        clear();
        filledUnderRoot = root;
    }
    std::vector<OpenFont>& open = fonts[fontFile];
    for (OpenFont& entry : open) {
        if (entry.size == size) {
            entry.lastUse = ++uses;
            return entry.font;
        }
    }
    if (open.size() >= FONTS_PER_FILE) {
        OpenFont& entry = *std::min_element(open.begin(), open.end(),
                                            [](const OpenFont& a, const OpenFont& b) { return a.lastUse < b.lastUse; });
        entry.lastUse = ++uses;
        // The same scaling as opening the file at that size (points at 72 dpi: one point a pixel).
        if (TTF_SetFontSize(entry.font, size) != 0) {
            entry.size = 0; // the size it is left at is not known: set again when asked for
            log("Label: font \"%s\" cannot be set to size %d: %s", fontFile.c_str(), size, TTF_GetError());
            return nullptr;
        }
        entry.size = size;
        return entry.font;
    }
    if (failed.count(fontFile))
        return nullptr;
    if (!initialised) {
        if (TTF_Init() != 0) {
            log("Label: font support does not start: %s", TTF_GetError());
            failed.insert(fontFile);
            return nullptr;
        }
        initialised = true;
    }
    std::shared_ptr<const FileBytes> bytes;
    if (auto it = files.find(fontFile); it != files.end()) {
        bytes = it->second;
    } else {
        bytes = FileBytes::load(fontFile);
        if (!bytes) {
            failed.insert(fontFile);
            log("Label: font \"%s\" not found", fontFile.c_str());
            return nullptr;
        }
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, size) : nullptr;
    if (!font) {
        failed.insert(fontFile);
        log("Label: font \"%s\" cannot be read: %s", fontFile.c_str(), TTF_GetError());
        return nullptr;
    }
    files.emplace(fontFile, bytes);
    open.push_back(OpenFont{font, size, ++uses});
    return font;
}

} // namespace kyr
