// Fuzz target: the string file as the text table loads it, with the lookups the catalogue makes
// (card texts, achievement descriptions, boss names and story lines).
#include "fuzz/FuzzSupport.h"
#include "src/data/AchievementData.h"
#include "src/data/BattleFloorStoryManager.h"
#include "src/data/CardManager.h"
#include "src/data/LocaleManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUpOnce();
    static CardManager cards;
    static BattleFloorStoryManager floors;
    LocaleManager* locale = LocaleManager::getInstance();
    locale->loadDocumentFromText(fuzz::text(data, size));
    fuzz::check(locale->getString("TEXT_X_MISSING", "") == "TEXT_X_MISSING");
    (void)locale->getLanguageString();
    (void)locale->getStringArraySize("TEXT_DATA_CARD");
    for (int type = 0; type < 3; ++type) {
        AchievementData achievement(1);
        achievement.setValueData(static_cast<GameConstant::AchievementType>(type), 5,
                                 GameConstant::ACHIEVEMENT_REWARD_COIN, 1);
        (void)achievement.getDescription();
    }
    floors.reloadTxtData();
    // The whole card text load makes ~50,000 lookups; do it for inputs that hold card texts at all.
    if (locale->getStringArraySize("TEXT_DATA_CARD") > 0 || locale->getStringArraySize("TEXT_DATA_CARD_BATTLE_WIN") > 0)
        cards.reloadTxtData();
    return 0;
}
