// Where the desktop game keeps things: data, settings, the asset pack, and the user's pictures folder.
#pragma once

#include <string>

namespace desktop {

class DesktopPaths final {
public:
    // $XDG_DATA_HOME/kyrcard, else ~/.local/share/kyrcard.
    [[nodiscard]] static std::string defaultDataDir();
    // $XDG_CONFIG_HOME/kyrcard/settings.json, else ~/.config/kyrcard/settings.json.
    [[nodiscard]] static std::string settingsFile();
    // The asset pack beside the binary: ../assets of its folder, else the installed ../share/kyrcard/assets.
    // Empty when neither exists.
    [[nodiscard]] static std::string defaultAssetsDir();
    // The user's pictures folder: XDG_PICTURES_DIR of user-dirs.dirs, else ~/Pictures.
    [[nodiscard]] static std::string picturesDir();
    // The folder of the running binary.
    [[nodiscard]] static std::string executableDir();
    [[nodiscard]] static std::string homeDir();
};

} // namespace desktop
