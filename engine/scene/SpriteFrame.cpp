// Sprite frames.
#include "engine/scene/SpriteFrame.h"

#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

namespace kyr {

// Builds autoreleased sprite frames, from an image file through the texture cache or from a
// texture already in hand. The shorter factories fill in an unrotated, untrimmed region and end in
// the five-argument createWithTexture, the one place where a frame is constructed. A null texture
// gives a null frame, so a failed image load passes straight through to the caller.
SpriteFrame* SpriteFrame::create(const std::string& filename) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture)
        return nullptr;
    return createWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()));
}

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture)
        return nullptr;
    return createWithTexture(texture, rect);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    return createWithTexture(texture, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                            const Size& originalSize) {
    if (!texture)
        return nullptr;
    auto* frame = new SpriteFrame();
    frame->texture = texture;
    // Paired with the release in the destructor, so the texture lives at least as long as the
    // frame.
    texture->retain();
    frame->rect = rect;
    frame->rotated = rotated;
    frame->offset = offset;
    frame->originalSize = originalSize;
    frame->autorelease();
    return frame;
}

SpriteFrame::~SpriteFrame() {
    if (texture)
        texture->release();
}

SpriteFrame* SpriteFrame::clone() const {
    return createWithTexture(texture, rect, rotated, offset, originalSize);
}

} // namespace kyr
