// The card catalogue: the 158 Card records (each with its CardData from the game data file and the
// string file), the album order, and the index lists by role and by rarity built once after loading.
// Owned by GameManager; owns the records.
#pragma once

#include "src/app/GameConstant.h"
#include "src/data/Card.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class CardManager final {
public:
    static constexpr const char* KEY_GAME_CARD_SORT_TYPE = "KEY_GAME_CARD_SORT_TYPE";

    // Creates the records, loads texts, values and the player's records, then builds the lists.
    CardManager();

    // The record of card index (1-158); null outside.
    [[nodiscard]] Card* getCard(int index) const;
    // A card drawn by the rarity weights, then uniformly within the rarity.
    [[nodiscard]] Card* getRandomCardWithRarity() const;
    [[nodiscard]] Card* getRandomCanShowInLoadingCard() const;
    // All cards (or only owned ones) in the given order; an unknown order gives an empty list.
    [[nodiscard]] std::vector<Card*> getCardList(GameConstant::CardSortType sortType, bool ownedOnly) const;
    [[nodiscard]] std::vector<int> getCardIndexList(GameConstant::CardRarity rarity) const;
    [[nodiscard]] std::vector<int> getCanUseBattleOpponentCardIndexList() const { return canUseBattleOpponentList; }
    [[nodiscard]] std::vector<int> getCanUseFriendBattleCardIndexList() const { return canUseFriendBattleList; }
    [[nodiscard]] const std::vector<int>& getCanShowInLoadingCardIndexList() const { return canShowInLoadingList; }
    // Owned cards of the group; -1 counts every owned card.
    [[nodiscard]] int getUnlockedCardCount(int groupId) const;
    // Whether the card has its own music "sounds/kyr_no%02d_bgm.mp3".
    [[nodiscard]] bool hasBGM(int index) const;

    [[nodiscard]] GameConstant::CardSortType getCardSortType() const { return cardSortType; }
    void setCardSortType(GameConstant::CardSortType sortType);
    [[nodiscard]] GameConstant::CardSortType getNextCardSortType(GameConstant::CardSortType sortType) const;

    void loadDataFromJson();
    void reloadTxtData() { loadTxtDataFromJson(); }
    void loadData();

    // The loaders behind the file readers, on the file's text (tests, fuzzing).
    void loadValueDataFromText(const std::string& text);
    void loadTxtDataFromJson();
    void loadValueDataFromJson();

    // The rarity a draw r (0-9999) of the weighted table selects.
    [[nodiscard]] static GameConstant::CardRarity getRarityForDraw(int r);

private:
    void buildIndexLists();

    std::vector<std::unique_ptr<Card>> cards;
    GameConstant::CardSortType cardSortType = GameConstant::CARD_SORT_INDEX;
    std::vector<int> canShowInLoadingList;
    std::vector<int> canUseBattleOpponentList;
    std::vector<int> canUseFriendBattleList;
    std::array<std::vector<int>, 7> rarityIndexList;
};
