// The fixed data of one catalogue card: rarity, flags, group, win rates against every card, skill
// bonuses, and its texts. Owned by its Card record.
#pragma once

#include "src/app/GameConstant.h"
#include "src/data/LocaleManager.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

class CardData final {
public:
    static constexpr int CARD_COUNT = 158;
    static constexpr int DEFAULT_RATE = 50;

    explicit CardData(int index);

    [[nodiscard]] int getIndex() const { return index; }
    [[nodiscard]] bool canGetFromCardPack() const { return canGetFromCardPackFlag; }
    [[nodiscard]] bool canShowInLoading() const { return canShowInLoadingFlag; }
    [[nodiscard]] bool canUseBattleOpponent() const { return canUseBattleOpponentFlag; }
    [[nodiscard]] bool canUseFriendBattle() const { return canUseFriendBattleFlag; }
    [[nodiscard]] GameConstant::CardRarity getCardRarity() const { return rarity; }
    [[nodiscard]] int getGroupId() const { return groupId; }
    // Win rate in percent against card opponentIndex (1-158); 50 for an index outside.
    [[nodiscard]] int getBattleRateWin(int opponentIndex) const;
    // Win-rate points the skill adds; 50 for a skill outside the five.
    [[nodiscard]] int getSkillBonus(GameConstant::CardSkillType skill) const;
    [[nodiscard]] std::string getBattleWinTxt(int opponentIndex) const;
    [[nodiscard]] std::string getBattleLoseTxt(int opponentIndex) const;
    [[nodiscard]] const std::string& getDescription() const { return description; }
    [[nodiscard]] const std::string& getName() const { return name; }
    [[nodiscard]] std::string getSkillEffect(GameConstant::CardSkillType skill) const;

    // skillBonuses[k] is the bonus of skill k; winRates[i - 1] the rate against card i. Shorter lists
    // leave the rest as it was.
    void setValueData(GameConstant::CardRarity cardRarity, const std::vector<int>& skillBonuses, int group,
                      bool showInLoading, bool getFromCardPack, bool useBattleOpponent, bool useFriendBattle,
                      const std::vector<int>& winRates);
    // The comments after a win and a loss against card i are element i of this card's row of `winTxts` and
    // `loseTxts`, read when asked for: each is shown once in a battle, and copying all 2 x 158 x 158 of them at
    // load was most of the catalogue's time.
    void setTxtData(std::string cardName, std::string cardDescription, LocaleManager::Entry winTxts,
                    LocaleManager::Entry loseTxts, int row, std::vector<std::string> skillEffects);

private:
    int index;
    bool canGetFromCardPackFlag = false;
    bool canShowInLoadingFlag = false;
    bool canUseBattleOpponentFlag = false;
    bool canUseFriendBattleFlag = false;
    GameConstant::CardRarity rarity = GameConstant::CARD_RARITY_N;
    int groupId = -1;
    std::array<int, CARD_COUNT> battleRateWin;
    std::array<int, GameConstant::CARD_SKILL_TYPE_MAX> skillBonus;
    std::string description;
    std::string name;
    std::optional<LocaleManager::Entry> battleWinTxt;
    std::optional<LocaleManager::Entry> battleLoseTxt;
    int txtRow = 0;
    std::vector<std::string> skillEffect;
};
