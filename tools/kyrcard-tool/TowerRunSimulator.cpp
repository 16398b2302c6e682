// The tower run simulator.
#include "tools/kyrcard-tool/TowerRunSimulator.h"

#include "engine/base/FileUtils.h"
#include "engine/base/UserDefault.h"
#include "src/app/GameRandom.h"
#include "src/audio/AudioManager.h"
#include "src/battle/BattleCard.h"
#include "src/battle/BattleRank.h"
#include "src/battle/BattleTowerManager.h"
#include "src/data/BattleFloorStoryManager.h"
#include "src/data/Card.h"
#include "src/data/CardData.h"
#include "src/data/CardManager.h"
#include "src/data/DataManager.h"
#include "src/data/GameDataFile.h"
#include "src/data/GameManager.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <rapidjson/document.h>

using namespace GameConstant;

namespace tool {

// Plays tower runs with no screen by driving the game's own managers and making the player's
// choices by fixed rules. start() has to succeed before playRun(), because it prepares the assets,
// the in-memory store and the generator and creates gameManager, which the other steps use. Each
// playRun() picks a first card, fights until the run ends and banks the gifts, with small helpers
// choosing the fighting slot and handling arrival at a stage. The same gameManager serves every
// run, so progress carries over from one to the next. summarize() needs none of this state.
TowerRunSimulator::TowerRunSimulator(const SimulationOptions& opts) : options(opts) {}

// The game manager goes first, so that its teardown runs while both singletons still exist.
TowerRunSimulator::~TowerRunSimulator() {
    gameManager.reset();
    AudioManager::destroyInstance();
    kyr::UserDefault::destroyInstance();
}

bool TowerRunSimulator::start() {
    // Checked by full path before the asset root changes, so this failure leaves the root as it
    // was.
    if (!kyr::FileUtils::getInstance()->isFileExist(options.assets + "/data/game_data.json")) {
        error = "no data/game_data.json under " + options.assets;
        return false;
    }
    kyr::FileUtils::getInstance()->setAssetRoot(options.assets);
    // A damaged or cut file would leave every catalogue on its defaults: a simulation of nothing real.
    rapidjson::Document document;
    // The parsed document serves only as a check and is dropped when start() returns.
    if (!GameDataFile::parse(GameDataFile::read(), document, "simulate")) {
        error = "data/game_data.json under " + options.assets + " is damaged (it does not parse as a JSON object)";
        return false;
    }
    // The runs keep nothing: the game saves through its usual path into a store held in memory.
    kyr::UserDefault::openInMemoryInstance();
    DataManager::getInstance()->setUserDefault(nullptr);

    // The generator is seeded before anything is created; then the player progress is built as
    // start-up builds it (its init creates the catalogues and the rules).
    GameRandom::shared().seed48(options.seed);
    gameManager = std::make_unique<GameManager>();
    gameManager->init();
    gameManager->setTutorialIndex(TUTORIAL_FINISHED);
    if (options.collectionAll)
        for (Card* card : gameManager->getCardManager()->getCardList(CARD_SORT_INDEX, false))
            card->setHasOwned(true);
    return true;
}

// Returns the usable card with the highest win rate, or -1 when none can fight. The strict
// comparison keeps the lowest slot on ties: rates 40, 60, 60 give slot 1. Testing best < 0 first
// avoids looking up slot -1.
int TowerRunSimulator::pickFightingSlot() const {
    BattleTowerManager* tower = gameManager->getBattleTowerManager();
    int best = -1;
    for (int slot = 0; slot < tower->getTotalCard(); ++slot) {
        BattleCard* card = tower->getBattleCard(slot);
        if (card->canUse() && (best < 0 || card->getWinRate() > tower->getBattleCard(best)->getWinRate()))
            best = slot;
    }
    return best;
}

// Records the story before a boss fight when it is due, with nothing displayed. It reads the
// current stage, so playRun() calls it after the stage has changed.
void TowerRunSimulator::stageReady() {
    BattleFloorStoryManager* floors = gameManager->getBattleFloorStoryManager();
    const int stage = gameManager->getBattleTowerManager()->getCurrStage();
    if (floors->isBossFloor(stage) && floors->canShowBeforeStory(stage))
        floors->setBeforeStoryFloor(stage);
}

void TowerRunSimulator::arriveAtStage() {
    BattleTowerManager* tower = gameManager->getBattleTowerManager();
    const int stage = tower->getCurrStage();
    // Stage 1 is left out because playRun() chooses the first card itself.
    if (stage > 1 && BattleTowerManager::canAddCard(stage)) {
        const std::vector<Card*> available = tower->getAvailableCardList();
        if (!available.empty()) {
            // The remainder keeps the index inside the list: with 5 cards, a draw of 13 takes
            // index 3. An empty list is skipped above, as a remainder by zero is undefined.
            Card* card = available[static_cast<size_t>(gameRand() % static_cast<long>(available.size()))];
            tower->addCard(card->getCardData()->getIndex());
            return;
        }
    }
    BattleFloorStoryManager* floors = gameManager->getBattleFloorStoryManager();
    // Reached only when no card was added, since the branch above returns.
    if (floors->isBossFloor(stage))
        tower->setOpponentCard(floors->getBossCardIndex(stage));
}

RunResult TowerRunSimulator::playRun() {
    BattleTowerManager* tower = gameManager->getBattleTowerManager();
    BattleFloorStoryManager* floors = gameManager->getBattleFloorStoryManager();
    RunResult result;

    // The first card: the best rate against the first opponent, the first in list order on ties.
    const int opponent = tower->getOpponentCard()->getCardData()->getIndex();
    Card* first = nullptr;
    for (Card* card : tower->getAvailableCardList())
        if (!first ||
            card->getCardData()->getBattleRateWin(opponent) > first->getCardData()->getBattleRateWin(opponent))
            first = card;
    // With no card available nothing is added, and the loop ends once pickFightingSlot() finds no
    // usable slot.
    if (first)
        tower->addCard(first->getCardData()->getIndex());

    stageReady();
    for (;;) {
        const int slot = pickFightingSlot();
        if (slot < 0)
            break;
        ++result.battles;
        if (tower->battle(slot)) {
            // Read before goToNextStage(), so the rewards belong to the floor just won.
            const int stage = tower->getCurrStage();
            if (floors->isBossFloor(stage)) {
                floors->setAfterStoryFloor(stage);
                tower->addGiftCardPack(floors->getRewardCardPack(stage));
                tower->addGiftCoin(floors->getRewardCoin(stage));
                tower->reviveSkill();
            }
            if (tower->canReviveCard() && options.reviveFree)
                tower->useRevive(false);
            tower->goToNextStage();
            arriveAtStage();
            stageReady();
            continue;
        }
        // A lost battle need not end the run: while it goes on, the next pass picks the best card
        // still usable.
        if (!tower->isEndGame())
            continue;
        // A continue is used whenever the tower allows one, whatever the revive option says.
        if (tower->canContinue()) {
            tower->useContinue();
            continue;
        }
        break;
    }

    // Stage, deck and gifts are all read before endGame() closes the run.
    result.stageReached = tower->getCurrStage();
    std::vector<int> deck;
    for (Card* card : tower->getSelectedCardList())
        deck.push_back(card->getCardData()->getIndex());
    // The record holds the last stage cleared, one below the stage where the run stopped: stopping
    // at 12 records 11.
    result.rankingText = BattleRank(result.stageReached - 1, deck).toString();

    std::vector<Card*> drawn;
    std::vector<bool> newFlags;
    gameManager->addCoin(tower->getTotalGiftCoin());
    // The cards drawn go into the player's collection, so later runs can start from a larger one;
    // the two output lists are not used further.
    gameManager->addCard(tower->getTotalGiftCardPack(), drawn, newFlags);
    tower->endGame();
    return result;
}

SimulationSummary TowerRunSimulator::summarize(const std::vector<int>& stagesReached, long long battles) {
    SimulationSummary summary;
    summary.runs = static_cast<long>(stagesReached.size());
    summary.battles = battles;
    // Happens when a run is stopped before its first result; the mean and sorted.back() below need
    // at least one value.
    if (stagesReached.empty())
        return summary;
    // Sorting a copy keeps the caller's list in run order.
    std::vector<int> sorted = stagesReached;
    std::sort(sorted.begin(), sorted.end());
    const size_t n = sorted.size();
    // Starting from 0.0 makes the sum a double, so it neither overflows an int nor loses
    // fractions.
    summary.mean = std::accumulate(sorted.begin(), sorted.end(), 0.0) / static_cast<double>(n);
    // An even count takes the upper of the two middle values: 3, 5, 8, 9 gives 8.
    summary.median = sorted[n / 2];
    // Takes a value that really occurred, without interpolation: 20 runs use index 18, the second
    // highest.
    summary.p90 = sorted[std::min(n - 1, n * 9 / 10)];
    summary.max = sorted.back();
    return summary;
}

} // namespace tool
