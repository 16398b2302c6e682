// The rules and score of a friend battle: five cards dealt to this side, rounds until one side has
// won three, and the friend's profile. The screens exchange picks and outcomes with the other
// device and feed them in here.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BattleCard;
class CardManager;
class GameManager;

// Created and kept by GameManager. Owns the dealt BattleCard objects.
class BattleFriendManager final {
public:
    static constexpr int HAND_SIZE = 5;
    static constexpr int CHOICE_SIZE = 3;
    static constexpr int WINS_TO_END = 3;

    explicit BattleFriendManager(GameManager* gameManager);
    ~BattleFriendManager();
    BattleFriendManager(const BattleFriendManager&) = delete;
    BattleFriendManager& operator=(const BattleFriendManager&) = delete;

    // Deals a new match (the hand is shuffled with a generator seeded from the wall clock).
    void reset();
    void loadData() {}

    [[nodiscard]] bool isEndGame() const { return winOwnCount >= WINS_TO_END || winFriendCount >= WINS_TO_END; }
    [[nodiscard]] bool isWinGame() const { return winOwnCount >= WINS_TO_END; }
    [[nodiscard]] bool isWinRound() const { return winRound; }
    // The number of the round being played (1 before the first round).
    [[nodiscard]] int getCurrRound() const { return winOwnCount + winFriendCount + 1; }
    [[nodiscard]] int getFriendBattleCardIndex() const { return friendBattleCardIndex; }
    [[nodiscard]] int getFriendCardIndex() const { return friendCardIndex; }
    [[nodiscard]] int getSelectedBattleCardIndex() const { return selectedBattleCardIndex; }
    [[nodiscard]] int getWinFriendCount() const { return winFriendCount; }
    [[nodiscard]] int getWinOwnCount() const { return winOwnCount; }
    [[nodiscard]] const std::string& getFriendName() const { return friendName; }

    // The usable dealt cards in slot order, at most the first three.
    [[nodiscard]] std::vector<BattleCard*> getBattleCardList() const;
    // Entry i of getBattleCardList(), or null.
    [[nodiscard]] BattleCard* getBattleCard(int i) const;
    // All five dealt cards in slot order, usable or not.
    [[nodiscard]] std::vector<BattleCard*> getDealtCardList() const;

    void setBattleCardIndex(int cardIndex) { selectedBattleCardIndex = cardIndex; }
    void setFriendBattleCardIndex(int cardIndex) { friendBattleCardIndex = cardIndex; }
    void setBattleResult(bool win) { winRound = win; }
    void setFriendData(int cardIndex, const std::string& name);

    // Decides a round on the deciding side: won without a draw at a rate of 100 or more, else one
    // draw modulo 100 below the rate. Records it and returns the outcome.
    bool battle(int ownCardIndex, int friendCardIndex);
    // Records a round whose outcome is known (the other side decided it).
    void battle(int ownCardIndex, bool win);
    void endGame() { reset(); }
    void resetSelectedCardData();

    // The seed of the deal's shuffle for a wall-clock time in nanoseconds (tests compute deals with it).
    [[nodiscard]] static uint32_t shuffleSeed(long long wallClockNanos);
    // The deal's shuffle: Fisher-Yates from the last position down, j = next % (i + 1) of a
    // minimal-standard generator (16807, modulus 2^31 - 1) started at the seed.
    static void shuffleCardIndices(std::vector<int>& indices, uint32_t seed);

private:
    GameManager* gameManager;
    CardManager* cardManager;
    std::array<std::unique_ptr<BattleCard>, HAND_SIZE> battleCards;
    bool winRound = false;
    int32_t friendBattleCardIndex = -1;
    int32_t friendCardIndex = -1;
    int32_t winFriendCount = 0;
    int32_t selectedBattleCardIndex = -1;
    int32_t winOwnCount = 0;
    std::string friendName;
};
