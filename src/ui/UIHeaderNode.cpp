// The header bars' shared settings button and counting.
#include "src/ui/UIHeaderNode.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/Button.h"
#include "src/app/Game.h"
#include "src/app/GameConstant.h"
#include "src/audio/AudioManager.h"
#include "src/ui/HeaderPopupHooks.h"

#include <cmath>
#include <cstdio>

namespace {

// Gives the header bars their background, settings button, number labels and counting. A tap on
// the button has HeaderPopupHooks create the popup, which joins the bar's parent; settingPage
// blocks a second one until the close handler clears it. A count begins with startCount, which
// sets the target and speed and launches the floating change. After that stepCount moves the shown
// value frame by frame. The numbers themselves belong to the caller, which passes them in and
// redraws its own label when stepCount reports a move.
constexpr int BACKGROUND_Z_ORDER = 0;
constexpr int BUTTON_Z_ORDER = 2000;
constexpr int LABEL_Z_ORDER = 2000;
constexpr float SETTING_BUTTON_RAISE = 5.0f;

// The floating change: GAME_FONT_2 at 28 in (105, 76, 42), right-aligned like the count it belongs to.
constexpr float DELTA_FONT_SIZE = 28.0f;
const kyr::Color4B DELTA_COLOR(105, 76, 42, 255);
constexpr int DELTA_Z_ORDER = 2005;
// Its motion: a gain rises from 50 to 30 points below the count, a loss sinks from 30 to 50 below, in 0.5 s;
// the last 0.2 s fade it out; then it removes itself.
constexpr float FLOAT_NEAR = 30.0f;
constexpr float FLOAT_FAR = 50.0f;
constexpr float FLOAT_SECONDS = 0.5f;
constexpr float FADE_DELAY = 0.3f;
constexpr float FADE_SECONDS = 0.2f;

// Two actions run side by side. The fade ends at 0.3 + 0.2 = 0.5 s, just as the move ends and
// RemoveSelf takes the node away; a longer fade would be cut short. With from at y = 0, a gain
// travels from -50 to -30.
void floatLabel(kyr::Node* node, const kyr::Vec2& from, bool rising) {
    const float start = rising ? FLOAT_FAR : FLOAT_NEAR;
    const float end = rising ? FLOAT_NEAR : FLOAT_FAR;
    node->setPosition(from - kyr::Vec2(0.0f, start));
    node->runAction(kyr::Sequence::create(kyr::MoveTo::create(FLOAT_SECONDS, from - kyr::Vec2(0.0f, end)),
                                          kyr::RemoveSelf::create()));
    node->runAction(kyr::Sequence::create(kyr::DelayTime::create(FADE_DELAY), kyr::FadeOut::create(FADE_SECONDS)));
}

} // namespace

// --- Settings ---

void UIHeaderNode::settingBtnCallback(kyr::Ref*) {
    AudioManager::getInstance()->playSfx(TAP_SOUND, false);
    const HeaderPopupHooks& hooks = HeaderPopupHooks::get();
    // Without a parent there is nowhere to put the popup, and without the hook nothing to create
    // it. The sound is played even when the tap opens nothing.
    if (settingPage || !hooks.createSettingPage || !getParent())
        return;
    settingPage = hooks.createSettingPage([this](kyr::Ref* sender) { settingCloseBtnCallback(sender); });
    if (!settingPage)
        return;
    // Above the bar on the screen, so that the popup covers it.
    getParent()->addChild(settingPage, getLocalZOrder());
    // Runs after addChild, so the popup is already in the tree when its entrance starts.
    if (hooks.showSettingPage)
        hooks.showSettingPage(settingPage);
}

// With a hide hook, the popup's removal is left to that hook; otherwise it is removed here at
// once. The reference is dropped in both cases without waiting for an exit animation, so a new tap
// during it creates a fresh popup.
void UIHeaderNode::settingCloseBtnCallback(kyr::Ref*) {
    if (!settingPage)
        return;
    const HeaderPopupHooks& hooks = HeaderPopupHooks::get();
    if (hooks.hideSettingPage)
        hooks.hideSettingPage(settingPage);
    else
        settingPage->removeFromParent();
    settingPage = nullptr;
}

// --- Building ---

kyr::Node* UIHeaderNode::addBackground(const char* frame) {
    auto* background = kyr::Sprite::createWithSpriteFrameName(frame);
    if (!background)
        return nullptr;
    background->setName("background");
    background->setPosition(kyr::Vec2::ZERO);
    addChild(background, BACKGROUND_Z_ORDER);
    setContentSize(background->getContentSize());
    return background;
}

bool UIHeaderNode::addSettingButton(const kyr::Node* background) {
    settingBtn =
        kyr::ui::Button::create(SETTING_BUTTON_NORMAL, SETTING_BUTTON_PRESSED, "", kyr::ui::TextureResType::PLIST);
    if (!settingBtn)
        return false;
    settingBtn->setName("settingBtn");
    settingBtn->setAnchorPoint({1.0f, 0.5f});
    settingBtn->setPosition(Game::SCREEN_CENTER.x, background->getPositionY() + SETTING_BUTTON_RAISE);
    settingBtn->addClickEventListener([this](kyr::Ref* sender) { settingBtnCallback(sender); });
    addChild(settingBtn, BUTTON_Z_ORDER);
    return true;
}

kyr::TextLabel* UIHeaderNode::addNumberLabel(const std::string& text, float fontSize, const kyr::Color4B& color,
                                             const kyr::Vec2& anchor, const kyr::Vec2& position) {
    auto* label = kyr::TextLabel::create(text, GAME_FONT_2, fontSize);
    if (!label)
        return nullptr;
    label->setTextColor(color);
    label->enableBold();
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    addChild(label, LABEL_Z_ORDER);
    return label;
}

// --- Counting ---

bool UIHeaderNode::startCount(int total, float displayed, float& target, float& speed, const kyr::Vec2& from) {
    const auto goal = static_cast<float>(total);
    // A repeated total leaves a running count at its speed and adds no second floating label.
    if (goal == target)
        return false;
    const int delta = total - static_cast<int>(target);
    target = goal;
    speed = std::fabs(goal - displayed) / COUNT_SECONDS;

    char text[24];
    // Only the plus sign needs adding, as %d writes the minus of a loss itself.
    std::snprintf(text, sizeof text, "%s%d", delta >= 0 ? "+" : "", delta);
    // The label is decoration: if it cannot be created, the count still runs.
    if (auto* label = kyr::TextLabel::create(text, GAME_FONT_2, DELTA_FONT_SIZE)) {
        label->setName("countDelta");
        label->setTextColor(DELTA_COLOR);
        label->setAnchorPoint({1.0f, 0.5f});
        addChild(label, DELTA_Z_ORDER);
        floatLabel(label, from, delta > 0);
    }
    return true;
}

// The clamp makes the last step land exactly on the target, which the equality case relies on to
// stop. At 98 of 100 with a step of 5, fmin gives 100 and true, so the final number is still
// drawn; the next call returns false.
bool UIHeaderNode::stepCount(float& displayed, float target, float speed, float dt) {
    if (displayed < target)
        displayed = std::fmin(displayed + speed * dt, target);
    else if (displayed > target)
        displayed = std::fmax(displayed - speed * dt, target);
    else
        return false;
    return true;
}
