// The friend battle screen: set-up, the start presentation, the round's layout and the card choice.
#include "src/scenes/BattleFriendScene.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/Button.h"
#include "src/app/Game.h"
#include "src/app/GameConstant.h"
#include "src/app/GameRandom.h"
#include "src/audio/AudioManager.h"
#include "src/battle/BattleCard.h"
#include "src/battle/BattleFriendManager.h"
#include "src/data/Card.h"
#include "src/data/CardData.h"
#include "src/data/CardManager.h"
#include "src/data/GameManager.h"
#include "src/link/BluetoothManager.h"
#include "src/platform/AdsManager.h"
#include "src/platform/CommonFunction.h"
#include "src/scenes/FriendLink.h"
#include "src/scenes/ScreenFit.h"
#include "src/ui/CardImage.h"

#include <cmath>
#include <cstdio>

namespace {
// The blocker lies above the header, the start presentation and the battle node, so it catches
// taps meant for them. The round banner is one step higher and stays bright over the dimming.
// BATTLE_BTN_Z and PANEL_Z order children inside battleMainNode, and SHOW_PANEL_BTN_Z orders a
// child of the own card, so those three are not compared with the scene's own levels.
constexpr int BLOCKER_Z = 4000;
constexpr int BANNER_Z = 4001;
constexpr int HEADER_Z = 2000;
constexpr int PRESENTATION_Z = 2020;
constexpr int MAIN_Z = 2010;
constexpr int BATTLE_BTN_Z = 2010;
constexpr int PANEL_Z = 2020;
constexpr int SHOW_PANEL_BTN_Z = 3000;
constexpr float SHOW_PANEL_BTN_HEIGHT = 550.0f; // in the own card's units
constexpr uint8_t BANNER_BLOCKER_OPACITY = 200;
// Differs from RETRY_ACTION_TAG (1), so blockTouches can cancel its own pending hide by tag
// without touching an action that carries the other tag.
constexpr int BLOCK_ACTION_TAG = 2;
constexpr float HEADER_NAME_SIZE = 35.0f;
// The friend's icon follows the name with this gap (placed over the name's end it would hide a short name).
constexpr float HEADER_ICON_GAP = 10.0f;
// The round-mark frames stand this far from the left edge, whole on the screen.
constexpr float WIN_FRAME_X = -160.0f;
constexpr float BAND_SLIDE_SECONDS = 0.5f;
constexpr float OFF_SCREEN = 1.5f; // screen widths
constexpr float ROUND_CARD_SCALE = 0.66f;
constexpr float PANEL_CARD_SCALE = 0.35f;
constexpr float PANEL_CARD_SPACING = 215.0f;
constexpr float PANEL_CARD_Y = -30.0f;
constexpr float PANEL_TITLE_Y = 113.0f;
constexpr float PANEL_SLIDE_SECONDS = 0.3f;
// The round's opening is timed as a chain. The banner takes 0.5 + 1.0 + 0.5 = 2.0 s, the blocker
// 1.5 + 0.5 = 2.0 s, then the panel slides for 0.3 s and the countdown starts at 2.3 s. Changing
// one of these values means adjusting the others, or the clock runs before the cards can be seen.
constexpr float PANEL_DELAY = 2.0f;
constexpr float TIMER_DELAY = 2.3f;
constexpr float SELECT_BLOCK_SECONDS = 0.3f;
constexpr float AUTO_CONFIRM_DELAY = 0.3f;
constexpr float BANNER_DROP_SECONDS = 0.5f;
constexpr float BANNER_HOLD_SECONDS = 1.0f;
constexpr float BANNER_BLOCK_SECONDS = 1.5f;
constexpr float BANNER_FADE_SECONDS = 0.5f;
constexpr float TIMER_FONT_SIZE = 30.0f;
constexpr float TABLET_SCALE = 0.9f;
const kyr::Color3B DISABLED_LOOK(128, 128, 128);
const kyr::Color3B OWN_OUTLINE(13, 67, 255);
const kyr::Color3B FRIEND_OUTLINE(255, 0, 0);
constexpr const char* START_KEY = "startDone";
constexpr const char* PANEL_KEY = "panelIn";
constexpr const char* TIMER_KEY = "timerStart";
constexpr const char* AUTO_CONFIRM_KEY = "autoConfirm";

// Gives null when the sprite cannot be made, so callers either skip that decoration or put an
// empty sprite in its place.
kyr::Sprite* frameSprite(const std::string& frame, const kyr::Vec2& at) {
    auto* sprite = kyr::Sprite::createWithSpriteFrameName(frame);
    if (sprite)
        sprite->setPosition(at);
    return sprite;
}

// The format must take exactly one int: "icon_%03d.png" with 7 gives "icon_007.png". A result
// longer than 63 characters is cut off.
std::string numbered(const char* format, int n) {
    char text[64];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

// The enabled flag is more than a look: battleBtnCallback reads it to decide whether a
// confirmation counts, also when the call comes from the timer and not from a tap.
void setButtonEnabled(kyr::ui::Button* button, bool enabled) {
    if (!button)
        return;
    button->setEnabled(enabled);
    // The battle button has no disabled picture of its own: a grey look says it cannot be pressed yet.
    button->setColor(enabled ? kyr::Color3B::WHITE : DISABLED_LOOK);
}
} // namespace

BattleFriendScene* BattleFriendScene::create() {
    return create(FriendLink::get());
}

BattleFriendScene* BattleFriendScene::create(BluetoothManager* link) {
    auto* scene = new BattleFriendScene();
    // A null link ends the chain before init. After a failure the scene is deleted directly, which
    // works at any stage because the destructor touches the link only once listening is true.
    if (link && scene->init() && scene->setup(link)) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

BattleFriendScene::~BattleFriendScene() {
    // The link is not owned and may live on after the scene, so it must not keep a pointer to a
    // destroyed listener.
    dropListener();
}

bool BattleFriendScene::isHost() const {
    return bluetoothManager->isHostSide();
}

// --- Set-up ---

bool BattleFriendScene::setup(BluetoothManager* link) {
    setName("BattleFriendScene");
    bluetoothManager = link;
    gameManager = Game::getInstance()->getGameManager();
    if (!gameManager)
        return false;
    battleFriendManager = gameManager->getBattleFriendManager();
    cardManager = gameManager->getCardManager();
    gameManager->setParentNode(this);
    const kyr::Vec2 center = Game::SCREEN_CENTER;

    touchBlocker = FriendLink::createFullScreenButton("Game/bg/bg_black.png", "touchBlocker");
    // Without the blocker set-up fails, because the round start and blockTouches use it with no
    // null check. The background and the header are optional and are skipped when their pictures
    // are absent.
    if (!touchBlocker)
        return false;
    touchBlocker->setVisible(false);
    addChild(touchBlocker, BLOCKER_Z);

    if (auto* background = kyr::Sprite::create("Game/UI/bg.png")) {
        background->setAnchorPoint(kyr::Vec2(0.5f, 0.0f));
        background->setPosition(center.x, 0.0f);
        addChild(background, 0);
    }

    if (auto* header = frameSprite("bg_friend_header.png", kyr::Vec2(center.x, Game::SCREEN_SIZE.height))) {
        header->setName(HEADER_NAME);
        header->setAnchorPoint(kyr::Vec2(0.5f, 1.0f));
        addChild(header, HEADER_Z);
        const kyr::Size size = header->getContentSize();
        if (auto* name = kyr::TextLabel::create(battleFriendManager->getFriendName(), GAME_FONT_1, HEADER_NAME_SIZE)) {
            name->setName("friendHeaderName");
            name->setTextColor(kyr::Color4B(0, 0, 255, 255));
            name->setAnchorPoint(kyr::Vec2(0.0f, 0.5f));
            name->setPosition(size.width / 2, size.height / 2);
            header->addChild(name);
            // An index of 0 or below gets no icon in the header.
            const int friendCard = battleFriendManager->getFriendCardIndex();
            if (friendCard > 0)
                if (auto* icon = frameSprite(numbered("icon_%03d.png", friendCard), kyr::Vec2())) {
                    icon->setAnchorPoint(kyr::Vec2(0.0f, 0.5f));
                    // The name is anchored at its left end, so its right end is x plus its width.
                    // With a header 600 wide and a name 120 wide, the icon starts at 300 + 120 +
                    // 10 = 430.
                    icon->setPosition(name->getPositionX() + name->getContentSize().width + HEADER_ICON_GAP,
                                      size.height / 2);
                    header->addChild(icon);
                }
        }
    }

    showBattleStartAnimation(gameManager->getProfileName(), gameManager->getProfileCardIndex(),
                             battleFriendManager->getFriendName(), battleFriendManager->getFriendCardIndex());
    scheduleUpdate();
    return true;
}

// --- Lifecycle ---

void BattleFriendScene::onEnter() {
    kyr::Scene::onEnter();
    AudioManager::getInstance()->playBgm(BATTLE_MUSIC, true, 1.0f);
}

void BattleFriendScene::onEnterTransitionDidFinish() {
    kyr::Scene::onEnterTransitionDidFinish();
    // Entering again must not register twice, and a finished match must not start listening again.
    // The flag is set before the registration because the link answers inside that call, and
    // dropListener does nothing while the flag is false.
    if (listening || matchOver)
        return;
    listening = true;
    // The link answers at once with onBluetoothStarted (or the radio's failure).
    bluetoothManager->setBluetoothListener(this);
}

void BattleFriendScene::onExitTransitionDidStart() {
    kyr::Scene::onExitTransitionDidStart();
    // Ends the named one-shot steps (start done, countdown start, automatic confirmation) as well
    // as the per-frame update, so no round step fires while the scene is leaving. The listener
    // registration is not changed here.
    unscheduleAllCallbacks();
    unscheduleUpdate();
}

void BattleFriendScene::update(float dt) {
    AdsManager::getInstance()->update(dt, this);
    if (timerRunning) {
        timerSeconds -= dt;
        // The time is clamped to zero and the timer stopped before the choice is made, so the
        // expiry acts once and not again on the next frame.
        if (timerSeconds <= 0.0f) {
            timerSeconds = 0.0f;
            stopTimer();
            autoSelectCard();
        }
    }
    // Rounding up makes the label show 30 at 29.2 s and 01 at 0.4 s, and 00 only when the time is
    // up. It is written while the timer stands still too, so resetTimer shows on the next frame.
    if (timerLabel)
        timerLabel->setString(numbered("%02d", static_cast<int>(std::ceil(timerSeconds))));
    // The link runs last, so whatever it reports during this call meets a countdown already
    // advanced for this frame.
    bluetoothManager->update(dt);
}

// Can be called repeatedly: after the first call the flag is false and the link is left alone, so
// a listener registered later by someone else is not cleared.
void BattleFriendScene::dropListener() {
    if (listening && bluetoothManager)
        bluetoothManager->setBluetoothListener(nullptr);
    listening = false;
}

// --- Start presentation ---

void BattleFriendScene::showBattleStartAnimation(const std::string& ownName, int ownProfileCard,
                                                 const std::string& friendName, int friendProfileCard) {
    auto* node = kyr::Node::create();
    node->setName("battleStartNode");
    addChild(node, PRESENTATION_Z);
    if (auto* dim = kyr::Sprite::create(Game::DIMMER_IMAGE)) {
        dim->setPosition(Game::SCREEN_CENTER);
        node->addChild(dim);
    }
    addBands(node, friendName, friendProfileCard, ownName, ownProfileCard, true);
    // Two clocks of the same length run side by side: the action removes the presentation, the
    // scheduled callback starts the first round. Neither waits for the other, so both must keep
    // using START_SECONDS, which includes the 0.5 s slide of the bands.
    node->runAction(kyr::Sequence::create(kyr::DelayTime::create(START_SECONDS), kyr::RemoveSelf::create()));
    scheduleOnce([this](float) { startDoneBtnCallback(nullptr); }, START_SECONDS, START_KEY);
}

void BattleFriendScene::startDoneBtnCallback(kyr::Ref*) {
    battleStartAnimationDone();
}

// Returns the player's band, or null when its picture is missing. With profiles the bands slide in
// by themselves; without, they are left off the screen and the caller has to move them in.
kyr::Node* BattleFriendScene::addBands(kyr::Node* parent, const std::string& friendText, int friendCard,
                                       const std::string& ownText, int ownCard, bool profiles) {
    // Profiles (start and end displays) and round cards (the fight) sit at slightly different places.
    const float nameY = profiles ? -35.0f : -100.0f;
    const float nameMaxWidth = profiles ? 250.0f : 210.0f;
    const kyr::Vec2 friendCardAt = profiles ? kyr::Vec2(120, 0) : kyr::Vec2(120, -20);
    const kyr::Vec2 ownCardAt = profiles ? kyr::Vec2(-120, 20) : kyr::Vec2(-120, -20);
    const float width = Game::SCREEN_SIZE.width;
    const kyr::Vec2 center = Game::SCREEN_CENTER;

    // The VS mark between the bands, behind them; on a short screen it comes closer with them.
    if (auto* vs = frameSprite("icon_vs_friend.png", center + kyr::Vec2(0, BANDS_VS_Y * ScreenFit::getFit()))) {
        vs->setName(BANDS_VS_NAME);
        parent->addChild(vs);
    }
    kyr::Node* ownBand = nullptr;
    for (bool own : {false, true}) {
        // On a short screen the bands come closer together: the friend's card stays on the screen under its top.
        auto* band = frameSprite(own ? "bg_cutin_player.png" : "bg_cutin_enemy.png",
                                 center + kyr::Vec2(0, (own ? -230.0f : 320.0f) * ScreenFit::getFit()));
        if (!band)
            continue;
        band->setName(own ? "ownBand" : "friendBand");
        parent->addChild(band);
        const kyr::Size size = band->getContentSize();
        const kyr::Vec2 middle(size.width / 2, size.height / 2);
        if (auto* name = kyr::TextLabel::create(own ? ownText : friendText, GAME_FONT_1, 40.0f)) {
            name->setTextColor(kyr::Color4B::WHITE);
            // Each name is anchored at its outer end, 315 units from the band's middle, so a name
            // that is scaled down shrinks towards the edge and away from the card on the other
            // side.
            name->setAnchorPoint(own ? kyr::Vec2(1.0f, 0.5f) : kyr::Vec2(0.0f, 0.5f));
            name->setPosition(middle + kyr::Vec2(own ? 315.0f : -315.0f, nameY));
            const float w = name->getContentSize().width;
            // Only a name that is too wide is scaled: 300 units against a limit of 250 gives 250 /
            // 300, about 0.83. Shorter names keep their size.
            if (w > nameMaxWidth)
                name->setScale(nameMaxWidth / w);
            band->addChild(name);
        }
        const int card = own ? ownCard : friendCard;
        if (auto* image = CardImage::create(card)) {
            image->setName(own ? "ownBandCard" : "friendBandCard");
            image->setDescriptionVisible(false);
            if (profiles)
                image->setScale(0.9f);
            image->setPosition(middle + (own ? ownCardAt : friendCardAt));
            band->addChild(image);
        }
        if (own)
            ownBand = band;
        // The friend's band comes from the right, the player's from the left.
        const float from = own ? -OFF_SCREEN * width : OFF_SCREEN * width;
        // The band's resting place is set first and then shifted by 1.5 screen widths, so moving
        // by the opposite amount lands exactly on it. At a width of 640 the player's band starts
        // 960 to the left and moves 960 to the right.
        band->setPosition(band->getPosition() + kyr::Vec2(from, 0));
        if (profiles)
            band->runAction(
                kyr::EaseExponentialOut::create(kyr::MoveBy::create(BAND_SLIDE_SECONDS, kyr::Vec2(-from, 0))));
    }
    return ownBand;
}

// --- Round start ---

void BattleFriendScene::battleStartAnimationDone() {
    const kyr::Vec2 center = Game::SCREEN_CENTER;
    // The nodes are built once, at the first round, and reused. Later rounds only reload the
    // panel's cards, and the lines below undo the visibility and button states the previous round
    // left behind.
    if (!battleMainNode)
        createBattleMainNode();
    else
        refreshCardPanel();
    setButtonEnabled(battleBtn, false);
    if (showCardSelectBtn)
        showCardSelectBtn->setEnabled(true);
    waitSprite->setVisible(true);
    friendCardImage->setVisible(false);
    ownCardImage->setVisible(false);
    cardSelectNode->setVisible(true);
    battleMainNode->setVisible(true);

    const int round = battleFriendManager->getCurrRound();
    kyr::log("BattleFriendScene: round %d starts (%s side)", round, isHost() ? "host" : "guest");
    // The banner starts 150 units above the centre plus the centre's own height, drops by that
    // height and later rises by it again. With a centre y of 568 it goes from 1286 to 718 and back
    // before it removes itself.
    if (auto* banner = frameSprite(numbered("txt_round%d.png", round), center + kyr::Vec2(0, 150 + center.y))) {
        banner->setName("roundBanner");
        addChild(banner, BANNER_Z);
        banner->runAction(kyr::Sequence::create(
            kyr::EaseBackOut::create(kyr::MoveBy::create(BANNER_DROP_SECONDS, kyr::Vec2(0, -center.y))),
            kyr::DelayTime::create(BANNER_HOLD_SECONDS),
            kyr::EaseBackIn::create(kyr::MoveBy::create(BANNER_DROP_SECONDS, kyr::Vec2(0, center.y))),
            kyr::RemoveSelf::create()));
    }
    // A hide still pending from blockTouches would uncover the screen in the middle of the banner,
    // so it is stopped first. The fade leaves the opacity at 0, which is why the 200 is set anew
    // here and why later calls of blockTouches stop taps without darkening the picture.
    touchBlocker->stopAllActions();
    touchBlocker->setVisible(true);
    touchBlocker->setOpacity(BANNER_BLOCKER_OPACITY);
    touchBlocker->runAction(kyr::Sequence::create(kyr::DelayTime::create(BANNER_BLOCK_SECONDS),
                                                  kyr::FadeTo::create(BANNER_FADE_SECONDS, 0), kyr::Hide::create()));

    if (lastRoundWon) {
        // The winning card stays in play: this side chooses nothing this round.
        showOwnCard(lastWinnerCardIndex);
        timerNode->setVisible(false);
        cardSelectNode->setVisible(false);
        setButtonEnabled(battleBtn, false);
        if (showCardSelectBtn)
            showCardSelectBtn->setEnabled(false);
        // The kept card must be recorded before playKeptCard, since that may settle the round at
        // once. Returning afterwards skips the panel and the countdown, which belong to a side
        // that still has to choose.
        battleFriendManager->setBattleCardIndex(lastWinnerCardIndex);
        playKeptCard();
        return;
    }
    timerNode->setVisible(true);
    slideInCardPanel(PANEL_DELAY);
    // The selection is checked when the callback fires, not when it is scheduled: a card confirmed
    // just after the panel arrived leaves the countdown unstarted.
    scheduleOnce(
        [this](float) {
            if (battleFriendManager->getSelectedBattleCardIndex() == -1)
                startTimer();
        },
        TIMER_DELAY, TIMER_KEY);
    // -1 means that no round has a winner yet. Any other value here is the friend's card, as the
    // own win returned above. Recording it lets the host decide as soon as its player confirms,
    // without waiting for a message.
    if (lastWinnerCardIndex != -1) {
        // The friend's winning card is already known.
        friendCardImage->setCard(lastWinnerCardIndex);
        friendCardImage->setVisible(true);
        waitSprite->setVisible(false);
        battleFriendManager->setFriendBattleCardIndex(lastWinnerCardIndex);
    }
}

void BattleFriendScene::slideInCardPanel(float delay) {
    const kyr::Vec2 rest = Game::SCREEN_CENTER + kyr::Vec2(0, -40);
    const float away = OFF_SCREEN * Game::SCREEN_SIZE.width;
    // A slide still running would pull the panel away from its new start position. During the
    // delay the panel counts as visible although it stands off the screen, and
    // showCardSelectBtnCallback relies on that to avoid starting the slide twice.
    cardSelectNode->stopAllActions();
    cardSelectNode->setVisible(true);
    cardSelectNode->setPosition(rest - kyr::Vec2(away, 0));
    cardSelectNode->runAction(
        kyr::Sequence::create(kyr::DelayTime::create(delay),
                              kyr::EaseExponentialOut::create(kyr::MoveTo::create(PANEL_SLIDE_SECONDS, rest))));
}

// Runs once per scene. Parts that the round steps use without a check get an empty sprite or
// button when their picture is missing, while pure decorations are left out.
void BattleFriendScene::createBattleMainNode() {
    const kyr::Vec2 center = Game::SCREEN_CENTER;
    battleMainNode = kyr::Node::create();
    battleMainNode->setName("battleMainNode");
    addChild(battleMainNode, MAIN_Z);
    if (CommonFunction::getInstance() && CommonFunction::getInstance()->isTablet()) {
        battleMainNode->setScale(TABLET_SCALE);
        // The offset of 5 % on each axis makes up for the scale of 0.9 and keeps the centre in
        // place: on a width of 1000 the middle lands at 50 + 0.9 * 500 = 500.
        battleMainNode->setPosition(Game::SCREEN_SIZE.width * 0.05f, Game::SCREEN_SIZE.height * 0.05f);
    } else {
        // On a short screen the friend's round marks stay below the header and the own ones above the bottom.
        const kyr::Node* header = getChildByName(HEADER_NAME);
        ScreenFit::fitBelowHeader(battleMainNode, header ? header->getContentSize().height : 0.0f);
    }
    if (auto* vs = frameSprite("icon_vs_friend.png", center + kyr::Vec2(0, 120)))
        battleMainNode->addChild(vs);
    waitSprite = frameSprite("txt_wait.png", center + kyr::Vec2(140, 270));
    if (!waitSprite)
        waitSprite = kyr::Sprite::create();
    waitSprite->setName("waitSprite");
    battleMainNode->addChild(waitSprite);

    // The profile cards only fill the two images at first. Both stay hidden until a round gives
    // them a real card through setCard.
    friendCardImage = CardImage::create(battleFriendManager->getFriendCardIndex());
    ownCardImage = CardImage::create(gameManager->getProfileCardIndex());
    for (CardImage* image : {friendCardImage, ownCardImage}) {
        const bool own = image == ownCardImage;
        image->setName(own ? "ownCardImage" : "friendCardImage");
        image->setPosition(center + (own ? kyr::Vec2(-150, -40) : kyr::Vec2(150, 290)));
        image->setScale(ROUND_CARD_SCALE);
        image->setOutlineColor(own ? OWN_OUTLINE : FRIEND_OUTLINE);
        image->setVisible(false);
        battleMainNode->addChild(image);
    }
    showCardSelectBtn = kyr::ui::Button::create("Game/bg/bg_black.png");
    if (showCardSelectBtn) {
        // A transparent band 550 card units high through the own card that reopens the card choice. It runs
        // across the screen's width and no further: stretched 2.5 screen widths from 250 units right of the card,
        // it reached a third of a screen past both edges, where no finger can tap.
        const float left =
            battleMainNode->convertToNodeSpace(kyr::Vec2(2.0f * center.x - Game::SCREEN_SIZE.width, 0)).x;
        const float right = battleMainNode->convertToNodeSpace(kyr::Vec2(Game::SCREEN_SIZE.width, 0)).x;
        const float cardX = ownCardImage->getPositionX();
        showCardSelectBtn->setName("showCardSelectBtn");
        // Dividing by the card's scale turns the node's units into the card's. With edges at 0 and
        // 640 and the card at x 170, the band is 640 / 0.66, about 970, wide and sits (320 - 170)
        // / 0.66, about 227, right of the card.
        showCardSelectBtn->setScaleX((right - left) / ROUND_CARD_SCALE);
        showCardSelectBtn->setScaleY(SHOW_PANEL_BTN_HEIGHT);
        showCardSelectBtn->setCascadeOpacityEnabled(true);
        showCardSelectBtn->setOpacity(0);
        showCardSelectBtn->setPosition(kyr::Vec2(((left + right) / 2 - cardX) / ROUND_CARD_SCALE, 0));
        showCardSelectBtn->addClickEventListener([this](kyr::Ref* sender) { showCardSelectBtnCallback(sender); });
        ownCardImage->addChild(showCardSelectBtn, SHOW_PANEL_BTN_Z);
    }

    battleBtn = kyr::ui::Button::create("btn_battle_off.png", "btn_battle_on.png", "", kyr::ui::TextureResType::PLIST);
    if (!battleBtn)
        battleBtn = kyr::ui::Button::create();
    battleBtn->setName("battleBtn");
    battleBtn->setPosition(center + kyr::Vec2(110, -320));
    battleBtn->addClickEventListener([this](kyr::Ref* sender) { battleBtnCallback(sender); });
    setButtonEnabled(battleBtn, false);
    battleMainNode->addChild(battleBtn, BATTLE_BTN_Z);

    friendWinFrame = frameSprite("flame_win_enemy.png", center + kyr::Vec2(WIN_FRAME_X, 400));
    ownWinFrame = frameSprite("flame_win_.png", center + kyr::Vec2(WIN_FRAME_X, -400));
    // The references make the loop work on the two members themselves, so the empty sprite created
    // for a missing picture is stored in the member and not in a copy.
    for (kyr::Sprite*& frame : {std::ref(friendWinFrame), std::ref(ownWinFrame)}) {
        if (!frame)
            frame = kyr::Sprite::create();
        battleMainNode->addChild(frame);
    }

    timerNode = kyr::Node::create();
    timerNode->setName("timerNode");
    battleMainNode->addChild(timerNode);
    if (auto* timerFrame = frameSprite("flame_timer.png", center + kyr::Vec2(-220, -300))) {
        timerFrame->setRotation(5.0f);
        timerNode->addChild(timerFrame);
        // The label exists only together with its frame, which is why update checks it for null.
        timerLabel = kyr::TextLabel::create("30", GAME_FONT_2, TIMER_FONT_SIZE);
        timerLabel->setName("timerLabel");
        timerLabel->setTextColor(kyr::Color4B(54, 228, 60, 255));
        timerLabel->enableOutline(kyr::Color4B(32, 93, 28, 255), 6);
        const kyr::Size size = timerFrame->getContentSize();
        timerLabel->setPosition(size.width / 2 + 40, size.height / 2 - 3);
        timerFrame->addChild(timerLabel);
    }

    cardSelectNode = kyr::Node::create();
    cardSelectNode->setName("cardSelectNode");
    cardSelectNode->setPosition(center + kyr::Vec2(0, -40));
    battleMainNode->addChild(cardSelectNode, PANEL_Z);
    if (auto* panel = kyr::Sprite::createWithSpriteFrameName("bg_select.png"))
        cardSelectNode->addChild(panel);
    if (auto* title = frameSprite("txt_battle_select.png", kyr::Vec2(0, PANEL_TITLE_Y)))
        cardSelectNode->addChild(title);
    for (size_t i = 0; i < selectCardBtns.size(); ++i) {
        // The places lie around the panel's middle: x is -215, 0 and 215 for i = 0, 1 and 2.
        const kyr::Vec2 at((static_cast<float>(i) - 1.0f) * PANEL_CARD_SPACING, PANEL_CARD_Y);
        // Each place shows its card once refreshCardPanel has run.
        selectCardImages[i] = CardImage::create(gameManager->getProfileCardIndex());
        selectCardImages[i]->setCardImageType(GameConstant::CARD_IMAGE_CARD);
        selectCardImages[i]->setDescriptionVisible(false);
        selectCardImages[i]->setScale(PANEL_CARD_SCALE);
        selectCardImages[i]->setPosition(at);
        cardSelectNode->addChild(selectCardImages[i]);
        selectCardBtns[i] =
            kyr::ui::Button::create("icon_select_blank.png", "", "icon_dead.png", kyr::ui::TextureResType::PLIST);
        if (!selectCardBtns[i])
            selectCardBtns[i] = kyr::ui::Button::create();
        selectCardBtns[i]->setName("selectCardBtn");
        selectCardBtns[i]->setPosition(at);
        // The handler remembers the place, not the card, and looks the card up when tapped. The
        // buttons can therefore stay the same from round to round while refreshCardPanel changes
        // what they choose; an empty place holds -1 and ignores the tap.
        selectCardBtns[i]->addClickEventListener([this, i](kyr::Ref* sender) {
            if (panelCards[i] > 0)
                selectCardBtnCallback(sender, panelCards[i]);
        });
        cardSelectNode->addChild(selectCardBtns[i], 1);
    }
    refreshCardPanel();
}

// Fills the places from the front of the list. With two cards left, the third place gets -1 and
// its picture and button are hidden; cards beyond the third are not shown.
void BattleFriendScene::refreshCardPanel() {
    const std::vector<BattleCard*> cards = battleFriendManager->getBattleCardList();
    for (size_t i = 0; i < selectCardBtns.size(); ++i) {
        const bool present = i < cards.size() && cards[i] && cards[i]->getCard();
        panelCards[i] = present ? cards[i]->getCard()->getCardData()->getIndex() : -1;
        if (present)
            selectCardImages[i]->setCard(panelCards[i]);
        selectCardImages[i]->setVisible(present);
        selectCardBtns[i]->setVisible(present);
    }
}

// --- Choosing ---

void BattleFriendScene::blockTouches(float seconds) {
    // The earlier hide is cancelled so that a short block cannot end a newer, longer one. With 0
    // seconds or less no new hide is set, and the block lasts until other code lifts it.
    touchBlocker->stopActionByTag(BLOCK_ACTION_TAG);
    touchBlocker->setVisible(true);
    if (seconds <= 0.0f)
        return;
    auto* hide = kyr::Sequence::create(kyr::DelayTime::create(seconds), kyr::Hide::create());
    hide->setTag(BLOCK_ACTION_TAG);
    touchBlocker->runAction(hide);
}

void BattleFriendScene::showOwnCard(int cardIndex) {
    ownCardImage->setCard(cardIndex);
    // The tag carries the chosen card's index to battleBtnCallback, which reads it back on
    // confirmation. Showing a card by another way would confirm the wrong index.
    ownCardImage->setTag(cardIndex);
    ownCardImage->setVisible(true);
}

void BattleFriendScene::stopCardVoice() {
    // The id is reset after stopping, so a second call does not stop a sound by an outdated id.
    if (cardVoiceId != NO_VOICE)
        AudioManager::getInstance()->stopSfx(cardVoiceId);
    cardVoiceId = NO_VOICE;
}

// Lays a card down without committing to it: nothing is recorded or sent until battleBtnCallback,
// and the player can still take the card back through showCardSelectBtnCallback.
void BattleFriendScene::selectCardBtnCallback(kyr::Ref*, int cardIndex) {
    auto* audio = AudioManager::getInstance();
    audio->playSfx("sounds/NSC-SC-9636.mp3", false);
    if (Card* card = cardManager->getCard(cardIndex)) {
        // As an unsigned number a negative rarity becomes very large, so the single comparison
        // below rejects values on both sides of the sound table.
        const size_t rarity = static_cast<size_t>(card->getCardData()->getCardRarity());
        if (rarity < SOUND_SFX_CARD_RARITY_ARRAY.size())
            audio->playSfx(SOUND_SFX_CARD_RARITY_ARRAY[rarity], false);
    }
    // The previous voice must be stopped before its id is overwritten, otherwise it could no
    // longer be stopped.
    stopCardVoice();
    cardVoiceId = GameManager::playCardVoice(cardIndex, GameConstant::CARD_VOICE_APPEAR);
    showOwnCard(cardIndex);
    setButtonEnabled(battleBtn, true);
    cardSelectNode->setVisible(false);
    blockTouches(SELECT_BLOCK_SECONDS);
    ownCardImage->playPutCardAnimation();
}

void BattleFriendScene::showCardSelectBtnCallback(kyr::Ref*) {
    AudioManager::getInstance()->playSfx(TAP_SOUND, false);
    stopCardVoice();
    // Hiding the card withdraws the choice: autoSelectCard takes a visible own card as one waiting
    // for confirmation and would confirm it when the time runs out.
    ownCardImage->setVisible(false);
    setButtonEnabled(battleBtn, false);
    if (cardSelectNode->isVisible())
        return;
    blockTouches(SELECT_BLOCK_SECONDS);
    slideInCardPanel(0.0f);
}

void BattleFriendScene::autoSelectCard() {
    // A card already laid down is the player's choice and is confirmed as it is; a random one is
    // drawn only when none lies there.
    if (ownCardImage->isVisible()) {
        battleBtnCallback(nullptr);
        return;
    }
    const std::vector<BattleCard*> cards = battleFriendManager->getBattleCardList();
    if (cards.empty())
        return;
    BattleCard* chosen = cards[static_cast<size_t>(GameRandom::shared().nextMod(static_cast<long>(cards.size())))];
    kyr::log("BattleFriendScene: time is up; card %d chosen", chosen->getCard()->getCardData()->getIndex());
    selectCardBtnCallback(nullptr, chosen->getCard()->getCardData()->getIndex());
    // Replaces the 0.3 s block just set by the selection with an open-ended one, so the player
    // cannot change the card before it is confirmed.
    blockTouches(0.0f);
    scheduleOnce(
        [this](float) {
            // The open-ended block is lifted first because battleBtnCallback sets its own only
            // after its check of the button; a rejected confirmation would otherwise leave the
            // screen blocked.
            touchBlocker->setVisible(false);
            battleBtnCallback(nullptr);
        },
        AUTO_CONFIRM_DELAY, AUTO_CONFIRM_KEY);
}

void BattleFriendScene::battleBtnCallback(kyr::Ref*) {
    // The first confirmation disables the button, so a second one, whether from a tap or from the
    // timer, ends here and the choice is not recorded or sent twice.
    if (!battleBtn->isEnabled())
        return;
    AudioManager::getInstance()->playSfx(TAP_SOUND, false);
    stopCardVoice();
    setButtonEnabled(battleBtn, false);
    if (showCardSelectBtn)
        showCardSelectBtn->setEnabled(false);
    stopTimer();
    // The blocker stays until the fight starts.
    blockTouches(0.0f);
    battleFriendManager->setBattleCardIndex(ownCardImage->getTag());
    if (isHost()) {
        // The host sends nothing while the guest's card is unknown (-1), since it cannot decide
        // the round yet. The guest skips this branch and sends its choice at once; the host gets
        // to the send only after decideRound.
        if (battleFriendManager->getFriendBattleCardIndex() == -1)
            return; // the guest's choice is still to come
        decideRound();
    }
    sendDataToFriend();
}
