// The reward popup.
#include "src/ui/popups/UIPopupRewardPage.h"

#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/Button.h"
#include "src/app/GameConstant.h"
#include "src/audio/AudioManager.h"

#include <string>

namespace {
constexpr int BACKGROUND_Z = 0;
constexpr int GROUP_Z = 2000;
constexpr int CLOSE_BTN_Z = 3000;
constexpr float CLOSE_BTN_Y = -200.0f;
constexpr float GROUP_Y = 15.0f;
constexpr float COIN_GROUP_RAISE = 35.0f;
constexpr float PACK_GROUP_LOWER = 30.0f;
constexpr float ICON_X = -50.0f;
constexpr float ICON_HEIGHT = 65.0f;
constexpr float LABEL_GAP = 55.0f;
constexpr float LABEL_DROP = 5.0f;
constexpr float LABEL_FONT_SIZE = 35.0f;
constexpr const char* TAP_SOUND = "sounds/NSE-S421-033 1.mp3";
} // namespace

UIPopupRewardPage* UIPopupRewardPage::create(CloseCallback close, int coins, int cardPacks) {
    auto* page = new UIPopupRewardPage();
    if (!page->init() || !page->setup(std::move(close), coins, cardPacks)) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    page->hide(false);
    return page;
}

kyr::Node* UIPopupRewardPage::createRewardGroup(const char* iconFrame, int count, bool scaleIcon) {
    auto* group = kyr::Node::create();
    kyr::Vec2 iconAt(ICON_X, 0.0f);
    float labelDrop = 0.0f;
    if (auto* icon = kyr::Sprite::createWithSpriteFrameName(iconFrame)) {
        icon->setPosition(iconAt);
        const float height = icon->getContentSize().height;
        if (scaleIcon && height > 0) {
            icon->setScale(ICON_HEIGHT / height);
            labelDrop = LABEL_DROP;
        }
        group->addChild(icon);
    }
    if (auto* label = kyr::TextLabel::create("x " + std::to_string(count), GAME_FONT_2, LABEL_FONT_SIZE)) {
        label->setName("rewardCountLabel");
        label->setTextColor(kyr::Color4B::BLACK);
        label->enableBold();
        label->setAnchorPoint(kyr::Vec2(0.0f, 0.5f));
        label->setPosition(iconAt + kyr::Vec2(LABEL_GAP, -labelDrop));
        group->addChild(label);
    }
    return group;
}

bool UIPopupRewardPage::setup(CloseCallback close, int coins, int cardPacks) {
    if (!setupBaseNode())
        return false;
    setName("UIPopupRewardPage");
    closeCallback = std::move(close);
    kyr::Node* base = getBaseNode();
    if (auto* background = kyr::Sprite::createWithSpriteFrameName("bg_dialog.png"))
        base->addChild(background, BACKGROUND_Z);
    closeBtn = kyr::ui::Button::create("btn_check_off.png", "btn_check_on.png", "", kyr::ui::TextureResType::PLIST);
    if (!closeBtn)
        return false;
    closeBtn->setName(CLOSE_BTN_NAME);
    closeBtn->setPosition(0.0f, CLOSE_BTN_Y);
    closeBtn->addClickEventListener([this](kyr::Ref* sender) { closeBtnCallback(sender); });
    base->addChild(closeBtn, CLOSE_BTN_Z);

    kyr::Node* coinGroup = coins >= 1 ? createRewardGroup(COIN_ICON, coins, true) : nullptr;
    kyr::Node* packGroup = cardPacks >= 1 ? createRewardGroup(CARD_PACK_ICON, cardPacks, false) : nullptr;
    for (kyr::Node* group : {coinGroup, packGroup}) {
        if (!group)
            continue;
        group->setPosition(0.0f, GROUP_Y);
        base->addChild(group, GROUP_Z);
    }
    if (coinGroup && packGroup) {
        coinGroup->setPositionY(GROUP_Y + COIN_GROUP_RAISE);
        packGroup->setPositionY(GROUP_Y - PACK_GROUP_LOWER);
    }
    return true;
}

void UIPopupRewardPage::closeBtnCallback(kyr::Ref* sender) {
    AudioManager::getInstance()->playSfx(TAP_SOUND, false);
    if (closeCallback)
        closeCallback(sender);
}
