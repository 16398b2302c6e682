// The texture cache.
#include "engine/renderer/TextureCache.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"

namespace kyr {

TextureCache* TextureCache::getInstance() {
    static TextureCache cache;
    return &cache;
}

TextureCache::~TextureCache() {
    // The GL context may already be gone at process exit; the textures' GL names die with it.
    textures.clear();
}

Texture2D* TextureCache::addImage(const std::string& path) {
    return load(path, true);
}

Texture2D* TextureCache::addImageQuietly(const std::string& path) {
    return load(path, false);
}

Texture2D* TextureCache::load(const std::string& path, bool report) {
    if (path.empty())
        return nullptr;
    std::string key = FileUtils::getInstance()->fullPathForFilename(path);
    if (key.empty()) {
        if (failed.insert(path).second && report)
            log("TextureCache: image \"%s\" not found", path.c_str());
        return nullptr;
    }
    if (auto it = textures.find(key); it != textures.end())
        return it->second;
    if (failed.count(key))
        return nullptr;
    auto* image = new Image();
    Texture2D* texture = nullptr;
    if (image->initWithImageFile(key)) {
        texture = new Texture2D();
        if (texture->initWithImage(image)) {
            textures[key] = texture;
        } else {
            texture->release();
            texture = nullptr;
        }
    }
    image->release();
    if (!texture) {
        failed.insert(key);
        if (report)
            log("TextureCache: image \"%s\" cannot be decoded", path.c_str());
    }
    return texture;
}

Texture2D* TextureCache::addImage(const Image* image, const std::string& key) {
    if (!image || image->isEmpty() || key.empty())
        return nullptr;
    auto* texture = new Texture2D();
    if (!texture->initWithImage(image)) {
        texture->release();
        log("TextureCache: image for \"%s\" cannot be uploaded", key.c_str());
        return nullptr;
    }
    removeTextureForKey(key);
    textures[key] = texture;
    failed.erase(key);
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    if (auto it = textures.find(key); it != textures.end())
        return it->second;
    std::string full = FileUtils::getInstance()->fullPathForFilename(key);
    if (auto it = textures.find(full); it != textures.end())
        return it->second;
    return nullptr;
}

std::string TextureCache::getKeyForTexture(const Texture2D* texture) const {
    for (const auto& [key, value] : textures)
        if (value == texture)
            return key;
    return {};
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = textures.begin(); it != textures.end(); ++it) {
        if (it->second == texture) {
            it->second->release();
            textures.erase(it);
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto it = textures.find(key);
    if (it == textures.end())
        it = textures.find(FileUtils::getInstance()->fullPathForFilename(key));
    if (it == textures.end())
        return;
    it->second->release();
    textures.erase(it);
}

void TextureCache::removeUnusedTextures() {
    dropUnused();
    dropAtFrameEnd = true;
    // A file that failed may have been fixed or added since; let it be tried again.
    failed.clear();
}

void TextureCache::endFrame() {
    if (!dropAtFrameEnd)
        return;
    dropAtFrameEnd = false;
    dropUnused();
}

void TextureCache::dropUnused() {
    for (auto it = textures.begin(); it != textures.end();) {
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() {
    for (auto& [key, texture] : textures)
        texture->release();
    textures.clear();
    failed.clear();
}

} // namespace kyr
