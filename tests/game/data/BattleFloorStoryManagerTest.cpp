// Boss floors on the small fixture: lookups, shown floors that only grow, stories from the string file.
#include "DataTestEnvironment.h"

#include "src/data/BattleFloorStoryManager.h"

using BattleFloorStoryManagerTest = DataTestEnvironment;

// Checks the lookup of boss floors by stage number, the stories shown before and after each boss,
// and the memory of which stories were already seen. Floor values come from the game data and
// story lines from the string file, so either source can be missing or damaged while the other
// still works. Seen floors go to the store and outlive the manager.
TEST_F(BattleFloorStoryManagerTest, FloorsUntilNumberMismatch) {
    BattleFloorStoryManager floors;
    EXPECT_TRUE(floors.isBossFloor(10));
    EXPECT_TRUE(floors.isBossFloor(20));
    EXPECT_FALSE(floors.isBossFloor(30));
    // A stage without a boss gives -1. Boss positions count from 0, so stage 20, the second boss,
    // gives 1.
    EXPECT_EQ(floors.getIndex(15), -1);
    EXPECT_EQ(floors.getIndex(20), 1);
    EXPECT_EQ(floors.getBossCardIndex(10), 85);
    EXPECT_EQ(floors.getRewardCardPack(20), 2);
    EXPECT_EQ(floors.getRewardCoin(20), 200);
    EXPECT_EQ(floors.getBossName(10), "ボス一");
    // For a stage without a boss the getters fall back to 0 or an empty list, so callers need not
    // check the floor first.
    EXPECT_EQ(floors.getBossCardIndex(15), 0);
    EXPECT_TRUE(floors.getStoryList(15, true).empty());
}

TEST_F(BattleFloorStoryManagerTest, StoriesFromStringFile) {
    BattleFloorStoryManager floors;
    std::vector<BattleFloorStoryData*> before = floors.getStoryList(10, true);
    // An assertion that stops the test, because the lines below read element 1.
    ASSERT_EQ(before.size(), 2u);
    EXPECT_EQ(before[1]->getCardIndex(), 7);
    EXPECT_EQ(before[1]->getName(), "相手");
    EXPECT_EQ(before[1]->getTxt(), "二行目");
    EXPECT_EQ(floors.getStoryList(10, false).size(), 1u);
    // Boss 2's before story has no line 0: empty. Its after story has one line.
    EXPECT_TRUE(floors.getStoryList(20, true).empty());
    ASSERT_EQ(floors.getStoryList(20, false).size(), 1u);
    EXPECT_EQ(floors.getStoryList(20, false)[0]->getCardIndex(), 12);
    floors.reloadTxtData();
    // Still 2 after the reload: the lines are replaced. Appending them would give 4. The list is
    // fetched anew instead of reusing the pointers taken before the reload.
    EXPECT_EQ(floors.getStoryList(10, true).size(), 2u);
}

TEST_F(BattleFloorStoryManagerTest, ShownFloorsOnlyGrow) {
    BattleFloorStoryManager floors;
    EXPECT_TRUE(floors.canShowBeforeStory(10));
    floors.setBeforeStoryFloor(10);
    EXPECT_FALSE(floors.canShowBeforeStory(10));
    EXPECT_TRUE(floors.canShowBeforeStory(20));
    // Before and after stories are remembered separately, so marking floor 10 as seen before the
    // fight leaves its after story open.
    EXPECT_TRUE(floors.canShowAfterStory(10));
    floors.setAfterStoryFloor(20);
    // Setting a lower floor must not pull the mark back. It stays at 20, so 20 remains closed, and
    // after reopening the store 21 is the first floor that can show.
    floors.setAfterStoryFloor(10);
    EXPECT_FALSE(floors.canShowAfterStory(20));
    openStore();
    BattleFloorStoryManager again;
    EXPECT_FALSE(again.canShowAfterStory(20));
    EXPECT_TRUE(again.canShowAfterStory(21));
    EXPECT_FALSE(again.canShowBeforeStory(10));
}

TEST_F(BattleFloorStoryManagerTest, MissingGameDataMeansNoBossFloor) {
    useAssets(dataDir);
    BattleFloorStoryManager floors;
    for (int stage = 1; stage <= 100; ++stage)
        EXPECT_FALSE(floors.isBossFloor(stage));
    // Floor 0 is where a lookup that matched a zero default would betray itself; it must have no
    // stories either.
    EXPECT_TRUE(floors.getStoryList(0, true).empty());
}

TEST_F(BattleFloorStoryManagerTest, DamagedStoryEntryGivesEmptyStories) {
    BattleFloorStoryManager floors;
    // Story entries of the wrong shape, at every level; loading must end with no lines for them.
    const char* texts[] = {
        R"({"TEXT_GAME_FLOOR_BOSS_STORY": "one text"})",
        R"({"TEXT_GAME_FLOOR_BOSS_STORY": 5})",
        R"({"TEXT_GAME_FLOOR_BOSS_STORY": {"0": []}})",
        R"({"TEXT_GAME_FLOOR_BOSS_STORY": ["boss text"]})",
        R"({"TEXT_GAME_FLOOR_BOSS_STORY": [["before text", "after text"]]})",
        R"({"TEXT_GAME_FLOOR_BOSS_STORY": [[["line text"], []]]})",
    };
    // One manager goes through all the texts. Floor 10 is still a boss floor, so an empty list
    // comes from the story text, and the first reload must also drop the fixture's lines loaded by
    // the constructor.
    for (const char* text : texts) {
        LocaleManager::getInstance()->loadDocumentFromText(text);
        // Replacing the string document alone does not refresh the stories; the manager has to
        // read them again.
        floors.reloadTxtData();
        EXPECT_TRUE(floors.getStoryList(10, true).empty()) << text;
        EXPECT_TRUE(floors.getStoryList(10, false).empty()) << text;
    }
}
