// The loading screen over the real asset pack: the fixed wait of 3 to 4 seconds, the marching card pictures,
// the go button leading to exactly the held screen with the progress notices, and the back key.
#include "src/scenes/LoadingScene.h"

#include "engine/director/Director.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "src/app/GameRandom.h"
#include "src/data/GameManager.h"
#include "src/ui/CardImage.h"
#include "tests/game/scenes/MenuSceneWorld.h"
#include "tests/game/ui/UiTestWorld.h"
#include "tests/support/RecordingBridge.h"

#include <set>

namespace {

class Loading : public UiTestWorld {
protected:
    // A loading screen leading to a fresh plain scene, running (entered, no transition).
    LoadingScene* open() {
        held = kyr::Scene::create();
        held->setName("HeldScene");
        loading = LoadingScene::create(held);
        EXPECT_NE(loading, nullptr);
        kyr::Director::getInstance()->replaceScene(loading);
        frames(1);
        return loading;
    }
    static void advance(float seconds) { frames(static_cast<int>(seconds * 60.0f + 0.5f)); }

    kyr::Scene* held = nullptr;
    LoadingScene* loading = nullptr;
};

} // namespace

TEST_F(Loading, TheGoButtonAppearsAfterTheDrawnWaitOfThreeToFourSeconds) {
    for (long seed : {7L, 1234L}) {
        SCOPED_TRACE(seed);
        GameRandom::shared().seed48(seed);
        GameRandom copy(seed);
        // The wait is the first draw of the set-up after the four cards' draws.
        for (int i = 0; i < LoadingScene::CARD_COUNT; ++i)
            (void)copy.next();
        const float expected = 3.0f + static_cast<float>(copy.next() % 100) / 100.0f;
        open();
        EXPECT_FLOAT_EQ(loading->getWaitSeconds(), expected);
        EXPECT_GE(loading->getWaitSeconds(), 3.0f);
        EXPECT_LT(loading->getWaitSeconds(), 4.0f);
        EXPECT_FALSE(loading->getStartBtn()->isVisible());
        EXPECT_TRUE(loading->getGauge()->isVisible());
        advance(loading->getWaitSeconds() - 0.1f);
        EXPECT_FALSE(loading->getStartBtn()->isVisible());
        EXPECT_GT(loading->getGaugeBar()->getPercentage(), 90.0f);
        advance(0.2f);
        EXPECT_TRUE(loading->getStartBtn()->isVisible());
        EXPECT_FALSE(loading->getGauge()->isVisible());
        EXPECT_FALSE(loading->getGaugeBar()->isVisible());
    }
}

// The panel stands at its height on the tallest screen and keeps its distance from the top on shorter ones, where
// at that height it ran off the top of a 2:3 screen.
TEST_F(Loading, ThePanelStaysWholeOnAShortScreen) {
    for (float height : {1136.0f, 1024.0f, 960.0f}) {
        SCOPED_TRACE(height);
        ScreenHeightGuard guard(height);
        open();
        auto* panel = loading->getChildByName(LoadingScene::PANEL_NAME);
        ASSERT_NE(panel, nullptr);
        const float half = panel->getContentSize().height / 2;
        const float top = panel->getPositionY() + half;
        EXPECT_LT(top, height);
        EXPECT_FLOAT_EQ(height - top, Game::MAX_VISIBLE_HEIGHT - (LoadingScene::PANEL_Y + half))
            << "the distance from the top it has on the tallest screen";
        EXPECT_FLOAT_EQ(loading->getStartBtn()->getPositionY(),
                        panel->getPositionY() - LoadingScene::GAUGE_BELOW_PANEL);
    }
}

TEST_F(Loading, FourCardsMarchLeftAndTheLeavingOneComesBackOnTheRight) {
    open();
    std::vector<kyr::Node*> cards;
    for (kyr::Node* child : loading->getPanel()->getChildren())
        if (dynamic_cast<CardImage*>(child))
            cards.push_back(child);
    ASSERT_EQ(cards.size(), 4u);
    std::set<int> tags;
    for (kyr::Node* card : cards)
        tags.insert(card->getTag());
    EXPECT_EQ(tags, (std::set<int>{1, 2, 3, 4}));
    kyr::Node* first = cards[0]; // tag 1, one half screen left of the panel's centre
    const float startX = first->getPosition().x;
    advance(1.0f); // moved left, then back on the far right
    EXPECT_EQ(first->getTag(), 4);
    EXPECT_NEAR(first->getPosition().x, startX + 3.0f * Game::SCREEN_CENTER.x, 1.0f);
    EXPECT_EQ(cards[1]->getTag(), 1);
    advance(2.0f); // one whole step: 0.8 s move, 1.2 s rest
    EXPECT_EQ(first->getTag(), 3);
}

TEST_F(Loading, GoShowsExactlyTheHeldScreenWithTheNoticesMovedOntoIt) {
    open();
    advance(4.1f);
    tapOn(loading->getStartBtn());
    advance(0.5f);
    EXPECT_EQ(kyr::Director::getInstance()->getRunningScene(), held);
    EXPECT_NE(held->getChildByName(GameManager::NOTICE_LAYER_NAME), nullptr);
}

TEST_F(Loading, TheBackKeyAsksForTheAlternativeAdsDialogAndNothingElse) {
    RecordingBridge bridge;
    open();
    headless.get()->injectKeyPress(kyr::KeyCode::KEY_BACK);
    frames(1);
    EXPECT_EQ(bridge.count("showAIDDialog"), 1);
    EXPECT_EQ(kyr::Director::getInstance()->getRunningScene(), loading);
}
