// The rules of the tower battle: the run in progress (stage, deck, opponent, skills, continue,
// revives, passes and gifts) and the player's lifetime count of won battles. It draws nothing on
// screen; the battle screen and the simulator call it, and the order of its random draws is part
// of the rules.
#pragma once

#include "src/app/GameConstant.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class BattleCard;
class Card;
class CardManager;
class GameManager;

// Created and kept by GameManager for the whole process. Owns the run's BattleCard objects; the
// opponent and the deck's Card records belong to the card catalogue.
class BattleTowerManager final {
public:
    static constexpr const char* KEY_GAME_BATTLE_WIN_COUNT = "KEY_GAME_BATTLE_WIN_COUNT";
    static constexpr int DECK_SIZE = 3;
    static constexpr int SKILL_SLOT_COUNT = 3;

    explicit BattleTowerManager(GameManager* gameManager);
    ~BattleTowerManager();
    BattleTowerManager(const BattleTowerManager&) = delete;
    BattleTowerManager& operator=(const BattleTowerManager&) = delete;

    // Starts a fresh run: draws the first opponent, empties the deck, draws the three skill types.
    void reset();
    // Reloads the lifetime win count, keeping the present value when nothing is stored.
    void loadData();

    // --- Static tables ---
    // 3 for a rate of 70 or more, 1 below 40, else 2.
    [[nodiscard]] static int getBattleWinLevel(int rate);
    // 3 for a bonus of 40 or more, 2 for 0..39, 1 when negative.
    [[nodiscard]] static int getSkillEffectLevel(int bonus);
    // "risk_txt_%d.png" with the count of leading win-rate bands the rate reaches (0..5).
    [[nodiscard]] static std::string getBattleWinTxtImagePath(int rate);
    [[nodiscard]] static bool canAddCard(int stage);

    // Draws an opponent for a stage: a rarity-N card up to stage 6, any card from stage 7, until the
    // card may be an opponent. One draw per attempt.
    [[nodiscard]] int getRandOpponentCardIndex(int stage);

    // --- Questions about the run ---
    [[nodiscard]] bool canContinue() const { return continueCount <= 0; }
    // Makes exactly one draw modulo 100: 4 % with one lost deck card, 11 % with two, else no.
    [[nodiscard]] bool canReviveCard();
    [[nodiscard]] bool canReviveSkill() const;
    [[nodiscard]] bool canUseSkill(int skillSlot) const;
    [[nodiscard]] bool canUseSkip() const { return skipAllowed; }
    // No deck card can fight (also true for an empty deck).
    [[nodiscard]] bool isEndGame() const;

    [[nodiscard]] int getCurrStage() const { return currStage; }
    [[nodiscard]] int getSkipCount() const { return skipCount; }
    [[nodiscard]] int getTotalCard() const { return totalCard; }
    [[nodiscard]] int getTotalGift() const { return totalGift; }
    [[nodiscard]] int getTotalGiftCardPack() const { return giftCardPack; }
    [[nodiscard]] int getTotalGiftCoin() const { return giftCoin; }
    [[nodiscard]] Card* getOpponentCard() const { return opponentCard; }
    [[nodiscard]] int getBattleWinCount() const { return battleWinCount; }
    [[nodiscard]] int getStageRewardGift() const { return 1; }
    // 100 + 200 per revive already granted in this run.
    [[nodiscard]] int getReviveRequiredCoin() const { return 100 + 200 * reviveCount; }
    // The summed price of the passes used in this run.
    [[nodiscard]] int getSkipRequiredCoin() const;

    // The deck card in that slot, or null when the slot is not filled.
    [[nodiscard]] BattleCard* getBattleCard(int slot) const;
    // The skill type of a skill slot; 0 for a slot outside 0..2.
    [[nodiscard]] GameConstant::CardSkillType getSkillType(int skillSlot) const;
    // The owned cards in card number order that are not in the deck; empty when the deck is full.
    [[nodiscard]] std::vector<Card*> getAvailableCardList() const;
    // The deck's cards in slot order.
    [[nodiscard]] std::vector<Card*> getSelectedCardList() const;

    // --- Changing the run ---
    // Puts a card into the next free deck slot with its rate against the opponent; ignored when full.
    void addCard(int cardIndex);
    // The opponent becomes that card; every deck card takes its rate against it (skills are lost).
    void setOpponentCard(int cardIndex);
    // Fights with the deck card of a slot; true when won. See the .cpp for the exact rule.
    bool battle(int slot);
    // Adds the coin gift of a won battle at that stage.
    void addGift(int stage);
    void addGiftCardPack(int n) { giftCardPack += n; }
    void addGiftCoin(int n) { giftCoin += n; }
    void useSkill(int slot, int skillSlot);
    // Gives one used skill slot a new skill type (two draws); false when no skill was used.
    bool reviveSkill();
    void useSkip();
    // Moves to the next stage with a new opponent different from the present one.
    void goToNextStage();
    void useContinue();
    // The argument (paid or free) has no effect on the rules.
    void useRevive(bool paid);
    // Makes one lost deck card usable again with rate 100 (a draw only when two or more are lost).
    void reviveCard();
    void setMustWin(bool value);
    void setMustLose(bool value);
    // Records the run in the ranking, counts the play, unlocks stage achievements, and resets.
    void endGame();

private:
    [[nodiscard]] int opponentIndex() const;
    [[nodiscard]] int rateAgainstOpponent(Card* card) const;
    void clearDeck();
    // Counts the cards an opponent draw can accept below stage 7 and from stage 7 (the lists never change).
    void countPossibleOpponents();

    GameManager* gameManager;
    CardManager* cardManager;
    Card* opponentCard = nullptr;
    std::array<std::unique_ptr<BattleCard>, DECK_SIZE> battleCards;
    std::array<GameConstant::CardSkillType, SKILL_SLOT_COUNT> skillTypes{};
    int battleWinCount = 0;
    bool skipAllowed = true;
    bool mustLose = false;
    bool mustWin = false;
    int continueCount = 0;
    int currStage = 1;
    int reviveCount = 0;
    int skipCount = 0;
    int totalCard = 0;
    int totalGift = 0;
    int giftCardPack = 0;
    int giftCoin = 0;
    std::array<bool, SKILL_SLOT_COUNT> skillAvailable{true, true, true};
    int earlyOpponentCount = 0;
    int lateOpponentCount = 0;
};
