// The home screen over the real asset pack: its tutorial steps with their timings and guards, the one-time
// pages (news, review), the popups it keeps, the back key, and what stops when the screen starts to leave.
#include "src/scenes/TitleScene.h"

#include "engine/base/WallClock.h"
#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"
#include "engine/scene/TextLabel.h"
#include "engine/scene/TransitionFade.h"
#include "engine/ui/Button.h"
#include "src/app/TextUtils.h"
#include "src/data/AchievementManager.h"
#include "src/data/Card.h"
#include "src/data/CardManager.h"
#include "src/data/GameManager.h"
#include "src/data/OneTimeFlags.h"
#include "src/ui/HoleButton.h"
#include "src/ui/TapImage.h"
#include "src/ui/UIFooterMenuNode.h"
#include "src/ui/UIHeaderCoinNode.h"
#include "src/ui/UITutorialDialogNode.h"
#include "src/ui/popups/UIDrawCardNode.h"
#include "src/ui/popups/UIPopupAchievementPage.h"
#include "src/ui/popups/UIPopupHelpPage.h"
#include "src/ui/popups/UIPopupLoginBonusPage.h"
#include "src/ui/popups/UIPopupRankingPage.h"
#include "src/ui/popups/UIPopupReviewPage.h"
#include "src/ui/popups/UIPopupRewardPage.h"
#include "src/ui/popups/UIPopupSPCardPage.h"
#include "tests/game/scenes/MenuSceneWorld.h"
#include "tests/game/ui/UiTestWorld.h"

using namespace GameConstant;

namespace {

// Runs the home screen against a stored player state and checks which overlay or popup appears,
// when, and what it leaves in the game manager. A test sets the tutorial step, login record and
// one-time flags first, then opens a new screen, which reads them, and steps frames to pass fades
// and guard times. Popups wait for one another: the login bonus comes before the special card, and
// the special card before the news, while an unfinished tutorial holds back the bonus and the
// news. The helpers work on the screen opened last, and restarting the store checks what survives
// between sessions.
class HomeScreen : public UiTestWorld {
protected:
    static GameManager* manager() { return Game::getInstance()->getGameManager(); }
    // A player past the tutorial who has nothing left to be handed (the login bonus of today given, card 154
    // owned, the news and the review prompt seen).
    static void settledPlayer() {
        manager()->setTutorialIndex(TUTORIAL_FINISHED);
        // The last argument is the date of the last login. Being today's, it leaves no bonus due;
        // the first two are the login count and the total count.
        manager()->setLoginRecord(1, 1, TextUtils::getDateTxt(0));
        manager()->getCardManager()->getCard(OneTimeFlags::SPECIAL_CARD_INDEX)->setHasOwned(true);
        OneTimeFlags::setNewsPending(false);
        OneTimeFlags::setReviewShown(true);
    }
    // A new home screen as the running scene (entered, no transition).
    TitleScene* open() {
        title = TitleScene::create();
        // A fatal assertion can only stand in a function returning void, so this one reports the
        // failure and goes on.
        EXPECT_NE(title, nullptr);
        kyr::Director::getInstance()->replaceScene(title);
        frames(1);
        return title;
    }
    // Turns seconds into frames at 60 a second, rounded to the nearest: 0.5 s is 30 frames and 3.5
    // s is 210. Without the added half, a product just below a whole number would lose a frame.
    static void advance(float seconds) { frames(static_cast<int>(seconds * 60.0f + 0.5f)); }
    // Whether a tap on the point reaches nothing but the tutorial's overlays (nothing else reacts).
    static bool takesTouches(const kyr::ui::Button* button) {
        // Looks at the button alone: null, hidden or disabled gives false. An overlay lying above
        // it is not noticed, so tests of covered buttons tap them instead.
        return button && button->isVisible() && button->isTouchEnabled();
    }

    static Card* specialCard() { return manager()->getCardManager()->getCard(OneTimeFlags::SPECIAL_CARD_INDEX); }
    // Leaves the card pack panel the way a player does: skip to the result page, then its OK.
    void closeDrawCardPanel() {
        UIDrawCardNode* panel = title->getDrawCardNode();
        // A failed assertion leaves only this helper, and the calling test goes on after it.
        ASSERT_NE(panel, nullptr);
        panel->skipBtnCallback(nullptr);
        panel->backBtnCallback(nullptr);
        EXPECT_EQ(title->getDrawCardNode(), nullptr);
        // The panel's pointer is cleared within the callback, but popups that waited for the panel
        // are opened by the screen's own update, which needs a frame.
        frames(1);
    }

    // Points to the screen of the latest open() and holds no reference. A test that looks at a
    // screen after it was replaced must retain it first.
    TitleScene* title = nullptr;
};

// The virtual clock for a test, back to the system's clock afterwards.
class ClockAt {
public:
    // Must be made before anything that reads today's date, such as settledPlayer() or the opening
    // of the screen. The time is written with dashes, while login records use slashes.
    explicit ClockAt(const char* when) { EXPECT_TRUE(kyr::WallClock::startAt(when)); }
    ~ClockAt() { kyr::WallClock::useSystemClock(); }
    // A copy would put the system's clock back when it is destroyed, while the first object's test
    // is still running.
    ClockAt(const ClockAt&) = delete;
    ClockAt& operator=(const ClockAt&) = delete;
};

} // namespace

// A stage of zero or less gives dashes. Otherwise the number replaces the first "%d" as plain
// text: "%d-%d" with 5 becomes "5-%d", and a text without "%d" comes back unchanged.
TEST(HomeScreenText, BestStageIsTheFormattedStageOrDashes) {
    struct Case {
        const char* format;
        int stage;
        const char* shown;
    };
    const Case cases[] = {
        {"%d階", 12, "12階"},
        {"%d階", 0, "---"},
        {"%d階", -3, "---"},
        // The string file's text is never a format of its own: only its first "%d" is filled.
        {"%s %n %d", 7, "%s %n 7"},
        {"%d-%d", 5, "5-%d"},
        {"TEXT_GAME_HOME_HIGHEST_TXT", 4, "TEXT_GAME_HOME_HIGHEST_TXT"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TitleScene::formatHighestStage(c.format, c.stage), c.shown) << c.format << " " << c.stage;
}

TEST_F(HomeScreen, ASettledPlayerSeesTheScreenWithoutTutorialOrPopups) {
    settledPlayer();
    open();
    // Long enough for a waiting popup to appear, as the other tests see them within a frame or two
    // of opening.
    advance(1.0f);
    EXPECT_EQ(title->getTutorialDialog(), nullptr);
    EXPECT_EQ(title->getTutorialHole(), nullptr);
    EXPECT_EQ(title->getNewsPage(), nullptr);
    EXPECT_EQ(title->getReviewPage(), nullptr);
    kyr::Node* highscore = title->getChildByName(TitleScene::HIGHSCORE_BG_NAME);
    ASSERT_NE(highscore, nullptr);
    auto* label = dynamic_cast<kyr::TextLabel*>(highscore->getChildByName(TitleScene::HIGHEST_LABEL_NAME));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "---");
    EXPECT_TRUE(takesTouches(title->getPlayBtn()));
    EXPECT_FALSE(title->getAchievementNotice()->isVisible());
}

TEST_F(HomeScreen, TheIntroFadesInFromBlackAndABurstOfTapsCannotSkipAText) {
    // No step is set here: a new player starts at the intro, which is checked further down.
    open();
    kyr::ui::Button* tap = title->getTutorialTapBtn();
    ASSERT_NE(tap, nullptr);
    // The tap button doubles as the black cover. It starts opaque and takes no touches while it
    // fades.
    EXPECT_EQ(tap->getOpacity(), 255);
    EXPECT_FALSE(takesTouches(tap));
    EXPECT_FALSE(title->getTutorialArrow()->isVisible());
    advance(0.5f);
    EXPECT_GT(tap->getOpacity(), 0);
    EXPECT_LT(tap->getOpacity(), 255);
    advance(0.6f); // faded out and hidden for the guard
    EXPECT_FALSE(tap->isVisible());
    // About 1.6 s after opening, the fade and the guard are both over. The button is visible again
    // at opacity 0, so it catches taps without being seen.
    advance(0.5f);
    ASSERT_TRUE(takesTouches(tap));
    EXPECT_EQ(tap->getOpacity(), 0);

    UITutorialDialogNode* dialog = title->getTutorialDialog();
    EXPECT_EQ(dialog->getTutorialIndex(), TUTORIAL_INTRO);
    EXPECT_EQ(dialog->getTxtIndex(), 0);
    // A burst of taps: the first advances the text, the rest land while the tap button is hidden.
    for (int i = 0; i < 5; ++i)
        tapAt(Game::SCREEN_CENTER);
    // Only one of the five taps counts. If the rest did too, the second would already have ended
    // the intro and moved the step on.
    EXPECT_EQ(dialog->getTxtIndex(), 1);
    EXPECT_EQ(manager()->getCurrTutorialIndex(), TUTORIAL_INTRO);
    advance(0.5f);
    ASSERT_TRUE(takesTouches(tap));
    tapAt(Game::SCREEN_CENTER);
    EXPECT_EQ(manager()->getCurrTutorialIndex(), TUTORIAL_STEP_1);
}

// The intro's speech box stands 110 points above the centre and, on a shorter screen, as far above the footer as
// there: about the centre of a 2:3 screen it lay over the footer's buttons.
TEST_F(HomeScreen, TheIntroDialogStaysAboveTheFooterOnAShortScreen) {
    // Holds the gap measured in the first round. The tallest screen must stay first in the list,
    // because the shorter ones are compared with its value.
    float aboveFooter = 0;
    for (float height : {1136.0f, 1024.0f, 960.0f}) {
        SCOPED_TRACE(height);
        ScreenHeightGuard guard(height);
        open();
        kyr::Node* frame = title->getTutorialDialog()->getChildByName("frameSprite");
        ASSERT_NE(frame, nullptr);
        // The footer's position is its centre, so half its height is added to reach the upper
        // edge.
        const float footerTop =
            title->getFooterNode()->getPositionY() + title->getFooterNode()->getContentSize().height / 2;
        // The frame's lower left corner in world coordinates, comparable with the footer whatever
        // the dialog's own position is.
        const float bottom = frame->convertToWorldSpace(kyr::Vec2::ZERO).y;
        if (height == Game::MAX_VISIBLE_HEIGHT) {
            EXPECT_EQ(title->getTutorialDialog()->getPosition(), Game::SCREEN_CENTER + kyr::Vec2(0, 110));
            aboveFooter = bottom - footerTop;
            EXPECT_GT(aboveFooter, 0.0f);
        } else {
            EXPECT_FLOAT_EQ(bottom - footerTop, aboveFooter);
        }
    }
}

TEST_F(HomeScreen, StepOnePointsAtPlayThroughAHoleAndGuardsPlayForAMoment) {
    manager()->setTutorialIndex(TUTORIAL_STEP_1);
    open();
    kyr::ui::Button* play = title->getPlayBtn();
    HoleButton* hole = title->getTutorialHole();
    EXPECT_EQ(hole->getHolePosition(), play->getPosition());
    // The hole is a fifth larger than the button in each direction and shares its centre, leaving
    // a margin around it.
    EXPECT_FLOAT_EQ(hole->getHoleSize().width, play->getContentSize().width * 1.2f);
    EXPECT_FLOAT_EQ(hole->getHoleSize().height, play->getContentSize().height * 1.2f);
    EXPECT_FALSE(title->getTutorialTapBtn()->isVisible());
    EXPECT_TRUE(title->getTutorialArrow()->isVisible());
    EXPECT_FALSE(title->getTutorialArrow()->isUpArrow());
    EXPECT_EQ(title->getTutorialArrow()->getPosition(), play->getPosition() + kyr::Vec2(0, 60));
    EXPECT_EQ(title->getTutorialDialog()->getPosition(), play->getPosition() + kyr::Vec2(0, 350));
    EXPECT_EQ(title->getTutorialDialog()->getTutorialIndex(), TUTORIAL_STEP_1);
    // For the first moment play takes no touches although the hole already shows it. By 0.3 s it
    // must be enabled, or the player could not leave this step.
    EXPECT_FALSE(play->isTouchEnabled());
    advance(0.3f);
    EXPECT_TRUE(play->isTouchEnabled());
    // Everything outside the hole lies under the overlay: the footer takes no tap.
    tapOn(title->getFooterNode()->getShopBtn());
    // Time for a scene change to show, had the tap got through to the shop button.
    advance(0.5f);
    EXPECT_EQ(kyr::Director::getInstance()->getRunningScene(), title);
}

TEST_F(HomeScreen, StepTwoOpensTheHelpPageInItsTutorialFormAndClosingItPointsAtTheShop) {
    manager()->setTutorialIndex(TUTORIAL_STEP_2);
    open();
    kyr::ui::Button* tap = title->getTutorialTapBtn();
    EXPECT_FALSE(tap->isVisible());
    // With a hole of zero size the overlay covers the whole screen, so nothing but the tutorial's
    // own tap target can react.
    EXPECT_EQ(title->getTutorialHole()->getHoleSize(), kyr::Size::ZERO);
    EXPECT_FALSE(title->getTutorialArrow()->isVisible());
    advance(0.5f);
    ASSERT_TRUE(takesTouches(tap));
    tapAt(Game::SCREEN_CENTER);
    UIPopupHelpPage* help = title->getHelpPage();
    ASSERT_NE(help, nullptr);
    // The overlay and the dialog are hidden while the help page is open, not removed. Closing the
    // page shows them again for the next step.
    EXPECT_FALSE(title->getTutorialDialog()->isVisible());
    EXPECT_FALSE(title->getTutorialHole()->isVisible());
    // The tutorial form shows its OK only on the last picture.
    EXPECT_FALSE(help->getOkBtn()->isVisible());
    help->closeBtnCallback(nullptr);
    // Closing the help page is what moves the tutorial on. The same screen then points at the shop
    // without being opened again.
    EXPECT_EQ(manager()->getCurrTutorialIndex(), TUTORIAL_STEP_3);
    EXPECT_EQ(title->getHelpPage(), nullptr);
    EXPECT_TRUE(title->getTutorialDialog()->isVisible());
    EXPECT_EQ(title->getTutorialDialog()->getTutorialIndex(), TUTORIAL_STEP_3);
    EXPECT_EQ(title->getTutorialHole()->getHolePosition(), title->getFooterNode()->getShopBtnPosition());
}

TEST_F(HomeScreen, StepThreeLeavesOnlyTheShopButtonUncovered) {
    manager()->setTutorialIndex(TUTORIAL_STEP_3);
    open();
    // Asked from the footer in the screen's coordinates, so hole and arrow can be compared with it
    // directly.
    const kyr::Vec2 shop = title->getFooterNode()->getShopBtnPosition();
    HoleButton* hole = title->getTutorialHole();
    EXPECT_EQ(hole->getHolePosition(), shop);
    EXPECT_EQ(hole->getHoleSize(), kyr::Size(160, 170));
    TapImage* arrow = title->getTutorialArrow();
    EXPECT_TRUE(arrow->isVisible());
    EXPECT_FLOAT_EQ(arrow->getScale(), 0.8f);
    EXPECT_EQ(arrow->getPosition(), shop + kyr::Vec2(0, 80));
    EXPECT_FALSE(title->getTutorialTapBtn()->isVisible());
    EXPECT_EQ(title->getTutorialDialog()->getPosition(), Game::SCREEN_CENTER);
    // Taps elsewhere (play, help, the album) change nothing.
    for (kyr::Node* elsewhere : {static_cast<kyr::Node*>(title->getPlayBtn()), title->getChildByName("helpBtn"),
                                 static_cast<kyr::Node*>(title->getFooterNode()->getAlbumBtn())})
        tapOn(elsewhere);
    // Half a second gives a wrongly accepted tap time to change the scene before the running one
    // is checked.
    advance(0.5f);
    EXPECT_EQ(kyr::Director::getInstance()->getRunningScene(), title);
    EXPECT_EQ(title->getHelpPage(), nullptr);
    EXPECT_EQ(manager()->getCurrTutorialIndex(), TUTORIAL_STEP_3);
}

TEST_F(HomeScreen, TheLastHomeStepEndsTheTutorialOnATap) {
    manager()->setTutorialIndex(TUTORIAL_STEP_4);
    open();
    EXPECT_EQ(title->getTutorialDialog()->getTutorialIndex(), TUTORIAL_STEP_4);
    advance(0.5f);
    tapAt(Game::SCREEN_CENTER);
    EXPECT_EQ(manager()->getCurrTutorialIndex(), TUTORIAL_FINISHED);
    // The overlay is given up for good here, not only hidden as it is under the help page.
    EXPECT_EQ(title->getTutorialDialog(), nullptr);
    EXPECT_EQ(title->getTutorialHole(), nullptr);
}

TEST_F(HomeScreen, TheNewsPageOpensOncePerInstallationAndNeverDuringTheTutorial) {
    settledPlayer();
    // Must follow settledPlayer(), which clears this flag.
    OneTimeFlags::setNewsPending(true);
    manager()->setTutorialIndex(TUTORIAL_STEP_3);
    open();
    advance(1.0f);
    EXPECT_EQ(title->getNewsPage(), nullptr);
    // A screen that holds the news back must leave the flag set, or the page would be lost to a
    // player still in the tutorial.
    EXPECT_TRUE(OneTimeFlags::isNewsPending());

    manager()->setTutorialIndex(TUTORIAL_FINISHED);
    open();
    frames(1);
    ASSERT_NE(title->getNewsPage(), nullptr);
    // The flag is cleared when the page opens, so a player who quits without pressing OK does not
    // see it again.
    EXPECT_FALSE(OneTimeFlags::isNewsPending());
    advance(0.5f);
    auto* ok = dynamic_cast<kyr::ui::Button*>(
        title->getNewsPage()->getBaseNode()->getChildByName(TitleScene::NEWS_OK_BTN_NAME));
    ASSERT_NE(ok, nullptr);
    tapOn(ok);
    // The pointer is cleared at once, while the page itself may stay a child until its closing
    // animation ends. The lookup by name after half a second checks the removal.
    EXPECT_EQ(title->getNewsPage(), nullptr);
    advance(0.5f);
    EXPECT_EQ(title->getChildByName(TitleScene::NEWS_PAGE_NAME), nullptr);

    // Starts again from the stored state, which shows that the cleared flag was saved and not only
    // held in memory.
    store.restart();
    open();
    advance(1.0f);
    EXPECT_EQ(title->getNewsPage(), nullptr);
}

TEST_F(HomeScreen, TheReviewPromptComesAfterTheThirdRunAndNeverAgain) {
    settledPlayer();
    OneTimeFlags::setReviewShown(false);
    // Two runs are one short of the prompt, and three bring it.
    manager()->setPlayCount(2);
    open();
    EXPECT_EQ(title->getReviewPage(), nullptr);
    manager()->setPlayCount(3);
    open();
    ASSERT_NE(title->getReviewPage(), nullptr);
    // Marked when the prompt opens, so the player's answer has no bearing on whether it returns.
    EXPECT_TRUE(OneTimeFlags::isReviewShown());
    title->reviewCloseBtnCallback(false);
    EXPECT_EQ(title->getReviewPage(), nullptr);
    store.restart();
    open();
    EXPECT_EQ(title->getReviewPage(), nullptr);
}

TEST_F(HomeScreen, TheRankingPageIsMadeOnceAndKeptForReuse) {
    settledPlayer();
    open();
    tapOn(title->getChildByName(TitleScene::RANKING_BTN_NAME));
    UIPopupRankingPage* ranking = title->getRankingPage();
    ASSERT_NE(ranking, nullptr);
    advance(0.4f);
    EXPECT_TRUE(ranking->getBgBtn()->isVisible());
    EXPECT_FLOAT_EQ(ranking->getPageNode()->getScale(), 1.0f);
    title->rankingCloseBtnCallback(nullptr);
    advance(0.4f);
    // Shrunk away and kept on the screen for the next time.
    EXPECT_FALSE(ranking->getBgBtn()->isVisible());
    // Scale zero and a hidden background button mean closed. The page keeps its place as a child,
    // and the next tap must grow this same object back to full size.
    EXPECT_FLOAT_EQ(ranking->getPageNode()->getScale(), 0.0f);
    EXPECT_EQ(ranking->getParent(), title);
    tapOn(title->getChildByName(TitleScene::RANKING_BTN_NAME));
    EXPECT_EQ(title->getRankingPage(), ranking);
    advance(0.4f);
    EXPECT_TRUE(ranking->getBgBtn()->isVisible());
    EXPECT_FLOAT_EQ(ranking->getPageNode()->getScale(), 1.0f);
}

TEST_F(HomeScreen, TheBackKeyChangesNothing) {
    settledPlayer();
    open();
    tapOn(title->getChildByName(TitleScene::HELP_BTN_NAME));
    advance(0.4f);
    ASSERT_NE(title->getHelpPage(), nullptr);
    // Counted with the help page already open, so both a popup closed by the key and one added by
    // it would change the number.
    const size_t children = title->getChildren().size();
    headless.get()->injectKeyPress(kyr::KeyCode::KEY_BACK);
    advance(0.4f);
    EXPECT_EQ(kyr::Director::getInstance()->getRunningScene(), title);
    EXPECT_EQ(title->getChildren().size(), children);
    EXPECT_TRUE(title->getHelpPage()->isVisible());
}

TEST_F(HomeScreen, LeavingStopsTheLoginTimerAndTheUpdateWhenTheFadeStarts) {
    settledPlayer();
    open();
    auto* scheduler = kyr::Director::getInstance()->getScheduler();
    EXPECT_TRUE(scheduler->isScheduled("checkLoginBonus", title));
    // The header counts towards a new total in the screen's update; a leaving screen's count stands still.
    title->getHeaderNode()->addCoin(manager()->getCoin() + 500);
    TitleScene* leaving = title;
    // The transition gives up the old screen at its end, and the test still reads its header, so
    // it keeps a reference until the last check is done.
    leaving->retain();
    kyr::Director::getInstance()->replaceScene(kyr::TransitionFade::create(0.3f, kyr::Scene::create()));
    frames(2);
    // Two frames into the fade the timer must be gone, although the old screen is still alive.
    EXPECT_FALSE(scheduler->isScheduled("checkLoginBonus", leaving));
    const float shown = leaving->getHeaderNode()->getDisplayedCoin();
    // The count must still be short of its target. Otherwise the header would stand still because
    // it had finished, and the next comparison would prove nothing.
    EXPECT_LT(shown, leaving->getHeaderNode()->getTargetCoin());
    advance(0.2f);
    EXPECT_EQ(leaving->getHeaderNode()->getDisplayedCoin(), shown);
    // Lets the 0.3 s fade run out before the test's own reference is released.
    advance(0.5f);
    leaving->release();
}

TEST_F(HomeScreen, ANewDaysLoginBonusComesFirstWithItsExtraPackAndOnlyOnceThatDay) {
    ClockAt clock("2026-03-10 09:00:00");
    settledPlayer();
    specialCard()->setHasOwned(false);
    // Overrides the date set by settledPlayer() with the day before the clock's. The next login
    // therefore raises the counts from 3 to 4 and from 8 to 9.
    manager()->setLoginRecord(3, 8, "2026/03/09");
    open();
    UIPopupLoginBonusPage* login = title->getLoginBonusPage();
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->getLocalZOrder(), TitleScene::DAILY_POPUP_Z);
    EXPECT_EQ(manager()->getLoginCount(), 4);
    EXPECT_EQ(manager()->getLoginTotalCount(), 9);
    // The bonus is one pack of two cards, drawn when the popup opens. The video button adds a
    // second pack to the same list, which makes four.
    EXPECT_EQ(manager()->getLoginBonusCardList().size(), 2u);
    // The special card waits for the login popup (and its panel).
    advance(0.5f);
    EXPECT_EQ(title->getSpCardPage(), nullptr);
    EXPECT_FALSE(specialCard()->hasOwned());

    login->videoBtnCallback(nullptr);
    EXPECT_EQ(manager()->getLoginBonusCardList().size(), 4u);
    tapOn(login->getGetBtn());
    UIDrawCardNode* panel = title->getDrawCardNode();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getLocalZOrder(), TitleScene::CARD_PACK_Z);
    // The panel shows the cards already granted, in the same order, and draws none of its own.
    EXPECT_EQ(panel->getCards(), manager()->getLoginBonusCardList());
    advance(0.5f);
    EXPECT_EQ(title->getSpCardPage(), nullptr);

    closeDrawCardPanel();
    EXPECT_EQ(title->getLoginBonusPage(), nullptr);
    // The lists are emptied once the panel is closed, so the same bonus cannot be shown a second
    // time.
    EXPECT_TRUE(manager()->getLoginBonusCardList().empty());
    EXPECT_TRUE(manager()->getLoginBonusNewFlagList().empty());
    // The header shows the new total: the bonus coins and the coins of duplicates.
    EXPECT_FLOAT_EQ(title->getHeaderNode()->getTargetCoin(), static_cast<float>(manager()->getCoin()));
    // Now the special card.
    EXPECT_NE(title->getSpCardPage(), nullptr);
    EXPECT_TRUE(specialCard()->hasOwned());

    // The 3-s checks, and a restart the same day, open nothing more.
    advance(3.5f);
    EXPECT_EQ(title->getLoginBonusPage(), nullptr);
    store.restart();
    open();
    advance(3.5f);
    EXPECT_EQ(title->getLoginBonusPage(), nullptr);
    // The stored date of the last login equals the clock's day, so the second session neither
    // raises the count nor grants a bonus.
    EXPECT_EQ(manager()->getLoginCount(), 4);
}

TEST_F(HomeScreen, TheLoginBonusWaitsForTheTutorialAndComesWithTheNextCheckAfterIt) {
    ClockAt clock("2026-03-10 09:00:00");
    settledPlayer();
    manager()->setLoginRecord(3, 8, "2026/03/09");
    manager()->setTutorialIndex(TUTORIAL_STEP_4);
    open();
    // A check falls into this time, and the tutorial must hold it back without touching the login
    // date. The bonus therefore stays due.
    advance(3.5f);
    EXPECT_EQ(title->getLoginBonusPage(), nullptr);
    EXPECT_EQ(manager()->getLastLoginDate(), "2026/03/09") << "nothing granted during the tutorial";
    advance(0.5f);
    tapAt(Game::SCREEN_CENTER);
    ASSERT_EQ(manager()->getCurrTutorialIndex(), TUTORIAL_FINISHED);
    // A little over the 3-s period, so the next check is included wherever in its period the
    // tutorial ended.
    advance(3.1f);
    EXPECT_NE(title->getLoginBonusPage(), nullptr);
}

TEST_F(HomeScreen, TheSpecialCardIsOwnedWhenItsPopupOpensAndTheNewsWaitsForIt) {
    settledPlayer();
    specialCard()->setHasOwned(false);
    OneTimeFlags::setNewsPending(true);
    open();
    frames(1);
    UIPopupSPCardPage* special = title->getSpCardPage();
    ASSERT_NE(special, nullptr);
    EXPECT_EQ(special->getCardIndex(), OneTimeFlags::SPECIAL_CARD_INDEX);
    // Ownership is recorded when the popup opens, before the receive button is pressed, so
    // quitting in between does not lose the card.
    EXPECT_TRUE(specialCard()->hasOwned());
    EXPECT_FALSE(title->isSpCardPending());
    advance(0.5f);
    // The card is no longer pending by now, so it is the open popup itself that holds the news
    // back.
    EXPECT_EQ(title->getNewsPage(), nullptr);
    EXPECT_TRUE(OneTimeFlags::isNewsPending());

    special->receiveBtnCallback(nullptr);
    // This card panel belongs to the popup and not to the home screen. The news must wait for it
    // as well.
    UIDrawCardNode* reveal = special->getDrawCardNode();
    ASSERT_NE(reveal, nullptr);
    advance(0.5f);
    EXPECT_EQ(title->getNewsPage(), nullptr);
    reveal->backBtnCallback(nullptr);
    EXPECT_EQ(title->getSpCardPage(), nullptr);
    EXPECT_FALSE(special->isVisible());
    // The popup is let go within the callback, and the screen's next update finds nothing in the
    // way and opens the news.
    frames(1);
    EXPECT_NE(title->getNewsPage(), nullptr);

    // Owned for good: a restart shows no special card.
    store.restart();
    open();
    advance(0.5f);
    EXPECT_EQ(title->getSpCardPage(), nullptr);
}

TEST_F(HomeScreen, AchievementsReceivedOneByOnePayCoinsToTheHeaderAndOpenPacks) {
    settledPlayer();
    AchievementManager* achievements = manager()->getAchievementManager();
    // 2 (200 coins) and 3 (1 pack) receivable.
    achievements->loadStateFromString("2,0,1;3,0,1");
    open();
    EXPECT_TRUE(title->getAchievementNotice()->isVisible());
    title->achievementBtnCallback(nullptr);
    UIPopupAchievementPage* page = title->getAchievementPage();
    ASSERT_NE(page, nullptr);
    advance(0.4f);

    const int coins = manager()->getCoin();
    // A single coin reward is paid at once and the header is given the new total. No pack panel
    // opens, and the page for the whole collection stays away too.
    title->achievementReceiveBtnCallback(2);
    EXPECT_EQ(manager()->getCoin(), coins + 200);
    EXPECT_FLOAT_EQ(title->getHeaderNode()->getTargetCoin(), static_cast<float>(coins + 200));
    EXPECT_EQ(title->getDrawCardNode(), nullptr);
    EXPECT_EQ(page->getAllCardPage(), nullptr);

    title->achievementReceiveBtnCallback(3);
    ASSERT_NE(title->getDrawCardNode(), nullptr);
    EXPECT_EQ(title->getDrawCardNode()->getCards().size(), 2u);
    closeDrawCardPanel();
    EXPECT_FLOAT_EQ(title->getHeaderNode()->getTargetCoin(), static_cast<float>(manager()->getCoin()));
    EXPECT_FALSE(achievements->canReceiveReward());
    // A second report for the same achievement hands out nothing.
    const int after = manager()->getCoin();
    title->achievementReceiveBtnCallback(2);
    EXPECT_EQ(manager()->getCoin(), after);
    EXPECT_EQ(title->getDrawCardNode(), nullptr);

    // The badge follows at once when the popup closes.
    EXPECT_TRUE(title->getAchievementNotice()->isVisible());
    title->achievementCloseBtnCallback();
    EXPECT_FALSE(title->getAchievementNotice()->isVisible());
}

TEST_F(HomeScreen, TheWholeCollectionShowsItsPageWhetherReceivedAloneOrWithTheRest) {
    settledPlayer();
    AchievementManager* achievements = manager()->getAchievementManager();
    struct Case {
        const char* state;
        bool all;  // received with get-all
        int coins; // coins of the reward page
        int packs; // packs opened afterwards
        bool celebration;
    };
    const Case cases[] = {
        {"7,0,1", false, 0, 5, true},
        {"2,0,1;7,0,1", true, 200, 5, true},
        {"2,0,1;3,0,1", true, 200, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // Puts the achievements of all cases back to not receivable, so that only the entries of
        // the current case can be received.
        achievements->loadStateFromString("1,0,0;2,0,0;3,0,0;7,0,0");
        achievements->loadStateFromString(c.state);
        open();
        title->achievementBtnCallback(nullptr);
        UIPopupAchievementPage* page = title->getAchievementPage();
        ASSERT_NE(page, nullptr);
        advance(0.4f);
        const int coins = manager()->getCoin();
        // Received alone, the whole collection shows its page and opens the packs directly, with
        // no reward page between: five packs give ten cards.
        if (!c.all) {
            title->achievementReceiveBtnCallback(TitleScene::ALL_CARD_ACHIEVEMENT_INDEX);
            EXPECT_NE(page->getAllCardPage(), nullptr);
            ASSERT_NE(title->getDrawCardNode(), nullptr);
            EXPECT_EQ(title->getDrawCardNode()->getCards().size(), static_cast<size_t>(2 * c.packs));
            closeDrawCardPanel();
            continue;
        }
        page->receiveAllBtnCallback(nullptr);
        if (c.celebration) {
            ASSERT_NE(page->getAllCardPage(), nullptr);
            // With get-all the celebration comes first and nothing is taken yet: the rewards stay
            // receivable until its confirm button opens the reward page.
            EXPECT_EQ(title->getRewardPage(), nullptr) << "the reward waits for the celebration page";
            EXPECT_TRUE(achievements->canReceiveReward());
            page->allCardAchievementConfirmBtnCallback(nullptr);
        }
        UIPopupRewardPage* reward = title->getRewardPage();
        ASSERT_NE(reward, nullptr);
        EXPECT_EQ(reward->getLocalZOrder(), TitleScene::REWARD_Z);
        // Opening the reward page already marks the achievements as received, but coins and packs
        // follow only when it closes. Between the two steps the balance must equal the one read
        // before.
        EXPECT_FALSE(achievements->canReceiveReward());
        EXPECT_EQ(manager()->getCoin(), coins) << "handed out when the reward page closes";
        EXPECT_NE(reward->getBaseNode()->getChildByName(UIPopupRewardPage::COIN_GROUP_NAME), nullptr);
        EXPECT_NE(reward->getBaseNode()->getChildByName(UIPopupRewardPage::PACK_GROUP_NAME), nullptr);
        reward->closeBtnCallback(nullptr);
        EXPECT_EQ(title->getRewardPage(), nullptr);
        EXPECT_GE(manager()->getCoin(), coins + c.coins) << "duplicates of the packs pay coins too";
        ASSERT_NE(title->getDrawCardNode(), nullptr);
        EXPECT_EQ(title->getDrawCardNode()->getCards().size(), static_cast<size_t>(2 * c.packs));
        closeDrawCardPanel();
        EXPECT_FLOAT_EQ(title->getHeaderNode()->getTargetCoin(), static_cast<float>(manager()->getCoin()));
        // The removal of the closed page may need a frame. The children are searched as well,
        // because a cleared pointer alone does not show that the node has left the screen.
        frames(1);
        for (kyr::Node* child : title->getChildren())
            EXPECT_EQ(dynamic_cast<UIPopupRewardPage*>(child), nullptr) << "the reward page is removed";
    }
}
