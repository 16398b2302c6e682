// The game-services plugin: sign-in, leaderboards, achievements and saved games. The host side
// installs its plugin (not owned; it lives for the process); with none installed every call does
// nothing and the cloud copy goes nowhere.
#pragma once

#include <cstddef>
#include <string>

class GameServicesListener;

class GameServicesPlugin {
public:
    virtual ~GameServicesPlugin() = default;

    // The installed plugin, or null.
    static GameServicesPlugin* getInstance() { return instance(); }
    static void setInstance(GameServicesPlugin* plugin) { instance() = plugin; }

    // Every operation but the saved-game write defaults to doing nothing.
    // Events go to this listener (the game's facade), on the main thread.
    virtual void setListener(GameServicesListener*) {}

    virtual void signIn() {}
    virtual void signOut() {}
    [[nodiscard]] virtual bool isSignedIn() { return false; }
    [[nodiscard]] virtual std::string getAccountId() { return {}; }
    [[nodiscard]] virtual std::string getAccountInfo(const std::string&) { return {}; }

    virtual void submitScore(const std::string&, long) {}
    // Answers with the listener's own-score event.
    virtual void requestScore(const std::string&, int, int) {}
    // Answers with the listener's player-centred scores event (a JSON array of entries with "rank").
    virtual void requestPlayerCenteredScores(const std::string&, int, int, int) {}
    virtual void showLeaderboard(const std::string&) {}
    virtual void showAllLeaderboards() {}

    virtual void unlockAchievement(const std::string&) {}
    virtual void incrementAchievement(const std::string&, int) {}
    virtual void showAchievements() {}

    // Writes length bytes of data as the binary saved game called name; completion through the listener.
    virtual void saveGameData(const std::string& name, const void* data, std::size_t length) = 0;
    virtual void loadGameData(const std::string&) {}

private:
    static GameServicesPlugin*& instance() {
        static GameServicesPlugin* installed = nullptr;
        return installed;
    }
};
