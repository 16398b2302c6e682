// The shipped content read by the game's own catalogue managers, as start-up reads it: every card, text,
// achievement and boss story arrives where the screens look for it.
#include "src/data/Achievement.h"
#include "src/data/AchievementData.h"
#include "src/data/AchievementManager.h"
#include "src/data/BattleFloorStoryData.h"
#include "src/data/BattleFloorStoryManager.h"
#include "src/data/Card.h"
#include "src/data/CardData.h"
#include "src/data/CardManager.h"
#include "src/data/LocaleManager.h"
#include "tests/game/data/DataTestEnvironment.h"

#include <rapidjson/document.h>

#include <fstream>
#include <sstream>

namespace {
// Loads the shipped files through the real catalogue managers and compares what they hand out with
// the string file, which the fixture also parses by itself. The fixture points the game at the
// asset folder and sets a Japanese locale before any manager is built, so the managers and the raw
// document speak of the same texts. Each test then builds its own manager and walks its catalogue.
class ContentThroughGameLoaders : public DataTestEnvironment {
protected:
    void SetUp() override {
        DataTestEnvironment::SetUp();
        const char* assets = std::getenv("KYR_ASSETS");
        // An empty variable counts as unset.
        assetDir = assets && *assets ? assets : "build/assets";
        useAssets(assetDir);
        LocaleManager::setDeviceLocale("ja", "JP");
        // Dropped after the locale is set, so that no manager made under an earlier locale stays
        // in use.
        LocaleManager::destroyInstance();
        std::ifstream in(assetDir + "/localized_ja.json", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        // Parse copies the strings it keeps, so the temporary text may go away afterwards.
        strings.Parse(text.str().c_str());
    }
    std::string assetDir;
    rapidjson::Document strings;
};

TEST_F(ContentThroughGameLoaders, CardsArriveWithTheirTextsAndRoles) {
    CardManager cards;
    for (int i = 1; i <= 158; ++i) {
        const CardData* data = cards.getCard(i)->getCardData();
        // Cards count from 1 and the rows from 0, so card 158 is row 157.
        ASSERT_EQ(data->getName(), strings["TEXT_DATA_CARD"][i - 1][1].GetString()) << "card " << i;
        EXPECT_FALSE(data->getDescription().empty());
        // Getting the key itself back would mean that the lookup found no text.
        EXPECT_NE(data->getDescription(), "TEXT_DATA_CARD");
        for (int k = 0; k < 5; ++k)
            EXPECT_NE(data->getSkillEffect(static_cast<GameConstant::CardSkillType>(k)), "TEXT_DATA_CARD") << i;
        // The opponent is the next card, wrapping at the end: 1 meets 2, and 158 meets 158 % 158 +
        // 1 = 1. A card never meets itself here.
        EXPECT_NE(data->getBattleWinTxt(i % 158 + 1), "TEXT_DATA_CARD_BATTLE_WIN") << i;
    }
    for (int r = 0; r <= 6; ++r)
        EXPECT_FALSE(cards.getCardIndexList(static_cast<GameConstant::CardRarity>(r)).empty()) << "rarity " << r;
    EXPECT_GE(cards.getCanUseFriendBattleCardIndexList().size(), 5u);
    EXPECT_FALSE(cards.getCanShowInLoadingCardIndexList().empty());
    EXPECT_TRUE(cards.hasBGM(31));
    // The last card loaded proves that no row stopped the loading early.
    EXPECT_EQ(cards.getCard(158)->getCardData()->getCardRarity(), GameConstant::CARD_RARITY_SEC);
}

TEST_F(ContentThroughGameLoaders, AchievementTextsTakeTheirThresholds) {
    AchievementManager achievements;
    for (int i = 1; i <= 37; ++i) {
        const AchievementData* data = achievements.getAchievement(i)->getAchievementData();
        const std::string threshold = std::to_string(data->getAchievementValue());
        // The number must stand in the finished text, which shows that the placeholder was filled.
        EXPECT_NE(data->getDescription().find(threshold), std::string::npos) << data->getDescription();
        EXPECT_NE(data->getNoticeDescription().find(threshold), std::string::npos) << data->getNoticeDescription();
        EXPECT_EQ(data->getDescription().find('%'), std::string::npos);
    }
}

TEST_F(ContentThroughGameLoaders, EveryBossFloorTellsItsWholeStories) {
    BattleFloorStoryManager floors;
    const auto& stories = strings["TEXT_GAME_FLOOR_BOSS_STORY"];
    int found = 0;
    for (int stage = 1; stage <= 200; ++stage) {
        // A negative index marks a stage without a boss; otherwise it is the boss's row in the
        // story table.
        const int b = floors.getIndex(stage);
        if (b < 0)
            continue;
        ++found;
        EXPECT_NE(floors.getBossName(stage), "TEXT_GAME_FLOOR_BOSS_NAME");
        EXPECT_GE(floors.getBossCardIndex(stage), 1);
        for (int part = 0; part < 2; ++part) {
            // True asks for the first story of the pair and false for the second, matching parts 0
            // and 1 of the row.
            const auto lines = floors.getStoryList(stage, part == 0);
            ASSERT_EQ(lines.size(), stories[b][part].Size()) << "boss " << b << " part " << part;
            for (size_t n = 0; n < lines.size(); ++n) {
                EXPECT_EQ(lines[n]->getTxt(), stories[b][part][n][2].GetString());
                EXPECT_TRUE(lines[n]->getCardIndex() == -1 ||
                            (lines[n]->getCardIndex() >= 1 && lines[n]->getCardIndex() <= 158));
            }
        }
    }
    // Counting the bosses met keeps the loop from passing when no stage has one.
    EXPECT_EQ(found, 10);
}
} // namespace
