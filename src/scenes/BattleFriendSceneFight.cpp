// The friend battle screen: the fight, the round's result, the marks of won rounds and the end of the match.
#include "src/scenes/BattleFriendScene.h"

#include "engine/actions/Animate.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/Button.h"
#include "src/app/Game.h"
#include "src/app/GameConstant.h"
#include "src/audio/AudioManager.h"
#include "src/battle/BattleFriendManager.h"
#include "src/battle/BattleTowerManager.h"
#include "src/data/Card.h"
#include "src/data/CardData.h"
#include "src/data/CardManager.h"
#include "src/data/GameManager.h"
#include "src/data/LocaleManager.h"
#include "src/link/BluetoothManager.h"
#include "src/scenes/FriendLink.h"
#include "src/scenes/FriendScene.h"
#include "src/scenes/RewardRouletteScene.h"
#include "src/ui/CardImage.h"
#include "src/ui/UICustomPage.h"
#include "src/ui/popups/UIPopupRewardPage.h"

#include <algorithm>
#include <cstdio>

namespace {
// While a fight, a result or the end of the match is on screen, each lives in one node added at
// this depth, so its whole display can be timed and removed together.
constexpr int PRESENTATION_Z = 2020;
constexpr int POPUP_Z = 2020;
constexpr float FIGHT_REVEAL_SECONDS = 1.0f;
// The hold equals the bands' entry plus drift (0.3 + 3.4 = 3.7 seconds), so the dimmer and the
// "vs" fade during the 0.3 seconds in which the bands leave. Change these times together with the
// BAND_ ones.
constexpr float FIGHT_DIM_HOLD = 3.7f;
constexpr float FIGHT_DIM_FADE = 0.3f;
constexpr float BAND_IN_SECONDS = 0.3f;
constexpr float BAND_DRIFT_SECONDS = 3.4f;
constexpr float BAND_DRIFT = 10.0f;
constexpr float OFF_SCREEN = 1.5f;
constexpr float RATE_X = 150.0f;
constexpr float RISK_ABOVE = 120.0f;
constexpr float RATE_FONT_SIZE = 25.0f;
constexpr float CARD_HOP = 130.0f;
constexpr float HOP_SECONDS = 0.3f;
constexpr float RESULT_TEXT_ABOVE = 310.0f;
constexpr float COMMENT_FRAME_FADE_AFTER = 1.2f;
constexpr float COMMENT_FONT_SIZE = 33.0f;
constexpr float COMMENT_LINE_SPACING = 20.0f;
constexpr float FRIEND_CARD_IN_FRAME_SCALE = 0.33f;
constexpr float PULSE_HALF_SECONDS = 0.3f;
constexpr float DROP_SECONDS = 0.8f;
// Seven frames at this rate take half a second; with the one second hold, the next round begins
// 1.5 seconds after the mark starts to play.
constexpr float MARK_FRAME_SECONDS = 1.0f / 14.0f;
constexpr float MARK_HOLD_SECONDS = 1.0f;
constexpr int MARK_FRAMES = 7;
constexpr float END_BUTTON_AFTER = 1.5f;
constexpr float LOSE_CHECK_BELOW = 200.0f;
constexpr float LOSE_CHECK_AFTER = 0.3f;
constexpr float POPUP_SECONDS = 0.3f;
constexpr const char* WIN_SOUND = "sounds/NSE-S211-82.mp3";
constexpr const char* LOSE_SOUND = "sounds/NSE-S371-086.mp3";
constexpr const char* FIGHT_KEY = "fight";
constexpr const char* CONTINUE_BTN_NAME = "resultContinueBtn";

// Returns null when the sprite cannot be created, so callers test the result and leave that piece
// of the display out.
kyr::Sprite* frameSprite(const std::string& frame, const kyr::Vec2& at) {
    auto* sprite = kyr::Sprite::createWithSpriteFrameName(frame);
    if (sprite)
        sprite->setPosition(at);
    return sprite;
}

// Fills one or two numbers into a format. A format with a single number ignores the surplus `b`,
// which is why "risk_%d.png" and "get_%dwin_%02d.png" can share this helper: the latter with 2 and
// 7 gives "get_2win_07.png". Text beyond 63 characters is cut.
std::string numbered(const char* format, int a, int b = 0) {
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// The pulse of a win text: between 0.9 and 1.1 for ever.
kyr::Action* pulse() {
    // Both steps scale to absolute values, so the size cannot creep however often the pair
    // repeats; one full pulse lasts 0.6 seconds.
    return kyr::RepeatForever::create(kyr::Sequence::create(kyr::ScaleTo::create(PULSE_HALF_SECONDS, 1.1f),
                                                            kyr::ScaleTo::create(PULSE_HALF_SECONDS, 0.9f)));
}

// A lose text dropping into place from half a screen higher with a bounce.
void dropIn(kyr::Node* node) {
    // The current position is taken as the resting place, so the node must be placed before this
    // is called.
    const kyr::Vec2 rest = node->getPosition();
    node->setPosition(rest + kyr::Vec2(0, Game::SCREEN_CENTER.y));
    node->runAction(kyr::EaseBounceOut::create(kyr::MoveTo::create(DROP_SECONDS, rest)));
}

// A button over the whole screen that appears after `after` seconds and then calls `onTap`.
kyr::ui::Button* addLateFullScreenButton(kyr::Node* parent, const char* name, float after,
                                         const std::function<void(kyr::Ref*)>& onTap) {
    auto* button = FriendLink::createFullScreenButton("Game/bg/bg_black.png", name);
    if (!button)
        return nullptr;
    // The screen's centre is converted into the parent's own coordinates, so the button covers the
    // screen wherever the parent stands.
    button->setPosition(parent->convertToNodeSpace(Game::SCREEN_CENTER));
    // Hidden until the delay has passed, so a tap meant for the previous display does not skip
    // this one at once.
    button->setVisible(false);
    button->addClickEventListener(onTap);
    button->runAction(kyr::Sequence::create(kyr::DelayTime::create(after), kyr::Show::create()));
    parent->addChild(button, 3000);
    return button;
}

// An unknown card yields an empty name, so the bands and the share text can still be built.
std::string cardName(CardManager* cards, int cardIndex) {
    Card* card = cards->getCard(cardIndex);
    return card ? card->getCardData()->getName() : std::string();
}
} // namespace

// --- Fight ---

void BattleFriendScene::showBattleFightStartAnimation() {
    // A visible wait sprite means the friend's card has not been shown yet: it takes the sprite's
    // place now. Otherwise this step is skipped and the card is not put down twice.
    if (waitSprite->isVisible()) {
        waitSprite->setVisible(false);
        friendCardImage->setCard(battleFriendManager->getFriendBattleCardIndex());
        friendCardImage->setVisible(true);
        friendCardImage->playPutCardAnimation();
    }
    // Both indices are copied into the delayed call, so the fight shows the cards that stood when
    // the reveal began.
    const int own = battleFriendManager->getSelectedBattleCardIndex();
    const int friendCard = battleFriendManager->getFriendBattleCardIndex();
    scheduleOnce(
        [this, own, friendCard](float) {
            // The blocker may go at this moment because the fight node, built by the very next
            // call, brings its own full-screen button.
            touchBlocker->setVisible(false);
            showBattleFightAnimation(own, friendCard);
        },
        FIGHT_REVEAL_SECONDS, FIGHT_KEY);
}

// Builds the whole fight under one node: shield, dimmer, the two bands with their win rates, and a
// closing sequence that passes on to the result. The outcome is not decided here; the manager
// already holds it from battle().
void BattleFriendScene::showBattleFightAnimation(int ownCard, int friendCard) {
    const kyr::Vec2 center = Game::SCREEN_CENTER;
    const float width = Game::SCREEN_SIZE.width;
    auto* node = kyr::Node::create();
    node->setName("battleFightNode");
    addChild(node, PRESENTATION_Z);
    if (auto* shield = FriendLink::createFullScreenButton("Game/bg/bg_black.png", "fightShield"))
        node->addChild(shield);
    // Shared by the dimmer and the "vs" so that both disappear at the same moment.
    auto fadeLater = [](kyr::Node* n) {
        n->runAction(
            kyr::Sequence::create(kyr::DelayTime::create(FIGHT_DIM_HOLD), kyr::FadeOut::create(FIGHT_DIM_FADE)));
    };
    if (auto* dim = kyr::Sprite::create(Game::DIMMER_IMAGE)) {
        dim->setPosition(center);
        node->addChild(dim);
        fadeLater(dim);
    }
    // The friend's name and card come first, the player's second. The returned band is the
    // player's, and the loop below tells the two apart by comparing with it.
    kyr::Node* ownBand =
        addBands(node, cardName(cardManager, friendCard), friendCard, cardName(cardManager, ownCard), ownCard, false);
    if (kyr::Node* vs = node->getChildByName(BANDS_VS_NAME))
        fadeLater(vs);

    Card* own = cardManager->getCard(ownCard);
    // The rate belongs to the player's card against this particular friend card; without card data
    // it falls back to an even 50.
    const int rate = own ? own->getCardData()->getBattleRateWin(friendCard) : 50;
    // The new sprites are added to the bands, not to the node, so the list of children being
    // walked does not change during the loop.
    for (kyr::Node* band : node->getChildren()) {
        const bool isOwn = band == ownBand;
        // The node also holds the shield, the dimmer and the "vs", which must get neither a rate
        // nor the band movement.
        if (band->getName() != "ownBand" && band->getName() != "friendBand")
            continue;
        const kyr::Size size = band->getContentSize();
        const kyr::Vec2 middle(size.width / 2, size.height / 2);
        // The rate sits to the right of the middle on the player's band and to the left on the
        // friend's. The friend's figure is the complement: a rate of 70 shows the image for 70 on
        // one band and for 30 on the other.
        const kyr::Vec2 rateAt = middle + kyr::Vec2(isOwn ? RATE_X : -RATE_X, 0);
        if (auto* rateText =
                frameSprite(BattleTowerManager::getBattleWinTxtImagePath(isOwn ? rate : 100 - rate), rateAt))
            band->addChild(rateText);
        // The risk pill with the exact percentage goes on the player's band alone, 120 above the
        // rate image; its picture is chosen by the level derived from the same rate.
        if (isOwn)
            if (auto* risk = frameSprite(numbered("risk_%d.png", BattleTowerManager::getBattleWinLevel(rate)),
                                         rateAt + kyr::Vec2(0, RISK_ABOVE))) {
                band->addChild(risk);
                if (auto* label = kyr::TextLabel::create(numbered("%d%%", rate), GAME_FONT_1, RATE_FONT_SIZE)) {
                    label->setTextColor(kyr::Color4B::WHITE);
                    const kyr::Size riskSize = risk->getContentSize();
                    // Centred on its pill, as the tower battle's rate is (set off to the right it ran past the
                    // pill's end).
                    label->setPosition(riskSize.width / 2, riskSize.height / 2);
                    risk->addChild(label);
                }
            }
        // In, a slow drift, and out: the friend's band from and to the right, the player's to the left.
        const float side = isOwn ? -1.0f : 1.0f;
        // All three moves of a band have the same sign, so it crosses in one direction: the
        // friend's band leftwards, the player's rightwards. Entry plus drift add up to 1.5 screen
        // widths, as does the exit. With a width of 640 that is 950, then 10, then 960. Changing
        // BAND_DRIFT leaves the sum alone.
        band->runAction(
            kyr::Sequence::create(kyr::EaseExponentialIn::create(kyr::MoveBy::create(
                                      BAND_IN_SECONDS, kyr::Vec2(-side * (OFF_SCREEN * width - BAND_DRIFT), 0))),
                                  kyr::MoveBy::create(BAND_DRIFT_SECONDS, kyr::Vec2(-side * BAND_DRIFT, 0)),
                                  kyr::EaseExponentialOut::create(
                                      kyr::MoveBy::create(BAND_IN_SECONDS, kyr::Vec2(-side * OFF_SCREEN * width, 0)))));
    }
    // The callback runs before the node removes itself, so the result is already up when the
    // fight's node goes and the scene behind does not show in between.
    node->runAction(kyr::Sequence::create(kyr::DelayTime::create(FIGHT_SECONDS),
                                          kyr::CallFunc::create([this] { battleFightAnimationDone(); }),
                                          kyr::RemoveSelf::create()));
}

// Reads the outcome the manager recorded before the animation, shows it, and clears the chosen
// cards for the next round.
void BattleFriendScene::battleFightAnimationDone() {
    const int own = battleFriendManager->getSelectedBattleCardIndex();
    const int friendCard = battleFriendManager->getFriendBattleCardIndex();
    // Both values are kept in the scene because the selection is reset below. receiveResult()
    // later relies on lastRoundWon to tell whether a result may arrive before the next round has
    // started.
    lastRoundWon = battleFriendManager->isWinRound();
    lastWinnerCardIndex = lastRoundWon ? own : friendCard;
    // The manager's counter already stands at the next round once battle() has run, hence the
    // minus one: with the counter at 3, the round shown is 2.
    kyr::log("BattleFriendScene: round %d result: own card %d, friend card %d, %s (%d-%d)",
             battleFriendManager->getCurrRound() - 1, own, friendCard, lastRoundWon ? "won" : "lost",
             battleFriendManager->getWinOwnCount(), battleFriendManager->getWinFriendCount());
    Card* card = cardManager->getCard(own);
    // The comment comes from the player's own card in both cases, picked by the friend's card it
    // met; with no card found it stays empty.
    const std::string comment = !card          ? std::string()
                                : lastRoundWon ? card->getCardData()->getBattleWinTxt(friendCard)
                                               : card->getCardData()->getBattleLoseTxt(friendCard);
    if (lastRoundWon)
        showBattleWinAnimation(own, friendCard, comment);
    else
        showBattleLoseAnimation(own, friendCard, comment);
    // Must come after the cards and the outcome have been read. The result display works with its
    // own copies of the indices and is not affected.
    battleFriendManager->resetSelectedCardData();
}

// --- Round result ---

void BattleFriendScene::showBattleWinAnimation(int ownCard, int friendCard, const std::string& comment) {
    showRoundResult(true, ownCard, friendCard, comment);
}

void BattleFriendScene::showBattleLoseAnimation(int ownCard, int friendCard, const std::string& comment) {
    showRoundResult(false, ownCard, friendCard, comment);
}

// Shared by both outcomes. The display is left by a tap on the late button or by the timer at the
// end, and both go through the same callback to addMark().
void BattleFriendScene::showRoundResult(bool won, int ownCard, int friendCard, const std::string& comment) {
    const kyr::Vec2 center = Game::SCREEN_CENTER;
    AudioManager::getInstance()->playSfx(won ? WIN_SOUND : LOSE_SOUND, false);
    // The previous voice is stopped first, because its id is overwritten by the new one and could
    // not be used to stop it afterwards.
    stopCardVoice();
    cardVoiceId =
        GameManager::playCardVoice(ownCard, won ? GameConstant::CARD_VOICE_WIN : GameConstant::CARD_VOICE_LOSE);

    // This member doubles as the sign that a result is showing: the continue callbacks do nothing
    // once addMark() has set it to null.
    resultNode = kyr::Node::create();
    resultNode->setName("resultNode");
    addChild(resultNode, PRESENTATION_Z);
    if (auto* background = kyr::Sprite::create(won ? "Game/game/bg_win.png" : "Game/game/bg_lose.png")) {
        background->setPosition(center);
        resultNode->addChild(background);
    }
    // The text and the comment frame are placed relative to this point. For a win the text is 350
    // above the screen's centre and the frame 280 below it; for a loss it is 400 and 260.
    const kyr::Vec2 cardAt = center + kyr::Vec2(0, won ? 40.0f : 90.0f);
    if (auto* image = CardImage::create(ownCard)) {
        image->setName("resultCard");
        image->setDescriptionVisible(false);
        image->setPosition(cardAt);
        if (won) {
            // Runs alongside the hop with the same 0.3 second halves, so the card is drawn tall
            // while it rises and flat while it falls.
            image->runAction(kyr::RepeatForever::create(kyr::Sequence::create(
                kyr::ScaleTo::create(HOP_SECONDS, 1.0f, 1.05f), kyr::ScaleTo::create(HOP_SECONDS, 1.0f, 0.95f))));
            // The two moves cancel out, so the card returns to its place after each hop and does
            // not wander.
            image->runAction(kyr::RepeatForever::create(
                kyr::Sequence::create(kyr::MoveBy::create(HOP_SECONDS, kyr::Vec2(0, CARD_HOP)),
                                      kyr::MoveBy::create(HOP_SECONDS, kyr::Vec2(0, -CARD_HOP)))));
        } else {
            image->setIsActivated(false);
        }
        resultNode->addChild(image);
    }
    if (auto* text = frameSprite(won ? "txt_win.png" : "txt_lose.png", cardAt + kyr::Vec2(0, RESULT_TEXT_ABOVE))) {
        // Depth 1 puts the text, like the comment frame, in front of the background and the card,
        // which are at the default depth.
        resultNode->addChild(text, 1);
        if (won)
            text->runAction(pulse());
        else
            dropIn(text);
    }
    if (auto* frame = frameSprite("flame_text_battle.png", cardAt - kyr::Vec2(0, won ? 320.0f : 350.0f))) {
        frame->setName("commentFrame");
        // Lets the friend's card, the comment and the share button inside the frame fade in with
        // it. Without this they would be visible from the start, while the frame itself is still
        // transparent.
        frame->setCascadeOpacityEnabled(true);
        frame->setOpacity(0);
        frame->runAction(
            kyr::Sequence::create(kyr::DelayTime::create(COMMENT_FRAME_FADE_AFTER), kyr::FadeIn::create(0.3f)));
        resultNode->addChild(frame, 1);
        const kyr::Size size = frame->getContentSize();
        const kyr::Vec2 middle(size.width / 2, size.height / 2);
        if (auto* friendImage = CardImage::create(friendCard)) {
            friendImage->setIsActivated(false);
            friendImage->setDescriptionVisible(false);
            friendImage->setScale(FRIEND_CARD_IN_FRAME_SCALE);
            friendImage->setPosition(middle + kyr::Vec2(-120, 120));
            frame->addChild(friendImage);
        }
        if (auto* label = kyr::TextLabel::create(comment, GAME_FONT_1, COMMENT_FONT_SIZE, kyr::Size(500, 180),
                                                 kyr::Label::HAlignment::CENTER, kyr::TextLabel::VAlignment::CENTER)) {
            label->setName("commentLabel");
            label->setTextColor(kyr::Color4B::BLACK);
            label->setLineSpacing(COMMENT_LINE_SPACING);
            // The box is fixed at 500 by 180, so a long comment gets smaller letters rather than
            // running out of the frame.
            label->setOverflow(kyr::TextLabel::Overflow::SHRINK);
            label->setPosition(middle + kyr::Vec2(0, -20));
            frame->addChild(label);
        }
        auto* share =
            kyr::ui::Button::create("btn_share_off.png", "btn_share_on.png", "", kyr::ui::TextureResType::PLIST);
        if (share) {
            share->setName("shareBtn");
            // At the frame's upper right, kept whole inside the frame (and so on the screen).
            const float shareX = std::min(250.0f, size.width / 2 - share->getContentSize().width / 2);
            // With a frame 600 wide and a button 120 wide, the limit is 300 - 60 = 240 instead of
            // 250, and the button's right edge meets the frame's.
            share->setPosition(middle + kyr::Vec2(shareX, 110));
            auto* locale = LocaleManager::getInstance();
            const std::string format =
                locale->getString("TEXT_GAME_SHARE_BATTLE_RESULT", "TEXT_GAME_SHARE_BATTLE_RESULT");
            const std::string appName = locale->getString("TEXT_APP_NAME", "TEXT_APP_NAME");
            char text[512];
            // The localised text receives the player's card, the friend's card and the app's name
            // in this order, so a translation must keep three string places in the same order. A
            // longer result is cut to fit the buffer.
            std::snprintf(text, sizeof text, format.c_str(), cardName(cardManager, ownCard).c_str(),
                          cardName(cardManager, friendCard).c_str(), appName.c_str());
            // A string is made of the buffer because the click listener keeps its own copy and
            // runs long after this method has returned.
            const std::string shareText = text;
            share->addClickEventListener([this, shareText](kyr::Ref* sender) { shareBtnCallback(sender, shareText); });
            // Above the continue button, which covers the whole screen.
            frame->addChild(share, 4000);
        }
    }
    // The timer passes a null sender, which is fine since neither callback uses it.
    auto next = [this, won](kyr::Ref* sender) {
        if (won)
            battleWinBtnCallback(sender);
        else
            battleLoseBtnCallback(sender);
    };
    addLateFullScreenButton(resultNode, CONTINUE_BTN_NAME, RESULT_TAP_AFTER, next);
    // Untouched, the display continues by itself; the action dies with the node when a tap came first.
    resultNode->runAction(kyr::Sequence::create(kyr::DelayTime::create(RESULT_SECONDS),
                                                kyr::CallFunc::create([next] { next(nullptr); })));
}

// The result's timer is not stopped here, so the display may move on while the player is sharing.
void BattleFriendScene::shareBtnCallback(kyr::Ref*, const std::string& text) {
    AudioManager::getInstance()->playSfx(TAP_SOUND, false);
    Game::getInstance()->shareScreenshot(text, SHARE_TARGET_ALL);
}

// --- Marks ---

void BattleFriendScene::battleWinBtnCallback(kyr::Ref*) {
    // The tap and the timer can both get here; whichever comes second finds no result node and
    // must not add a second mark.
    if (!resultNode)
        return;
    AudioManager::getInstance()->playSfx(TAP_SOUND, false);
    // The count already includes the round just shown, so it is the number of the new mark: a
    // second win gives 2.
    addMark(true, battleFriendManager->getWinOwnCount());
}

void BattleFriendScene::battleLoseBtnCallback(kyr::Ref*) {
    if (!resultNode)
        return;
    AudioManager::getInstance()->playSfx(TAP_SOUND, false);
    // A lost round is a win for the friend, so the friend's count numbers the mark, which goes on
    // the friend's frame.
    addMark(false, battleFriendManager->getWinFriendCount());
}

// Closes the result display, puts the mark for win number `n` on the winner's frame and, when its
// animation is over, moves the match on.
void BattleFriendScene::addMark(bool won, int n) {
    // Removed on the next action step, never in the middle of its own action or touch.
    kyr::Node* shown = resultNode;
    // Cleared before anything else happens, so that a late tap or timer returns at the guard in
    // the callbacks.
    resultNode = nullptr;
    // This also ends the pending automatic continue; RemoveSelf has to be started afterwards or it
    // would be stopped as well.
    shown->stopAllActions();
    shown->setVisible(false);
    shown->runAction(kyr::RemoveSelf::create());
    blockTouches(0.0f);
    // `n` indexes the three places and is part of the frame names, so anything outside 1 to 3 is
    // treated as 1.
    if (n < 1 || n > 3)
        n = 1;
    // Offsets from the middle of the frame for the first, second and third mark, from left to
    // right.
    static const kyr::Vec2 WIN_PLACES[3] = {{-69, -10}, {-14, -5}, {52, 10}};
    static const kyr::Vec2 LOSE_PLACES[3] = {{-69, -10}, {-14, -5}, {53, 10}};
    kyr::Sprite* frame = won ? ownWinFrame : friendWinFrame;
    const char* format = won ? "get_%dwin_%02d.png" : "get_%dlose_%02d.png";
    // The mark starts on its last frame, the finished picture. If that is missing, an empty sprite
    // stands in, because the action that starts the next round runs on this node and the match
    // would otherwise stop here.
    auto* mark = frameSprite(numbered(format, n, MARK_FRAMES), kyr::Vec2());
    if (!mark)
        mark = kyr::Sprite::create();
    const kyr::Size size = frame->getContentSize();
    mark->setPosition(kyr::Vec2(size.width / 2, size.height / 2) + (won ? WIN_PLACES : LOSE_PLACES)[n - 1]);
    frame->addChild(mark);
    auto* animation = kyr::Animation::create();
    // The frame names count from 01 to 07, hence the loop starts at 1.
    for (int i = 1; i <= MARK_FRAMES; ++i)
        animation->addSpriteFrameWithName(numbered(format, n, i));
    animation->setDelayPerUnit(MARK_FRAME_SECONDS);
    // This callback is what carries the match forward, so the sequence must be able to finish:
    // removing the mark or stopping its actions early would leave the game waiting.
    mark->runAction(kyr::Sequence::create(kyr::Animate::create(animation), kyr::DelayTime::create(MARK_HOLD_SECONDS),
                                          kyr::CallFunc::create([this] { goToNextRound(); })));
}

// --- Next round and the end ---

void BattleFriendScene::goToNextRound() {
    resetTimer();
    // With the match undecided, the next round starts directly, without an end display.
    if (!battleFriendManager->isEndGame()) {
        battleStartAnimationDone();
        return;
    }
    // Set before the listener is dropped: from here on the link callbacks for data, failure and
    // disconnection return early, so a friend who leaves now does not turn a finished match into a
    // lost link.
    matchOver = true;
    dropListener();
    // Outcome, counts and the friend's name and card are all read from the manager before reset()
    // below.
    const bool won = battleFriendManager->isWinGame();
    kyr::log("BattleFriendScene: the match ends %d-%d: %s", battleFriendManager->getWinOwnCount(),
             battleFriendManager->getWinFriendCount(), won ? "won" : "lost");
    showEndGameAnimation(gameManager->getProfileName(), gameManager->getProfileCardIndex(),
                         battleFriendManager->getFriendName(), battleFriendManager->getFriendCardIndex(), won);
    battleFriendManager->reset();
}

// Runs entirely within the caller's reset(), which comes after it; the listeners set up here
// therefore keep just `won` and none of the names or manager data.
void BattleFriendScene::showEndGameAnimation(const std::string& ownName, int ownProfileCard,
                                             const std::string& friendName, int friendProfileCard, bool won) {
    const kyr::Vec2 center = Game::SCREEN_CENTER;
    AudioManager::getInstance()->playSfx(won ? WIN_SOUND : LOSE_SOUND, false);
    auto* node = kyr::Node::create();
    node->setName("endGameNode");
    addChild(node, PRESENTATION_Z);
    if (auto* dim = kyr::Sprite::create(Game::DIMMER_IMAGE)) {
        dim->setPosition(center);
        node->addChild(dim);
    }
    kyr::Node* ownBand = addBands(node, friendName, friendProfileCard, ownName, ownProfileCard, true);
    for (kyr::Node* band : node->getChildren()) {
        // Children that are not bands have no such card; the cast then gives null and they are
        // skipped.
        auto* card = dynamic_cast<CardImage*>(band->getChildByName(band == ownBand ? "ownBandCard" : "friendBandCard"));
        if (!card)
            continue;
        if (band != ownBand)
            card->setPosition(card->getPosition() + kyr::Vec2(0, 10));
        // The winner's card shows in colour, the loser's greyed.
        card->setIsActivated((band == ownBand) == won);
    }
    if (ownBand) {
        const kyr::Size size = ownBand->getContentSize();
        // The text goes on the player's band whatever the outcome, so it reads from the player's
        // side.
        if (auto* text =
                frameSprite(won ? "txt_win.png" : "txt_lose.png", kyr::Vec2(size.width / 2, size.height / 2 + 30))) {
            ownBand->addChild(text, 10);
            if (won)
                text->runAction(pulse());
            else
                dropIn(text);
        }
    }
    // The blocker is lifted after the same 1.5 seconds that bring up the done button, so taps
    // start to count when there is something to tap.
    node->runAction(kyr::Sequence::create(kyr::DelayTime::create(END_BUTTON_AFTER),
                                          kyr::CallFunc::create([this] { touchBlocker->setVisible(false); })));
    addLateFullScreenButton(node, "endGameDoneBtn", END_BUTTON_AFTER,
                            [this, won](kyr::Ref* sender) { endGameDoneBtnCallback(sender, won); });
}

void BattleFriendScene::endGameDoneBtnCallback(kyr::Ref* sender, bool won) {
    if (auto* button = dynamic_cast<kyr::ui::Button*>(sender))
        button->setEnabled(false); // one tap only
    AudioManager::getInstance()->playSfx(TAP_SOUND, false);
    // The match is over and the listener is gone by now, so this deliberate disconnect does not
    // bring up the lost link message.
    bluetoothManager->disconnect();
    // The winner goes on to the roulette and gets no coins here; the loser stays in this scene for
    // the popup.
    if (won) {
        if (auto* roulette = RewardRouletteScene::create())
            kyr::Director::getInstance()->replaceScene(roulette);
        return;
    }
    // The coins are credited before the popup opens. The popup merely displays the amount, so
    // leaving without pressing its button costs the player nothing.
    gameManager->addCoin(LOSER_COINS);
    showLosePopup();
}

void BattleFriendScene::showLosePopup() {
    auto* page = UICustomPage::create();
    if (!page)
        return;
    page->setName("losePopup");
    kyr::Node* base = page->getBaseNode();
    if (auto* dialog = kyr::Sprite::createWithSpriteFrameName("dialog_lose.png"))
        base->addChild(dialog);
    if (kyr::Node* coins = UIPopupRewardPage::createRewardGroup(UIPopupRewardPage::COIN_ICON, LOSER_COINS, true))
        base->addChild(coins, 1);
    auto* check = kyr::ui::Button::create("btn_check_off.png", "btn_check_on.png", "", kyr::ui::TextureResType::PLIST);
    if (check) {
        check->setName("rewardReceiveBtn");
        check->setPosition(0.0f, -LOSE_CHECK_BELOW);
        // The button appears after 0.3 seconds, the same time the popup takes to grow to its size.
        check->setVisible(false);
        check->runAction(kyr::Sequence::create(kyr::DelayTime::create(LOSE_CHECK_AFTER), kyr::Show::create()));
        check->addClickEventListener([this](kyr::Ref* sender) { rewardReceiveBtnCallback(sender); });
        base->addChild(check, 2);
    }
    page->setPosition(Game::SCREEN_CENTER);
    addChild(page, POPUP_Z);
    page->showByScale(false, POPUP_SECONDS);
}

// Adds no coins, since they were credited earlier; it just leaves for the friend screen. Disabling
// the button keeps a second tap from replacing the scene twice.
void BattleFriendScene::rewardReceiveBtnCallback(kyr::Ref* sender) {
    if (auto* button = dynamic_cast<kyr::ui::Button*>(sender))
        button->setEnabled(false);
    AudioManager::getInstance()->playSfx(TAP_SOUND, false);
    if (auto* scene = FriendScene::create())
        kyr::Director::getInstance()->replaceScene(scene);
}
