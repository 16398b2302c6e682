// The tower battle rules: which draws happen, in which order, and which do not; the rate, pass,
// revive, continue and gift rules; the end of a run.
#include "tests/game/battle/BattleTestWorld.h"

#include "src/battle/BattleCard.h"
#include "src/battle/BattleRank.h"
#include "src/battle/BattleTowerManager.h"
#include "src/data/Card.h"
#include "src/data/CardData.h"
#include "src/data/CardManager.h"
#include "src/data/GameManager.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace GameConstant;
using test::BattleWorld;
using test::BattleWorldData;

namespace {
// Cards 1..40 are rarity N, 41..152 rarity R (153..158 the higher rarities); only 30..45 and 150..158 may be opponents,
// so the opponent draw rejects candidates and stages below 7 meet one of 30..40.
BattleWorldData restrictedOpponents() {
    BattleWorldData data;
    for (int i = 41; i <= 152; ++i)
        data.rarity[static_cast<size_t>(i - 1)] = CARD_RARITY_R;
    // These ranges are repeated in isOpponent(); the two must change together, or the replayed
    // draws no longer match those of the rules.
    for (int i = 1; i <= 158; ++i)
        data.canUseBattleOpponent[static_cast<size_t>(i - 1)] = (i >= 30 && i <= 45) || i >= 150;
    return data;
}

bool isOpponent(int index) {
    return (index >= 30 && index <= 45) || index >= 150;
}

// The opponent draw of the rules, replayed on a copy of the generator.
int replayOpponentDraw(GameRandom& g, int stage) {
    for (;;) {
        // Up to stage 6 the draw covers cards 1..40, the rarity N cards of this data; later it
        // covers all 158. A rejected candidate costs a draw: at stage 1 a value of 84 gives card
        // 5, which is refused, and a following 34 gives card 35, which is taken.
        const int candidate = stage > 6 ? static_cast<int>(g.next() % 158) + 1 : static_cast<int>(g.next() % 40) + 1;
        if (isOpponent(candidate))
            return candidate;
    }
}

class TowerTest : public ::testing::Test {
protected:
    // Builds the world from finished data, then gives the player cards 1..6 and ends the tutorial,
    // whose fixed outcomes would override the normal rules. The final reset() starts a run under
    // these conditions.
    void SetUp() override {
        data = restrictedOpponents();
        // Card 2 is weak (30), card 3 strong (70), card 4 hopeless (0); card 5's first skill is +40.
        data.setRateAgainstAll(2, 30);
        data.setRateAgainstAll(3, 70);
        data.setRateAgainstAll(4, 0);
        // Position 4 is card 5, and the five values are its bonuses for the five skill types in
        // order.
        data.skillBonus[4] = {40, -25, 5, 5, 5};
        world = std::make_unique<BattleWorld>(data, 7);
        for (int i = 1; i <= 6; ++i)
            cards()->getCard(i)->setHasOwned(true);
        game()->setTutorialIndex(TUTORIAL_FINISHED);
        tower()->reset();
    }
    GameManager* game() const { return world->game(); }
    BattleTowerManager* tower() const { return world->tower(); }
    CardManager* cards() const { return game()->getCardManager(); }
    int opponent() const { return tower()->getOpponentCard()->getCardData()->getIndex(); }
    // Moves the run to a stage without battles (passes do not touch the generator's outcome rules).
    void goToStage(int stage) {
        // Each step also draws a new opponent, so tests take their generator snapshots after this
        // call. A stage already reached leaves the run as it is.
        while (tower()->getCurrStage() < stage)
            tower()->goToNextStage();
    }

    BattleWorldData data;
    std::unique_ptr<BattleWorld> world;
};
} // namespace

TEST_F(TowerTest, ResetDrawsTheOpponentThenThreeSkillTypes) {
    // The copy is taken before reset(), so it can replay the same draws from the same starting
    // point. The replay has to follow the order of the rules: opponent first, then the three
    // slots.
    GameRandom expected = BattleWorld::snapshot();
    tower()->reset();
    const int expectedOpponent = replayOpponentDraw(expected, 1);
    std::array<long, 3> skills{};
    for (auto& s : skills)
        s = expected.next() % 5;
    EXPECT_EQ(opponent(), expectedOpponent);
    for (int slot = 0; slot < 3; ++slot) {
        EXPECT_EQ(tower()->getSkillType(slot), skills[static_cast<size_t>(slot)]);
        EXPECT_TRUE(tower()->canUseSkill(slot));
    }
    // Nothing else was drawn.
    GameRandom after = BattleWorld::snapshot();
    // If both generators give the same next value, reset() has used as many draws as the replay,
    // including those for refused candidates.
    EXPECT_EQ(after.next(), expected.next());
    EXPECT_EQ(tower()->getCurrStage(), 1);
    EXPECT_EQ(tower()->getTotalCard(), 0);
    // An empty deck has no usable card, so a fresh run counts as ended until a card is added.
    EXPECT_TRUE(tower()->isEndGame());
    EXPECT_TRUE(tower()->canContinue());
    EXPECT_TRUE(tower()->canUseSkip());
    EXPECT_EQ(tower()->getReviveRequiredCoin(), 100);
    EXPECT_EQ(tower()->getSkipRequiredCoin(), 0);
    // A slot outside 0..2 gives the first skill type as a fallback.
    EXPECT_EQ(tower()->getSkillType(3), CARD_SKILL_1);
    EXPECT_EQ(tower()->getSkillType(-1), CARD_SKILL_1);
}

TEST_F(TowerTest, OpponentsBelowStageSevenAreRarityNAndAnyCardFromSeven) {
    // 6 and 7 are the two sides of the change from the rarity N pool to the whole set.
    for (int stage : {1, 6, 7, 40}) {
        GameRandom expected = BattleWorld::snapshot();
        const int drawn = tower()->getRandOpponentCardIndex(stage);
        EXPECT_EQ(drawn, replayOpponentDraw(expected, stage)) << "stage " << stage;
        GameRandom after = BattleWorld::snapshot();
        EXPECT_EQ(after.next(), expected.next()) << "one draw per attempt, stage " << stage;
        if (stage <= 6) {
            EXPECT_LE(drawn, 40);
        }
    }
}

TEST_F(TowerTest, GoToNextStageRedrawsUntilTheOpponentChanges) {
    // Thirty steps lead from stage 1 to stage 31, so both opponent pools are used.
    for (int i = 0; i < 30; ++i) {
        const int before = opponent();
        const int stage = tower()->getCurrStage();
        GameRandom expected = BattleWorld::snapshot();
        int next;
        // A repeated opponent throws away the whole draw and starts another. The pool belongs to
        // the stage being entered, so leaving stage 6 already draws from all 158 cards.
        do {
            next = replayOpponentDraw(expected, stage + 1);
        } while (next == before);
        tower()->goToNextStage();
        EXPECT_EQ(tower()->getCurrStage(), stage + 1);
        EXPECT_EQ(opponent(), next);
        EXPECT_NE(opponent(), before);
        GameRandom after = BattleWorld::snapshot();
        EXPECT_EQ(after.next(), expected.next());
    }
}

TEST_F(TowerTest, StagesOneAndTwoAreWonWithoutADraw) {
    // With a rate of only 30 a win could not be expected from the rate itself, so it shows the
    // rule for the first two stages. battle() takes the deck slot, here 0, and not the card
    // number.
    tower()->addCard(2); // rate 30
    for (int stage : {1, 2}) {
        ASSERT_EQ(tower()->getCurrStage(), stage);
        GameRandom before = BattleWorld::snapshot();
        EXPECT_TRUE(tower()->battle(0));
        EXPECT_EQ(BattleWorld::drawsSince(before), 0) << "stage " << stage;
        tower()->goToNextStage();
    }
}

TEST_F(TowerTest, StageThreeDrawsOnceAgainstTheRate) {
    tower()->addCard(2); // rate 30 against everyone
    // Stage 3 is the first one where the rate counts. Battles alone do not change the stage, so
    // each attempt below is fought there.
    goToStage(3);
    // Replay until one win and one loss have been seen, each decided by exactly one draw below 30.
    bool sawWin = false, sawLoss = false;
    for (int attempt = 0; attempt < 200 && !(sawWin && sawLoss); ++attempt) {
        // A loss makes the card unusable, so it is restored before each attempt.
        tower()->getBattleCard(0)->setCanUse(true);
        // Looks at the coming value on a copy; battle() then draws the same one from the shared
        // generator.
        const long draw = BattleWorld::nextDraws(BattleWorld::snapshot(), 1)[0];
        GameRandom before = BattleWorld::snapshot();
        const bool won = tower()->battle(0);
        EXPECT_EQ(BattleWorld::drawsSince(before), 1);
        // The comparison is strict: a draw of 129 gives 29 and wins, 130 gives 30 and loses.
        EXPECT_EQ(won, draw % 100 < 30);
        EXPECT_EQ(tower()->getBattleCard(0)->canUse(), won);
        (won ? sawWin : sawLoss) = true;
    }
    EXPECT_TRUE(sawWin && sawLoss);
}

TEST_F(TowerTest, RatesOfOneHundredAndMoreWinWithoutADraw) {
    tower()->addCard(5);
    goToStage(3);
    // Card 5 has a rate of 50, and +40 would leave it at 90, which still needs a draw. Raised to
    // 70 first, it reaches 110.
    tower()->getBattleCard(0)->setWinRate(70, true);
    // Find the skill slot holding skill 1 (+40); redraw the run until one does.
    int skillSlot = -1;
    // The skill types are random, so the wanted one may be in no slot. The limit of 200 tries
    // keeps the search finite.
    for (int tries = 0; tries < 200 && skillSlot < 0; ++tries) {
        for (int s = 0; s < 3; ++s)
            if (tower()->getSkillType(s) == CARD_SKILL_1)
                skillSlot = s;
        // reset() also empties the deck and returns to stage 1, so the card, the stage and the
        // rate have to be set up again.
        if (skillSlot < 0) {
            tower()->reset();
            tower()->addCard(5);
            goToStage(3);
            tower()->getBattleCard(0)->setWinRate(70, true);
        }
    }
    ASSERT_GE(skillSlot, 0);
    tower()->useSkill(0, skillSlot);
    // The rate is not capped at 100; the sum 70 + 40 stays visible as 110.
    EXPECT_EQ(tower()->getBattleCard(0)->getWinRate(), 110);
    EXPECT_FALSE(tower()->canUseSkill(skillSlot));
    EXPECT_EQ(BattleTowerManager::getBattleWinTxtImagePath(110), "risk_txt_5.png");
    GameRandom before = BattleWorld::snapshot();
    EXPECT_TRUE(tower()->battle(0));
    EXPECT_EQ(BattleWorld::drawsSince(before), 0);
    // A used skill slot is not used twice.
    tower()->useSkill(0, skillSlot);
    EXPECT_EQ(tower()->getBattleCard(0)->getWinRate(), 110);
    // The skill lasts until the opponent changes.
    tower()->goToNextStage();
    // A new opponent makes the rate be read from the card data again, which drops the skill bonus
    // and the rate set by hand.
    EXPECT_EQ(tower()->getBattleCard(0)->getWinRate(),
              cards()->getCard(5)->getCardData()->getBattleRateWin(opponent()));
}

TEST_F(TowerTest, CanReviveCardAlwaysDrawsOnceAndOffersByLostCount) {
    // An empty deck: one draw, no revive.
    GameRandom before = BattleWorld::snapshot();
    // The draw is made before the deck is looked at, so a caller uses up one value even when no
    // revive is possible.
    EXPECT_FALSE(tower()->canReviveCard());
    EXPECT_EQ(BattleWorld::drawsSince(before), 1);

    tower()->addCard(1);
    tower()->addCard(2);
    tower()->addCard(3);
    // Here "below" is the number of values out of 100 that offer a revive: 4 with one lost card,
    // 11 with two. With none lost there is nothing to revive, and with all three lost the offer is
    // never made.
    const struct {
        int lost;
        int below;
    } cases[] = {{0, 0}, {1, 4}, {2, 11}, {3, 0}};
    for (const auto& c : cases) {
        // Marks the first c.lost slots as lost: with 2, slots 0 and 1 are unusable and slot 2
        // stays usable.
        for (int slot = 0; slot < 3; ++slot)
            tower()->getBattleCard(slot)->setCanUse(slot >= c.lost);
        for (int i = 0; i < 300; ++i) {
            const long draw = BattleWorld::nextDraws(BattleWorld::snapshot(), 1)[0] % 100;
            GameRandom at = BattleWorld::snapshot();
            EXPECT_EQ(tower()->canReviveCard(), draw < c.below) << c.lost << " lost, draw " << draw;
            EXPECT_EQ(BattleWorld::drawsSince(at), 1);
        }
    }
}

TEST_F(TowerTest, ReviveWithOneLostCardTakesItWithoutADraw) {
    tower()->addCard(1);
    tower()->addCard(2);
    goToStage(3);
    tower()->getBattleCard(1)->setCanUse(false);
    GameRandom before = BattleWorld::snapshot();
    tower()->useRevive(false);
    EXPECT_EQ(BattleWorld::drawsSince(before), 0);
    EXPECT_TRUE(tower()->getBattleCard(1)->canUse());
    // A revived card gets a rate of 100 for its next battle, while its base rate keeps the 30 from
    // the card data.
    EXPECT_EQ(tower()->getBattleCard(1)->getWinRate(), 100);
    EXPECT_EQ(tower()->getBattleCard(1)->getBaseWinRate(), 30);
    // The first revive costs 100 coins; using it raises the price of the next to 300.
    EXPECT_EQ(tower()->getReviveRequiredCoin(), 300);

    // Two lost cards: one draw picks which.
    tower()->getBattleCard(0)->setCanUse(false);
    tower()->getBattleCard(1)->setCanUse(false);
    // The value modulo 2 is a position in the list of lost cards. Slots 0 and 1 are both lost
    // here, so position and slot are the same, and 1 - draw % 2 names the card left out.
    const long draw = BattleWorld::nextDraws(BattleWorld::snapshot(), 1)[0];
    before = BattleWorld::snapshot();
    tower()->reviveCard();
    EXPECT_EQ(BattleWorld::drawsSince(before), 1);
    EXPECT_TRUE(tower()->getBattleCard(static_cast<int>(draw % 2))->canUse());
    EXPECT_FALSE(tower()->getBattleCard(static_cast<int>(1 - draw % 2))->canUse());

    // Nothing lost: nothing happens and nothing is drawn.
    tower()->getBattleCard(0)->setCanUse(true);
    tower()->getBattleCard(1)->setCanUse(true);
    before = BattleWorld::snapshot();
    tower()->reviveCard();
    EXPECT_EQ(BattleWorld::drawsSince(before), 0);
}

TEST_F(TowerTest, ReviveSkillDrawsTheSlotThenTheType) {
    GameRandom before = BattleWorld::snapshot();
    // With no used skill the call gives up before drawing, unlike canReviveCard(), which draws in
    // any case.
    EXPECT_FALSE(tower()->reviveSkill());
    EXPECT_EQ(BattleWorld::drawsSince(before), 0);
    EXPECT_FALSE(tower()->canReviveSkill());

    tower()->addCard(1);
    // The first argument is the deck slot and the second the skill slot, so this spends skill slot
    // 1 on the only card.
    tower()->useSkill(0, 1);
    EXPECT_TRUE(tower()->canReviveSkill());
    // One used slot: still two draws.
    std::vector<long> draws = BattleWorld::nextDraws(BattleWorld::snapshot(), 2);
    before = BattleWorld::snapshot();
    EXPECT_TRUE(tower()->reviveSkill());
    EXPECT_EQ(BattleWorld::drawsSince(before), 2);
    // The first value chooses the slot even when there is just one candidate, so the type comes
    // from the second value.
    EXPECT_EQ(tower()->getSkillType(1), draws[1] % 5);
    EXPECT_TRUE(tower()->canUseSkill(1));

    tower()->useSkill(0, 0);
    tower()->useSkill(0, 2);
    draws = BattleWorld::nextDraws(BattleWorld::snapshot(), 2);
    // The used slots are 0 and 2, so position 1 in that list means slot 2. An odd first value
    // picks slot 2, and 2 - picked gives the other one.
    const int picked = draws[0] % 2 == 0 ? 0 : 2;
    EXPECT_TRUE(tower()->reviveSkill());
    EXPECT_TRUE(tower()->canUseSkill(picked));
    EXPECT_FALSE(tower()->canUseSkill(2 - picked));
    EXPECT_EQ(tower()->getSkillType(picked), draws[1] % 5);
}

TEST_F(TowerTest, ContinueRevivesOneLostCardThatWinsItsNextBattle) {
    tower()->addCard(4); // rate 0
    tower()->addCard(2);
    goToStage(3);
    // Marking the cards as unusable has the effect of lost battles without depending on draws.
    tower()->getBattleCard(0)->setCanUse(false);
    tower()->getBattleCard(1)->setCanUse(false);
    ASSERT_TRUE(tower()->isEndGame());
    tower()->useContinue();
    EXPECT_FALSE(tower()->canContinue());
    EXPECT_FALSE(tower()->isEndGame());
    // Which of the two cards comes back is left to chance, so the test looks for the usable one.
    // Its rate must be 100 even if it is card 4, whose own rate is 0.
    const int revived = tower()->getBattleCard(0)->canUse() ? 0 : 1;
    EXPECT_EQ(tower()->getBattleCard(revived)->getWinRate(), 100);
    GameRandom before = BattleWorld::snapshot();
    EXPECT_TRUE(tower()->battle(revived));
    EXPECT_EQ(BattleWorld::drawsSince(before), 0);

    // Lost again: the second continue of the run does nothing.
    tower()->getBattleCard(revived)->setCanUse(false);
    // The continue was spent above and is not given back within the run, so the deck stays lost
    // and the run stays over.
    tower()->useContinue();
    EXPECT_TRUE(tower()->isEndGame());
}

TEST_F(TowerTest, MustWinNeedsARateAboveZeroAndMustLoseBeatsSureWins) {
    tower()->addCard(4); // rate 0
    tower()->addCard(3); // rate 70
    goToStage(3);
    tower()->setMustWin(true);
    // A rate of 0 is stronger than the must-win flag. The battle also uses the flag up, so it
    // plays no part in the next one.
    EXPECT_FALSE(tower()->battle(0)) << "must-win does not lift a rate of 0";
    tower()->setMustLose(true);
    // A rate of 150 would win without a draw, so the loss that follows can only come from the
    // must-lose flag.
    tower()->getBattleCard(1)->setWinRate(150, false);
    EXPECT_FALSE(tower()->battle(1));
    // The flags last one battle.
    tower()->getBattleCard(1)->setCanUse(true);
    // The card is made usable and given its sure rate again; a must-lose flag left over from the
    // last battle would turn this win into a loss.
    tower()->getBattleCard(1)->setWinRate(150, false);
    EXPECT_TRUE(tower()->battle(1));
}

TEST_F(TowerTest, BattleTutorialWinsStageOneAndLosesStageTwo) {
    // Takes the game out of the finished state set by the fixture, so the fixed tutorial outcomes
    // apply.
    game()->setTutorialIndex(TUTORIAL_STEP_1);
    tower()->addCard(3);
    tower()->getBattleCard(0)->setWinRate(100, false);
    EXPECT_TRUE(tower()->battle(0));
    tower()->goToNextStage();
    // Card 19 is not among the opponents this data allows; naming it directly goes past the random
    // choice and its filter.
    tower()->setOpponentCard(19);
    // The rate is set after the opponent, because changing the opponent restores the rate from the
    // card data. At 100, and on a stage otherwise won without a draw, the loss shows that the
    // tutorial rule comes first.
    tower()->getBattleCard(0)->setWinRate(100, false);
    EXPECT_FALSE(tower()->battle(0));
    EXPECT_TRUE(tower()->isEndGame());
}

TEST_F(TowerTest, AWinCountsGiftsRecordsAndSavesTheWinCount) {
    tower()->addCard(3);
    const int before = tower()->getBattleWinCount();
    // Read before the battle, so the recorded win is compared with the opponent that was really
    // fought.
    const int opp = opponent();
    EXPECT_TRUE(tower()->battle(0));
    EXPECT_EQ(tower()->getTotalGift(), 1);
    // One gift at stage 1 is worth 10 coins.
    EXPECT_EQ(tower()->getTotalGiftCoin(), 10);
    EXPECT_TRUE(cards()->getCard(3)->isWin(opp));
    EXPECT_EQ(tower()->getBattleWinCount(), before + 1);
    // Achievement 1 (one win) was unlocked and its notice queued or shown.
    world->restart();
    // The restart builds new managers over the same store, so this count can only come from saved
    // data. The tower is fetched again, as the old one is gone.
    EXPECT_EQ(world->tower()->getBattleWinCount(), before + 1);
}

TEST_F(TowerTest, GiftCoinsFollowTheStageBands) {
    // The rows sit on both sides of the steps: the value starts at 10 and grows by 5 after every
    // 20 stages, so stage 40 gives 15 and stage 41 gives 20.
    const struct {
        int stage;
        int coins;
    } cases[] = {{1, 10}, {20, 10}, {21, 15}, {40, 15}, {41, 20}, {61, 25}, {80, 25}, {81, 30}, {100, 30}};
    for (const auto& c : cases) {
        // Gift coins add up over a run, so each case starts a new one to see a single gift.
        tower()->reset();
        tower()->addGift(c.stage);
        EXPECT_EQ(tower()->getTotalGiftCoin(), c.coins) << "stage " << c.stage;
    }
}

TEST_F(TowerTest, PassPricesAddUp) {
    // Entry n is the price after n passes. The steps between entries grow from 50 to 100, 150 and
    // then 200: after 6 passes the price is 500, after 7 it is 650.
    const int expected[] = {0, 50, 100, 200, 300, 400, 500, 650, 800, 950, 1100, 1300, 1500};
    for (int passes = 0; passes < 13; ++passes) {
        EXPECT_EQ(tower()->getSkipCount(), passes);
        EXPECT_EQ(tower()->getSkipRequiredCoin(), expected[passes]) << passes << " passes";
        const int stage = tower()->getCurrStage();
        tower()->useSkip();
        EXPECT_EQ(tower()->getCurrStage(), stage + 1);
        // A passed stage earns no gift, unlike a won one.
        EXPECT_EQ(tower()->getTotalGiftCoin(), 0);
    }
}

TEST_F(TowerTest, DeckAndAvailableCards) {
    auto indices = [](const std::vector<Card*>& list) {
        std::vector<int> out;
        for (Card* c : list)
            out.push_back(c->getCardData()->getIndex());
        return out;
    };
    EXPECT_EQ(indices(tower()->getAvailableCardList()), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    tower()->addCard(4);
    EXPECT_EQ(indices(tower()->getAvailableCardList()), (std::vector<int>{1, 2, 3, 5, 6}));
    EXPECT_EQ(tower()->getBattleCard(0)->getWinRate(), 0);
    tower()->addCard(2);
    tower()->addCard(6);
    // With three cards the deck is full and nothing is offered, although cards 1, 3 and 5 are
    // still owned and unused.
    EXPECT_TRUE(tower()->getAvailableCardList().empty());
    // A fourth card is ignored; the deck keeps its three cards in the order they were added.
    tower()->addCard(1);
    EXPECT_EQ(tower()->getTotalCard(), 3);
    EXPECT_EQ(indices(tower()->getSelectedCardList()), (std::vector<int>{4, 2, 6}));
    EXPECT_EQ(tower()->getBattleCard(3), nullptr);
    EXPECT_EQ(tower()->getBattleCard(-1), nullptr);
    EXPECT_FALSE(tower()->battle(3));
    EXPECT_FALSE(tower()->battle(-1));
    // A deck slot or skill slot that does not exist makes the call do nothing, so no skill is
    // spent.
    tower()->useSkill(5, 0);
    tower()->useSkill(0, 3);
    EXPECT_TRUE(tower()->canUseSkill(0));
}

TEST_F(TowerTest, EndGameRecordsTheStagesClearedAndStartsAFreshRun) {
    tower()->addCard(5);
    tower()->addCard(2);
    // Standing at stage 13 means 12 stages are cleared; the record counts those and not the stage
    // where the run stopped.
    goToStage(13);
    const int plays = game()->getPlayCount();
    tower()->endGame();
    ASSERT_FALSE(game()->getBattleRankList().empty());
    // The text is the stage, a comma and the cards in deck order joined by &, with -1 for the
    // empty third place.
    EXPECT_EQ(game()->getBattleRankList().front()->toString(), "12,5&2&-1");
    EXPECT_EQ(game()->getHighestStage(), 12);
    EXPECT_EQ(game()->getPlayCount(), plays + 1);
    EXPECT_EQ(tower()->getCurrStage(), 1);
    EXPECT_EQ(tower()->getTotalCard(), 0);
}

TEST(BattleTowerTables, LevelsAndCaptions) {
    // The rows surround the limits: the level changes at 40 and 70, and the caption at 15, 40, 70
    // and 85 among others. A negative rate falls into the lowest band and one above 100 into the
    // highest.
    const struct {
        int rate;
        int level;
        const char* caption;
    } cases[] = {{-5, 1, "risk_txt_0.png"}, {14, 1, "risk_txt_0.png"}, {15, 1, "risk_txt_1.png"},
                 {39, 1, "risk_txt_1.png"}, {40, 2, "risk_txt_2.png"}, {69, 2, "risk_txt_3.png"},
                 {70, 3, "risk_txt_4.png"}, {85, 3, "risk_txt_5.png"}, {110, 3, "risk_txt_5.png"}};
    for (const auto& c : cases) {
        EXPECT_EQ(BattleTowerManager::getBattleWinLevel(c.rate), c.level) << c.rate;
        EXPECT_EQ(BattleTowerManager::getBattleWinTxtImagePath(c.rate), c.caption) << c.rate;
    }
    // A skill that lowers the rate has level 1, one from 0 to 39 level 2, and one of 40 or more
    // level 3.
    EXPECT_EQ(BattleTowerManager::getSkillEffectLevel(-1), 1);
    EXPECT_EQ(BattleTowerManager::getSkillEffectLevel(0), 2);
    EXPECT_EQ(BattleTowerManager::getSkillEffectLevel(39), 2);
    EXPECT_EQ(BattleTowerManager::getSkillEffectLevel(40), 3);
    for (int stage = 0; stage <= 8; ++stage)
        EXPECT_EQ(BattleTowerManager::canAddCard(stage), stage == 1 || stage == 3 || stage == 7) << stage;
}

TEST(BattleRankText, FormsAndSlots) {
    EXPECT_EQ(BattleRank(12, {5, 17}).toString(), "12,5&17&-1");
    EXPECT_EQ(BattleRank(0, {}).toString(), "0,-1&-1&-1");
    BattleRank rank(3, {1, 2, 3, 4});
    // The record holds three cards: missing ones are filled with -1, and a fourth is dropped.
    EXPECT_EQ(rank.toString(), "3,1&2&3");
    EXPECT_EQ(rank.getBattleCardIndex(2), 3);
    EXPECT_EQ(rank.getBattleCardIndex(3), -1);
}

// Game data that allows no opponent (or a single one) must not make the opponent draw endless.
TEST(TowerBrokenData, NoOrOneOpponentDoesNotHang) {
    BattleWorldData none;
    none.canUseBattleOpponent.fill(false);
    BattleWorld noOpponent(none, 5);
    GameRandom before = BattleWorld::snapshot();
    noOpponent.tower()->reset();
    // With no card allowed the opponent search is left out altogether and takes no draw; the run
    // falls back to card 1.
    EXPECT_EQ(BattleWorld::drawsSince(before), 3) << "only the three skill draws";
    EXPECT_EQ(noOpponent.tower()->getOpponentCard()->getCardData()->getIndex(), 1);
    // The rule that the opponent must change cannot be met here, so the step has to finish with
    // the same card.
    noOpponent.tower()->goToNextStage();
    EXPECT_EQ(noOpponent.tower()->getCurrStage(), 2);

    BattleWorldData one;
    one.canUseBattleOpponent.fill(false);
    one.canUseBattleOpponent[9] = true; // card 10, rarity N
    BattleWorld oneOpponent(one, 5);
    // Ten steps lead from stage 1 to 11, so the single opponent is met in the small pool as well
    // as in the full one.
    for (int i = 0; i < 10; ++i) {
        oneOpponent.tower()->goToNextStage();
        EXPECT_EQ(oneOpponent.tower()->getOpponentCard()->getCardData()->getIndex(), 10);
    }
}
