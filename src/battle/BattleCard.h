// A card of the tower run's deck (or of a friend battle's hand): the player's record of the card,
// whether it can still fight, and its win rate against the present opponent.
#pragma once

#include "src/app/GameConstant.h"

class Card;

// The card record is not owned (it belongs to the card catalogue). The current rate starts at the
// base rate, skills raise or lower it, and it may leave 0..100.
class BattleCard final {
public:
    // Base and current rate 50.
    BattleCard(Card* card, bool canUse);
    BattleCard(Card* card, int rate, bool canUse);

    [[nodiscard]] bool canUse() const { return usable; }
    [[nodiscard]] Card* getCard() const { return card; }
    // The current rate, in percent.
    [[nodiscard]] int getWinRate() const { return winRate; }
    [[nodiscard]] int getBaseWinRate() const { return baseWinRate; }

    void setCanUse(bool canUse) { usable = canUse; }
    // Sets the current rate, and the base rate too when alsoBase is true.
    void setWinRate(int rate, bool alsoBase);
    void resetWinRate() { winRate = baseWinRate; }
    // Adds the card's bonus for that skill to the current rate (the base rate stays).
    void useSkill(GameConstant::CardSkillType type);

private:
    Card* card;
    bool usable;
    int baseWinRate;
    int winRate;
};
