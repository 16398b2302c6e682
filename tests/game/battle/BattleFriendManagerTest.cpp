// The friend battle rules: the deal from the wall clock, rounds decided with and without a draw,
// lost cards leaving the choice, the end of a match, and a whole match without screens.
#include "tests/game/battle/BattleTestWorld.h"

#include "engine/base/WallClock.h"
#include "src/battle/BattleCard.h"
#include "src/battle/BattleFriendManager.h"
#include "src/data/Card.h"
#include "src/data/CardData.h"
#include "src/data/CardManager.h"
#include "src/data/GameManager.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>

using test::BattleWorld;
using test::BattleWorldData;

namespace {
constexpr std::time_t CLOCK_START = 1767225600; // 2026-01-01 00:00:00 UTC

// Keeps the order of the list, so comparisons on its result check the order of the deal as well as
// which cards are in it.
std::vector<int> indices(const std::vector<BattleCard*>& list) {
    std::vector<int> out;
    for (BattleCard* card : list)
        out.push_back(card->getCard()->getCardData()->getIndex());
    return out;
}

class FriendTest : public ::testing::Test {
protected:
    // The clock is pinned before the world is built, because starting the game already makes a
    // first deal and that deal is seeded from the clock.
    void SetUp() override {
        kyr::WallClock::startAtEpoch(CLOCK_START);
        // Friend cards: every third card from 3 on; card 9 always beats card 12, card 12 never beats 9.
        for (int i = 1; i <= 158; ++i)
            data.canUseFriendBattle[static_cast<size_t>(i - 1)] = i % 3 == 0;
        // The rates must be set before the world is made: its constructor writes the data to a
        // file once, and later changes to the struct do not reach the running game.
        data.setRate(9, 12, 100);
        data.setRate(12, 9, 0);
        world = std::make_unique<BattleWorld>(data, 3);
    }
    // The clock is shared by the whole process, so it is handed back to system time for the tests
    // that follow.
    void TearDown() override { kyr::WallClock::useSystemClock(); }
    BattleFriendManager* rules() const { return world->friends(); }

    BattleWorldData data;
    std::unique_ptr<BattleWorld> world;
};
} // namespace

TEST_F(FriendTest, TheDealIsTheClockSeededShuffleOfTheFriendCards) {
    // Moves away from the moment of the first deal, so the checks below can only pass if reset()
    // reads the clock again.
    kyr::WallClock::advance(12.345);
    std::vector<int> expected;
    for (int i = 3; i <= 158; i += 3)
        expected.push_back(i);
    // The input has to be the 52 friend cards in ascending order (3, 6, ... 156), since the
    // shuffle swaps positions and another starting order would give another result. The seed takes
    // nanoseconds: about 1.77e18 here, which still fits a signed 64-bit value.
    BattleFriendManager::shuffleCardIndices(expected,
                                            BattleFriendManager::shuffleSeed(kyr::WallClock::nowMillis() * 1000000LL));
    GameRandom before = BattleWorld::snapshot();
    rules()->reset();
    EXPECT_EQ(BattleWorld::drawsSince(before), 0) << "the deal does not touch the game's generator";
    // Five cards are dealt, and the first three of them form the choice; the other two wait as
    // replacements.
    EXPECT_EQ(indices(rules()->getDealtCardList()), std::vector<int>(expected.begin(), expected.begin() + 5));
    EXPECT_EQ(indices(rules()->getBattleCardList()), std::vector<int>(expected.begin(), expected.begin() + 3));
    EXPECT_EQ(rules()->getCurrRound(), 1);
    EXPECT_FALSE(rules()->isEndGame());
    EXPECT_EQ(rules()->getFriendName(), "フレンド");
    EXPECT_EQ(rules()->getFriendCardIndex(), -1);
    // Another moment gives another deal; the same moment the same one.
    rules()->reset();
    EXPECT_EQ(indices(rules()->getDealtCardList()), std::vector<int>(expected.begin(), expected.begin() + 5));
    // One millisecond is the smallest step the seed can see, as it is built from nowMillis(); it
    // adds 1000000 to the value passed to shuffleSeed().
    kyr::WallClock::advance(0.001);
    rules()->reset();
    EXPECT_NE(indices(rules()->getDealtCardList()), std::vector<int>(expected.begin(), expected.begin() + 5));
}

TEST(FriendShuffle, SeedRulesAndPermutation) {
    // A state of 0 would keep a multiplicative generator at 0 for good, so 0 becomes 1. The
    // modulus 2147483647 also reduces to 0 and becomes 1, while 2147483648 reduces to 1 by itself.
    EXPECT_EQ(BattleFriendManager::shuffleSeed(0), 1u);
    EXPECT_EQ(BattleFriendManager::shuffleSeed(2147483647LL), 1u);
    EXPECT_EQ(BattleFriendManager::shuffleSeed(2147483648LL), 1u);
    // Shows that the value is cut to its low 32 bits before it is reduced: 2^32 + 5 gives 5, where
    // reducing the full value by 2147483647 would give 7.
    EXPECT_EQ(BattleFriendManager::shuffleSeed((1LL << 32) + 5), 5u);
    std::vector<int> list{1, 2, 3, 4, 5, 6, 7, 8};
    BattleFriendManager::shuffleCardIndices(list, 42);
    std::vector<int> sorted = list;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_NE(list, sorted);

    // The generator is the minimal standard one (multiplier 16807): each step from the last position
    // down swaps with the position next % (i + 1).
    for (uint32_t seed : {1u, 42u, 2147483646u}) {
        std::vector<int> shuffled(20), expected(20);
        std::iota(shuffled.begin(), shuffled.end(), 1);
        std::iota(expected.begin(), expected.end(), 1);
        // Seeds 1 and 2147483646 are the lowest and highest states this generator can hold, so the
        // reference covers both ends of its range.
        std::minstd_rand0 reference(seed);
        // Twenty entries take 19 draws, as position 0 has nothing left to swap with. With seed 1
        // the first draw is 16807, and 16807 % 20 = 7, so positions 19 and 7 swap first. The
        // modulus i + 1 lets an entry stay where it is.
        for (size_t i = expected.size() - 1; i > 0; --i)
            std::swap(expected[i], expected[reference() % (i + 1)]);
        BattleFriendManager::shuffleCardIndices(shuffled, seed);
        EXPECT_EQ(shuffled, expected) << "seed " << seed;
    }
}

TEST_F(FriendTest, SureRoundsTakeNoDrawAndRateZeroAlwaysLoses) {
    rules()->setBattleCardIndex(9);
    rules()->setFriendBattleCardIndex(12);
    GameRandom before = BattleWorld::snapshot();
    // With two card indices battle() decides the round itself; a rate of 100 is settled before the
    // generator is asked.
    EXPECT_TRUE(rules()->battle(9, 12));
    EXPECT_EQ(BattleWorld::drawsSince(before), 0);
    EXPECT_TRUE(rules()->isWinRound());
    EXPECT_TRUE(world->game()->getCardManager()->getCard(9)->isWin(12));

    rules()->setBattleCardIndex(12);
    rules()->setFriendBattleCardIndex(9);
    before = BattleWorld::snapshot();
    EXPECT_FALSE(rules()->battle(12, 9));
    // Only the sure win skips the draw. A rate of 0 still uses one, so the generator moves on even
    // though the outcome is fixed.
    EXPECT_EQ(BattleWorld::drawsSince(before), 1);
    EXPECT_FALSE(rules()->isWinRound());
    EXPECT_TRUE(world->game()->getCardManager()->getCard(12)->isLose(9));
    EXPECT_EQ(rules()->getWinOwnCount(), 1);
    EXPECT_EQ(rules()->getWinFriendCount(), 1);
    // Won and lost rounds both move the counter: it starts at 1 and stands at 3 after two rounds.
    EXPECT_EQ(rules()->getCurrRound(), 3);
}

TEST_F(FriendTest, ALostCardLeavesTheChoice) {
    const std::vector<int> dealt = indices(rules()->getDealtCardList());
    const int lost = dealt[1];
    rules()->setBattleCardIndex(lost);
    rules()->setFriendBattleCardIndex(3);
    // The bool argument picks the overload that records a given outcome; an int in its place would
    // be taken as the friend's card index.
    rules()->battle(lost, false);
    // The lost card is removed, the later ones move up and dealt[3] fills the free third place, so
    // a slot number can mean another card after a loss.
    EXPECT_EQ(indices(rules()->getBattleCardList()), (std::vector<int>{dealt[0], dealt[2], dealt[3]}));
    EXPECT_EQ(rules()->getBattleCard(3), nullptr);
    EXPECT_EQ(rules()->getBattleCard(-1), nullptr);
    EXPECT_EQ(rules()->getBattleCard(2)->getCard()->getCardData()->getIndex(), dealt[3]);
    rules()->resetSelectedCardData();
    EXPECT_EQ(rules()->getSelectedBattleCardIndex(), -1);
    EXPECT_EQ(rules()->getFriendBattleCardIndex(), -1);
}

TEST_F(FriendTest, ThreeRoundWinsEndTheMatch) {
    for (bool ownWins : {true, false}) {
        rules()->reset();
        rules()->setFriendData(45, "Aki");
        for (int round = 0; round < 3; ++round) {
            EXPECT_FALSE(rules()->isEndGame());
            // Slot 0 holds a usable card in each round: a winning card stays there, and after a
            // loss the next one moves up.
            BattleCard* pick = rules()->getBattleCard(0);
            const int own = pick->getCard()->getCardData()->getIndex();
            rules()->setBattleCardIndex(own);
            rules()->setFriendBattleCardIndex(6);
            rules()->battle(own, ownWins);
            rules()->resetSelectedCardData();
        }
        EXPECT_TRUE(rules()->isEndGame());
        EXPECT_EQ(rules()->isWinGame(), ownWins);
        EXPECT_EQ(rules()->getFriendName(), "Aki");
        // Two usable cards are left after three losses.
        if (!ownWins) {
            EXPECT_EQ(rules()->getBattleCardList().size(), 2u);
        }
        rules()->endGame();
        EXPECT_EQ(rules()->getCurrRound(), 1);
        EXPECT_EQ(rules()->getFriendName(), "フレンド");
    }
}

// Both sides of a link: the deciding side draws, the other records the outcome it is sent.
TEST_F(FriendTest, AWholeMatchBetweenADecidingAndARecordingSide) {
    BattleFriendManager* host = rules();
    // Both managers work on the same GameManager but keep their own deal, choice and counters. The
    // clock has not moved between them, so they hold the same cards.
    BattleFriendManager guest(world->game());
    int rounds = 0;
    while (!host->isEndGame()) {
        // Three wins end a match, so the longest one runs 2 + 2 + 1 = 5 rounds; the assertion also
        // stops the loop if the match fails to end.
        ASSERT_LT(rounds, 5);
        // Both picks are read before either side battles, because a loss changes what slot 0
        // holds.
        const int hostCard = host->getBattleCard(0)->getCard()->getCardData()->getIndex();
        const int guestCard = guest.getBattleCard(0)->getCard()->getCardData()->getIndex();
        host->setBattleCardIndex(hostCard);
        host->setFriendBattleCardIndex(guestCard);
        guest.setBattleCardIndex(guestCard);
        guest.setFriendBattleCardIndex(hostCard);
        const bool hostWon = host->battle(hostCard, guestCard);
        // The outcome is negated, as each side records the round from its own point of view.
        guest.battle(guestCard, !hostWon);
        host->resetSelectedCardData();
        guest.resetSelectedCardData();
        ++rounds;
        EXPECT_EQ(host->getWinOwnCount(), guest.getWinFriendCount());
        EXPECT_EQ(host->getWinFriendCount(), guest.getWinOwnCount());
    }
    EXPECT_TRUE(guest.isEndGame());
    EXPECT_NE(host->isWinGame(), guest.isWinGame());
    EXPECT_GE(rounds, 3);
}

// Game data with fewer than five friend-battle cards deals what there is.
TEST(FriendBrokenData, FewerThanFiveCardsDealWhatThereIs) {
    BattleWorldData data;
    data.canUseFriendBattle.fill(false);
    // The flags are indexed by card number minus one, so these two are cards 5 and 7.
    data.canUseFriendBattle[4] = true;
    data.canUseFriendBattle[6] = true;
    BattleWorld world(data, 2);
    EXPECT_EQ(world.friends()->getDealtCardList().size(), 2u);
    EXPECT_EQ(world.friends()->getBattleCardList().size(), 2u);
    EXPECT_EQ(world.friends()->getBattleCard(2), nullptr);
}
