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
        if (auto bytes = mapFile(FileUtils::getInstance()->fullPathForFilename(fontFile)))
            return bytes;
        auto bytes = std::make_shared<FileBytes>();
        auto data = FileUtils::getInstance()->getDataFromFile(fontFile);
        if (!data || data->empty())
            return nullptr;
        bytes->copy = std::move(*data);
        return bytes;
    }
    // The file at a full path mapped; null when it cannot be. Any thread.
    static std::shared_ptr<const FileBytes> mapFile(const std::string& path) {
        auto bytes = std::make_shared<FileBytes>();
        if (path.empty() || !bytes->map(path))
            return nullptr;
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
    for (auto& [file, pending] : opening) {
        Prefetched done = pending.get();
        if (done.font) {
            std::lock_guard<std::mutex> lock(faceMutex);
            TTF_CloseFont(done.font);
        }
    }
    opening.clear();
    {
        std::lock_guard<std::mutex> lock(faceMutex);
        for (auto& [file, open] : fonts)
            for (OpenFont& entry : open)
                TTF_CloseFont(entry.font);
    }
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
    followAssetRoot();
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
    if (TTF_Font* font = takePrefetched(fontFile, size))
        return font;
    if (!startFonts()) {
        failed.insert(fontFile);
        return nullptr;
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
    TTF_Font* font = openFont(*bytes, size);
    if (!font) {
        failed.insert(fontFile);
        log("Label: font \"%s\" cannot be read: %s", fontFile.c_str(), TTF_GetError());
        return nullptr;
    }
    files.emplace(fontFile, bytes);
    open.push_back(OpenFont{font, size, ++uses});
    return font;
}

void FontCache::followAssetRoot() {
    // Font names are relative to the asset root: fonts found (or missed) under another root say nothing here.
    if (const std::string& root = FileUtils::getInstance()->getAssetRoot(); root != filledUnderRoot) {
        clear();
        filledUnderRoot = root;
    }
}

bool FontCache::startFonts() {
    if (!initialised) {
        if (TTF_Init() != 0) {
            log("Label: font support does not start: %s", TTF_GetError());
            return false;
        }
        initialised = true;
    }
    return true;
}

TTF_Font* FontCache::openFont(const FileBytes& bytes, int size) {
    std::lock_guard<std::mutex> lock(faceMutex);
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    return rw ? TTF_OpenFontRW(rw, 1, size) : nullptr;
}

void FontCache::prefetchFont(const std::string& fontFile) {
    if (fonts.count(fontFile) || failed.count(fontFile) || opening.count(fontFile))
        return;
    followAssetRoot();
    // A file that is not there is left for getFont to report.
    const std::string path = FileUtils::getInstance()->fullPathForFilename(fontFile);
    if (path.empty() || !startFonts())
        return;
    opening.emplace(fontFile, std::async(std::launch::async, [this, path] {
                        Prefetched done;
                        done.bytes = FileBytes::mapFile(path);
                        if (done.bytes)
                            done.font = openFont(*done.bytes, PREFETCH_SIZE);
                        done.size = PREFETCH_SIZE;
                        return done;
                    }));
}

TTF_Font* FontCache::takePrefetched(const std::string& fontFile, int size) {
    auto it = opening.find(fontFile);
    if (it == opening.end())
        return nullptr;
    Prefetched done = it->second.get();
    opening.erase(it);
    // What the worker could not open is opened again by getFont, where a failure is reported.
    if (!done.font)
        return nullptr;
    files.emplace(fontFile, done.bytes);
    // The font takes the size asked for, as an open font of the file would.
    if (done.size != size && TTF_SetFontSize(done.font, size) == 0)
        done.size = size;
    fonts[fontFile].push_back(OpenFont{done.font, done.size, ++uses});
    return done.size == size ? done.font : nullptr;
}

} // namespace kyr
