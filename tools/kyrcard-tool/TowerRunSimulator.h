// Plays whole tower runs through the real player progress and rules objects, draw for draw as the
// battle screen calls them, with a fixed policy (best first card, strongest usable card, no skills,
// no passes). Used by `kyrcard-tool simulate`, the balance test and the battle benchmark.
#pragma once

#include "src/data/GameManager.h"

#include <memory>
#include <string>
#include <vector>

namespace tool {

struct SimulationOptions {
    std::string assets;
    long seed = 1;
    long runs = 1;
    bool collectionAll = false; // --collection all: every card owned before the first run
    bool reviveFree = false;    // --revive free: take every offered revive for free
};

struct RunResult {
    int stageReached = 0;    // the stage the run ended on
    std::string rankingText; // the run's ranking record, "cleared,i1&i2&i3"
    int battles = 0;
};

struct SimulationSummary {
    long runs = 0;
    double mean = 0;
    int median = 0; // sorted stages at floor(N/2)
    int p90 = 0;    // sorted stages at floor(0.9 N)
    int max = 0;
    long long battles = 0;
};

// The simulation owns a fresh store held in memory (gone when it ends) and the game's start-up objects.
// One simulation at a time per process.
class TowerRunSimulator final {
public:
    explicit TowerRunSimulator(const SimulationOptions& options);
    ~TowerRunSimulator();
    TowerRunSimulator(const TowerRunSimulator&) = delete;
    TowerRunSimulator& operator=(const TowerRunSimulator&) = delete;

    // False (with the reason in getError) when the game data could not be loaded.
    [[nodiscard]] bool start();
    [[nodiscard]] const std::string& getError() const { return error; }
    // Plays one whole run.
    RunResult playRun();
    [[nodiscard]] GameManager* getGameManager() const { return gameManager.get(); }

    [[nodiscard]] static SimulationSummary summarize(const std::vector<int>& stagesReached, long long battles);

private:
    // Picks the usable deck slot with the highest current rate (lowest slot on ties); -1 for none.
    [[nodiscard]] int pickFightingSlot() const;
    // The screen's arrival at a stage after the rules moved on: a card may join, else a boss appears.
    void arriveAtStage();
    // The screen's stage-ready step: a boss floor's before story is marked shown.
    void stageReady();

    SimulationOptions options;
    std::string error;
    std::unique_ptr<GameManager> gameManager;
};

} // namespace tool
