// Picture loading shared by the widgets.
#include "engine/ui/TextureLoading.h"

#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

namespace kyr::ui {

// Turns a picture name into a texture and a rectangle, asking the sprite frame cache for PLIST
// names and the texture cache otherwise. loadSpriteTexture applies the result straight to a
// sprite, while findTextureRegion hands it back as data with a texture pointer it does not retain.
// Code that keeps such a pointer takes its reference through holdTexture.
bool loadSpriteTexture(Sprite* sprite, const std::string& name, TextureResType type) {
    if (!sprite)
        return false;
    if (!name.empty()) {
        if (type == TextureResType::PLIST) {
            if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) {
                sprite->setSpriteFrame(frame);
                return true;
            }
        } else if (Texture2D* texture = TextureCache::getInstance()->addImage(name)) {
            sprite->setTexture(texture);
            sprite->setTextureRect(Rect(Vec2::ZERO, texture->getContentSize()));
            return true;
        }
    }
    // An empty name and a failed lookup both end here, so a reused sprite drops its former
    // picture.
    sprite->setTexture(static_cast<Texture2D*>(nullptr));
    sprite->setTextureRect(Rect::ZERO);
    return false;
}

TextureRegion findTextureRegion(const std::string& name, TextureResType type) {
    TextureRegion region;
    if (name.empty())
        return region;
    if (type == TextureResType::PLIST) {
        if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) {
            region.texture = frame->getTexture();
            region.rect = frame->getRect();
            region.rotated = frame->isRotated();
        }
    } else if ((region.texture = TextureCache::getInstance()->addImage(name))) {
        region.rect = Rect(Vec2::ZERO, region.texture->getContentSize());
    }
    return region;
}

void holdTexture(Texture2D*& held, Texture2D* texture) {
    // Retain comes before release: if both pointers are the same texture and `held` has its last
    // reference, the reverse order would destroy it.
    if (texture)
        texture->retain();
    if (held)
        held->release();
    held = texture;
}

} // namespace kyr::ui
