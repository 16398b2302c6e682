// Boss floors and their stories.
#include "src/data/BattleFloorStoryManager.h"

#include "engine/base/NumberText.h"
#include "src/app/TextUtils.h"
#include "src/data/DataManager.h"
#include "src/data/GameDataFile.h"
#include "src/data/LocaleManager.h"

#include <rapidjson/document.h>

namespace {
// Holds the boss floors' data in parallel arrays that share one boss number from 0 to 9. The
// getters take a stage, turn it into that number with getIndex and fall back to 0 or empty when
// the stage has no boss. Names and stories come from the localized texts, the numbers from the
// game data file and the shown floors from the saved data, so the texts can be reloaded alone.
const std::string TEXT_BOSS_NAME = "TEXT_GAME_FLOOR_BOSS_NAME";
const std::string TEXT_BOSS_STORY = "TEXT_GAME_FLOOR_BOSS_STORY";
} // namespace

BattleFloorStoryManager::BattleFloorStoryManager() {
    loadTxtDataFromJson();
    loadValueDataFromJson();
    loadData();
}

int BattleFloorStoryManager::getIndex(int stage) const {
    for (int b = 0; b < BOSS_COUNT; ++b) {
        if (bossFloor[b] == stage)
            return b;
    }
    return -1;
}

int BattleFloorStoryManager::getBossCardIndex(int stage) const {
    const int b = getIndex(stage);
    return b < 0 ? 0 : bossCardIndex[b];
}

int BattleFloorStoryManager::getRewardCardPack(int stage) const {
    const int b = getIndex(stage);
    return b < 0 ? 0 : rewardCardPack[b];
}

int BattleFloorStoryManager::getRewardCoin(int stage) const {
    const int b = getIndex(stage);
    return b < 0 ? 0 : rewardCoin[b];
}

std::string BattleFloorStoryManager::getBossName(int stage) const {
    const int b = getIndex(stage);
    return b < 0 ? std::string() : bossName[b];
}

// The lines stay owned by this object and loadTxtDataFromJson destroys them, so a returned list
// must not be kept across a text reload.
std::vector<BattleFloorStoryData*> BattleFloorStoryManager::getStoryList(int stage, bool before) const {
    std::vector<BattleFloorStoryData*> lines;
    const int b = getIndex(stage);
    if (b < 0)
        return lines;
    for (const auto& line : before ? beforeStory[b] : afterStory[b])
        lines.push_back(line.get());
    return lines;
}

void BattleFloorStoryManager::setBeforeStoryFloor(int stage) {
    // The shown floor only rises: after 30, a call with 20 changes and saves nothing, so the
    // stories of earlier floors stay marked as shown.
    if (stage <= beforeStoryShownFloor)
        return;
    beforeStoryShownFloor = stage;
    DataManager::getInstance()->saveData(KEY_BEFORE_SHOWN_FLOOR, stage, true);
}

void BattleFloorStoryManager::setAfterStoryFloor(int stage) {
    if (stage <= afterStoryShownFloor)
        return;
    afterStoryShownFloor = stage;
    DataManager::getInstance()->saveData(KEY_AFTER_SHOWN_FLOOR, stage, true);
}

// --- Loading ---

void BattleFloorStoryManager::loadDataFromJson() {
    loadTxtDataFromJson();
    loadValueDataFromJson();
}

void BattleFloorStoryManager::loadTxtDataFromJson() {
    const LocaleManager* locale = LocaleManager::getInstance();
    // Lines are read until one is missing. A story entry that is a single text rather than an array
    // (a damaged string file) would give that text for every line, without end: it holds no lines.
    const bool hasStories = locale->getStringArraySize(TEXT_BOSS_STORY) > 0;
    for (int b = 0; b < BOSS_COUNT; ++b) {
        bossName[b] = locale->getString(TEXT_BOSS_NAME, {b}, "");
        for (int part = 0; part < 2; ++part) {
            Story& story = part == 0 ? beforeStory[b] : afterStory[b];
            // Without this a reload would append the lines a second time.
            story.clear();
            for (int n = 0; hasStories; ++n) {
                std::string name = locale->getString(TEXT_BOSS_STORY, {b, part, n, 1}, "");
                // Getting the key itself back means there is no such line, which is what ends the
                // loop.
                if (name == TEXT_BOSS_STORY)
                    break;
                // A line's fields are the card index at 0, the name at 1 and the spoken text at 2;
                // the index arrives as text and is converted here.
                const int cardIndex = kyr::parseLeadingInt(locale->getString(TEXT_BOSS_STORY, {b, part, n, 0}, ""));
                story.push_back(std::make_unique<BattleFloorStoryData>(
                    cardIndex, std::move(name), locale->getString(TEXT_BOSS_STORY, {b, part, n, 2}, "")));
            }
        }
    }
}

void BattleFloorStoryManager::loadValueDataFromJson() {
    loadValueDataFromText(GameDataFile::read());
}

void BattleFloorStoryManager::loadValueDataFromText(const std::string& text) {
    rapidjson::Document document;
    const rapidjson::Value* rows =
        GameDataFile::parseSection(text, document, "VALUE_DATA_FLOOR_BOSS", "BattleFloorStoryManager");
    if (!rows)
        return;
    for (rapidjson::SizeType b = 0; b < BOSS_COUNT && b < rows->Size(); ++b) {
        const rapidjson::Value& row = (*rows)[b];
        // The first column must count up from 1. Rows numbered 1, 2, 4 load two bosses and stop at
        // the third, and a missing number reads as -1, which never matches.
        if (GameDataFile::intAt(row, 0, -1) != static_cast<int>(b) + 1)
            break;
        bossFloor[b] = GameDataFile::intAt(row, 1, 0);
        bossCardIndex[b] = GameDataFile::intAt(row, 2, 0);
        rewardCardPack[b] = GameDataFile::intAt(row, 3, 0);
        rewardCoin[b] = GameDataFile::intAt(row, 4, 0);
    }
}

void BattleFloorStoryManager::loadData() {
    // The default 0 lets the stories of every stage from 1 up be shown when nothing has been
    // saved.
    afterStoryShownFloor = DataManager::getInstance()->loadData(KEY_AFTER_SHOWN_FLOOR, 0, true);
    beforeStoryShownFloor = DataManager::getInstance()->loadData(KEY_BEFORE_SHOWN_FLOOR, 0, true);
}
