// Start-up builds the player progress with its catalogues and rules (seeded first), and the end of a
// tower run posts the stages cleared to the leaderboard through the facade's game services.
#include "engine/base/FileUtils.h"
#include "src/app/Game.h"
#include "src/app/GameRandom.h"
#include "src/battle/BattleFriendManager.h"
#include "src/battle/BattleTowerManager.h"
#include "src/data/AchievementManager.h"
#include "src/data/BattleFloorStoryManager.h"
#include "src/data/CardManager.h"
#include "src/data/GameManager.h"
#include "src/platform/GameServicesPlugin.h"
#include "tests/support/TempStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {
// Starts the game through its facade with a fixed seed, checks that the progress object and its
// managers exist, then plays a short tower run to its end. The run's score travels from endGame
// through the registered services plugin into a list of "name score" strings, which the test
// compares. The plugin has to be registered and the old facade dropped before the facade is first
// asked for.
struct ScorePlugin final : GameServicesPlugin {
    std::vector<std::string> scores;
    void submitScore(const std::string& name, long score) override {
        scores.push_back(name + " " + std::to_string(score));
    }
    void saveGameData(const std::string&, const void*, std::size_t) override {}
};
} // namespace

TEST(StartUp, TheFacadeBuildsTheProgressAndRunsPostTheirStages) {
    TempStore store("battle-start-up");
    if (const char* assets = std::getenv("KYR_ASSETS"))
        kyr::FileUtils::getInstance()->setAssetRoot(assets);
    ScorePlugin plugin;
    GameServicesPlugin::setInstance(&plugin);
    Game::destroyInstance();
    // The seed is set while no facade exists, so the one built by getInstance starts from it.
    Game::setStartSeed(99);
    GameManager* game = Game::getInstance()->getGameManager();
    ASSERT_NE(game, nullptr);
    ASSERT_NE(game->getAchievementManager(), nullptr);
    ASSERT_NE(game->getBattleFloorStoryManager(), nullptr);
    ASSERT_NE(game->getCardManager(), nullptr);
    ASSERT_NE(game->getBattleFriendManager(), nullptr);
    BattleTowerManager* tower = game->getBattleTowerManager();
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(tower->getCurrStage(), 1);

    tower->addCard(1);
    tower->goToNextStage();
    tower->goToNextStage();
    tower->endGame();
    // Two moves take the run from stage 1 to stage 3, so 3 - 1 = 2 stages count as cleared.
    EXPECT_EQ(plugin.scores, (std::vector<std::string>{"kyr_card_level_ranking 2"}));
    EXPECT_EQ(game->getHighestStage(), 2);

    // The plugin is a local object, so its pointer is withdrawn before it goes out of scope.
    GameServicesPlugin::setInstance(nullptr);
    Game::setStartSeed(std::nullopt);
    Game::destroyInstance();
}
