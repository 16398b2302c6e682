// The login bonus popup.
#include "src/ui/popups/UIPopupLoginBonusPage.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/scene/CharMapLabel.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/Button.h"
#include "src/app/Game.h"
#include "src/app/GameConstant.h"
#include "src/app/TextUtils.h"
#include "src/ui/popups/PanelParts.h"
#include "src/ui/popups/PopupParts.h"

#include <algorithm>

using namespace kyr;

namespace {

const Vec2 TITLE_POSITION(0, 230);
constexpr float TITLE_FONT_SIZE = 28.0f;
constexpr float TITLE_MAX_WIDTH = 530.0f;
const Vec2 TOTAL_POSITION(15, 270);
constexpr float TOTAL_FONT_SIZE = 32.0f;
const Vec2 COUNTDOWN_IMAGE_POSITION(0, -100);
const Vec2 COUNTDOWN_OFFSET(35, -35); // from the image's middle
constexpr float COUNTDOWN_FONT_SIZE = 50.0f;
const Vec2 GET_BTN_POSITION(-135, -260);
const Vec2 VIDEO_BTN_POSITION(135, -260);
const Vec2 VIDEO_CAPTION_OFFSET(-30, 70);
const Vec2 GROUP_POSITION(0, 80);
constexpr float TODAY_PACK_SCALE = 0.8f;
const Vec2 TODAY_COIN_POSITION(50, -60);
const Vec2 TODAY_NUMBER_OFFSET(20, -40); // from the coin icon
const Vec2 TOTAL_PACK_ICON_POSITION(-170, 0);
constexpr float TOTAL_PACK_LABEL_GAP = 80.0f;
const Vec2 TOTAL_COIN_ICON_POSITION(80, 0);
constexpr float TOTAL_COIN_LABEL_GAP = 50.0f;
const char* const DIGITS_FILE = "Game/UI/number/num_price_off.png";
constexpr int DIGIT_WIDTH = 24;
constexpr int DIGIT_HEIGHT = 28;
// Character code of the image's first cell; the others follow in code order. The comma is 44, so
// '/' (47) is three cells further on and '0' (48) four.
constexpr int DIGIT_FIRST = ',';
const char* const TOTAL_FORMAT = "/ %d";
constexpr float BANNER_WAIT = 0.5f;
constexpr float BANNER_MOVE_SECONDS = 0.5f;
constexpr float BANNER_HOLD_SECONDS = 1.5f;
const Color4B TITLE_COLOR(90, 50, 20, 255);
const Color4B BLACK(0, 0, 0, 255);

CharMapLabel* makeDigits(const std::string& text) {
    return CharMapLabel::create(text, DIGITS_FILE, DIGIT_WIDTH, DIGIT_HEIGHT, DIGIT_FIRST);
}

} // namespace

UIPopupLoginBonusPage::~UIPopupLoginBonusPage() = default;

// The page joins the autorelease pool only after init and setup have succeeded. Until then it has
// no other owner and can be deleted directly; deleting it after autorelease would leave the pool
// with a dangling pointer.
UIPopupLoginBonusPage* UIPopupLoginBonusPage::create(CloseCallback closeCallback, ExtraPackCallback extraPackCallback,
                                                     int loginCount, int loginTotalCount) {
    auto* page = new UIPopupLoginBonusPage();
    if (!page->init() ||
        !page->setup(std::move(closeCallback), std::move(extraPackCallback), loginCount, loginTotalCount)) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    page->hide(false);
    return page;
}

// The remainder in C++ takes the sign of the dividend, so a second step brings it into 0 to 4. A
// count of 7 gives 2, and 10 gives 0; -3 leaves -3, which becomes 2 after adding 5.
int UIPopupLoginBonusPage::cycleDay(int loginCount) {
    return ((loginCount % DAYS_PER_BONUS) + DAYS_PER_BONUS) % DAYS_PER_BONUS;
}

// The day of the cycle picks one of two layouts. Days 1 to 4 show today's reward and keep the
// totals hidden; day 0 shows the totals and runs the banner. The countdown label and the totals
// must exist before the banner starts, because its sequence changes both.
bool UIPopupLoginBonusPage::setup(CloseCallback close, ExtraPackCallback extraPack, int loginCount,
                                  int loginTotalCount) {
    if (!setupBaseNode())
        return false;
    gameManager = Game::getInstance()->getGameManager();
    closeCallback = std::move(close);
    extraPackCallback = std::move(extraPack);
    const int day = cycleDay(loginCount);
    Node* base = getBaseNode();

    if (Sprite* background = Sprite::createWithSpriteFrameName("bg_login.png")) {
        background->setName("background");
        base->addChild(background, BACKGROUND_Z);
    }
    // The text's one "%d" is filled as a string: nothing of the string file is ever read as a format.
    std::string titleText = PopupParts::localized("TEXT_GAME_LOGIN_BONUS");
    TextUtils::replaceAll(titleText, "%d", "%s");
    TextLabel* title = PopupParts::makeLabel(TextUtils::fillStrings(titleText, {PopupParts::number(BONUS_COINS)}),
                                             GAME_FONT_2, TITLE_FONT_SIZE, TITLE_COLOR);
    // The text is longer than the background is wide at its size: it shrinks to fit inside the frame.
    title->setDimensions(TITLE_MAX_WIDTH, TITLE_FONT_SIZE * 1.5f);
    title->setAlignment(Label::HAlignment::CENTER, TextLabel::VAlignment::CENTER);
    title->setOverflow(TextLabel::Overflow::SHRINK);
    title->setName("title");
    title->setPosition(TITLE_POSITION);
    base->addChild(title, TEXT_Z);
    // A damaged total (read as -1) shows as no day yet.
    TextLabel* total = PopupParts::makeLabel(PopupParts::frameName("%d", std::max(0, loginTotalCount)), GAME_FONT_2,
                                             TOTAL_FONT_SIZE, TITLE_COLOR);
    total->setName("loginTotal");
    total->setPosition(TOTAL_POSITION);
    base->addChild(total, TEXT_Z);

    Sprite* countdownImage = Sprite::createWithSpriteFrameName("txt_login_bonus.png");
    // An empty sprite takes the place of a missing image, because the countdown label needs a
    // parent and is itself used without null checks later.
    if (!countdownImage)
        countdownImage = Sprite::create();
    countdownImage->setPosition(COUNTDOWN_IMAGE_POSITION);
    base->addChild(countdownImage, TEXT_Z);
    // Day 2 shows 3 days left. Day 0 would give 5 here, but the fifth-day branch below replaces it
    // with 0 at first.
    countdownLabel = PopupParts::makeLabel(PopupParts::frameName("%d", DAYS_PER_BONUS - day), GAME_FONT_2,
                                           COUNTDOWN_FONT_SIZE, BLACK);
    countdownLabel->setName("countdown");
    const Size imageSize = countdownImage->getContentSize();
    // A child's coordinates start at its parent's lower-left corner, so half the image size is its
    // middle.
    countdownLabel->setPosition(Vec2(imageSize.width / 2, imageSize.height / 2) + COUNTDOWN_OFFSET);
    countdownImage->addChild(countdownLabel);

    getBtn = PopupParts::addButton(base, GET_BTN_NAME, "btn_get_off.png", "btn_get_on.png", GET_BTN_POSITION, BUTTON_Z,
                                   [this](Ref* sender) { closeBtnCallback(sender); });
    videoBtn =
        PopupParts::addButton(base, VIDEO_BTN_NAME, "btn_movie_login_skip_off.png", "btn_movie_login_skip_on.png",
                              VIDEO_BTN_POSITION, BUTTON_Z, [this](Ref* sender) { videoBtnCallback(sender); });
    // processVideoDone moves one button and hides the other without checking them, so both must
    // exist. Returning false makes create delete the page.
    if (!getBtn || !videoBtn)
        return false;
    // The caption belongs to the button: it goes when the button goes.
    if (Sprite* caption = Sprite::createWithSpriteFrameName("txt_login_movie_skip.png")) {
        const Size size = videoBtn->getContentSize();
        caption->setPosition(Vec2(size.width / 2, size.height / 2) + VIDEO_CAPTION_OFFSET);
        videoBtn->addChild(caption, BUTTON_Z);
    }

    // On a fifth day this group is never built and its pointer stays null, which processVideoDone
    // has to allow for.
    if (day != 0)
        addTodayRewardGroup();
    addTotalGroup(day == 0);
    if (day == 0) {
        // Zero days are left until the banner has slid in; its callback then sets the label to 5
        // for the next cycle.
        countdownLabel->setString("0");
        playFifthDayBanner();
    }
    return true;
}

void UIPopupLoginBonusPage::addTodayRewardGroup() {
    todayRewardGroup = Node::create();
    todayRewardGroup->setName(TODAY_GROUP_NAME);
    todayRewardGroup->setPosition(GROUP_POSITION);
    getBaseNode()->addChild(todayRewardGroup, TEXT_Z);
    if (Sprite* pack = Sprite::createWithSpriteFrameName("icon_cardpack.png")) {
        pack->setScale(TODAY_PACK_SCALE);
        todayRewardGroup->addChild(pack);
    }
    if (Sprite* coin = Sprite::createWithSpriteFrameName("icon_coin.png")) {
        coin->setPosition(TODAY_COIN_POSITION);
        todayRewardGroup->addChild(coin);
    }
    if (CharMapLabel* number = makeDigits(PopupParts::frameName("%d", BONUS_COINS))) {
        number->setName("todayCoins");
        number->setPosition(TODAY_COIN_POSITION + TODAY_NUMBER_OFFSET);
        todayRewardGroup->addChild(number, NUMBER_Z);
    }
}

// This group sits at the same position as today's reward, so only one of the two may be visible.
// It is built on every day, hidden when not yet needed, because processVideoDone shows it without
// a null check.
void UIPopupLoginBonusPage::addTotalGroup(bool visible) {
    totalGroup = Node::create();
    totalGroup->setName(TOTAL_GROUP_NAME);
    totalGroup->setPosition(GROUP_POSITION);
    totalGroup->setVisible(visible);
    getBaseNode()->addChild(totalGroup, TEXT_Z);
    auto addLine = [this](const char* icon, const Vec2& iconPosition, float gap, int value) {
        if (Sprite* picture = Sprite::createWithSpriteFrameName(icon)) {
            picture->setPosition(iconPosition);
            totalGroup->addChild(picture);
        }
        CharMapLabel* label = makeDigits(PopupParts::frameName(TOTAL_FORMAT, value));
        if (label) {
            // Anchored at its left edge, the text grows to the right and keeps its distance from
            // the icon. The pack label starts at x = -170 + 80 = -90, the coin label at 80 + 50 =
            // 130.
            label->setAnchorPoint(Vec2(0.0f, 0.5f));
            label->setPosition(iconPosition + Vec2(gap, 0));
            totalGroup->addChild(label, NUMBER_Z);
        }
        return label;
    };
    cardPackTotalLabel = addLine("icon_cardpack.png", TOTAL_PACK_ICON_POSITION, TOTAL_PACK_LABEL_GAP, 1);
    if (cardPackTotalLabel) {
        cardPackTotalLabel->setName("cardPackTotal");
        // The count starts at the one pack of the daily bonus. Keeping it as a number in the tag
        // spares addCardPacks from parsing "/ 1" back out of the label.
        cardPackTotalLabel->setTag(1);
    }
    if (CharMapLabel* coins = addLine("icon_coin.png", TOTAL_COIN_ICON_POSITION, TOTAL_COIN_LABEL_GAP, BONUS_COINS))
        coins->setName("coinTotal");
}

// The banner's steps last 0.5 + 0.5 + 1.5 + 0.5 = 3 seconds, the same as BLOCKER_SECONDS. Change
// one and the other must follow, or taps get through too early or stay blocked after the banner
// has gone.
void UIPopupLoginBonusPage::playFifthDayBanner() {
    Node* base = getBaseNode();
    // Nothing can be tapped while the banner runs.
    if (ui::Button* blocker = PanelParts::makeTouchBlocker(UICustomPage::BG_IMAGE, BLOCKER_NAME)) {
        // Fully transparent: it is there to catch touches, not to darken the page.
        blocker->setOpacity(0);
        // The screen size serves as the scale factor, so the blocker covers the whole screen only
        // if its image is at least one unit wide and high.
        blocker->Node::setScale(Game::SCREEN_SIZE.width, Game::SCREEN_SIZE.height);
        base->addChild(blocker, BLOCKER_Z);
        blocker->runAction(Sequence::create(DelayTime::create(BLOCKER_SECONDS), RemoveSelf::create()));
    }
    Sprite* banner = Sprite::createWithSpriteFrameName("txt_login_5days.png");
    // The sequence must run even without the picture, since its middle step adds the packs and
    // resets the countdown. An empty sprite can carry it.
    if (!banner)
        banner = Sprite::create();
    banner->setName(BANNER_NAME);
    const float width = banner->getContentSize().width;
    // It waits one banner width right of the centre, slides to x = 0 and later leaves to -width.
    // Until Show runs it is hidden, so it can't be seen at its starting place.
    banner->setPosition(width, 0);
    banner->setVisible(false);
    base->addChild(banner, BANNER_Z);
    // The callback runs one second in, once the banner has reached the centre: the pack total goes
    // from 1 to 3 and the countdown from 0 to 5 while the banner is held.
    banner->runAction(Sequence::create(
        DelayTime::create(BANNER_WAIT), Show::create(),
        EaseBackIn::create(MoveBy::create(BANNER_MOVE_SECONDS, Vec2(-width, 0))), CallFunc::create([this] {
            addCardPacks(FIFTH_DAY_PACKS);
            countdownLabel->setString(PopupParts::frameName("%d", DAYS_PER_BONUS));
        }),
        DelayTime::create(BANNER_HOLD_SECONDS),
        EaseBackOut::create(MoveBy::create(BANNER_MOVE_SECONDS, Vec2(-width, 0))), RemoveSelf::create()));
}

// Both the banner and the extra pack add through here, so the amounts build up: a fifth day ends
// at 1 + 2 + 1 = 4 when the extra pack is taken. Without a label there is nothing to update.
void UIPopupLoginBonusPage::addCardPacks(int packs) {
    if (!cardPackTotalLabel)
        return;
    cardPackTotalLabel->setTag(cardPackTotalLabel->getTag() + packs);
    cardPackTotalLabel->setString(PopupParts::frameName(TOTAL_FORMAT, cardPackTotalLabel->getTag()));
}

// --- Handlers ---

void UIPopupLoginBonusPage::closeBtnCallback(Ref* sender) {
    PopupParts::playSound(PopupParts::SOUND_TAP);
    // The call goes through a local copy, because the handler may remove the page and destroy the
    // member while the function is still running.
    const CloseCallback callback = closeCallback;
    if (callback)
        callback(sender);
}

void UIPopupLoginBonusPage::videoBtnCallback(Ref*) {
    // Checked before the sound, so a repeated tap stays silent.
    if (extraPackUsed)
        return;
    PopupParts::playSound(PopupParts::SOUND_TAP);
    processVideoDone();
}

// Being public, this can be reached without the button, so it checks the flag itself. The flag is
// set before anything else, which stops a handler that calls back in from adding a second pack. On
// an ordinary day the total goes from 1 to 2 and replaces today's reward.
void UIPopupLoginBonusPage::processVideoDone() {
    if (extraPackUsed)
        return;
    extraPackUsed = true;
    addCardPacks(1);
    // With the video button gone, the get button moves from x = -135 to the centre.
    getBtn->setPositionX(0);
    videoBtn->setVisible(false);
    if (todayRewardGroup)
        todayRewardGroup->setVisible(false);
    totalGroup->setVisible(true);
    // Called last, so the handler finds the page already in its final state.
    if (extraPackCallback)
        extraPackCallback();
}
