// A deck card of a battle.
#include "src/battle/BattleCard.h"

#include "src/data/Card.h"
#include "src/data/CardData.h"

// Holds a card's base and current win rate, where a skill moves just the current one: a bonus of
// 20 on 50 gives 70, and resetWinRate returns to 50.
BattleCard::BattleCard(Card* card, bool canUse) : BattleCard(card, 50, canUse) {}

BattleCard::BattleCard(Card* card, int rate, bool canUse)
    : card(card), usable(canUse), baseWinRate(rate), winRate(rate) {}

void BattleCard::setWinRate(int rate, bool alsoBase) {
    winRate = rate;
    if (alsoBase)
        baseWinRate = rate;
}

void BattleCard::useSkill(GameConstant::CardSkillType type) {
    if (card)
        winRate += card->getCardData()->getSkillBonus(type);
}
