// Player progress: the login bonus across days on the virtual clock, coins, card packs, the ranking
// and its stored text, share flags across a restart, voices and the notice queue.
#include "tests/game/battle/BattleTestWorld.h"

#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/base/WallClock.h"
#include "src/battle/BattleRank.h"
#include "src/data/Card.h"
#include "src/data/CardData.h"
#include "src/data/CardManager.h"
#include "src/data/DataManager.h"
#include "src/data/GameManager.h"
#include "tests/support/LogCapture.h"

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

// Every value of the player progress is a new player's.
void expectNewPlayer(GameManager* game) {
    EXPECT_EQ(game->getCoin(), 300);
    EXPECT_EQ(game->getLoginCount(), 0);
    EXPECT_EQ(game->getLoginTotalCount(), 0);
    EXPECT_EQ(game->getPlayCount(), 0);
    EXPECT_EQ(game->getProfileCardIndex(), 1);
    EXPECT_EQ(game->getProfileName(), "プレーヤー");
    EXPECT_EQ(game->getCurrTutorialIndex(), TUTORIAL_INTRO);
    EXPECT_TRUE(game->canGetShareCardReward());
    EXPECT_TRUE(game->canGetShareGameoverReward());
    EXPECT_EQ(game->getLastLoginDate(), "");
    EXPECT_EQ(game->getHighestStage(), 0);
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
    expectNewPlayer(game());
}

// Loading gives a new player's value for every key that is not stored, not what the field held.
TEST_F(ProgressTest, LoadingWithoutStoredKeysGivesTheNewPlayersValues) {
    ASSERT_TRUE(game()->processLoginBonus());
    game()->addCoin(1000);
    game()->addPlayCountByOne();
    game()->setProfile(42, "Mika");
    game()->setTutorialIndex(TUTORIAL_FINISHED);
    game()->receivedShareCardReward();
    game()->receivedGameoverReward();
    game()->addRanking(12, {1});
    for (const char* key : {"KEY_GAME_COIN", "KEY_GAME_LOGIN_COUNT", "KEY_GAME_LOGIN_TOTAL_COUNT",
                            "KEY_GAME_PLAY_COUNT", "KEY_GAME_PROFILE_CARD_INDEX", "KEY_GAME_SHARE_CARD_DAILY_FLAG",
                            "KEY_GAME_SHARE_GAMEOVER_DAILY_FLAG", "KEY_GAME_LOGIN_LAST_DATE", "KEY_GAME_PROFILE_NAME",
                            "KEY_GAME_TUTORIAL_INDEX", "KEY_GAME_STAGE_RANKING_DATA"})
        kyr::UserDefault::getInstance()->deleteValueForKey(key);
    game()->loadData();
    expectNewPlayer(game());
    EXPECT_TRUE(game()->processLoginBonus()) << "no login recorded any more";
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

TEST_F(ProgressTest, DamagedCoinsLoadWithinTheBoundsSaidInOneLine) {
    kyr::UserDefault::getInstance()->setStringForKey("KEY_GAME_COIN", "not base64 at all");
    {
        LogCapture log;
        world->restart();
        EXPECT_EQ(log.count("KEY_GAME_COIN"), 1) << "the store's line";
        EXPECT_EQ(log.count("stored coins"), 0) << "no second line for the same damage";
    }
    EXPECT_EQ(game()->getCoin(), 0);
    game()->addCoin(40);
    EXPECT_EQ(game()->getCoin(), 40);
    // A sound value beyond the bounds is said once too, by the game.
    DataManager::getInstance()->saveData("KEY_GAME_COIN", 5000000, true);
    LogCapture log;
    world->restart();
    EXPECT_EQ(log.count("stored coins 5000000"), 1);
    EXPECT_EQ(game()->getCoin(), GameManager::COIN_MAX);
}

// A damaged login count (it reads as -1) after a login yesterday restarts the cycle at day 1: one pack, not the
// fifth day's three; a damaged total counts again from 1.
TEST_F(ProgressTest, ADamagedLoginCountRestartsTheDaysAtOne) {
    game()->setLoginRecord(4, 9, "2026/03/08");
    kyr::UserDefault::getInstance()->setStringForKey("KEY_GAME_LOGIN_COUNT", "not base64 at all");
    kyr::UserDefault::getInstance()->setStringForKey("KEY_GAME_LOGIN_TOTAL_COUNT", "not base64 at all");
    world->restart();
    ASSERT_EQ(game()->getLoginCount(), -1);
    ASSERT_TRUE(game()->processLoginBonus());
    EXPECT_EQ(game()->getLoginCount(), 1);
    EXPECT_EQ(game()->getLoginTotalCount(), 1);
    EXPECT_EQ(game()->getLoginBonusCardList().size(), 2u);
    // The sound count it saved goes on the next day.
    world->restart();
    kyr::WallClock::advance(DAY);
    ASSERT_TRUE(game()->processLoginBonus());
    EXPECT_EQ(game()->getLoginCount(), 2);
    EXPECT_EQ(game()->getLoginTotalCount(), 2);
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

// Only -1 to 4 are places of the tutorial: any other stored index (a help page's number, damage) is taken as
// the tutorial finished, with one log line; the places themselves load as they are.
TEST_F(ProgressTest, AStoredTutorialIndexOutsideItsStepsCountsAsFinished) {
    struct Case {
        int stored;
        TutorialIndex loaded;
        int logLines;
    };
    const Case cases[] = {{-1, TUTORIAL_FINISHED, 0}, {0, TUTORIAL_INTRO, 0},     {3, TUTORIAL_STEP_3, 0},
                          {4, TUTORIAL_STEP_4, 0},    {5, TUTORIAL_FINISHED, 1},  {8, TUTORIAL_FINISHED, 1},
                          {99, TUTORIAL_FINISHED, 1}, {-2, TUTORIAL_FINISHED, 1}, {-2147483647, TUTORIAL_FINISHED, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        DataManager::getInstance()->saveData("KEY_GAME_TUTORIAL_INDEX", c.stored, true);
        std::vector<std::string> lines;
        kyr::setLogSink([&lines](const std::string& line) {
            if (line.find("tutorial index") != std::string::npos)
                lines.push_back(line);
        });
        world->restart();
        kyr::setLogSink(nullptr);
        EXPECT_EQ(game()->getCurrTutorialIndex(), c.loaded);
        EXPECT_EQ(static_cast<int>(lines.size()), c.logLines);
    }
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

// Card packs under a fixed seed, replayed draw for draw: per card a rarity draw modulo 10000 and a
// draw of a card of that rarity, again until the card may come out of a pack; an owned card pays its
// rarity's coins, including a card drawn twice in the same pack.
namespace {
struct PackDraw {
    int card;
    bool fresh;
};

// The pack draw as the rules state it, on a copy of the generator, with its own running sums.
std::vector<PackDraw> replayPacks(GameRandom& g, int packs, const BattleWorldData& data, std::vector<bool>& owned,
                                  int& coins) {
    constexpr int RUNNING_SUMS[7] = {5300, 7900, 9100, 9700, 9950, 9999, 10000};
    std::vector<PackDraw> drawn;
    for (int n = 0; n < 2 * packs; ++n) {
        int card = 0;
        do {
            const long r = g.next() % 10000;
            int rarity = 0;
            while (RUNNING_SUMS[rarity] <= r)
                ++rarity;
            std::vector<int> list;
            for (int i = 1; i <= 158; ++i)
                if (data.rarity[static_cast<size_t>(i - 1)] == rarity)
                    list.push_back(i);
            card = list[static_cast<size_t>(g.next() % static_cast<long>(list.size()))];
        } while (!data.canGetFromCardPack[static_cast<size_t>(card - 1)]);
        const bool fresh = !owned[static_cast<size_t>(card)];
        if (!fresh)
            coins += GAME_CARD_COIN_ARRAY[static_cast<size_t>(data.rarity[static_cast<size_t>(card - 1)])];
        owned[static_cast<size_t>(card)] = true;
        drawn.push_back({card, fresh});
    }
    return drawn;
}

void expectPacksAsReplayed(const BattleWorldData& data, const std::vector<int>& ownedBefore, int packs) {
    BattleWorld world(data, 17);
    GameManager* game = world.game();
    std::vector<bool> owned(159, false);
    owned[1] = true;
    for (int index : ownedBefore) {
        game->getCardManager()->getCard(index)->setHasOwned(true);
        owned[static_cast<size_t>(index)] = true;
    }
    int expectedCoins = game->getCoin();
    GameRandom replay = BattleWorld::snapshot();
    const std::vector<PackDraw> expected = replayPacks(replay, packs, data, owned, expectedCoins);

    // Lists that already hold entries are appended to.
    std::vector<Card*> cards{game->getCardManager()->getCard(1)};
    std::vector<bool> fresh{false};
    game->addCard(packs, cards, fresh);
    ASSERT_EQ(cards.size(), expected.size() + 1);
    ASSERT_EQ(fresh.size(), expected.size() + 1);
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(cards[i + 1]->getCardData()->getIndex(), expected[i].card) << "card " << i;
        EXPECT_EQ(fresh[i + 1], expected[i].fresh) << "card " << i;
        EXPECT_TRUE(cards[i + 1]->hasOwned());
    }
    EXPECT_EQ(game->getCoin(), expectedCoins);
    // Nothing else was drawn.
    GameRandom after = BattleWorld::snapshot();
    EXPECT_EQ(after.next(), replay.next());
}
} // namespace

TEST(ProgressPacks, DrawsRepeatUntilAPackCardAndDuplicatesPay) {
    // Only every fourth rarity-N card and some higher ones may come out of packs; a few are owned.
    BattleWorldData mixed;
    for (int i = 1; i <= 158; ++i)
        mixed.canGetFromCardPack[static_cast<size_t>(i - 1)] = i > 152 ? i != 154 : i % 4 == 0;
    expectPacksAsReplayed(mixed, {8, 12, 16, 153}, 6);

    // A single pack card: the second card of the pack is the first one again and pays 5 coins.
    BattleWorldData single;
    single.canGetFromCardPack.fill(false);
    single.canGetFromCardPack[19] = true; // card 20, rarity N
    expectPacksAsReplayed(single, {}, 1);
    expectPacksAsReplayed(single, {20}, 2);
}

TEST_F(ProgressTest, TheFifthDaysBonusIsThreePacksAsReplayedAndFiftyCoins) {
    for (int day = 1; day <= 4; ++day) {
        ASSERT_TRUE(game()->processLoginBonus());
        kyr::WallClock::advance(DAY);
    }
    game()->getLoginBonusCardList().clear();
    game()->getLoginBonusNewFlagList().clear();
    std::vector<bool> owned(159, false);
    for (Card* card : game()->getCardManager()->getCardList(CARD_SORT_INDEX, true))
        owned[static_cast<size_t>(card->getCardData()->getIndex())] = true;
    int expectedCoins = game()->getCoin() + 50;
    GameRandom replay = BattleWorld::snapshot();
    const std::vector<PackDraw> expected = replayPacks(replay, 3, data, owned, expectedCoins);

    ASSERT_TRUE(game()->processLoginBonus());
    EXPECT_EQ(game()->getLoginCount(), 5);
    ASSERT_EQ(game()->getLoginBonusCardList().size(), 6u);
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(game()->getLoginBonusCardList()[i]->getCardData()->getIndex(), expected[i].card);
        EXPECT_EQ(game()->getLoginBonusNewFlagList()[i], expected[i].fresh);
    }
    EXPECT_EQ(game()->getCoin(), expectedCoins);
    GameRandom after = BattleWorld::snapshot();
    EXPECT_EQ(after.next(), replay.next()) << "the bonus draws only its cards";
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
