// The battle header.
#include "src/ui/UIHeaderBattleNode.h"

#include "engine/scene/TextLabel.h"

#include <cstdio>

namespace {

// In the bar's space, from the background's position.
const kyr::Vec2 STAGE_FROM_BACKGROUND(-250.0f, -5.0f);
constexpr float STAGE_FONT_SIZE = 40.0f;
const kyr::Vec2 GIFT_FROM_BACKGROUND(160.0f, 0.0f);
constexpr float GIFT_FONT_SIZE = 35.0f;

} // namespace

UIHeaderBattleNode* UIHeaderBattleNode::create() {
    auto* node = new UIHeaderBattleNode();
    if (node->init() && node->setup()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

bool UIHeaderBattleNode::setup() {
    setName("UIHeaderBattleNode");
    // The background comes first because the setting button and both label positions depend on it.
    kyr::Node* background = addBackground(BACKGROUND_FRAME);
    if (!background || !addSettingButton(background))
        return false;
    const kyr::Vec2 middle(0.5f, 0.5f);
    // With the background at (0, -50), this label lands at (-250, -55).
    stageLabel = addNumberLabel("0", STAGE_FONT_SIZE, kyr::Color4B::BLACK, middle,
                                background->getPosition() + STAGE_FROM_BACKGROUND);
    giftLabel = addNumberLabel("x 0", GIFT_FONT_SIZE, kyr::Color4B::BLACK, middle,
                               background->getPosition() + GIFT_FROM_BACKGROUND);
    if (!stageLabel || !giftLabel)
        return false;
    stageLabel->setName("stageLabel");
    giftLabel->setName("giftLabel");
    return true;
}

void UIHeaderBattleNode::setStageNum(int n) {
    char text[24];
    // Pads to at least two digits: 7 shows as "07", 123 stays "123".
    std::snprintf(text, sizeof text, "%02d", n);
    stageLabel->setString(text);
}

void UIHeaderBattleNode::setGift(int n) {
    // Shown and target values are set together, so a count still under way has no distance left to
    // cover.
    displayedGift = targetGift = static_cast<float>(n);
    refreshGift();
}

void UIHeaderBattleNode::addGift(int total) {
    // Takes the new total, not the amount gained: going from 5 to 8 means passing 8.
    startCount(total, displayedGift, targetGift, giftSpeed, giftLabel->getPosition());
}

void UIHeaderBattleNode::refreshGift() {
    char text[24];
    // The cast drops the fraction, so 7.9 still shows "x 7" and a rising count shows a number only
    // once it is reached.
    std::snprintf(text, sizeof text, "x %d", static_cast<int>(displayedGift));
    giftLabel->setString(text);
}

void UIHeaderBattleNode::update(float dt) {
    // The text is rebuilt only on frames where stepCount returns true.
    if (stepCount(displayedGift, targetGift, giftSpeed, dt))
        refreshGift();
}
