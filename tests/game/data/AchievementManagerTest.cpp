// Achievements on the small fixture: unlocking, rewards, orders and the stored state text.
#include "DataTestEnvironment.h"

#include "src/data/AchievementManager.h"

using namespace GameConstant;

// Checks how achievements are read from the fixture, unlocked by type and value, paid out as coins
// or card packs, and written to and read from the store as one text. Each test builds its own
// manager, whose constructor picks up whatever the store holds, so anything stored by hand must be
// written first. A second manager in the same test stands for a later start of the game. The
// helper that turns a list into indices keeps its order, so sorted lists can be compared with
// plain numbers.
class AchievementManagerTest : public DataTestEnvironment {
protected:
    std::string storedState() {
        return DataManager::getInstance()->loadData(AchievementManager::KEY_GAME_ACHIEVEMENT_DATA, "", true);
    }
    static std::vector<int> indices(const std::vector<Achievement*>& list) {
        std::vector<int> out;
        for (const Achievement* a : list)
            out.push_back(a->getAchievementData()->getIndex());
        return out;
    }
};

TEST_F(AchievementManagerTest, CatalogueFromFixture) {
    AchievementManager manager;
    // Achievement numbers start at 1, so this is the third row and not the fourth.
    const AchievementData* third = manager.getAchievement(3)->getAchievementData();
    EXPECT_EQ(third->getAchievementType(), ACHIEVEMENT_STAGE);
    EXPECT_EQ(third->getAchievementValue(), 10);
    EXPECT_EQ(third->getAchievementRewardType(), ACHIEVEMENT_REWARD_CARD_PACK);
    EXPECT_EQ(third->getRewardValue(), 2);
    // A row of fewer than 5 elements and the rows that are absent stay at 0.
    for (int index : {8, 37}) {
        const AchievementData* data = manager.getAchievement(index)->getAchievementData();
        EXPECT_EQ(data->getAchievementType(), ACHIEVEMENT_CARD_COUNT) << index;
        EXPECT_EQ(data->getAchievementValue(), 0) << index;
    }
    // Valid indices run from 1 to 37. The neighbours on both sides give a null pointer, so callers
    // with an unchecked index must test the result.
    EXPECT_EQ(manager.getAchievement(0), nullptr);
    EXPECT_EQ(manager.getAchievement(38), nullptr);
    EXPECT_EQ(third->getDescription(), "10階に到達 (100%)");
    EXPECT_EQ(manager.getAchievement(1)->getAchievementData()->getNoticeDescription(), "5枚達成");
}

TEST_F(AchievementManagerTest, UnlockStageReportsEachOnceAndSavesOnce) {
    AchievementManager manager;
    // The result holds only the achievements that this call newly unlocked, in rising index order.
    // Stage 10 reaches 2, 3 and 6, while 4 needs a higher stage.
    EXPECT_EQ(manager.unlock(ACHIEVEMENT_STAGE, 10), (std::vector<int>{2, 3, 6}));
    const std::string afterFirst = store->getStringForKey(AchievementManager::KEY_GAME_ACHIEVEMENT_DATA);
    EXPECT_FALSE(afterFirst.empty());
    // A marker written straight into the store, past the manager, makes a later save visible: any
    // save would overwrite it. The repeated unlock finds nothing new, so the marker has to
    // survive.
    store->setStringForKey(AchievementManager::KEY_GAME_ACHIEVEMENT_DATA, "sentinel");
    EXPECT_TRUE(manager.unlock(ACHIEVEMENT_STAGE, 10).empty());
    EXPECT_EQ(store->getStringForKey(AchievementManager::KEY_GAME_ACHIEVEMENT_DATA), "sentinel");
    EXPECT_EQ(manager.unlock(ACHIEVEMENT_STAGE, 11), (std::vector<int>{4}));
    // Three from the first call and one from stage 11 make 4. The repeated call adds nothing.
    EXPECT_EQ(manager.getUnlockedAchievementCount(), 4);
}

TEST_F(AchievementManagerTest, ReceivingRewards) {
    AchievementManager manager;
    manager.unlock(ACHIEVEMENT_STAGE, 10);     // 2: 300 coins, 3: 2 packs, 6: 1 pack
    manager.unlock(ACHIEVEMENT_CARD_COUNT, 5); // 1: 100 coins, 7: 20 coins and every zero row
    int coins = 0, packs = 0;
    EXPECT_TRUE(manager.receiveReward(coins, packs, 6));
    EXPECT_EQ(coins, 0);
    EXPECT_EQ(packs, 1);
    // The values 11 and 22 are neither zero nor a reward, so they reveal a refused call that
    // clears or adds to its output arguments. Receiving 6 a second time must leave both untouched.
    coins = 11;
    packs = 22;
    EXPECT_FALSE(manager.receiveReward(coins, packs, 6));
    EXPECT_EQ(coins, 11);
    EXPECT_EQ(packs, 22);
    EXPECT_FALSE(manager.canReceiveReward(6));
    EXPECT_TRUE(manager.canReceiveReward(2));

    coins = packs = 0;
    EXPECT_TRUE(manager.receiveRewards(coins, packs));
    // 300 from achievement 2, 100 from 1 and 20 from 7 make 420 coins. The 2 packs come from 3
    // alone, because the pack of 6 was already taken above.
    EXPECT_EQ(coins, 420);
    EXPECT_EQ(packs, 2);
    // Without an index the question covers the whole list. The zero rows unlocked by the card
    // count must not keep it true once the real rewards are taken.
    EXPECT_FALSE(manager.canReceiveReward());
    coins = packs = 0;
    EXPECT_FALSE(manager.receiveRewards(coins, packs));

    // No save is called here before the store is opened again, so unlocking and receiving must
    // have stored their changes themselves.
    openStore();
    AchievementManager again;
    EXPECT_TRUE(again.getAchievement(2)->hasReceived());
    EXPECT_TRUE(again.getAchievement(2)->isUnlocked());
    EXPECT_FALSE(again.getAchievement(5)->isUnlocked());
}

TEST_F(AchievementManagerTest, HandWrittenStateTexts) {
    struct Case {
        std::string stored;
        std::vector<int> unlocked, received;
    };
    // An entry is index, received, unlocked: "5,0,1" is unlocked but not received. Indices 0, 38
    // and -3 are skipped. "2,1" lacks its last field and so counts as received but locked. For a
    // repeated index the last entry wins, so "1,0,1;1,1,0" ends as received and locked.
    const Case cases[] = {
        {"5,0,1;7,1,1", {5, 7}, {7}}, {"", {}, {}}, {"0,1,1;38,1,1;-3,1,1;2,1", {}, {2}}, {"4,0,9;;x;4", {}, {}},
        {"1,0,1;1,1,0", {}, {1}},
    };
    for (const Case& c : cases) {
        // The text must be stored before the manager is built, since the constructor is what loads
        // it.
        DataManager::getInstance()->saveData(std::string(AchievementManager::KEY_GAME_ACHIEVEMENT_DATA), c.stored,
                                             true);
        AchievementManager manager;
        std::vector<int> unlocked, received;
        for (int i = 1; i <= AchievementManager::ACHIEVEMENT_COUNT; ++i) {
            if (manager.getAchievement(i)->isUnlocked())
                unlocked.push_back(i);
            if (manager.getAchievement(i)->hasReceived())
                received.push_back(i);
        }
        // "4,0,9;;x;4": the later entry 4 without fields clears it again.
        EXPECT_EQ(unlocked, c.unlocked) << c.stored;
        EXPECT_EQ(received, c.received) << c.stored;
    }
}

TEST_F(AchievementManagerTest, StateTextRoundTripAndOrders) {
    AchievementManager manager;
    manager.getAchievement(3)->setIsUnlocked(true);
    manager.getAchievement(5)->setIsUnlocked(true);
    manager.getAchievement(5)->setHasReceived(true);
    const std::string text = manager.toString();
    // Each one-digit entry takes 6 characters with its semicolon, so 24 characters cover exactly
    // the first four. Only 3 has its unlocked field set there; 5 lies just beyond the cut.
    EXPECT_EQ(text.substr(0, 24), "1,0,0;2,0,0;3,0,1;4,0,0;");
    manager.saveData();
    AchievementManager again;
    EXPECT_EQ(again.toString(), text);

    // Inside each group the index order is kept: unlocked 3 and 5 come first, then the locked ones
    // from 1 on.
    std::vector<int> unlockedFirst = indices(manager.getAchievementList(ACHIEVEMENT_SORT_UNLOCKED_FIRST));
    EXPECT_EQ(std::vector<int>(unlockedFirst.begin(), unlockedFirst.begin() + 4), (std::vector<int>{3, 5, 1, 2}));
    std::vector<int> lockedFirst = indices(manager.getAchievementList(ACHIEVEMENT_SORT_LOCKED_FIRST));
    // The last three places show the border between the groups: 37 is the last locked entry,
    // followed by 3 and 5.
    EXPECT_EQ(std::vector<int>(lockedFirst.end() - 3, lockedFirst.end()), (std::vector<int>{37, 3, 5}));
    EXPECT_EQ(manager.getAchievementList(ACHIEVEMENT_SORT_INDEX).size(), 37u);
    // A sort value outside the known three gives an empty list, not a fallback order.
    EXPECT_TRUE(manager.getAchievementList(static_cast<AchievementSortType>(3)).empty());

    EXPECT_EQ(manager.getNextAchievementSortType(ACHIEVEMENT_SORT_INDEX), ACHIEVEMENT_SORT_UNLOCKED_FIRST);
    EXPECT_EQ(manager.getNextAchievementSortType(ACHIEVEMENT_SORT_UNLOCKED_FIRST), ACHIEVEMENT_SORT_LOCKED_FIRST);
    EXPECT_EQ(manager.getNextAchievementSortType(ACHIEVEMENT_SORT_LOCKED_FIRST), ACHIEVEMENT_SORT_INDEX);
    manager.setAchievementSortType(ACHIEVEMENT_SORT_LOCKED_FIRST);
    EXPECT_EQ(AchievementManager().getAchievementSortType(), ACHIEVEMENT_SORT_LOCKED_FIRST);
}

TEST_F(AchievementManagerTest, MissingGameDataUnlocksEverythingOnFirstCard) {
    useAssets(dataDir);
    AchievementManager manager;
    // Without game data all 37 rows keep the card count type with value 0, so a count of 0 already
    // meets every one of them.
    EXPECT_EQ(manager.unlock(ACHIEVEMENT_CARD_COUNT, 0).size(), 37u);
    int coins = 0, packs = 0;
    // The rows are unlocked, but their rewards are zero, so there is nothing to hand out and the
    // call reports false.
    EXPECT_FALSE(manager.receiveRewards(coins, packs));
}
