// The revive offer of the tower battle.
#include "src/ui/popups/UIPopupBattleRevivePage.h"

#include "engine/scene/CharMapLabel.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "src/app/Game.h"
#include "src/audio/AudioManager.h"

#include <algorithm>

using namespace kyr;

namespace {

// Builds the revive popup over a full-screen picture: a free button, a coin button with its price,
// the player's coins and a button to decline. The price and the coins are fixed when the page is
// created; together they decide whether the coin button is enabled and which digits the coins use.
// Each press plays a sound and passes on to the handler stored by setup, which does the actual
// reviving, paying or closing.
const char* const SOUND_REVIVE = "sounds/NSE-S411-179.mp3";
const char* const SOUND_CLOSE = "sounds/NSE-S391-042.mp3";

// Offsets from the base node's origin (the popup's centre).
const Vec2 PANEL_POSITION(0, 20);
// The positions build on each other, so moving the panel moves everything. With the panel at (0,
// 20) the free button lands at (-135, -210) and its mark at (-150, -140), the coin button at (135,
// -210) and the coins at (135, -140), and the close button at (0, -355).
const Vec2 VIDEO_BTN_POSITION = PANEL_POSITION + Vec2(-135, -230);
const Vec2 FREE_MARK_POSITION = VIDEO_BTN_POSITION + Vec2(-15, 70);
const Vec2 BUY_BTN_POSITION = VIDEO_BTN_POSITION + Vec2(270, 0);
const Vec2 COINS_POSITION = BUY_BTN_POSITION + Vec2(0, 70);
const Vec2 CLOSE_BTN_POSITION = PANEL_POSITION + Vec2(0, -375);
// The player's coins follow the "coins owned" text with this gap.
constexpr float COINS_GAP = 6.0f;
// The coin icon's right edge stands this far left of the price.
constexpr float PRICE_ICON_GAP = 10.0f;
// Added to PRICE_DROP on the pressed look only, so the price there stands 16 + 10 = 26 below the
// middle instead of 16.
constexpr float PRESSED_PRICE_DROP = 10.0f;
// The price sits on the slot in the lower part of the coin button's art, below its caption.
constexpr float PRICE_DROP = 16.0f;
// The coins row is kept within this width (scaled down when a large number would run off the panel).
constexpr float COINS_MAX_WIDTH = 265.0f;
constexpr const char* PRICE_ICON_NAME = "priceIcon";

} // namespace

UIPopupBattleRevivePage::~UIPopupBattleRevivePage() = default;

UIPopupBattleRevivePage* UIPopupBattleRevivePage::create(AnswerCallback close, AnswerCallback buy, AnswerCallback free,
                                                         int price, int coins) {
    // The handlers are captured by reference and moved on, so the lambda may run only once, before
    // create returns.
    return createHidden(new UIPopupBattleRevivePage(), [&](UIPopupBattleRevivePage& page) {
        return page.setup(std::move(close), std::move(buy), std::move(free), price, coins);
    });
}

void UIPopupBattleRevivePage::coverScreenWithBackground() {
    ui::Button* background = getBgBtn();
    // The same picture serves as all three looks, so touching the background doesn't change it.
    background->loadTextures(BG_IMAGE, BG_IMAGE, BG_IMAGE, ui::TextureResType::LOCAL);
    background->setOpacity(255);
    // The picture replaces the dimming: scaled to cover the whole screen about its centre, keeping its shape.
    const Size size = background->getContentSize();
    // An empty size would mean dividing by zero. The larger ratio wins so that no edge stays bare:
    // a 640 by 960 screen and a 320 by 320 picture give max(2, 3) = 3, and the picture runs over
    // at the sides.
    if (size.width > 0 && size.height > 0) {
        const float scale = std::max(Game::SCREEN_SIZE.width / size.width, Game::SCREEN_SIZE.height / size.height);
        // The qualified call runs Node's own setScale, whatever the button's class does in its
        // version.
        background->Node::setScale(scale, scale);
    }
}

// Hangs an icon and a number on one look of the coin button, in that look's own coordinates. A
// missing look or number adds nothing; a missing icon leaves the number centred alone.
void UIPopupBattleRevivePage::addPrice(Node* look, const std::string& digits, const std::string& icon, int price,
                                       float drop) {
    if (!look)
        return;
    auto* number = CharMapLabel::create(std::to_string(price), digits, DIGIT_WIDTH, DIGIT_HEIGHT, DIGIT_START_CHAR);
    Sprite* coin = Sprite::createWithSpriteFrameName(icon);
    if (!number)
        return;
    const Size lookSize = look->getContentSize();
    const float numberWidth = number->getContentSize().width;
    const float iconWidth = coin ? coin->getContentSize().width + PRICE_ICON_GAP : 0.0f;
    // Icon and number together are centred on the look.
    const float left = lookSize.width / 2 - (iconWidth + numberWidth) / 2;
    const float y = lookSize.height / 2 - drop;
    number->setName(PRICE_NAME);
    number->setPosition(left + iconWidth + numberWidth / 2, y);
    look->addChild(number, 1);
    if (coin) {
        coin->setName(PRICE_ICON_NAME);
        coin->setPosition(left + coin->getContentSize().width / 2, y);
        look->addChild(coin, 1);
    }
}

// Finds the label by the name addPrice gave it. The result is null for a null look, for a look
// without a price, or if the child of that name is of another type.
CharMapLabel* UIPopupBattleRevivePage::getPriceLabel(Node* look) {
    return look ? dynamic_cast<CharMapLabel*>(look->getChildByName(PRICE_NAME)) : nullptr;
}

bool UIPopupBattleRevivePage::setup(AnswerCallback close, AnswerCallback buy, AnswerCallback free, int price,
                                    int coins) {
    if (!setupBaseNode())
        return false;
    closeCallback = std::move(close);
    buyCallback = std::move(buy);
    freeCallback = std::move(free);
    coverScreenWithBackground();
    Node* base = getBaseNode();

    if (auto* panel = Sprite::createWithSpriteFrameName("dialog_revive.png")) {
        panel->setPosition(PANEL_POSITION);
        base->addChild(panel, PANEL_Z);
    }

    videoBtn = ui::Button::create("btn_revive_movie_skip_off.png", "btn_revive_movie_skip_on.png", "",
                                  ui::TextureResType::PLIST);
    buyBtn = ui::Button::create("btn_revive_money_off.png", "btn_revive_money_on.png", "btn_revive_money_lock.png",
                                ui::TextureResType::PLIST);
    closeBtn = ui::Button::create("btn_revive_skip_off.png", "btn_revive_skip_on.png", "", ui::TextureResType::PLIST);
    // All three buttons are needed, so they are checked together before any is used; the panel and
    // the free mark are only decoration and may be missing.
    if (!videoBtn || !buyBtn || !closeBtn)
        return false;

    videoBtn->setName(VIDEO_BTN_NAME);
    videoBtn->setPosition(VIDEO_BTN_POSITION);
    videoBtn->addClickEventListener([this](Ref* sender) { videoBtnCallback(sender); });
    base->addChild(videoBtn, BUTTON_Z);
    if (auto* mark = Sprite::createWithSpriteFrameName("txt_login_movie_skip.png")) {
        mark->setPosition(FREE_MARK_POSITION);
        base->addChild(mark, MARK_Z);
    }

    buyBtn->setName(BUY_BTN_NAME);
    buyBtn->setPosition(BUY_BTN_POSITION);
    buyBtn->addClickEventListener([this](Ref* sender) { buyBtnCallback(sender); });
    // Each look gets its own price, because the digits, the icon and the height differ between
    // them. A change of price would have to reach all three.
    addPrice(buyBtn->getRendererNormal(), DIGITS_NORMAL, "icon_coin_off.png", price, PRICE_DROP);
    addPrice(buyBtn->getRendererClicked(), DIGITS_PRESSED, "icon_coin_on.png", price, PRICE_DROP + PRESSED_PRICE_DROP);
    addPrice(buyBtn->getRendererDisabled(), DIGITS_PRESSED, "icon_coin_on.png", price, PRICE_DROP);
    // Having exactly the price is enough: 100 coins for a price of 100 enable the button, 99
    // disable it and switch the coins to the DIGITS_SHORT font.
    const bool enough = coins >= price;
    buyBtn->setEnabled(enough);
    base->addChild(buyBtn, BUTTON_Z);

    // "Coins owned" followed by the coins, the pair centred above the coin button.
    auto* coinsGroup = Node::create();
    coinsGroup->setName(COINS_NAME);
    coinsGroup->setPosition(COINS_POSITION);
    base->addChild(coinsGroup, BUTTON_Z);
    Sprite* owned = Sprite::createWithSpriteFrameName("txt_have_money.png");
    coinsLabel = CharMapLabel::create(std::to_string(coins), enough ? DIGITS_NORMAL : DIGITS_SHORT, DIGIT_WIDTH,
                                      DIGIT_HEIGHT, DIGIT_START_CHAR);
    // The gap counts only when the caption exists, so without it the coins are centred alone. The
    // row starts at minus half its total width, which centres it on the group's origin.
    const float ownedWidth = owned ? owned->getContentSize().width + COINS_GAP : 0.0f;
    const float coinsWidth = coinsLabel ? coinsLabel->getContentSize().width : 0.0f;
    const float left = -(ownedWidth + coinsWidth) / 2;
    if (owned) {
        owned->setPosition(left + owned->getContentSize().width / 2, 0);
        coinsGroup->addChild(owned, 0);
    }
    if (coinsLabel) {
        coinsLabel->setPosition(left + ownedWidth + coinsWidth / 2, 0);
        coinsGroup->addChild(coinsLabel, 0);
    }
    // Scaling the group shrinks caption, gap and digits together about its origin, so the row
    // stays centred. A total of 530 gives a scale of 265 / 530 = 0.5; a row of 265 or less keeps
    // its size.
    if (ownedWidth + coinsWidth > COINS_MAX_WIDTH)
        coinsGroup->setScale(COINS_MAX_WIDTH / (ownedWidth + coinsWidth));

    closeBtn->setName(CLOSE_BTN_NAME);
    closeBtn->setPosition(CLOSE_BTN_POSITION);
    closeBtn->addClickEventListener([this](Ref* sender) { closeBtnCallback(sender); });
    base->addChild(closeBtn, BUTTON_Z);
    return true;
}

// Like the other two answers, this calls its handler last, since the handler may close the page.
// Without a handler only the sound plays.
void UIPopupBattleRevivePage::videoBtnCallback(Ref*) {
    AudioManager::getInstance()->playSfx(SOUND_REVIVE, false);
    if (freeCallback)
        freeCallback(nullptr);
}

void UIPopupBattleRevivePage::buyBtnCallback(Ref*) {
    AudioManager::getInstance()->playSfx(SOUND_REVIVE, false);
    if (buyCallback)
        buyCallback(nullptr);
}

void UIPopupBattleRevivePage::closeBtnCallback(Ref*) {
    AudioManager::getInstance()->playSfx(SOUND_CLOSE, false);
    if (closeCallback)
        closeCallback(nullptr);
}
