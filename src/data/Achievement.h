// The player's state of one achievement (unlocked, reward received); owns its catalogue entry.
// The setters do not save: AchievementManager saves the whole list.
#pragma once

#include "src/data/AchievementData.h"

#include <memory>
#include <string>

class Achievement final {
public:
    explicit Achievement(int index) : achievementData(std::make_unique<AchievementData>(index)) {}

    [[nodiscard]] AchievementData* getAchievementData() const { return achievementData.get(); }
    [[nodiscard]] bool hasReceived() const { return received; }
    [[nodiscard]] bool isUnlocked() const { return unlocked; }
    void setHasReceived(bool value) { received = value; }
    void setIsUnlocked(bool value) { unlocked = value; }
    // Unlocked and not yet received.
    [[nodiscard]] bool canReceive() const { return unlocked && !received; }
    // "index,received,unlocked".
    [[nodiscard]] std::string toString() const;

private:
    std::unique_ptr<AchievementData> achievementData;
    bool received = false;
    bool unlocked = false;
};
