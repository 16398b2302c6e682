// A small world for the rules tests: game data written to a temporary asset folder (every card,
// rate, flag and boss floor chosen by the test), a fresh store in a temporary data folder, and the
// player progress started over it with a fixed seed, as start-up creates it. Also counts the draws the rules take from
// the game's generator.
#pragma once

#include "src/app/GameRandom.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class BattleTowerManager;
class BattleFriendManager;
class GameManager;

namespace test {

struct BattleWorldData {
    static constexpr int CARD_COUNT = 158;
    // Per card (index - 1).
    std::array<int, CARD_COUNT> rarity{};
    std::array<bool, CARD_COUNT> canGetFromCardPack{};
    std::array<bool, CARD_COUNT> canUseBattleOpponent{};
    std::array<bool, CARD_COUNT> canUseFriendBattle{};
    std::array<int, CARD_COUNT> groupId{};
    std::array<std::array<int, 5>, CARD_COUNT> skillBonus{};
    // rate[a - 1][b - 1]: the win rate of card a against card b.
    std::vector<std::array<int, CARD_COUNT>> rate = std::vector<std::array<int, CARD_COUNT>>(CARD_COUNT);
    // Boss floors: stage, boss card, reward packs, reward coins.
    std::vector<std::array<int, 4>> bosses;

    // Every card in packs, an opponent and usable in friend battles; rates 50; no boss floor; cards
    // 1..152 rarity N and 153..158 one each of R, SR, HR, MR, UR and SEC.
    BattleWorldData();
    void setRate(int card, int opponent, int value) {
        rate[static_cast<size_t>(card - 1)][static_cast<size_t>(opponent - 1)] = value;
    }
    void setRateAgainstAll(int card, int value);
};

class BattleWorld final {
public:
    explicit BattleWorld(const BattleWorldData& data = BattleWorldData(), long seed = 1);
    ~BattleWorld();
    BattleWorld(const BattleWorld&) = delete;
    BattleWorld& operator=(const BattleWorld&) = delete;

    [[nodiscard]] GameManager* game() const { return gameManager; }
    [[nodiscard]] BattleTowerManager* tower() const;
    [[nodiscard]] BattleFriendManager* friends() const;
    [[nodiscard]] const std::string& dataDir() const { return dataPath; }
    [[nodiscard]] const std::string& assetDir() const { return assetPath; }

    // Closes and reopens the game over the same store (a restart).
    void restart(long seed = 1);

    // The generator as it stands (to count later draws against).
    [[nodiscard]] static GameRandom snapshot() { return GameRandom::shared(); }
    // How many draws the shared generator has made since the snapshot (-1 beyond 100000).
    [[nodiscard]] static int drawsSince(GameRandom before);
    // The next n draws that a generator in the snapshot's state would make.
    [[nodiscard]] static std::vector<long> nextDraws(GameRandom from, int n);

private:
    void start(long seed);
    void stop();

    std::string assetPath;
    std::string dataPath;
    std::unique_ptr<GameManager> owned;
    GameManager* gameManager = nullptr;
};

} // namespace test
