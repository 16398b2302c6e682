// A whole tower run without screens: cards join at stages 3 and 7, a boss floor sets its boss and
// pays its rewards, the single continue, and the end of the run with its payout and record.
#include "tests/game/battle/BattleTestWorld.h"

#include "src/battle/BattleCard.h"
#include "src/battle/BattleRank.h"
#include "src/battle/BattleTowerManager.h"
#include "src/data/BattleFloorStoryManager.h"
#include "src/data/Card.h"
#include "src/data/CardData.h"
#include "src/data/CardManager.h"
#include "src/data/GameManager.h"

#include <gtest/gtest.h>

using namespace GameConstant;
using test::BattleWorld;
using test::BattleWorldData;

// Plays one run with a fixed seed by always sending the first usable card, and keeps its own tally
// of coins and packs beside the tower's. Each win pays, moves to the next stage and then either
// adds a card or sets the boss; a loss leads to another try, the continue or the end. Afterwards
// the totals are paid out, the run is ended, and the record is compared before and after a
// restart.
TEST(TowerRun, AWholeRunFromFirstCardToRecord) {
    BattleWorldData data;
    data.bosses = {{5, 150, 2, 120}, {9, 151, 1, 80}};
    // Every card gets the same rate, so it matters little which card happens to join.
    for (int i = 1; i <= 158; ++i)
        data.setRateAgainstAll(i, 60);
    BattleWorld world(data, 21);
    GameManager* game = world.game();
    BattleTowerManager* tower = world.tower();
    BattleFloorStoryManager* floors = game->getBattleFloorStoryManager();
    game->setTutorialIndex(TUTORIAL_FINISHED);
    for (int i = 1; i <= 10; ++i)
        game->getCardManager()->getCard(i)->setHasOwned(true);
    const int coinsBefore = game->getCoin();

    tower->addCard(1);
    int continues = 0, bossesBeaten = 0, expectedGiftCoin = 0, expectedPacks = 0;
    // The bound keeps a run that never ends from hanging the test.
    for (int guard = 0; guard < 10000; ++guard) {
        int slot = -1;
        for (int s = 0; s < tower->getTotalCard(); ++s)
            if (tower->getBattleCard(s)->canUse() && slot < 0)
                slot = s;
        ASSERT_GE(slot, 0);
        // Read before the battle, because the rewards belong to the stage fought and goToNextStage
        // moves on from it.
        const int stage = tower->getCurrStage();
        if (floors->isBossFloor(stage) && stage != 3 && stage != 7) {
            EXPECT_EQ(tower->getOpponentCard()->getCardData()->getIndex(), floors->getBossCardIndex(stage));
        }
        if (tower->battle(slot)) {
            // Stages up to 20 pay 10 coins and later ones 15, so winning stages 1 to 21 gives 20 *
            // 10 + 15 = 215 before boss rewards. The test never adds these coins to the tower:
            // battle() has to do it.
            expectedGiftCoin += stage <= 20 ? 10 : 15;
            if (floors->isBossFloor(stage)) {
                ++bossesBeaten;
                floors->setAfterStoryFloor(stage);
                tower->addGiftCardPack(floors->getRewardCardPack(stage));
                tower->addGiftCoin(floors->getRewardCoin(stage));
                expectedGiftCoin += floors->getRewardCoin(stage);
                expectedPacks += floors->getRewardCardPack(stage);
            }
            (void)tower->canReviveCard();
            tower->goToNextStage();
            const int next = tower->getCurrStage();
            const std::vector<Card*> available = tower->getAvailableCardList();
            if (BattleTowerManager::canAddCard(next) && !available.empty()) {
                const int before = tower->getTotalCard();
                // The modulo needs a list that is not empty, which the condition above ensures.
                tower->addCard(available[static_cast<size_t>(gameRand() % static_cast<long>(available.size()))]
                                   ->getCardData()
                                   ->getIndex());
                EXPECT_EQ(tower->getTotalCard(), before + 1);
            } else if (floors->isBossFloor(next)) {
                tower->setOpponentCard(floors->getBossCardIndex(next));
            }
            continue;
        }
        // A loss with usable cards left does not end the run; the same stage is tried again.
        if (!tower->isEndGame())
            continue;
        if (tower->canContinue()) {
            ++continues;
            tower->useContinue();
            continue;
        }
        break;
    }
    EXPECT_EQ(continues, 1);
    EXPECT_EQ(tower->getTotalGiftCoin(), expectedGiftCoin);
    EXPECT_EQ(tower->getTotalGiftCardPack(), expectedPacks);
    // Kept now, since endGame puts the stage back to 1.
    const int reached = tower->getCurrStage();
    ASSERT_GE(reached, 3) << "stages 1 and 2 are always won";
    EXPECT_EQ(tower->getTotalCard(), 3) << "cards joined at stages 3 and 7 (or the run ended before 7)";

    std::vector<Card*> drawn;
    std::vector<bool> fresh;
    // The payout comes before endGame, which sets the gift totals to zero.
    game->addCoin(tower->getTotalGiftCoin());
    game->addCard(tower->getTotalGiftCardPack(), drawn, fresh);
    std::vector<int> deck;
    for (Card* card : tower->getSelectedCardList())
        deck.push_back(card->getCardData()->getIndex());
    tower->endGame();

    // Each pack holds two cards, so 3 packs would draw 6.
    EXPECT_EQ(drawn.size(), static_cast<size_t>(2 * expectedPacks));
    EXPECT_GE(game->getCoin(), coinsBefore + expectedGiftCoin);
    EXPECT_EQ(game->getPlayCount(), 1);
    ASSERT_EQ(game->getBattleRankList().size(), 1u);
    // The stage where the run ended was not cleared: ending on stage 9 records 8.
    EXPECT_EQ(game->getBattleRankList().front()->toString(), BattleRank(reached - 1, deck).toString());
    EXPECT_EQ(tower->getCurrStage(), 1);
    EXPECT_EQ(tower->getTotalGiftCoin(), 0);
    EXPECT_TRUE(tower->canContinue());
    // The record and the win count survive a restart.
    const int wins = tower->getBattleWinCount();
    world.restart();
    EXPECT_EQ(world.game()->getHighestStage(), reached - 1);
    EXPECT_EQ(world.tower()->getBattleWinCount(), wins);
}
