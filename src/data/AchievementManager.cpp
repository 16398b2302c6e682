// The achievements.
#include "src/data/AchievementManager.h"

#include "src/app/TextUtils.h"
#include "src/data/DataManager.h"
#include "src/data/GameDataFile.h"

#include <rapidjson/document.h>

using namespace GameConstant;

// Keeps the player's achievements with their unlocked and received marks, and the order of their
// list. The constructor creates the entries, fills in their catalogue values from the game data
// file and then applies the stored marks. unlock and the receive methods change marks in memory
// and write the whole list back through saveData, as text that loadStateFromString can read. An
// achievement's index is its position in the list plus one, and getAchievement and the loaders
// rely on that.
AchievementManager::AchievementManager() {
    achievements.reserve(ACHIEVEMENT_COUNT);
    // The entries must exist before loading, because the loaders only write into them and never
    // add any.
    for (int index = 1; index <= ACHIEVEMENT_COUNT; ++index)
        achievements.push_back(std::make_unique<Achievement>(index));
    loadDataFromJson();
    loadData();
}

// --- Unlocking and rewards ---

std::vector<int> AchievementManager::unlock(AchievementType type, int value) {
    std::vector<int> unlocked;
    for (const auto& achievement : achievements) {
        const AchievementData* data = achievement->getAchievementData();
        // With value 10, locked achievements of this type with thresholds 5 and 10 unlock
        // together, and one with 20 stays locked. Those already unlocked are passed over, so the
        // result holds only new ones.
        if (!achievement->isUnlocked() && data->getAchievementType() == type && data->getAchievementValue() <= value) {
            achievement->setIsUnlocked(true);
            unlocked.push_back(data->getIndex());
        }
    }
    if (!unlocked.empty())
        saveData();
    return unlocked;
}

Achievement* AchievementManager::getAchievement(int index) const {
    if (index < 1 || index > static_cast<int>(achievements.size()))
        return nullptr;
    return achievements[index - 1].get();
}

bool AchievementManager::canReceiveReward() const {
    for (const auto& achievement : achievements) {
        if (achievement->canReceive())
            return true;
    }
    return false;
}

bool AchievementManager::canReceiveReward(int index) const {
    const Achievement* achievement = getAchievement(index);
    return achievement && achievement->canReceive();
}

// The reward replaces the value in coins or packs and the other one is left untouched, so the
// caller should set both to 0 first. The received mark is saved before the amount is handed out,
// and a second call for the same index returns false.
bool AchievementManager::receiveReward(int& coins, int& packs, int index) {
    Achievement* achievement = getAchievement(index);
    if (!achievement || achievement->hasReceived())
        return false;
    achievement->setHasReceived(true);
    saveData();
    const AchievementData* data = achievement->getAchievementData();
    if (data->getAchievementRewardType() == ACHIEVEMENT_REWARD_COIN)
        coins = data->getRewardValue();
    else
        packs = data->getRewardValue();
    return true;
}

// Unlike receiveReward, this adds to the amounts passed in, and the final test uses the same sums,
// so both should start at 0. One save after the loop covers the marks it set.
bool AchievementManager::receiveRewards(int& coins, int& packs) {
    for (const auto& achievement : achievements) {
        if (!achievement->canReceive())
            continue;
        achievement->setHasReceived(true);
        const AchievementData* data = achievement->getAchievementData();
        if (data->getAchievementRewardType() == ACHIEVEMENT_REWARD_COIN)
            coins += data->getRewardValue();
        else
            packs += data->getRewardValue();
    }
    if (coins + packs < 1)
        return false;
    saveData();
    return true;
}

int AchievementManager::getUnlockedAchievementCount() const {
    int count = 0;
    for (const auto& achievement : achievements)
        count += achievement->isUnlocked() ? 1 : 0;
    return count;
}

std::vector<Achievement*> AchievementManager::getAchievementList(AchievementSortType sortType) const {
    std::vector<Achievement*> list;
    // Each call walks the list in index order, so two calls give two groups that are each sorted
    // by index.
    auto addWhere = [&](bool unlocked) {
        for (const auto& achievement : achievements) {
            if (achievement->isUnlocked() == unlocked)
                list.push_back(achievement.get());
        }
    };
    switch (sortType) {
    case ACHIEVEMENT_SORT_INDEX:
        for (const auto& achievement : achievements)
            list.push_back(achievement.get());
        break;
    case ACHIEVEMENT_SORT_UNLOCKED_FIRST:
        addWhere(true);
        addWhere(false);
        break;
    case ACHIEVEMENT_SORT_LOCKED_FIRST:
        addWhere(false);
        addWhere(true);
        break;
    default:
        break;
    }
    return list;
}

// --- List order ---

void AchievementManager::setAchievementSortType(AchievementSortType sortType) {
    achievementSortType = sortType;
    DataManager::getInstance()->saveData(KEY_GAME_ACHIEVEMENT_SORT_TYPE, static_cast<int>(sortType), true);
}

// Goes round index, unlocked first, locked first and back to index; an unknown value also lands on
// index.
AchievementSortType AchievementManager::getNextAchievementSortType(AchievementSortType sortType) const {
    if (sortType == ACHIEVEMENT_SORT_INDEX)
        return ACHIEVEMENT_SORT_UNLOCKED_FIRST;
    if (sortType == ACHIEVEMENT_SORT_UNLOCKED_FIRST)
        return ACHIEVEMENT_SORT_LOCKED_FIRST;
    return ACHIEVEMENT_SORT_INDEX;
}

// --- Loading and saving ---

void AchievementManager::loadDataFromJson() {
    loadDataFromText(GameDataFile::read());
}

void AchievementManager::loadDataFromText(const std::string& text) {
    rapidjson::Document document;
    const rapidjson::Value* rows =
        GameDataFile::parseSection(text, document, "VALUE_DATA_ACHIEVEMENT", "AchievementManager");
    if (!rows)
        return;
    // Row i belongs to the achievement with index i + 1, and the row's own first column is not
    // read. Rows beyond the last achievement are ignored.
    for (rapidjson::SizeType i = 0; i < ACHIEVEMENT_COUNT && i < rows->Size(); ++i) {
        const rapidjson::Value& row = (*rows)[i];
        // A malformed row is skipped without shifting the rest, and its achievement keeps the
        // values it had.
        if (!row.IsArray() || row.Size() < 5)
            continue;
        achievements[i]->getAchievementData()->setValueData(
            static_cast<AchievementType>(GameDataFile::intAt(row, 1, 0)), GameDataFile::intAt(row, 2, 0),
            static_cast<AchievementRewardType>(GameDataFile::intAt(row, 3, 0)), GameDataFile::intAt(row, 4, 0));
    }
}

void AchievementManager::loadData() {
    loadStateFromString(DataManager::getInstance()->loadData(KEY_GAME_ACHIEVEMENT_DATA, std::string(), true));
    achievementSortType =
        static_cast<AchievementSortType>(DataManager::getInstance()->loadData(KEY_GAME_ACHIEVEMENT_SORT_TYPE, 0, true));
}

void AchievementManager::loadStateFromString(const std::string& text) {
    const std::vector<std::string> entries = TextUtils::getDelimitedStringList(text, ";");
    // With nothing stored, the marks stay as they are.
    if (entries.empty() || entries[0].empty())
        return;
    for (const std::string& entry : entries) {
        const std::vector<int> fields = TextUtils::getDelimitedIntList(entry, ",");
        // An entry without numbers becomes index 0, for which getAchievement gives null, so it is
        // skipped like an index out of range.
        Achievement* achievement = getAchievement(fields.empty() ? 0 : fields[0]);
        if (!achievement)
            continue;
        // Received comes before unlocked: "5,0,1" means achievement 5 is unlocked with its reward
        // still waiting. Missing fields count as not set.
        achievement->setHasReceived(fields.size() > 1 && fields[1] != 0);
        achievement->setIsUnlocked(fields.size() > 2 && fields[2] != 0);
    }
}

std::string AchievementManager::toString() const {
    std::string text;
    for (size_t i = 0; i < achievements.size(); ++i) {
        if (i > 0)
            text += ';';
        text += achievements[i]->toString();
    }
    return text;
}

void AchievementManager::saveData() {
    DataManager::getInstance()->saveData(std::string(KEY_GAME_ACHIEVEMENT_DATA), toString(), true);
}
