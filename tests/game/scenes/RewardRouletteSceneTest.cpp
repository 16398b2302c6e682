// The reward roulette: the light counted in frames, four steps after the stop, the prize of the cell where it
// rests, and the way back to the matching screen (through the card pack panel when a pack was won).
#include "src/scenes/RewardRouletteScene.h"

#include "engine/ui/Button.h"
#include "src/data/GameManager.h"
#include "src/ui/popups/UIDrawCardNode.h"
#include "src/ui/popups/UIPopupRewardPage.h"
#include "tests/game/ui/UiTestWorld.h"

namespace {

class RewardRoulette : public UiTestWorld {
protected:
    RewardRouletteScene* run() {
        auto* roulette = RewardRouletteScene::create();
        EXPECT_NE(roulette, nullptr);
        kyr::Director::getInstance()->replaceScene(roulette);
        frames(1);
        return roulette;
    }
    // Frames until the stop button is pressed with path cell `cell` lit, then until the prize shows.
    static void stopAt(RewardRouletteScene* roulette, int cell) {
        roulette->startBtnCallback(nullptr);
        for (int i = 0; i < 200 && roulette->getPathIndex() != cell; ++i)
            frames(1);
        ASSERT_EQ(roulette->getPathIndex(), cell);
        roulette->stopBtnCallback(nullptr);
    }
};

TEST_F(RewardRoulette, TheLightRunsEveryThirdFrameOnlyOnceStarted) {
    auto* roulette = run();
    frames(30);
    EXPECT_EQ(roulette->getPathIndex(), 0);
    roulette->startBtnCallback(nullptr);
    EXPECT_FALSE(roulette->getStartBtn()->isEnabled());
    EXPECT_TRUE(roulette->getStopBtn()->isEnabled());
    frames(3);
    EXPECT_EQ(roulette->getPathIndex(), 1);
    frames(24);
    EXPECT_EQ(roulette->getPathIndex(), 1); // eight more steps: once round the board
}

TEST_F(RewardRoulette, AfterTheStopFourStepsWithRestsOfSixElevenAndTwentyOneFrames) {
    auto* roulette = run();
    stopAt(roulette, 0);
    const int start = roulette->getPathIndex();
    int steps = 0, framesSince = 0;
    std::vector<int> rests;
    for (int i = 0; i < 120; ++i) {
        frames(1);
        ++framesSince;
        if (roulette->getPathIndex() != (start + steps) % 8) {
            ++steps;
            rests.push_back(framesSince);
            framesSince = 0;
        }
    }
    ASSERT_EQ(steps, 4);
    EXPECT_EQ(std::vector<int>(rests.begin() + 1, rests.end()), (std::vector<int>{6, 11, 21}));
    EXPECT_GE(roulette->getStepFrames(), RewardRouletteScene::STOP_STEP_FRAMES);
}

TEST_F(RewardRoulette, StopOnThePackGivesTenCoinsAndStopOnTheFifthGivesThePack) {
    struct Case {
        int stopCell;
        int prize;
    } cases[] = {{0, 10}, {4, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stopCell);
        auto* manager = Game::getInstance()->getGameManager();
        const int coins = manager->getCoin();
        auto* roulette = run();
        stopAt(roulette, c.stopCell);
        frames(120);
        EXPECT_EQ(roulette->getPathIndex(), (c.stopCell + 4) % 8);
        EXPECT_EQ(roulette->getLitPrize(), c.prize);
        ASSERT_NE(roulette->getRewardPage(), nullptr);
        if (c.prize == 1) {
            EXPECT_EQ(roulette->getWonCards().size(), 2u);
        } else {
            EXPECT_TRUE(roulette->getWonCards().empty());
            EXPECT_EQ(manager->getCoin(), coins + c.prize);
        }
    }
}

TEST_F(RewardRoulette, ConfirmGoesBackToMatchingThroughThePackPanelOnlyWhenAPackWasWon) {
    for (const int stopCell : {0, 4}) {
        SCOPED_TRACE(stopCell);
        auto* roulette = run();
        stopAt(roulette, stopCell);
        frames(120);
        UIPopupRewardPage* page = roulette->getRewardPage();
        ASSERT_NE(page, nullptr);
        const bool pack = roulette->getLitPrize() == 1;
        page->closeBtnCallback(nullptr);
        frames(2);
        if (!pack) {
            EXPECT_EQ(kyr::Director::getInstance()->getRunningScene()->getName(), "FriendScene");
            continue;
        }
        // The won pack: the panel shows exactly the recorded cards above everything, and the roulette stays.
        UIDrawCardNode* panel = roulette->getDrawCardNode();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(kyr::Director::getInstance()->getRunningScene(), roulette);
        EXPECT_EQ(panel->getParent(), roulette);
        EXPECT_EQ(panel->getLocalZOrder(), 4010);
        EXPECT_EQ(panel->getPosition(), Game::SCREEN_CENTER);
        EXPECT_EQ(panel->getCards(), roulette->getWonCards());
        EXPECT_EQ(panel->getNewFlags(), roulette->getWonNewFlags());
        EXPECT_EQ(panel->getCards().size(), 2u);
        EXPECT_EQ(roulette->getRewardPage(), nullptr) << "the prize popup is closed under the panel";
        // A second confirm (a double tap) opens no second panel.
        roulette->confirmBtnCallback(nullptr);
        EXPECT_EQ(roulette->getDrawCardNode(), panel);
        panel->skipBtnCallback(nullptr);
        frames(1);
        EXPECT_EQ(kyr::Director::getInstance()->getRunningScene(), roulette) << "the result page waits for the player";
        panel->backBtnCallback(nullptr);
        frames(2);
        EXPECT_EQ(kyr::Director::getInstance()->getRunningScene()->getName(), "FriendScene");
    }
}

} // namespace
