// The home screen over the real asset pack: its tutorial steps with their timings and guards, the one-time
// pages (news, review), the popups it keeps, the back key, and what stops when the screen starts to leave.
#include "src/scenes/TitleScene.h"

#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"
#include "engine/scene/TextLabel.h"
#include "engine/scene/TransitionFade.h"
#include "engine/ui/Button.h"
#include "src/app/TextUtils.h"
#include "src/data/Card.h"
#include "src/data/CardManager.h"
#include "src/data/GameManager.h"
#include "src/data/OneTimeFlags.h"
#include "src/ui/HoleButton.h"
#include "src/ui/TapImage.h"
#include "src/ui/UIFooterMenuNode.h"
#include "src/ui/UIHeaderCoinNode.h"
#include "src/ui/UITutorialDialogNode.h"
#include "src/ui/popups/UIPopupHelpPage.h"
#include "src/ui/popups/UIPopupRankingPage.h"
#include "src/ui/popups/UIPopupReviewPage.h"
#include "tests/game/ui/UiTestWorld.h"

using namespace GameConstant;

namespace {

class HomeScreen : public UiTestWorld {
protected:
    static GameManager* manager() { return Game::getInstance()->getGameManager(); }
    // A player past the tutorial who has nothing left to be handed (the login bonus of today given, card 154
    // owned, the news and the review prompt seen).
    static void settledPlayer() {
        manager()->setTutorialIndex(TUTORIAL_FINISHED);
        manager()->setLoginRecord(1, 1, TextUtils::getDateTxt(0));
        manager()->getCardManager()->getCard(OneTimeFlags::SPECIAL_CARD_INDEX)->setHasOwned(true);
        OneTimeFlags::setNewsPending(false);
        OneTimeFlags::setReviewShown(true);
    }
    // A new home screen as the running scene (entered, no transition).
    TitleScene* open() {
        title = TitleScene::create();
        EXPECT_NE(title, nullptr);
        kyr::Director::getInstance()->replaceScene(title);
        frames(1);
        return title;
    }
    static void advance(float seconds) { frames(static_cast<int>(seconds * 60.0f + 0.5f)); }
    // Whether a tap on the point reaches nothing but the tutorial's overlays (nothing else reacts).
    static bool takesTouches(const kyr::ui::Button* button) {
        return button && button->isVisible() && button->isTouchEnabled();
    }

    TitleScene* title = nullptr;
};

} // namespace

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
    open();
    kyr::ui::Button* tap = title->getTutorialTapBtn();
    ASSERT_NE(tap, nullptr);
    EXPECT_EQ(tap->getOpacity(), 255);
    EXPECT_FALSE(takesTouches(tap));
    EXPECT_FALSE(title->getTutorialArrow()->isVisible());
    advance(0.5f);
    EXPECT_GT(tap->getOpacity(), 0);
    EXPECT_LT(tap->getOpacity(), 255);
    advance(0.6f); // faded out and hidden for the guard
    EXPECT_FALSE(tap->isVisible());
    advance(0.5f);
    ASSERT_TRUE(takesTouches(tap));
    EXPECT_EQ(tap->getOpacity(), 0);

    UITutorialDialogNode* dialog = title->getTutorialDialog();
    EXPECT_EQ(dialog->getTutorialIndex(), TUTORIAL_INTRO);
    EXPECT_EQ(dialog->getTxtIndex(), 0);
    // A burst of taps: the first advances the text, the rest land while the tap button is hidden.
    for (int i = 0; i < 5; ++i)
        tapAt(Game::SCREEN_CENTER);
    EXPECT_EQ(dialog->getTxtIndex(), 1);
    EXPECT_EQ(manager()->getCurrTutorialIndex(), TUTORIAL_INTRO);
    advance(0.5f);
    ASSERT_TRUE(takesTouches(tap));
    tapAt(Game::SCREEN_CENTER);
    EXPECT_EQ(manager()->getCurrTutorialIndex(), TUTORIAL_STEP_1);
}

TEST_F(HomeScreen, StepOnePointsAtPlayThroughAHoleAndGuardsPlayForAMoment) {
    manager()->setTutorialIndex(TUTORIAL_STEP_1);
    open();
    kyr::ui::Button* play = title->getPlayBtn();
    HoleButton* hole = title->getTutorialHole();
    EXPECT_EQ(hole->getHolePosition(), play->getPosition());
    EXPECT_FLOAT_EQ(hole->getHoleSize().width, play->getContentSize().width * 1.2f);
    EXPECT_FLOAT_EQ(hole->getHoleSize().height, play->getContentSize().height * 1.2f);
    EXPECT_FALSE(title->getTutorialTapBtn()->isVisible());
    EXPECT_TRUE(title->getTutorialArrow()->isVisible());
    EXPECT_FALSE(title->getTutorialArrow()->isUpArrow());
    EXPECT_EQ(title->getTutorialArrow()->getPosition(), play->getPosition() + kyr::Vec2(0, 60));
    EXPECT_EQ(title->getTutorialDialog()->getPosition(), play->getPosition() + kyr::Vec2(0, 350));
    EXPECT_EQ(title->getTutorialDialog()->getTutorialIndex(), TUTORIAL_STEP_1);
    EXPECT_FALSE(play->isTouchEnabled());
    advance(0.3f);
    EXPECT_TRUE(play->isTouchEnabled());
    // Everything outside the hole lies under the overlay: the footer takes no tap.
    tapOn(title->getFooterNode()->getShopBtn());
    advance(0.5f);
    EXPECT_EQ(kyr::Director::getInstance()->getRunningScene(), title);
}

TEST_F(HomeScreen, StepTwoOpensTheHelpPageInItsTutorialFormAndClosingItPointsAtTheShop) {
    manager()->setTutorialIndex(TUTORIAL_STEP_2);
    open();
    kyr::ui::Button* tap = title->getTutorialTapBtn();
    EXPECT_FALSE(tap->isVisible());
    EXPECT_EQ(title->getTutorialHole()->getHoleSize(), kyr::Size::ZERO);
    EXPECT_FALSE(title->getTutorialArrow()->isVisible());
    advance(0.5f);
    ASSERT_TRUE(takesTouches(tap));
    tapAt(Game::SCREEN_CENTER);
    UIPopupHelpPage* help = title->getHelpPage();
    ASSERT_NE(help, nullptr);
    EXPECT_FALSE(title->getTutorialDialog()->isVisible());
    EXPECT_FALSE(title->getTutorialHole()->isVisible());
    // The tutorial form shows its OK only on the last picture.
    EXPECT_FALSE(help->getOkBtn()->isVisible());
    help->closeBtnCallback(nullptr);
    EXPECT_EQ(manager()->getCurrTutorialIndex(), TUTORIAL_STEP_3);
    EXPECT_EQ(title->getHelpPage(), nullptr);
    EXPECT_TRUE(title->getTutorialDialog()->isVisible());
    EXPECT_EQ(title->getTutorialDialog()->getTutorialIndex(), TUTORIAL_STEP_3);
    EXPECT_EQ(title->getTutorialHole()->getHolePosition(), title->getFooterNode()->getShopBtnPosition());
}

TEST_F(HomeScreen, StepThreeLeavesOnlyTheShopButtonUncovered) {
    manager()->setTutorialIndex(TUTORIAL_STEP_3);
    open();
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
    EXPECT_EQ(title->getTutorialDialog(), nullptr);
    EXPECT_EQ(title->getTutorialHole(), nullptr);
}

TEST_F(HomeScreen, TheNewsPageOpensOncePerInstallationAndNeverDuringTheTutorial) {
    settledPlayer();
    OneTimeFlags::setNewsPending(true);
    manager()->setTutorialIndex(TUTORIAL_STEP_3);
    open();
    advance(1.0f);
    EXPECT_EQ(title->getNewsPage(), nullptr);
    EXPECT_TRUE(OneTimeFlags::isNewsPending());

    manager()->setTutorialIndex(TUTORIAL_FINISHED);
    open();
    frames(1);
    ASSERT_NE(title->getNewsPage(), nullptr);
    EXPECT_FALSE(OneTimeFlags::isNewsPending());
    advance(0.5f);
    auto* ok = dynamic_cast<kyr::ui::Button*>(
        title->getNewsPage()->getBaseNode()->getChildByName(TitleScene::NEWS_OK_BTN_NAME));
    ASSERT_NE(ok, nullptr);
    tapOn(ok);
    EXPECT_EQ(title->getNewsPage(), nullptr);
    advance(0.5f);
    EXPECT_EQ(title->getChildByName(TitleScene::NEWS_PAGE_NAME), nullptr);

    store.restart();
    open();
    advance(1.0f);
    EXPECT_EQ(title->getNewsPage(), nullptr);
}

TEST_F(HomeScreen, TheReviewPromptComesAfterTheThirdRunAndNeverAgain) {
    settledPlayer();
    OneTimeFlags::setReviewShown(false);
    manager()->setPlayCount(2);
    open();
    EXPECT_EQ(title->getReviewPage(), nullptr);
    manager()->setPlayCount(3);
    open();
    ASSERT_NE(title->getReviewPage(), nullptr);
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
    leaving->retain();
    kyr::Director::getInstance()->replaceScene(kyr::TransitionFade::create(0.3f, kyr::Scene::create()));
    frames(2);
    EXPECT_FALSE(scheduler->isScheduled("checkLoginBonus", leaving));
    const float shown = leaving->getHeaderNode()->getDisplayedCoin();
    EXPECT_LT(shown, leaving->getHeaderNode()->getTargetCoin());
    advance(0.2f);
    EXPECT_EQ(leaving->getHeaderNode()->getDisplayedCoin(), shown);
    advance(0.5f);
    leaving->release();
}
