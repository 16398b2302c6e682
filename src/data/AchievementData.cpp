// One achievement of the catalogue.
#include "src/data/AchievementData.h"

#include "src/data/LocaleManager.h"

// Stores the threshold and reward of one achievement and builds its texts. The descriptions use
// the stored type to pick the localized text and put the threshold into it through fillNumber.
// Until setValueData runs, they work from the header's defaults.
void AchievementData::setValueData(GameConstant::AchievementType type, int value,
                                   GameConstant::AchievementRewardType reward, int rewardAmount) {
    achievementType = type;
    achievementValue = value;
    rewardType = reward;
    rewardValue = rewardAmount;
}

std::string AchievementData::fillNumber(const std::string& format, int value) {
    std::string out;
    out.reserve(format.size() + 8);
    for (size_t i = 0; i < format.size(); ++i) {
        // The bounds test lets a lone % at the end of the text through as it is. With 50, "Own %d
        // (100%%)" becomes "Own 50 (100%)".
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 'd') {
            out += std::to_string(value);
            // Steps over the letter of the pair, which would otherwise be copied too.
            ++i;
        } else if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

std::string AchievementData::getDescription() const {
    return fillNumber(LocaleManager::getInstance()->getString("TEXT_GAME_ACHIEVEMENT_DESC", {achievementType}, ""),
                      achievementValue);
}

std::string AchievementData::getNoticeDescription() const {
    return fillNumber(
        LocaleManager::getInstance()->getString("TEXT_GAME_ACHIEVEMENT_NOTICE_DESC", {achievementType}, ""),
        achievementValue);
}
