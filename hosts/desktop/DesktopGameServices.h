// The desktop's game-services plugin, real and local: sign-in succeeds at once, scores and
// achievements are kept in the store, saved games are files in the data directory, and the
// leaderboard and achievement lists are engine-drawn panels.
#pragma once

#include "src/platform/GameServicesPlugin.h"

#include <functional>
#include <string>
#include <vector>

namespace desktop {

class DesktopGameServices final : public GameServicesPlugin {
public:
    static constexpr size_t MAX_SCORES = 10;

    explicit DesktopGameServices(std::string dataDir);

    void setListener(GameServicesListener* value) override { listener = value; }
    void signIn() override;
    void signOut() override;
    bool isSignedIn() override { return signedIn; }
    std::string getAccountId() override;
    std::string getAccountInfo(const std::string& field) override;

    void submitScore(const std::string& leaderboard, long score) override;
    void requestScore(const std::string& leaderboard, int timeSpan, int collection) override;
    void requestPlayerCenteredScores(const std::string& leaderboard, int timeSpan, int collection, int count) override;
    void showLeaderboard(const std::string& leaderboard) override;
    void showAllLeaderboards() override;

    void unlockAchievement(const std::string& achievement) override;
    void incrementAchievement(const std::string& achievement, int steps) override;
    void showAchievements() override;

    void saveGameData(const std::string& name, const void* data, std::size_t length) override;
    void loadGameData(const std::string& name) override;

    // Best scores of a leaderboard, highest first.
    [[nodiscard]] std::vector<long> getScores(const std::string& leaderboard) const;
    [[nodiscard]] std::vector<std::string> getLeaderboards() const;
    // Achievements as "name" (unlocked) or "name:steps".
    [[nodiscard]] std::vector<std::string> getAchievements() const;
    // The file that holds a saved game (names are reduced to letters, digits, '-' and '_').
    [[nodiscard]] std::string savedGamePath(const std::string& name) const;

private:
    void post(std::function<void(GameServicesListener*)> event);
    void setScores(const std::string& leaderboard, const std::vector<long>& scores);
    void showPanel(const std::string& title, const std::vector<std::string>& lines);

    std::string dataDir;
    GameServicesListener* listener = nullptr;
    bool signedIn = false;
};

} // namespace desktop
