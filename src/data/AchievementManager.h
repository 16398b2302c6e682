// The 37 achievements: catalogue from the game data file, the player's unlocked and received marks
// (saved together under "KEY_GAME_ACHIEVEMENT_DATA"), and the popup's list order.
#pragma once

#include "src/app/GameConstant.h"
#include "src/data/Achievement.h"

#include <memory>
#include <string>
#include <vector>

class AchievementManager final {
public:
    static constexpr int ACHIEVEMENT_COUNT = 37;
    static constexpr const char* KEY_GAME_ACHIEVEMENT_DATA = "KEY_GAME_ACHIEVEMENT_DATA";
    static constexpr const char* KEY_GAME_ACHIEVEMENT_SORT_TYPE = "KEY_GAME_ACHIEVEMENT_SORT_TYPE";

    // Creates the 37 achievements, loads the catalogue, then the player's state.
    AchievementManager();

    // Unlocks every locked achievement of the type whose threshold is at most value; returns their
    // indices in order and saves once when there are any.
    std::vector<int> unlock(GameConstant::AchievementType type, int value);
    // The achievement with that index (1-37); null outside.
    [[nodiscard]] Achievement* getAchievement(int index) const;
    [[nodiscard]] bool canReceiveReward() const;
    [[nodiscard]] bool canReceiveReward(int index) const;
    // Marks one achievement received and sets coins or packs to its reward; false when already received.
    bool receiveReward(int& coins, int& packs, int index);
    // Receives every receivable achievement, adding the rewards; false (nothing saved) when they add up below 1.
    bool receiveRewards(int& coins, int& packs);
    [[nodiscard]] int getUnlockedAchievementCount() const;
    [[nodiscard]] std::vector<Achievement*> getAchievementList(GameConstant::AchievementSortType sortType) const;

    [[nodiscard]] GameConstant::AchievementSortType getAchievementSortType() const { return achievementSortType; }
    void setAchievementSortType(GameConstant::AchievementSortType sortType);
    [[nodiscard]] GameConstant::AchievementSortType
    getNextAchievementSortType(GameConstant::AchievementSortType sortType) const;

    void loadDataFromJson();
    void loadData();
    void saveData();

    // The loaders on texts (tests, fuzzing): the game data file, and a stored state text.
    void loadDataFromText(const std::string& text);
    void loadStateFromString(const std::string& text);
    [[nodiscard]] std::string toString() const;

private:
    std::vector<std::unique_ptr<Achievement>> achievements;
    GameConstant::AchievementSortType achievementSortType = GameConstant::ACHIEVEMENT_SORT_INDEX;
};
