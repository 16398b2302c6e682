// Player progress: the login bonus across days on the virtual clock, coins, card packs, the ranking
// and its stored text, share flags across a restart, voices and the notice queue.
#include "tests/game/battle/BattleTestWorld.h"

#include "engine/base/UserDefault.h"
#include "engine/base/WallClock.h"
#include "src/battle/BattleRank.h"
#include "src/data/Card.h"
#include "src/data/CardData.h"
#include "src/data/CardManager.h"
#include "src/data/DataManager.h"
#include "src/data/GameManager.h"

#include <gtest/gtest.h>

using namespace GameConstant;
using test::BattleWorld;
using test::BattleWorldData;

namespace {
constexpr double DAY = 86400.0;

std::vector<int> stages(GameManager* game) {
    std::vector<int> out;
    for (BattleRank* rank : game->getBattleRankList())
        out.push_back(rank->getStage());
    return out;
}

class ProgressTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kyr::WallClock::startAt("2026-03-09 10:00:00"));
        world = std::make_unique<BattleWorld>(data, 11);
    }
    void TearDown() override { kyr::WallClock::useSystemClock(); }
    GameManager* game() const { return world->game(); }

    BattleWorldData data;
    std::unique_ptr<BattleWorld> world;
};
} // namespace

TEST_F(ProgressTest, ANewPlayerStartsWithTheDefaults) {
    EXPECT_EQ(game()->getCoin(), 300);
    EXPECT_EQ(game()->getLoginCount(), 0);
    EXPECT_EQ(game()->getPlayCount(), 0);
    EXPECT_EQ(game()->getProfileCardIndex(), 1);
    EXPECT_EQ(game()->getProfileName(), "プレーヤー");
    EXPECT_EQ(game()->getCurrTutorialIndex(), TUTORIAL_INTRO);
    EXPECT_TRUE(game()->canGetShareCardReward());
    EXPECT_TRUE(game()->canGetShareGameoverReward());
    EXPECT_EQ(game()->getHighestStage(), 0);
}

TEST_F(ProgressTest, LoginBonusOncePerDayWithAnExtraEveryFifthDay) {
    ASSERT_TRUE(game()->processLoginBonus());
    EXPECT_EQ(game()->getLoginCount(), 1);
    EXPECT_EQ(game()->getLoginTotalCount(), 1);
    EXPECT_EQ(game()->getLoginBonusCardList().size(), 2u);
    EXPECT_EQ(game()->getLoginBonusNewFlagList().size(), 2u);
    EXPECT_GE(game()->getCoin(), 350);
    EXPECT_EQ(game()->getLastLoginDate(), "2026/03/09");
    EXPECT_FALSE(game()->processLoginBonus()) << "same day";
    kyr::WallClock::advance(13 * 3600.0); // 23:00, still the same day
    EXPECT_FALSE(game()->processLoginBonus());

    const int sizes[] = {0, 2, 2, 2, 6}; // cards of day 2..5 (index 1..4); day 5 gives three packs
    for (int day = 2; day <= 5; ++day) {
        kyr::WallClock::advance(day == 2 ? 11 * 3600.0 : DAY); // next day 10:00
        game()->getLoginBonusCardList().clear();
        game()->getLoginBonusNewFlagList().clear();
        const int coins = game()->getCoin();
        ASSERT_TRUE(game()->processLoginBonus()) << "day " << day;
        EXPECT_EQ(game()->getLoginCount(), day);
        EXPECT_EQ(game()->getLoginTotalCount(), day);
        EXPECT_EQ(game()->getLoginBonusCardList().size(), static_cast<size_t>(sizes[day - 1])) << "day " << day;
        EXPECT_GE(game()->getCoin(), coins + 50);
    }
    // A gap of two days starts the count again, the total goes on.
    kyr::WallClock::advance(2 * DAY);
    ASSERT_TRUE(game()->processLoginBonus());
    EXPECT_EQ(game()->getLoginCount(), 1);
    EXPECT_EQ(game()->getLoginTotalCount(), 6);

    // Saved: a restart the same day gives nothing more.
    world->restart();
    EXPECT_EQ(game()->getLoginCount(), 1);
    EXPECT_EQ(game()->getLoginTotalCount(), 6);
    EXPECT_FALSE(game()->processLoginBonus());
}

TEST_F(ProgressTest, ShareRewardsComeBackOnANewDayButNotOnTheFirstLogin) {
    game()->receivedShareCardReward();
    ASSERT_TRUE(game()->processLoginBonus());
    EXPECT_FALSE(game()->canGetShareCardReward()) << "the very first login keeps the flags";
    game()->receivedGameoverReward();
    world->restart();
    EXPECT_FALSE(game()->canGetShareCardReward());
    EXPECT_FALSE(game()->canGetShareGameoverReward());
    kyr::WallClock::advance(DAY);
    ASSERT_TRUE(game()->processLoginBonus());
    EXPECT_TRUE(game()->canGetShareCardReward());
    EXPECT_TRUE(game()->canGetShareGameoverReward());
}

TEST_F(ProgressTest, CoinsStayWithinTheirBounds) {
    game()->addCoin(2000000);
    EXPECT_EQ(game()->getCoin(), 999999);
    game()->addCoin(-1000000);
    EXPECT_EQ(game()->getCoin(), 0);
    game()->addCoin(300);
    game()->addCoin(-500);
    EXPECT_EQ(game()->getCoin(), 0);
    game()->addCoin(123);
    world->restart();
    EXPECT_EQ(game()->getCoin(), 123);
}

TEST_F(ProgressTest, DamagedCoinsLoadWithinTheBounds) {
    kyr::UserDefault::getInstance()->setStringForKey("KEY_GAME_COIN", "not base64 at all");
    world->restart();
    EXPECT_EQ(game()->getCoin(), 0);
    game()->addCoin(40);
    EXPECT_EQ(game()->getCoin(), 40);
}

TEST_F(ProgressTest, CardPacksDrawTwoCardsAndPayForDuplicates) {
    std::vector<Card*> cards;
    std::vector<bool> fresh;
    game()->addCard(0, cards, fresh);
    EXPECT_TRUE(cards.empty());
    // Own everything: every drawn card pays the coins of its rarity.
    for (Card* card : game()->getCardManager()->getCardList(CARD_SORT_INDEX, false))
        card->setHasOwned(true);
    const int coins = game()->getCoin();
    game()->addCard(3, cards, fresh);
    ASSERT_EQ(cards.size(), 6u);
    EXPECT_EQ(std::count(fresh.begin(), fresh.end(), true), 0);
    int paid = 0;
    for (Card* card : cards)
        paid += GAME_CARD_COIN_ARRAY[static_cast<size_t>(card->getCardData()->getCardRarity())];
    EXPECT_EQ(game()->getCoin(), coins + paid);
}

TEST_F(ProgressTest, NewCardsAreMarkedOwnedAndNew) {
    std::vector<Card*> cards;
    std::vector<bool> fresh;
    game()->addCard(1, cards, fresh);
    ASSERT_EQ(cards.size(), 2u);
    for (size_t i = 0; i < cards.size(); ++i) {
        EXPECT_TRUE(cards[i]->hasOwned());
        if (fresh[i]) {
            EXPECT_TRUE(cards[i]->isNew());
        }
    }
}

TEST_F(ProgressTest, RankingKeepsTheBestRunsInOrder) {
    game()->addRanking(30, {1, 2, 3});
    game()->addRanking(20, {4});
    game()->addRanking(20, {5});
    // A run equal to older ones goes before them.
    game()->addRanking(20, {6, 7});
    EXPECT_EQ(stages(game()), (std::vector<int>{30, 20, 20, 20}));
    EXPECT_EQ(game()->getBattleRankList()[1]->toString(), "20,6&7&-1");
    EXPECT_EQ(game()->getHighestStage(), 30);

    for (int s = 10; s < 15; ++s)
        game()->addRanking(s, {1});
    ASSERT_EQ(game()->getBattleRankList().size(), 9u);
    // Nine entries and a better run: still nine.
    game()->addRanking(25, {2});
    EXPECT_EQ(game()->getBattleRankList().size(), 9u);
    // A run worse than all grows the list to ten.
    game()->addRanking(1, {3});
    EXPECT_EQ(game()->getBattleRankList().size(), 10u);
    // At ten, a worse run is not recorded, a better one drops the last.
    game()->addRanking(0, {4});
    EXPECT_EQ(game()->getBattleRankList().size(), 10u);
    EXPECT_EQ(stages(game()).back(), 1);
    game()->addRanking(40, {5});
    EXPECT_EQ(game()->getBattleRankList().size(), 10u);
    EXPECT_EQ(stages(game()).front(), 40);
    EXPECT_EQ(stages(game()).back(), 11);

    const std::vector<int> before = stages(game());
    const std::string best = game()->getBattleRankList().front()->toString();
    world->restart();
    EXPECT_EQ(stages(game()), before);
    EXPECT_EQ(game()->getBattleRankList().front()->toString(), best);
}

TEST_F(ProgressTest, DamagedRankingTextLoadsWhatItCan) {
    DataManager::getInstance()->saveData("KEY_GAME_STAGE_RANKING_DATA", std::string("25,3&17&-1;x;9,4&5&6&7;12"), true);
    world->restart();
    ASSERT_EQ(game()->getBattleRankList().size(), 4u);
    EXPECT_EQ(game()->getBattleRankList()[0]->toString(), "25,3&17&-1");
    EXPECT_EQ(game()->getBattleRankList()[1]->toString(), "0,-1&-1&-1");
    EXPECT_EQ(game()->getBattleRankList()[2]->toString(), "9,4&5&6");
    EXPECT_EQ(game()->getBattleRankList()[3]->toString(), "12,-1&-1&-1");
}

TEST_F(ProgressTest, ProfileAndTutorialAreSaved) {
    game()->setProfile(42, "Mika");
    game()->setTutorialIndex(TUTORIAL_FINISHED);
    world->restart();
    EXPECT_EQ(game()->getProfileCardIndex(), 42);
    EXPECT_EQ(game()->getProfileName(), "Mika");
    EXPECT_EQ(game()->getCurrTutorialIndex(), TUTORIAL_FINISHED);
}

TEST_F(ProgressTest, VoiceFilesAndMissingVoices) {
    EXPECT_EQ(GameManager::getCardVoicePath(158, CARD_VOICE_WIN), "sounds/voice/kyr158_voice2.mp3");
    EXPECT_EQ(GameManager::getCardVoicePath(7, CARD_VOICE_APPEAR), "sounds/voice/kyr007_voice1.mp3");
    // The fixture assets have no voices.
    EXPECT_EQ(GameManager::playCardVoice(7, CARD_VOICE_APPEAR), GameManager::NO_VOICE_ID);
}

TEST_F(ProgressTest, SilentUnlocksWaitForThePendingNotices) {
    // The fixture's achievement 5 counts two owned cards of group 0.
    game()->getCardManager()->getCard(2)->setHasOwned(true);
    game()->getCardManager()->getCard(3)->setHasOwned(true);
    std::vector<Card*> cards;
    std::vector<bool> fresh;
    game()->addCard(0, cards, fresh);
    EXPECT_EQ(game()->getPendingNoticeList(), (std::vector<int>{5}));
    game()->showPendingNoticeMsg();
    EXPECT_TRUE(game()->getPendingNoticeList().empty());
}

// Game data with no card allowed in packs: packs are not opened (and the draw does not spin for ever).
TEST(ProgressBrokenData, NoPackCardsOpensNothing) {
    BattleWorldData data;
    data.canGetFromCardPack.fill(false);
    BattleWorld world(data, 2);
    std::vector<Card*> cards;
    std::vector<bool> fresh;
    const int coins = world.game()->getCoin();
    world.game()->addCard(2, cards, fresh);
    EXPECT_TRUE(cards.empty());
    EXPECT_EQ(world.game()->getCoin(), coins);
}
