// Fuzz target: the game data file as the card, achievement and boss-floor loaders read it, followed by
// the operations that use what was loaded.
#include "fuzz/FuzzSupport.h"
#include "src/data/AchievementManager.h"
#include "src/data/BattleFloorStoryManager.h"
#include "src/data/CardManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUpOnce();
    static CardManager cards;
    static AchievementManager achievements;
    static BattleFloorStoryManager floors;
    const std::string input = fuzz::text(data, size);
    cards.loadValueDataFromText(input);
    achievements.loadDataFromText(input);
    floors.loadValueDataFromText(input);
    for (int i = 1; i <= CardData::CARD_COUNT; ++i) {
        const CardData* card = cards.getCard(i)->getCardData();
        fuzz::check(card->getCardRarity() >= GameConstant::CARD_RARITY_N &&
                    card->getCardRarity() <= GameConstant::CARD_RARITY_SEC);
        (void)card->getBattleRateWin(i);
    }
    for (int i = 1; i <= AchievementManager::ACHIEVEMENT_COUNT; ++i)
        (void)achievements.getAchievement(i)->getAchievementData()->getDescription();
    for (int stage = 0; stage < 200; stage += 7)
        (void)floors.getStoryList(stage, true);
    return 0;
}
