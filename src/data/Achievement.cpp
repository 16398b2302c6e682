// The player's state of one achievement.
#include "src/data/Achievement.h"

std::string Achievement::toString() const {
    return std::to_string(achievementData->getIndex()) + (received ? ",1" : ",0") + (unlocked ? ",1" : ",0");
}
