// The tutorial's bobbing arrow.
#include "src/ui/TapImage.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/IntervalActions.h"

namespace {

constexpr float ARROW_OFFSET_X = 5.0f;
constexpr float BOB_DISTANCE = 20.0f;
constexpr float BOB_SECONDS = 0.3f;

// An arrow frame anchored at anchorY, moving away by `first` and back, forever.
kyr::Sprite* createArrow(const char* frame, float anchorY, float firstMoveY) {
    auto* arrow = kyr::Sprite::createWithSpriteFrameName(frame);
    if (!arrow)
        return nullptr;
    arrow->setAnchorPoint({0.5f, anchorY});
    arrow->setPosition(ARROW_OFFSET_X, 0.0f);
    arrow->runAction(kyr::RepeatForever::create(kyr::Sequence::create(
        kyr::MoveBy::create(BOB_SECONDS, {0.0f, firstMoveY}), kyr::MoveBy::create(BOB_SECONDS, {0.0f, -firstMoveY}))));
    return arrow;
}

} // namespace

TapImage* TapImage::createUpArrow() {
    return create(true);
}

TapImage* TapImage::createDownArrow() {
    return create(false);
}

TapImage* TapImage::create(bool up) {
    auto* image = new TapImage();
    if (image->init() && image->setup()) {
        image->setIsUpArrow(up);
        image->autorelease();
        return image;
    }
    delete image;
    return nullptr;
}

bool TapImage::setup() {
    // The up arrow hangs below the position and first moves down; the down arrow stands above it and first
    // moves up: both bob away from what they point at and back.
    upArrow = createArrow(UP_ARROW_FRAME, 1.0f, -BOB_DISTANCE);
    downArrow = createArrow(DOWN_ARROW_FRAME, 0.0f, BOB_DISTANCE);
    if (!upArrow || !downArrow)
        return false;
    upArrow->setName("upArrow");
    downArrow->setName("downArrow");
    addChild(upArrow);
    addChild(downArrow);
    return true;
}

void TapImage::setIsUpArrow(bool up) {
    upArrow->setVisible(up);
    downArrow->setVisible(!up);
}

bool TapImage::isUpArrow() const {
    return upArrow->isVisible();
}
