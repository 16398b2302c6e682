// Receives the game-services events that `Game` passes on: connection status, scores, the
// player-centred rank and achievement events.
#pragma once

#include <string>

// Installed with Game::setGameCenterListener (not owned).
class GameCenterListener {
public:
    virtual ~GameCenterListener() = default;
    virtual void onGameCenterConnectionStatus(int status) = 0;
    virtual void onGameCenterScoreSubmitted(const std::string& leaderboard, long score) = 0;
    virtual void onGameCenterOwnScore(const std::string& leaderboard, long score) = 0;
    // key: "GameCenter_Rank..." (for the player-centred scores "GameCenter_Rank_" + leaderboard name).
    virtual void onGameCenterRank(const std::string& key, int rank) = 0;
    virtual void onGameCenterAchievementUnlocked(const std::string& achievement) = 0;
    virtual void onGameCenterAchievementIncremented(const std::string& achievement, int steps) = 0;
};
