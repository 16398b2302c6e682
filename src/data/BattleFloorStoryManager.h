// The ten boss floors of the tower (stage, boss card, rewards, name) with their before and after
// stories, and the highest floors whose stories have been shown, so that each story is told once.
#pragma once

#include "src/data/BattleFloorStoryData.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class BattleFloorStoryManager final {
public:
    static constexpr int BOSS_COUNT = 10;
    static constexpr const char* KEY_AFTER_SHOWN_FLOOR = "KEY_GAME_BATTLE_STORY_AFTER_SHOWN_FLOOR";
    static constexpr const char* KEY_BEFORE_SHOWN_FLOOR = "KEY_GAME_BATTLE_STORY_BEFORE_SHOWN_FLOOR";

    // Loads texts, the boss floors and the shown floors.
    BattleFloorStoryManager();

    [[nodiscard]] bool isBossFloor(int stage) const { return getIndex(stage) != -1; }
    // The boss number (0-9) of the stage, -1 when it is no boss floor.
    [[nodiscard]] int getIndex(int stage) const;
    // The boss's data (0, or an empty text, for a stage that is no boss floor).
    [[nodiscard]] int getBossCardIndex(int stage) const;
    [[nodiscard]] int getRewardCardPack(int stage) const;
    [[nodiscard]] int getRewardCoin(int stage) const;
    [[nodiscard]] std::string getBossName(int stage) const;
    // Every boss's name, in boss order.
    [[nodiscard]] const std::array<std::string, BOSS_COUNT>& getBossNames() const { return bossName; }
    // The before story (before true) or after story of the stage's boss; empty for no boss floor.
    [[nodiscard]] std::vector<BattleFloorStoryData*> getStoryList(int stage, bool before) const;
    [[nodiscard]] bool canShowBeforeStory(int stage) const { return beforeStoryShownFloor < stage; }
    [[nodiscard]] bool canShowAfterStory(int stage) const { return afterStoryShownFloor < stage; }
    // Raise the shown floor to the stage (never lower it) and save it.
    void setBeforeStoryFloor(int stage);
    void setAfterStoryFloor(int stage);

    void loadDataFromJson();
    void loadData();
    void reloadTxtData() { loadTxtDataFromJson(); }

    // The loaders behind the file readers (tests, fuzzing).
    void loadTxtDataFromJson();
    void loadValueDataFromJson();
    void loadValueDataFromText(const std::string& text);

private:
    using Story = std::vector<std::unique_ptr<BattleFloorStoryData>>;

    int afterStoryShownFloor = 0;
    int beforeStoryShownFloor = 0;
    std::array<int, BOSS_COUNT> bossFloor{};
    std::array<int, BOSS_COUNT> bossCardIndex{};
    std::array<int, BOSS_COUNT> rewardCardPack{};
    std::array<int, BOSS_COUNT> rewardCoin{};
    std::array<std::string, BOSS_COUNT> bossName;
    std::array<Story, BOSS_COUNT> beforeStory;
    std::array<Story, BOSS_COUNT> afterStory;
};
