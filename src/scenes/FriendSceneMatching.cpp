// The friend matching screen: the matching dialog with its tips carousel, the failure dialog and the
// friend's profile shown when the link is made.
#include "src/scenes/FriendScene.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/PageView.h"
#include "src/app/Game.h"
#include "src/app/GameConstant.h"
#include "src/audio/AudioManager.h"
#include "src/battle/BattleFriendManager.h"
#include "src/scenes/BattleFriendScene.h"
#include "src/scenes/FriendLink.h"
#include "src/scenes/MenuScreenParts.h"
#include "src/ui/SmartButton.h"
#include "src/ui/UIFooterMenuNode.h"
#include "src/ui/UIHeaderCoinNode.h"

#include <algorithm>
#include <cstdio>

namespace {
// DIALOG_Z and SUCCESS_Z order children of the scene; the four between them order children of
// matchNode. There the blocker at 3005 covers the carousel and arrows at 3000 while a page turns,
// yet stays under the cancel button at 3010, so a search can be cancelled at any moment.
constexpr int DIALOG_Z = 3000;
constexpr int DIALOG_IMAGE_Z = 2000;
constexpr int CAROUSEL_Z = 3000;
constexpr int BLOCKER_Z = 3005;
constexpr int CANCEL_Z = 3010;
constexpr int SUCCESS_Z = 2000;
constexpr float TIPS_HEIGHT = 250.0f;
constexpr float ARROW_OFFSET = 290.0f;
constexpr float ARROW_BOB = 5.0f;
constexpr float ARROW_BOB_SECONDS = 0.3f;
constexpr float TIPS_Y = -40.0f; // from the centre
constexpr float CANCEL_BELOW = 220.0f;
constexpr float DOTS_BELOW = 120.0f;
constexpr float DOT_SPACING = 100.0f;
constexpr uint8_t DOT_ON = 255;
constexpr uint8_t DOT_OFF = 100;
constexpr float FAIL_BUTTON_X = 160.0f;
constexpr float FAIL_BUTTON_BELOW = 200.0f;
constexpr float NAME_FONT_SIZE = 40.0f;
constexpr float NAME_BELOW_MIDDLE = 5.0f;
// The pictures of the five carousel pages: the first and last repeat the other end, so the tips cycle.
constexpr int TIPS_PICTURES[FriendScene::TIPS_PAGE_COUNT] = {3, 1, 2, 3, 1};
constexpr const char* TIPS_TIMER_KEY = "tipsTimer";
constexpr const char* CANCEL_NORMAL = "btn_cancel_off.png";
constexpr const char* CANCEL_PRESSED = "btn_cansel_on.png";

// Looks the pictures up as sprite frames (PLIST) rather than as files, so the frames must already
// be loaded. May return null, which the callers test before adding the button.
kyr::ui::Button* frameButton(const char* normal, const char* pressed, const char* name, const kyr::Vec2& at) {
    auto* button = kyr::ui::Button::create(normal, pressed, "", kyr::ui::TextureResType::PLIST);
    if (button) {
        button->setName(name);
        button->setPosition(at);
    }
    return button;
}

kyr::Sprite* frameSprite(const char* frame, const kyr::Vec2& at) {
    auto* sprite = kyr::Sprite::createWithSpriteFrameName(frame);
    if (sprite)
        sprite->setPosition(at);
    return sprite;
}
} // namespace

// --- Matching dialog ---

void FriendScene::showMatchNode() {
    // The dialog is built once and then only shown or hidden, so a retry reuses the same nodes.
    // The timer is started here only until the carousel has first come to rest; from then on
    // scrollViewCallback re-arms it at each rest.
    if (!matchNode)
        createMatchNode();
    matchNode->setVisible(true);
    if (!carouselRested)
        restartTipsTimer();
}

void FriendScene::createMatchNode() {
    matchNode = kyr::Node::create();
    matchNode->setName("matchNode");
    addChild(matchNode, DIALOG_Z);

    if (auto* shield = FriendLink::createFullScreenButton(Game::DIMMER_IMAGE, "matchShield"))
        matchNode->addChild(shield);
    // The dialog, the carousel and the cancel button stand about the screen's centre; on a screen too short for
    // that (2:3, a tablet) the cancel button would sit on the footer, so the group rises until it clears it.
    auto* cancel = frameButton(CANCEL_NORMAL, CANCEL_PRESSED, "matchCancelBtn", kyr::Vec2::ZERO);
    kyr::Vec2 center = Game::SCREEN_CENTER;
    // The cancel button is made before everything else because its height decides how far the
    // group rises. With the centre at y 480 and a button 80 high, its bottom would be 480 - 40 -
    // 220 - 40 = 180; a footer top at 200 lifts the group by 20, while one at 150 leaves it in
    // place.
    if (cancel && footerNode) {
        const float cancelBottom =
            center.y + TIPS_Y - CANCEL_BELOW - cancel->getContentSize().height * cancel->getScaleY() / 2;
        const float footerTop = MenuScreenParts::getContentBand(headerNode, footerNode).bottom;
        center.y += std::max(0.0f, footerTop - cancelBottom);
    }
    if (auto* dialog = frameSprite("dialog_matching.png", center + kyr::Vec2(0, 160))) {
        dialog->setName("matchDialog");
        matchNode->addChild(dialog, DIALOG_IMAGE_Z);
    }

    // The carousel, arrows, dots and cancel button are all placed relative to this point, so the
    // lift computed above moves them together.
    const kyr::Vec2 tipsAt = center + kyr::Vec2(0, TIPS_Y);
    tipsPageView = kyr::ui::PageView::create();
    tipsPageView->setName("tipsPageView");
    tipsPageView->setIndicatorEnabled(false);
    tipsPageView->setContentSize(kyr::Size(Game::SCREEN_SIZE.width, TIPS_HEIGHT));
    tipsPageView->setAnchorPoint(kyr::Vec2(0.5f, 0.5f));
    tipsPageView->setPosition(tipsAt);
    for (int picture : TIPS_PICTURES) {
        auto* page = kyr::ui::Layout::create();
        page->setContentSize(kyr::Size(Game::SCREEN_SIZE.width, TIPS_HEIGHT));
        char frame[32];
        // Picture 3 becomes "tips_03.png". A missing picture still leaves an empty page, which
        // keeps the page indexes in step with TIPS_PICTURES.
        std::snprintf(frame, sizeof frame, "tips_%02d.png", picture);
        if (auto* tip = frameSprite(frame, kyr::Vec2(Game::SCREEN_SIZE.width / 2, TIPS_HEIGHT / 2)))
            page->addChild(tip);
        tipsPageView->addPage(page);
    }
    // Page 1 holds the first tip; page 0 is the copy of the last one, there only for scrolling
    // backwards.
    tipsPageView->setCurrentPageIndex(1);
    // The event type is passed on as an int because FriendScene.h only forward-declares PageView
    // and cannot name the enum nested in ScrollView.
    tipsPageView->addEventListener(static_cast<kyr::ui::ScrollView::ScrollViewCallback>(
        [this](kyr::Ref* sender, kyr::ui::ScrollView::EventType type) {
            scrollViewCallback(sender, static_cast<int>(type));
        }));
    matchNode->addChild(tipsPageView, CAROUSEL_Z);

    leftArrow = SmartButton::create("tips_arrow.png", "", "");
    rightArrow = SmartButton::create("tips_arrow.png", "", "");
    for (SmartButton* arrow : {leftArrow, rightArrow}) {
        if (!arrow)
            continue;
        const bool left = arrow == leftArrow;
        arrow->setName(left ? "leftArrow" : "rightArrow");
        arrow->setFlippedX(left);
        arrow->setPosition(tipsAt + kyr::Vec2(left ? -ARROW_OFFSET : ARROW_OFFSET, 0));
        // Each arrow bobs 5 units outwards and back in 0.6 seconds. The two moves cancel out, so
        // the endless repeat does not make the arrow drift.
        const float out = left ? -ARROW_BOB : ARROW_BOB;
        arrow->runAction(kyr::RepeatForever::create(
            kyr::Sequence::create(kyr::MoveBy::create(ARROW_BOB_SECONDS, kyr::Vec2(out, 0)),
                                  kyr::MoveBy::create(ARROW_BOB_SECONDS, kyr::Vec2(-out, 0)))));
        // The side is captured by value, since the loop's variables are gone by the time a tap
        // arrives.
        arrow->addClickEventListener([this, left](kyr::Ref* sender) { arrowBtnCallback(sender, left); });
        matchNode->addChild(arrow, CAROUSEL_Z);
    }
    // The left arrow appears once the carousel has first come to rest.
    if (leftArrow)
        leftArrow->setVisible(false);

    if (cancel) {
        cancel->setPosition(tipsAt - kyr::Vec2(0, CANCEL_BELOW));
        cancel->addClickEventListener([this](kyr::Ref* sender) { matchCancelBtnCallback(sender); });
        matchNode->addChild(cancel, CANCEL_Z);
    }

    // A full-screen button that takes the taps while a page is moving. turnTipsPage and
    // scrollViewCallback show it, and the end of the scroll hides it again.
    touchBlocker = FriendLink::createFullScreenButton("Game/bg/bg_black.png", "touchBlocker");
    if (touchBlocker) {
        touchBlocker->setVisible(false);
        matchNode->addChild(touchBlocker, BLOCKER_Z);
    }

    for (size_t i = 0; i < pageDots.size(); ++i) {
        // The three dots stand at -100, 0 and 100 from the middle. The first starts lit, matching
        // the start on page 1.
        const float x = (static_cast<float>(i) - 1.0f) * DOT_SPACING;
        pageDots[i] = frameSprite("point.png", tipsAt + kyr::Vec2(x, -DOTS_BELOW));
        if (!pageDots[i])
            continue;
        pageDots[i]->setOpacity(i == 0 ? DOT_ON : DOT_OFF);
        matchNode->addChild(pageDots[i], CAROUSEL_Z);
    }
}

void FriendScene::arrowBtnCallback(kyr::Ref* sender, bool toLeft) {
    if (sender)
        AudioManager::getInstance()->playSfx(TAP_SOUND, false);
    turnTipsPage(toLeft ? -1 : 1);
}

// Scrolls one page on or back, for the arrows and for the timer. The arrows stay hidden and the
// blocker up until scrollViewCallback hears that the scroll has ended. At rest the page is 1 to 3,
// so a step of one reaches at most the copies at 0 and 4 and does not leave the carousel.
void FriendScene::turnTipsPage(int delta) {
    if (!tipsPageView)
        return;
    if (touchBlocker)
        touchBlocker->setVisible(true);
    if (leftArrow)
        leftArrow->setVisible(false);
    if (rightArrow)
        rightArrow->setVisible(false);
    tipsPageView->scrollToPage(tipsPageView->getCurrentPageIndex() + delta);
}

void FriendScene::restartTipsTimer() {
    // Dropping a pending timer first makes the five seconds count from the latest rest, so a tip
    // the player has just turned to gets its full time. The timer belongs to matchNode and goes
    // with it.
    matchNode->unschedule(TIPS_TIMER_KEY);
    matchNode->scheduleOnce([this](float) { turnTipsPage(1); }, TIPS_SECONDS, TIPS_TIMER_KEY);
}

// Follows the carousel through a turn: movement locks the controls, and the end of the scroll
// wraps the page, unlocks the controls, updates the dots and starts the next wait.
void FriendScene::scrollViewCallback(kyr::Ref*, int event) {
    using Type = kyr::ui::ScrollView::EventType;
    const auto type = static_cast<Type>(event);
    // This also catches a drag by finger, which does not pass through turnTipsPage.
    if (type == Type::SCROLLING || type == Type::SCROLLING_BEGAN) {
        if (leftArrow)
            leftArrow->setVisible(false);
        if (rightArrow)
            rightArrow->setVisible(false);
        if (touchBlocker)
            touchBlocker->setVisible(true);
        return;
    }
    if (type != Type::AUTOSCROLL_ENDED)
        return;
    int page = tipsPageView->getCurrentPageIndex();
    // A negative index means that the view has no current page; the first tip is taken instead.
    if (page < 0)
        page = 1;
    // Wraps from a copy to its original: page 4 shows picture 1 like page 1, and page 0 shows
    // picture 3 like page 3. As the pictures are equal, the jump is not seen, and the next turn
    // has a neighbour on both sides.
    if (page == TIPS_PAGE_COUNT - 1)
        page = 1;
    else if (page == 0)
        page = TIPS_PAGE_COUNT - 2;
    if (page != tipsPageView->getCurrentPageIndex())
        tipsPageView->setCurrentPageIndex(page);
    carouselRested = true;
    if (leftArrow)
        leftArrow->setVisible(true);
    if (rightArrow)
        rightArrow->setVisible(true);
    if (touchBlocker)
        touchBlocker->setVisible(false);
    // Dot i stands for page i + 1, so page 3 lights the third dot. This relies on the page having
    // been wrapped above, because pages 0 and 4 have no dot.
    for (size_t i = 0; i < pageDots.size(); ++i)
        if (pageDots[i])
            pageDots[i]->setOpacity(static_cast<int>(i) + 1 == page ? DOT_ON : DOT_OFF);
    restartTipsTimer();
}

// --- Failure dialog ---

void FriendScene::showMatchFailNode() {
    // matchNode is hidden, not removed, so that a retry can show it again.
    if (matchNode)
        matchNode->setVisible(false);
    if (!matchFailNode)
        createMatchFailNode();
    matchFailNode->setVisible(true);
}

void FriendScene::createMatchFailNode() {
    const kyr::Vec2 center = Game::SCREEN_CENTER;
    matchFailNode = kyr::Node::create();
    matchFailNode->setName("matchFailNode");
    addChild(matchFailNode, DIALOG_Z);
    if (auto* shield = FriendLink::createFullScreenButton(Game::DIMMER_IMAGE, "matchFailShield"))
        matchFailNode->addChild(shield);
    // The dialog stands 170 above the centre and its buttons 200 below that, so they sit 30 under
    // the centre, 160 to either side.
    const kyr::Vec2 dialogAt = center + kyr::Vec2(0, 170);
    if (auto* dialog = frameSprite("dialog_matching_failed.png", dialogAt))
        matchFailNode->addChild(dialog);
    if (auto* retry = frameButton("btn_matching_retry_off.png", "btn_matching_retry_on.png", "retryBtn",
                                  dialogAt + kyr::Vec2(-FAIL_BUTTON_X, -FAIL_BUTTON_BELOW))) {
        // Retry takes the same path as the play button, and cancel below shares its handler with
        // the matching dialog. A change to either handler therefore has to work from both dialogs.
        retry->addClickEventListener([this](kyr::Ref* sender) { playBtnCallback(sender); });
        matchFailNode->addChild(retry);
    }
    if (auto* cancel = frameButton(CANCEL_NORMAL, CANCEL_PRESSED, "matchFailCancelBtn",
                                   dialogAt + kyr::Vec2(FAIL_BUTTON_X, -FAIL_BUTTON_BELOW))) {
        cancel->addClickEventListener([this](kyr::Ref* sender) { matchCancelBtnCallback(sender); });
        matchFailNode->addChild(cancel);
    }
}

// --- Friend found ---

void FriendScene::showMatchSuccessNode() {
    if (matchNode)
        matchNode->setVisible(false);
    // The play button and footer disappear and the header's buttons are switched off, so that the
    // player does not leave the screen during the second before gotoBattle. All three nodes must
    // exist by now.
    playNode->setVisible(false);
    footerNode->setVisible(false);
    headerNode->setEnabledButtons(false);
    const kyr::Vec2 center = Game::SCREEN_CENTER;
    char sticker[64];
    std::snprintf(sticker, sizeof sticker, "Game/game/card/sticker/s_%03d.png",
                  battleFriendManager->getFriendCardIndex());
    // An index of 0 or less means there is no card to show. Index 7 would load "s_007.png"; a
    // picture that cannot be loaded is skipped too, and the banner appears regardless.
    if (battleFriendManager->getFriendCardIndex() > 0)
        if (auto* card = kyr::Sprite::create(sticker)) {
            card->setName("friendProfileCard");
            card->setPosition(center + kyr::Vec2(0, -100));
            addChild(card, SUCCESS_Z);
        }
    if (auto* banner = frameSprite("dialog_matching_success.png", center + kyr::Vec2(0, 240))) {
        banner->setName("matchSuccessNode");
        addChild(banner, SUCCESS_Z);
        if (auto* name = kyr::TextLabel::create(battleFriendManager->getFriendName(), GAME_FONT_1, NAME_FONT_SIZE)) {
            name->setName("friendNameLabel");
            name->setTextColor(kyr::Color4B::WHITE);
            const kyr::Size size = banner->getContentSize();
            // The label is a child of the banner, so its position counts from the banner's
            // lower-left corner, not from the screen.
            name->setPosition(size.width / 2, size.height / 2 - NAME_BELOW_MIDDLE);
            banner->addChild(name);
        }
    }
    // Scheduled outside the checks above, so the battle follows even when the card or banner could
    // not be made. The key allows the move to be unscheduled by name.
    scheduleOnce([this](float) { gotoBattle(); }, SUCCESS_SECONDS, BATTLE_KEY);
}

void FriendScene::gotoBattle() {
    // The battle screen becomes the link's listener once it runs.
    dropListener();
    // The battle screen receives the same link object, which this scene does not own.
    if (auto* battle = BattleFriendScene::create(bluetoothManager))
        kyr::Director::getInstance()->replaceScene(battle);
}
