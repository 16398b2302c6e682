// Slider: ball position, percentages and events.
#include "engine/ui/Slider.h"

#include "engine/input/Touch.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/TextureLoading.h"

#include <algorithm>
#include <cmath>

namespace kyr::ui {

// Keeps an integer value between 0 and a maximum and shows it as a ball on a bar with a progress
// bar behind the ball. Touches become values through percentAt, setPercent clamps and stores them,
// and placeBall moves the ball and the progress bar together, so both follow the same number. Size
// changes end in placeBall too. Events are reported by the touch handlers, so a value set from
// code through setPercent raises none.
Slider::Slider() = default;

Slider* Slider::create() {
    auto* slider = new Slider();
    if (!slider->init()) {
        delete slider;
        return nullptr;
    }
    slider->autorelease();
    return slider;
}

// Only a failed init gives null here; the results of the two picture loads are not checked.
Slider* Slider::create(const std::string& barName, const std::string& ballName, TextureResType type) {
    Slider* slider = create();
    if (slider) {
        slider->loadBarTexture(barName, type);
        slider->loadSlidBallTextureNormal(ballName, type);
    }
    return slider;
}

bool Slider::init() {
    if (!Widget::init())
        return false;
    bar = Sprite::create();
    progress = LoadingBar::create();
    ball = Node::create();
    ballNormal = Sprite::create();
    ballPressed = Sprite::create();
    ballDisabled = Sprite::create();
    if (!bar || !progress || !ball || !ballNormal || !ballPressed || !ballDisabled)
        return false;
    // The negative orders stack bar, progress and ball from back to front, and keep all three
    // behind children added at order 0 or above.
    addChild(bar, -3);
    addChild(progress, -2);
    addChild(ball, -1);
    for (Sprite* look : {ballNormal, ballPressed, ballDisabled})
        ball->addChild(look);
    // With the anchor at the middle of the left edge, onSizeChanged can place the progress bar at
    // x = 0 and scaling stretches it to the right only.
    progress->setAnchorPoint(Vec2::ANCHOR_MIDDLE_LEFT);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    setTouchEnabled(true);
    showBall(ballNormal);
    return true;
}

// --- Pictures ---

void Slider::loadBarTexture(const std::string& name, TextureResType type) {
    barName = name;
    loadSpriteTexture(bar, name, type);
    // The slider takes the size of its bar picture, which is the width that ball positions and
    // touches are measured against.
    setContentSize(bar->getContentSize());
}

void Slider::loadProgressBarTexture(const std::string& name, TextureResType type) {
    progress->loadTexture(name, type);
    // The new picture may have another size, so the scale that fits it to the bar must be worked
    // out again.
    onSizeChanged();
}

void Slider::loadSlidBallTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                                  TextureResType type) {
    loadSlidBallTextureNormal(normal, type);
    loadSlidBallTexturePressed(pressed, type);
    loadSlidBallTextureDisabled(disabled, type);
}

void Slider::loadSlidBallTextureNormal(const std::string& name, TextureResType type) {
    loadSpriteTexture(ballNormal, name, type);
    applyBrightLook();
}

void Slider::loadSlidBallTexturePressed(const std::string& name, TextureResType type) {
    // The result is kept because the pressed state falls back to the normal look while no pressed
    // picture is loaded.
    ballPressedLoaded = loadSpriteTexture(ballPressed, name, type);
    applyBrightLook();
}

void Slider::loadSlidBallTextureDisabled(const std::string& name, TextureResType type) {
    ballDisabledLoaded = loadSpriteTexture(ballDisabled, name, type);
    applyBrightLook();
}

void Slider::showBall(Sprite* shown) {
    for (Sprite* look : {ballNormal, ballPressed, ballDisabled})
        if (look)
            look->setVisible(look == shown);
}

void Slider::onPressStateChangedToNormal() {
    showBall(ballNormal);
}
void Slider::onPressStateChangedToPressed() {
    showBall(ballPressedLoaded ? ballPressed : ballNormal);
}
void Slider::onPressStateChangedToDisabled() {
    showBall(ballDisabledLoaded ? ballDisabled : ballNormal);
}

void Slider::onSizeChanged() {
    // The size can change before init has created the children; there is nothing to lay out then.
    if (!bar)
        return;
    bar->setPosition(contentSize.width / 2, contentSize.height / 2);
    // The progress bar spans the bar (its own picture may differ in size).
    Size p = progress->getContentSize();
    // An empty progress picture would mean a division by zero, so its scale is left alone.
    // Otherwise a 100 x 10 picture on a 200 x 20 bar gets a scale of 2 in both directions.
    if (p.width > 0 && p.height > 0)
        progress->setScale(contentSize.width / p.width, contentSize.height / p.height);
    progress->setPosition(0, contentSize.height / 2);
    placeBall();
}

// --- Value ---

void Slider::setMaxPercent(int value) {
    // The maximum stays at 1 or more because placeBall divides by it. Setting the percentage again
    // pulls it into the new range: 80 becomes 50 when the maximum drops to 50.
    maxPercent = std::max(1, value);
    setPercent(percent);
}

void Slider::setPercent(int value) {
    percent = std::clamp(value, 0, maxPercent);
    placeBall();
}

void Slider::placeBall() {
    if (!ball)
        return;
    // Both casts matter, as integer division would give 0 for every value below the maximum. With
    // 3 of 12 on a bar 200 wide, the share is 0.25, the ball sits at x = 50 and the progress bar
    // gets 25.
    float share = static_cast<float>(percent) / static_cast<float>(maxPercent);
    ball->setPosition(contentSize.width * share, contentSize.height / 2);
    progress->setPercent(share * 100.0f);
}

int Slider::percentAt(const Vec2& worldPoint) const {
    // Without a width no share can be computed, so the current value is returned and a touch
    // changes nothing.
    if (contentSize.width <= 0)
        return percent;
    float x = convertToNodeSpace(worldPoint).x;
    // Points beyond either end count as that end. On a bar 200 wide with a maximum of 10, x = 47
    // gives 0.235, then 2.35, which rounds to 2.
    float share = std::clamp(x / contentSize.width, 0.0f, 1.0f);
    return static_cast<int>(std::lround(share * static_cast<float>(maxPercent)));
}

// --- Touches ---

bool Slider::hitTest(const Vec2& worldPoint) const {
    if (Widget::hitTest(worldPoint))
        return true;
    // The ball may stand out of the bar.
    if (!coversArea(ball))
        return false;
    // In the ball's own space its centre is the origin, so half the size of the normal look is
    // allowed on each side: a 40 wide ball takes x from -20 to 20. That size is used whichever
    // look is showing.
    Vec2 p = ball->convertToNodeSpace(worldPoint);
    Size s = ballNormal->getContentSize();
    return std::fabs(p.x) <= s.width / 2 && std::fabs(p.y) <= s.height / 2;
}

bool Slider::onTouchBegan(Touch* touch, Event* event) {
    if (!Widget::onTouchBegan(touch, event))
        return false;
    // The old value is taken before the jump so that a press at the current value reports no
    // change.
    int before = percent;
    setPercent(percentAt(touch->getLocation()));
    report(EventType::ON_SLIDEBALL_DOWN);
    if (percent != before)
        report(EventType::ON_PERCENTAGE_CHANGED);
    return true;
}

void Slider::onTouchMoved(Touch* touch, Event* event) {
    int before = percent;
    setPercent(percentAt(touch->getLocation()));
    if (percent != before)
        report(EventType::ON_PERCENTAGE_CHANGED);
    Widget::onTouchMoved(touch, event);
    setHighlighted(true); // the ball stays held wherever the finger goes
}

void Slider::onTouchEnded(Touch* touch, Event* event) {
    // The value is not read from the release point; it stays as the last press or move left it.
    setHighlighted(true);
    Widget::onTouchEnded(touch, event);
    report(EventType::ON_SLIDEBALL_UP);
}

void Slider::onTouchCancelled(Touch* touch, Event* event) {
    Widget::onTouchCancelled(touch, event);
    report(EventType::ON_SLIDEBALL_CANCEL);
}

void Slider::report(EventType type) {
    if (eventCallback) {
        // The listener may replace itself through addEventListener while it runs; calling a copy
        // keeps the running function alive until it returns.
        SliderCallback callback = eventCallback;
        callback(this, type);
    }
}

void Slider::appendLookupNames(std::vector<std::string>& names) const {
    if (!barName.empty())
        names.push_back(barName);
}

} // namespace kyr::ui
