// The reward popup: a coin line, a card-pack line or both, and OK.
#include "src/ui/popups/UIPopupRewardPage.h"

#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/Button.h"
#include "src/app/GameConstant.h"
#include "src/ui/popups/PanelParts.h"
#include "src/ui/popups/PopupParts.h"

using namespace kyr;

namespace {

// Shows up to two reward lines on a dialog and passes the OK tap to the close callback. setup adds
// the button first, then one line for each amount of at least 1 through addGroup, which names and
// places what createRewardGroup builds. Both lines start on the same spot, and setup moves them
// apart when both exist. createRewardGroup is static and needs no page, so the same line can be
// built elsewhere.
const Vec2 CLOSE_BTN_POSITION(0, -200);
const Vec2 GROUP_POSITION(0, 15);
const Vec2 ICON_POSITION(-50, 0);
constexpr float COIN_ICON_HEIGHT = 65.0f;
constexpr float AMOUNT_FONT_SIZE = 35.0f;
// The amount's left middle from the icon's centre.
const Vec2 COIN_AMOUNT_OFFSET(55, -5);
const Vec2 PACK_AMOUNT_OFFSET(55, 0);
// With both lines, the coin line goes up and the card-pack line down.
constexpr float COIN_GROUP_RISE = 35.0f;
constexpr float PACK_GROUP_DROP = 30.0f;

} // namespace

UIPopupRewardPage::~UIPopupRewardPage() = default;

UIPopupRewardPage* UIPopupRewardPage::create(CloseCallback closeCallback, int coins, int cardPacks) {
    return createHidden(new UIPopupRewardPage(), [&](UIPopupRewardPage& page) {
        return page.setup(std::move(closeCallback), coins, cardPacks);
    });
}

bool UIPopupRewardPage::setup(CloseCallback callback, int coins, int cardPacks) {
    if (!setupBaseNode())
        return false;
    closeCallback = std::move(callback);
    Node* base = getBaseNode();
    if (Sprite* background = Sprite::createWithSpriteFrameName("bg_dialog.png")) {
        background->setName("background");
        base->addChild(background, BACKGROUND_Z);
    }
    // A missing background is tolerated, but without the OK button setup fails, because that
    // button is what leads to closeCallback.
    if (!PopupParts::addButton(base, CLOSE_BTN_NAME, "btn_check_off.png", "btn_check_on.png", CLOSE_BTN_POSITION,
                               CLOSE_BTN_Z, [this](Ref* sender) { closeBtnCallback(sender); }))
        return false;

    // An amount of zero or less gives no line: 0 coins and 2 packs show the pack line alone at
    // GROUP_POSITION.
    Node* coinGroup = coins >= 1 ? addGroup(COIN_GROUP_NAME, COIN_ICON, coins, true) : nullptr;
    Node* packGroup = cardPacks >= 1 ? addGroup(PACK_GROUP_NAME, CARD_PACK_ICON, cardPacks, false) : nullptr;
    // From y 15 the coin line rises to 50 and the pack line drops to -15, which puts their centres
    // 65 apart, the same as COIN_ICON_HEIGHT. Change the rise, the drop and that height together.
    if (coinGroup && packGroup) {
        coinGroup->setPositionY(coinGroup->getPositionY() + COIN_GROUP_RISE);
        packGroup->setPositionY(packGroup->getPositionY() - PACK_GROUP_DROP);
        // The two lines are one coin line apart: a card pack taller than that would cover the coin above it.
        if (Node* pack = packGroup->getChildByName("icon"); pack && pack->getContentSize().height > COIN_ICON_HEIGHT)
            pack->setScale(COIN_ICON_HEIGHT / pack->getContentSize().height);
    }
    return true;
}

Node* UIPopupRewardPage::addGroup(const char* name, const char* icon, int amount, bool fitIconHeight) {
    Node* group = createRewardGroup(icon, amount, fitIconHeight);
    group->setName(name);
    group->setPosition(GROUP_POSITION);
    getBaseNode()->addChild(group, GROUP_Z);
    return group;
}

Node* UIPopupRewardPage::createRewardGroup(const char* iconFrame, int count, bool fitIconHeight) {
    Node* group = Node::create();
    if (Sprite* picture = Sprite::createWithSpriteFrameName(iconFrame)) {
        picture->setName("icon");
        picture->setPosition(ICON_POSITION);
        const float height = picture->getContentSize().height;
        // An icon 130 tall is scaled by 65 / 130 = 0.5. The height test keeps an empty picture
        // from dividing by zero.
        if (fitIconHeight && height > 0)
            picture->setScale(COIN_ICON_HEIGHT / height);
        group->addChild(picture);
    }
    TextLabel* label = PopupParts::makeLabel(PopupParts::frameName("x %d", count), GAME_FONT_2, AMOUNT_FONT_SIZE,
                                             Color4B(0, 0, 0, 255), Vec2(0.0f, 0.5f));
    label->enableBold();
    label->setName("amount");
    // The label is anchored at its left middle, so longer amounts grow to the right from x -50 +
    // 55 = 5. fitIconHeight also picks the offset: the coin amount sits 5 lower than the pack
    // amount.
    label->setPosition(ICON_POSITION + (fitIconHeight ? COIN_AMOUNT_OFFSET : PACK_AMOUNT_OFFSET));
    group->addChild(label);
    return group;
}

void UIPopupRewardPage::closeBtnCallback(Ref* sender) {
    PopupParts::playSound(PopupParts::SOUND_TAP);
    if (closeCallback)
        closeCallback(sender);
}
