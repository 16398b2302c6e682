// A catalogue card's fixed data.
#include "src/data/CardData.h"

// Holds one card's fixed values and answers for them by opponent index or by skill. A new object
// has 50 in each rate and bonus slot and no battle texts; setValueData and setTxtData then fill
// it, in either order, since they write separate fields. Lookups check the range first and give
// the default rate or an empty text for anything outside. Opponent indices count from 1 while the
// arrays count from 0.
CardData::CardData(int cardIndex) : index(cardIndex), skillEffect(GameConstant::CARD_SKILL_TYPE_MAX) {
    battleRateWin.fill(DEFAULT_RATE);
    skillBonus.fill(DEFAULT_RATE);
}

int CardData::getBattleRateWin(int opponentIndex) const {
    if (opponentIndex < 1 || opponentIndex > CARD_COUNT)
        return DEFAULT_RATE;
    return battleRateWin[opponentIndex - 1];
}

int CardData::getSkillBonus(GameConstant::CardSkillType skill) const {
    if (skill < 0 || skill >= GameConstant::CARD_SKILL_TYPE_MAX)
        return DEFAULT_RATE;
    return skillBonus[skill];
}

std::string CardData::getBattleWinTxt(int opponentIndex) const {
    // The entry stays unset until setTxtData has run, so a text asked for before that is empty.
    if (opponentIndex < 1 || opponentIndex > CARD_COUNT || !battleWinTxt)
        return {};
    // The index is used without subtracting 1, unlike in battleRateWin: opponent 1 is element 1 of
    // the row.
    return battleWinTxt->get({txtRow, opponentIndex});
}

std::string CardData::getBattleLoseTxt(int opponentIndex) const {
    if (opponentIndex < 1 || opponentIndex > CARD_COUNT || !battleLoseTxt)
        return {};
    return battleLoseTxt->get({txtRow, opponentIndex});
}

std::string CardData::getSkillEffect(GameConstant::CardSkillType skill) const {
    if (skill < 0 || skill >= GameConstant::CARD_SKILL_TYPE_MAX)
        return {};
    return skillEffect[skill];
}

void CardData::setValueData(GameConstant::CardRarity cardRarity, const std::vector<int>& skillBonuses, int group,
                            bool showInLoading, bool getFromCardPack, bool useBattleOpponent, bool useFriendBattle,
                            const std::vector<int>& winRates) {
    rarity = cardRarity;
    for (size_t k = 0; k < skillBonuses.size() && k < skillBonus.size(); ++k)
        skillBonus[k] = skillBonuses[k];
    groupId = group;
    canShowInLoadingFlag = showInLoading;
    canGetFromCardPackFlag = getFromCardPack;
    canUseBattleOpponentFlag = useBattleOpponent;
    canUseFriendBattleFlag = useFriendBattle;
    for (size_t i = 0; i < winRates.size() && i < battleRateWin.size(); ++i)
        battleRateWin[i] = winRates[i];
}

void CardData::setTxtData(std::string cardName, std::string cardDescription, LocaleManager::Entry winTxts,
                          LocaleManager::Entry loseTxts, int row, std::vector<std::string> skillEffects) {
    name = std::move(cardName);
    description = std::move(cardDescription);
    battleWinTxt = std::move(winTxts);
    battleLoseTxt = std::move(loseTxts);
    txtRow = row;
    // Padding or cutting to exactly this size lets getSkillEffect index the vector after checking
    // only the skill's range.
    skillEffects.resize(GameConstant::CARD_SKILL_TYPE_MAX);
    skillEffect = std::move(skillEffects);
}
