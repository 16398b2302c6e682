// Loading bar: the sprite's texture region is cut to the percentage.
#include "engine/ui/LoadingBar.h"

#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/TextureLoading.h"

#include <algorithm>

namespace kyr::ui {

// Cuts a sprite's texture region down to the percentage and pins the remainder to one end of the
// picture. A change of picture, percentage, direction or size stores the new state and ends in
// updateBar, which works out the sprite again from that state. The sprite comes from init, so init
// has to succeed before a picture is loaded. The retained texture is given back on destruction.
LoadingBar::LoadingBar() = default;

LoadingBar::~LoadingBar() {
    if (texture)
        texture->release();
}

LoadingBar* LoadingBar::create() {
    return create("", TextureResType::LOCAL, 0.0f);
}

LoadingBar* LoadingBar::create(const std::string& name, float value) {
    return create(name, TextureResType::LOCAL, value);
}

LoadingBar* LoadingBar::create(const std::string& name, TextureResType type, float value) {
    auto* bar = new LoadingBar();
    if (!bar->init()) {
        delete bar;
        return nullptr;
    }
    bar->loadTexture(name, type);
    bar->setPercent(value);
    bar->autorelease();
    return bar;
}

bool LoadingBar::init() {
    if (!Widget::init())
        return false;
    bar = Sprite::create();
    if (!bar)
        return false;
    // A negative order draws the picture before children added with order 0 or higher.
    addChild(bar, -1);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void LoadingBar::loadTexture(const std::string& name, TextureResType type) {
    imageName = name;
    TextureRegion found = findTextureRegion(name, type);
    holdTexture(texture, found.texture);
    region = found.rect;
    rotated = found.rotated;
    // Set before setContentSize, so a size notification already finds the new picture's measures.
    pictureSize = texture ? region.size : Size::ZERO;
    setContentSize(pictureSize);
    updateBar();
}

void LoadingBar::setPercent(float value) {
    value = std::clamp(value, 0.0f, 100.0f);
    // Compared after clamping, so 150 on a full bar changes nothing.
    if (value == percent)
        return;
    percent = value;
    updateBar();
}

void LoadingBar::setDirection(Direction value) {
    if (value == direction)
        return;
    direction = value;
    updateBar();
}

void LoadingBar::onSizeChanged() {
    updateBar();
}

void LoadingBar::updateBar() {
    if (!bar)
        return;
    if (!texture) {
        bar->setTexture(static_cast<Texture2D*>(nullptr));
        bar->setTextureRect(Rect::ZERO);
        return;
    }
    const float w = pictureSize.width, h = pictureSize.height;
    const float shown = w * percent / 100.0f;
    Rect cut = region;
    cut.size.width = shown;
    // In a rotated region the picture's x axis runs along the texture's y axis, so the offset
    // moves there. A 200 wide picture at 25 percent shows 50 and skips 150.
    if (direction == Direction::RIGHT) {
        // The kept part is the right end of the picture.
        if (rotated)
            cut.origin.y += w - shown;
        else
            cut.origin.x += w - shown;
    }
    bar->setTexture(texture);
    bar->setTextureRect(cut, rotated, Size(shown, h));
    bar->setAnchorPoint(direction == Direction::LEFT ? Vec2::ANCHOR_MIDDLE_LEFT : Vec2::ANCHOR_MIDDLE_RIGHT);
    bar->setPosition(direction == Direction::LEFT ? 0.0f : w, h / 2);
}

void LoadingBar::appendLookupNames(std::vector<std::string>& names) const {
    if (!imageName.empty())
        names.push_back(imageName);
}

} // namespace kyr::ui
