// The game-services plugin as the game's store sees it: saved games. The host side installs its
// plugin (not owned; it lives for the process); with none installed the cloud copy goes nowhere.
#pragma once

#include <cstddef>
#include <string>

class GameServicesPlugin {
public:
    virtual ~GameServicesPlugin() = default;

    // The installed plugin, or null.
    static GameServicesPlugin* getInstance() { return instance(); }
    static void setInstance(GameServicesPlugin* plugin) { instance() = plugin; }

    // Writes length bytes of data as the binary saved game called name. Completion is reported
    // asynchronously through the plugin's listener.
    virtual void saveGameData(const std::string& name, const void* data, std::size_t length) = 0;

private:
    static GameServicesPlugin*& instance() {
        static GameServicesPlugin* installed = nullptr;
        return installed;
    }
};
