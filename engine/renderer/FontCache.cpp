// Font loading.
#include "engine/renderer/FontCache.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

#include <SDL_ttf.h>

namespace kyr {

FontCache* FontCache::getInstance() {
    static FontCache cache;
    return &cache;
}

FontCache::~FontCache() {
    clear();
}

void FontCache::clear() {
    for (auto& [key, font] : fonts)
        if (font)
            TTF_CloseFont(font);
    fonts.clear();
    files.clear();
    failed.clear();
}

size_t FontCache::getHeldBytes() const {
    size_t total = 0;
    for (const auto& [name, bytes] : files)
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
    auto key = std::make_pair(fontFile, size);
    if (auto it = fonts.find(key); it != fonts.end())
        return it->second;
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
    std::shared_ptr<const std::string> bytes;
    if (auto it = files.find(fontFile); it != files.end()) {
        bytes = it->second;
    } else {
        auto data = FileUtils::getInstance()->getDataFromFile(fontFile);
        if (!data || data->empty()) {
            failed.insert(fontFile);
            log("Label: font \"%s\" not found", fontFile.c_str());
            return nullptr;
        }
        bytes = std::make_shared<const std::string>(std::move(*data));
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, size) : nullptr;
    if (!font) {
        failed.insert(fontFile);
        log("Label: font \"%s\" cannot be read: %s", fontFile.c_str(), TTF_GetError());
        return nullptr;
    }
    files.emplace(fontFile, bytes);
    fonts[key] = font;
    return font;
}

} // namespace kyr
