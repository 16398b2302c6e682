// One achievement of the catalogue: what it counts, its threshold and its reward.
#pragma once

#include "src/app/GameConstant.h"

#include <string>

class AchievementData final {
public:
    explicit AchievementData(int achievementIndex) : index(achievementIndex) {}

    [[nodiscard]] int getIndex() const { return index; }
    [[nodiscard]] int getAchievementValue() const { return achievementValue; }
    [[nodiscard]] int getRewardValue() const { return rewardValue; }
    [[nodiscard]] GameConstant::AchievementRewardType getAchievementRewardType() const { return rewardType; }
    [[nodiscard]] GameConstant::AchievementType getAchievementType() const { return achievementType; }

    void setValueData(GameConstant::AchievementType type, int value, GameConstant::AchievementRewardType reward,
                      int rewardAmount);

    // "TEXT_GAME_ACHIEVEMENT_DESC"[type] with its %d filled with the threshold.
    [[nodiscard]] std::string getDescription() const;
    // The same with "TEXT_GAME_ACHIEVEMENT_NOTICE_DESC".
    [[nodiscard]] std::string getNoticeDescription() const;

    // A text's %d placeholders filled with the value and %% turned into %; nothing else is interpreted,
    // so a text from the string file can never act as a format of its own.
    [[nodiscard]] static std::string fillNumber(const std::string& format, int value);

private:
    int index;
    int achievementValue = 0;
    int rewardValue = 0;
    GameConstant::AchievementRewardType rewardType = GameConstant::ACHIEVEMENT_REWARD_COIN;
    GameConstant::AchievementType achievementType = GameConstant::ACHIEVEMENT_CARD_COUNT;
};
