// The events of the game-services plugin, as the game's facade receives them.
#pragma once

#include <string>

// Carries the outcome of calls made on GameServicesPlugin, whose requests return nothing
// themselves: requestScore, for example, is answered through onOwnScore. The plugin is given its
// listener with setListener and calls it on the main thread.
class GameServicesListener {
public:
    virtual ~GameServicesListener() = default;
    virtual void onConnectionStatusChanged(int status) = 0;
    virtual void onScoreSubmitted(const std::string& leaderboard, long score) = 0;
    virtual void onOwnScore(const std::string& leaderboard, long score) = 0;
    // Answers requestPlayerCenteredScores; json is unparsed text, an array of entries with "rank",
    // so the receiver has to parse it.
    virtual void onPlayerCenteredScores(const std::string& leaderboard, int timeSpan, int collection,
                                        const std::string& json) = 0;
    virtual void onIncrementalAchievementUnlocked(const std::string& achievement) = 0;
    virtual void onIncrementalAchievementStepped(const std::string& achievement, int steps) = 0;
    virtual void onAchievementUnlocked(const std::string& achievement) = 0;
    virtual void onGameSaved(bool succeeded) = 0;
    virtual void onGameLoaded(const std::string& data, const std::string& error) = 0;
    virtual void onGameServicesError(const std::string& operation, const std::string& error) = 0;
};
