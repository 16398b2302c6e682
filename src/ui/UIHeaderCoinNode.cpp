// The coin header.
#include "src/ui/UIHeaderCoinNode.h"

#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/Button.h"
#include "src/app/Game.h"
#include "src/app/GameConstant.h"
#include "src/audio/AudioManager.h"
#include "src/data/CardManager.h"
#include "src/data/GameManager.h"
#include "src/ui/HeaderPopupHooks.h"

#include <cstdio>

namespace {

// Positions in the background's own space, from its centre.
constexpr float PROFILE_BUTTON_X = -165.0f;
constexpr float PROFILE_BUTTON_Y = 2.0f;
constexpr float NAME_FROM_PROFILE_BUTTON_X = 35.0f;
constexpr int PROFILE_BUTTON_Z_ORDER = 2000;
constexpr int PROFILE_FRAME_Z_ORDER = 2005;
constexpr int PROFILE_ICON_Z_ORDER = 2010;
constexpr int NAME_Z_ORDER = 2010;
constexpr const char* DEFAULT_ICON_FRAME = "icon_001.png";
constexpr float NAME_FONT_SIZE = 28.0f;

// The coin count, in the bar's space from the background's position.
constexpr float COIN_FROM_BACKGROUND_X = 230.0f;
constexpr float COIN_FONT_SIZE = 33.0f;
const kyr::Color4B COIN_COLOR(24, 24, 24, 255);

// The buffer holds the longest name built here: "profile_frame_" and ".png" take 18 characters, an
// int at most 11 more, plus the closing zero. A longer result would be cut off by snprintf, not
// written past the end.
std::string formatted(const char* format, int value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

// Set-up runs before autorelease, so on failure the node still belongs to this function alone and
// can be deleted directly.
UIHeaderCoinNode* UIHeaderCoinNode::create() {
    auto* node = new UIHeaderCoinNode();
    if (node->init() && node->setup()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

bool UIHeaderCoinNode::setup() {
    setName("UIHeaderCoinNode");
    gameManager = Game::getInstance()->getGameManager();
    kyr::Node* background = addBackground(BACKGROUND_FRAME);
    // Both are needed further down: the background is the parent of the profile parts, and the
    // manager supplies the rarity, card and name.
    if (!background || !gameManager)
        return false;
    // Half the size turns the centre-based offsets into the background's own coordinates. For a
    // background of 600 x 100 the centre is (300, 50), which puts the profile button at (135, 52).
    const kyr::Vec2 centre(background->getContentSize().width / 2, background->getContentSize().height / 2);

    profileBtn =
        kyr::ui::Button::create(PROFILE_BUTTON_FRAME, PROFILE_BUTTON_FRAME, "", kyr::ui::TextureResType::PLIST);
    if (!profileBtn)
        return false;
    profileBtn->setName("profileBtn");
    profileBtn->setPosition(centre + kyr::Vec2(PROFILE_BUTTON_X, PROFILE_BUTTON_Y));
    // Fully transparent: the button only carries the tap, while the player sees the frame, icon
    // and name, which have higher z-orders.
    profileBtn->setOpacity(0);
    profileBtn->addClickEventListener([this](kyr::Ref* sender) { profileBtnCallback(sender); });
    background->addChild(profileBtn, PROFILE_BUTTON_Z_ORDER);

    // Frame files are numbered from 1 and rarities from 0, so rarity 0 uses "profile_frame_1.png".
    profileFrame = kyr::Sprite::createWithSpriteFrameName(
        formatted("profile_frame_%d.png", gameManager->getProfileCardRarity() + 1));
    // Only a starting picture, since showProfile replaces it or hides the icon before set-up ends.
    profileIcon = kyr::Sprite::createWithSpriteFrameName(DEFAULT_ICON_FRAME);
    nameLabel = kyr::TextLabel::create("", GAME_FONT_1, NAME_FONT_SIZE);
    if (!profileFrame || !profileIcon || !nameLabel)
        return false;
    profileFrame->setName("profileFrame");
    profileFrame->setPosition(centre);
    background->addChild(profileFrame, PROFILE_FRAME_Z_ORDER);
    profileIcon->setName("profileIcon");
    profileIcon->setPosition(centre);
    background->addChild(profileIcon, PROFILE_ICON_Z_ORDER);
    nameLabel->setName("nameLabel");
    nameLabel->setTextColor(kyr::Color4B::BLACK);
    nameLabel->setAnchorPoint({0.5f, 0.5f});
    nameLabel->setPosition(profileBtn->getPosition() + kyr::Vec2(NAME_FROM_PROFILE_BUTTON_X, 0.0f));
    background->addChild(nameLabel, NAME_Z_ORDER);
    // Must follow the creation of the frame, icon and name label, which showProfile uses without
    // null checks.
    showProfile(gameManager->getProfileCardIndex(), gameManager->getProfileName());

    if (!addSettingButton(background))
        return false;
    // A child of the bar and not of the background, hence the offset from the background's
    // position. The right-hand anchor keeps the last digit in place while the number grows to the
    // left.
    coinLabel = addNumberLabel("0", COIN_FONT_SIZE, COIN_COLOR, {1.0f, 0.5f},
                               background->getPosition() + kyr::Vec2(COIN_FROM_BACKGROUND_X, 0.0f));
    if (!coinLabel)
        return false;
    coinLabel->setName("coinLabel");
    return true;
}

// --- Coins ---

void UIHeaderCoinNode::setCoin(int n) {
    // Making both values equal also ends a count in progress, because stepCount then finds nothing
    // to move.
    displayedCoin = targetCoin = static_cast<float>(n);
    refreshCoin();
}

// Starts from the value on show, so a second change during a count continues smoothly from there.
// The label's text changes only with the next update; its position is where the floating change
// starts from.
void UIHeaderCoinNode::addCoin(int total) {
    startCount(total, displayedCoin, targetCoin, coinSpeed, coinLabel->getPosition());
}

void UIHeaderCoinNode::refreshCoin() {
    coinLabel->setString(formatted("%d", static_cast<int>(displayedCoin)));
}

// The text is rebuilt only in frames where the value moved, including the one that lands exactly
// on the target.
void UIHeaderCoinNode::update(float dt) {
    if (stepCount(displayedCoin, targetCoin, coinSpeed, dt))
        refreshCoin();
}

// --- Touch ---

void UIHeaderCoinNode::setEnabledButtons(bool enabled) {
    profileBtn->setTouchEnabled(enabled);
    settingBtn->setTouchEnabled(enabled);
}

void UIHeaderCoinNode::setEnabledProfileEdit(bool enabled) {
    profileBtn->setTouchEnabled(enabled);
}

// --- Profile editing ---

void UIHeaderCoinNode::profileBtnCallback(kyr::Ref*) {
    AudioManager::getInstance()->playSfx(TAP_SOUND, false);
    const HeaderPopupHooks& hooks = HeaderPopupHooks::get();
    // Nothing opens while an editor is already up, before the hook is filled, or while the bar has
    // no parent to hold the editor. The tap sound has played by then in each case.
    if (profileNode || !hooks.createProfileEditor || !getParent())
        return;
    const std::vector<Card*> owned = gameManager->getCardManager()->getCardList(GameConstant::CARD_SORT_INDEX, true);
    profileNode = hooks.createProfileEditor(
        [this](int cardIndex, const std::string& name) { profileConfirmBtnCallback(cardIndex, name); }, owned,
        [this] { profileCancelBtnCallback(); });
    // The reference stays null here, so a later tap can try again.
    if (!profileNode)
        return;
    profileNode->setPosition(Game::SCREEN_CENTER);
    // Above the bar on the screen, so that the editor covers it.
    getParent()->addChild(profileNode, getLocalZOrder());
}

// The order matters: showProfile reads the rarity from the manager, so the new profile must be
// stored first. The card and name are read back from the manager too, so the bar shows what it
// holds. The editor that made this call is removed last.
void UIHeaderCoinNode::profileConfirmBtnCallback(int cardIndex, const std::string& name) {
    gameManager->setProfile(cardIndex, name);
    showProfile(gameManager->getProfileCardIndex(), gameManager->getProfileName());
    closeProfileEditor();
}

void UIHeaderCoinNode::profileCancelBtnCallback() {
    closeProfileEditor();
}

// A cardIndex of -1 means no card: the icon is hidden and keeps its old picture. The frame does
// not depend on cardIndex but on the manager's current rarity.
void UIHeaderCoinNode::showProfile(int cardIndex, const std::string& name) {
    profileFrame->setSpriteFrame(formatted("profile_frame_%d.png", gameManager->getProfileCardRarity() + 1));
    profileIcon->setVisible(cardIndex != -1);
    // The number is padded to three digits, so card 7 uses "icon_007.png".
    if (cardIndex != -1)
        profileIcon->setSpriteFrame(formatted("icon_%03d.png", cardIndex));
    nameLabel->setString(name);
    // Back to full size first, or a short name set after a long one would stay shrunk. A name 410
    // points wide gets the scale 205 / 410 = 0.5.
    nameLabel->setScale(1.0f);
    const float width = nameLabel->getContentSize().width;
    if (width > NAME_MAX_WIDTH)
        nameLabel->setScale(NAME_MAX_WIDTH / width);
}

// Clearing the reference is what lets the next tap open a new editor; with none open the call does
// nothing.
void UIHeaderCoinNode::closeProfileEditor() {
    if (profileNode)
        profileNode->removeFromParent();
    profileNode = nullptr;
}
