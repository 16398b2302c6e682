// The tutorial's dark overlay with one hole.
#include "src/ui/HoleButton.h"

#include "engine/ui/Button.h"
#include "src/app/Game.h"

#include <algorithm>

namespace {

// A bar of the one-point black image: a button without listener, so it swallows what it receives.
kyr::ui::Button* createBar(const char* name, const kyr::Vec2& anchor, const kyr::Vec2& position) {
    auto* bar = kyr::ui::Button::create(HoleButton::BAR_IMAGE, HoleButton::BAR_IMAGE);
    if (!bar)
        return nullptr;
    bar->setName(name);
    bar->setAnchorPoint(anchor);
    bar->setPosition(position);
    return bar;
}

// The image is one point square, so a bar's scale is its length in points. A negative length (a hole reaching
// past the screen's edge) covers nothing.
void scaleBar(kyr::ui::Button* bar, float width, float height) {
    if (bar)
        bar->setScale(std::max(width, 0.0f), std::max(height, 0.0f));
}

} // namespace

HoleButton* HoleButton::create(const kyr::Vec2& holePosition, const kyr::Size& holeSize) {
    auto* node = new HoleButton();
    if (node->init() && node->setup(holePosition, holeSize)) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

bool HoleButton::setup(const kyr::Vec2& position, const kyr::Size& size) {
    holePosition = position;
    holeSize = size;
    const kyr::Size& screen = Game::SCREEN_SIZE;
    const kyr::Vec2& centre = Game::SCREEN_CENTER;
    topBar = createBar("topBar", {0.5f, 1.0f}, {centre.x, screen.height});
    bottomBar = createBar("bottomBar", {0.5f, 0.0f}, {centre.x, 0.0f});
    leftBar = createBar("leftBar", {0.0f, 0.5f}, {0.0f, centre.y});
    rightBar = createBar("rightBar", {1.0f, 0.5f}, {screen.width, centre.y});
    if (!topBar || !bottomBar || !leftBar || !rightBar)
        return false;
    for (auto* bar : {topBar, bottomBar, leftBar, rightBar})
        addChild(bar);
    setOpacity(DEFAULT_OPACITY);
    redraw();
    return true;
}

void HoleButton::setHolePosition(const kyr::Vec2& position) {
    holePosition = position;
    redraw();
}

void HoleButton::setHoldSize(const kyr::Size& size) {
    holeSize = size;
    redraw();
}

void HoleButton::setOpacity(uint8_t alpha) {
    for (auto* bar : {topBar, bottomBar, leftBar, rightBar})
        if (bar)
            bar->setOpacity(alpha);
}

void HoleButton::resetOpacity() {
    setOpacity(DEFAULT_OPACITY);
}

void HoleButton::redraw() {
    const float width = Game::SCREEN_SIZE.width;
    const float height = Game::SCREEN_SIZE.height;
    const float x = holePosition.x;
    const float y = holePosition.y;
    const float w = holeSize.width;
    const float h = holeSize.height;
    scaleBar(topBar, width, height - (y + h / 2));
    scaleBar(bottomBar, width, y - h / 2);
    scaleBar(leftBar, x - w / 2, h);
    scaleBar(rightBar, width - (x + w / 2), h);
    if (leftBar)
        leftBar->setPositionY(y);
    if (rightBar)
        rightBar->setPositionY(y);
}
