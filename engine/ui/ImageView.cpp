// Image widget.
#include "engine/ui/ImageView.h"

#include "engine/scene/Sprite.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/TextureLoading.h"

namespace kyr::ui {

// Shows a picture through a plain sprite, or through a second, nine-slice node while stretching is
// on. loadTexture feeds whichever nodes exist, and onSizeChanged centres them in the content box.
// The name, type and cap insets are remembered so that the nine-slice node can be built later from
// the same picture.
ImageView::ImageView() = default;

ImageView* ImageView::create() {
    return create("", TextureResType::LOCAL);
}

ImageView* ImageView::create(const std::string& name, TextureResType type) {
    auto* view = new ImageView();
    if (!view->init(name, type)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool ImageView::init() {
    return init("", TextureResType::LOCAL);
}

bool ImageView::init(const std::string& name, TextureResType type) {
    if (!Widget::init())
        return false;
    sprite = Sprite::create();
    if (!sprite)
        return false;
    addChild(sprite, -1);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    // The sprite has to exist by now. A picture that fails to load does not fail init; the view
    // just has zero size.
    loadTexture(name, type);
    return true;
}

void ImageView::loadTexture(const std::string& name, TextureResType type) {
    imageName = name;
    imageType = type;
    bool loaded = loadSpriteTexture(sprite, name, type);
    if (stretched)
        stretched->initWithName(name, type, capInsets);
    // Without stretching the picture sets the size: one of 64 by 32 gives that content size and a
    // centre of (32, 16). With stretching the size belongs to the caller, and the new picture is
    // only fitted to it.
    if (!scale9Enabled)
        setContentSize(loaded ? sprite->getContentSize() : Size::ZERO);
    else
        onSizeChanged();
}

void ImageView::setScale9Enabled(bool value) {
    if (value == scale9Enabled)
        return;
    scale9Enabled = value;
    if (value) {
        stretched = Scale9Sprite::create(imageName, imageType, capInsets);
        if (stretched)
            addChild(stretched, -1);
        // The sprite is hidden, not removed, so its natural size is still there when stretching is
        // turned off.
        sprite->setVisible(false);
    } else {
        if (stretched)
            stretched->removeFromParent();
        // Cleared before the size changes, because onSizeChanged would otherwise use a node that
        // may have been freed.
        stretched = nullptr;
        sprite->setVisible(true);
        setContentSize(sprite->getContentSize());
    }
    // Needed when turning on: the content size has not changed, yet the new node still has to take
    // it.
    onSizeChanged();
}

// The insets are stored even while stretching is off and take effect when the nine-slice node is
// made.
void ImageView::setCapInsets(const Rect& insets) {
    capInsets = insets;
    if (stretched)
        stretched->setCapInsets(insets);
}

void ImageView::onSizeChanged() {
    Vec2 centre(contentSize.width / 2, contentSize.height / 2);
    if (sprite)
        sprite->setPosition(centre);
    if (stretched) {
        stretched->setContentSize(contentSize);
        stretched->setPosition(centre);
    }
}

void ImageView::setFlippedX(bool value) {
    Node::setFlippedX(value);
    sprite->setFlippedX(value);
}

void ImageView::setFlippedY(bool value) {
    Node::setFlippedY(value);
    sprite->setFlippedY(value);
}

void ImageView::appendLookupNames(std::vector<std::string>& names) const {
    if (!imageName.empty())
        names.push_back(imageName);
}

} // namespace kyr::ui
