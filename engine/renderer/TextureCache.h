// Textures by name: each image file is decoded and uploaded once.
#pragma once

#include "engine/base/Ref.h"

#include <map>
#include <set>
#include <string>

namespace kyr {

class Image;
class Texture2D;

// Retains every texture it hands out. removeUnusedTextures drops those that nobody else retains any more;
// a sprite sheet's atlas stays as long as the sprite-frame cache holds frames of it (the frames retain it).
class TextureCache final {
public:
    static TextureCache* getInstance();
    ~TextureCache();

    // The texture of an image file (asset name or absolute path), loaded on first use. Null when the file is
    // missing or cannot be decoded; that is logged once per name.
    Texture2D* addImage(const std::string& path);
    // The same, leaving the report of a failure to the caller.
    Texture2D* addImageQuietly(const std::string& path);
    // A texture for an already decoded image under a key of the caller's choice (replaces an earlier one).
    Texture2D* addImage(const Image* image, const std::string& key);
    [[nodiscard]] Texture2D* getTextureForKey(const std::string& key) const;
    [[nodiscard]] std::string getKeyForTexture(const Texture2D* texture) const;

    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    // Drops them now and once more at the end of the frame (endFrame): an object removed during the frame
    // may still be held until then (by its running action, by the autorelease pool).
    void removeUnusedTextures();
    // Called by the director after the frame has released its objects.
    void endFrame();
    void removeAllTextures();
    [[nodiscard]] size_t getTextureCount() const { return textures.size(); }

private:
    Texture2D* load(const std::string& path, bool report);
    void dropUnused();

    std::map<std::string, Texture2D*> textures;
    std::set<std::string> failed;
    bool dropAtFrameEnd = false;
};

} // namespace kyr
