// Desktop folder conventions (XDG base directories).
#include "hosts/desktop/DesktopPaths.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <unistd.h>

namespace desktop {
namespace fs = std::filesystem;

namespace {
// Works out the desktop's folders from environment variables, the password database and the
// running binary's location, without creating anything. The data, settings and pictures lookups
// share xdgDir, which falls back to homeDir when its variable is unusable. env turns an unset
// variable into an empty string, so callers treat unset and empty alike.
std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// An XDG variable holds an absolute path; anything else is ignored, as the XDG base-directory rules say.
std::string xdgDir(const char* name, const char* fallbackUnderHome) {
    std::string v = env(name);
    if (!v.empty() && v[0] == '/')
        return v;
    return DesktopPaths::homeDir() + "/" + fallbackUnderHome;
}
} // namespace

std::string DesktopPaths::homeDir() {
    std::string home = env("HOME");
    if (!home.empty())
        return home;
    // pw_dir points into storage that a later getpwuid may overwrite; returning a std::string
    // copies it out.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return "/tmp";
}

std::string DesktopPaths::defaultDataDir() {
    return xdgDir("XDG_DATA_HOME", ".local/share") + "/kyrcard";
}

std::string DesktopPaths::settingsFile() {
    return xdgDir("XDG_CONFIG_HOME", ".config") + "/kyrcard/settings.json";
}

std::string DesktopPaths::executableDir() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        return ".";
    return self.parent_path().string();
}

std::string DesktopPaths::defaultAssetsDir() {
    fs::path bin = executableDir();
    std::error_code ec;
    // For a binary in /opt/game/bin this tries /opt/game/assets, then
    // /opt/game/share/kyrcard/assets.
    for (fs::path candidate : {bin / ".." / "assets", bin / ".." / "share" / "kyrcard" / "assets"}) {
        if (fs::is_directory(candidate, ec))
            return fs::weakly_canonical(candidate, ec).string();
    }
    return {};
}

std::string DesktopPaths::picturesDir() {
    // user-dirs.dirs lines look like: XDG_PICTURES_DIR="$HOME/Pictures"
    std::ifstream in(xdgDir("XDG_CONFIG_HOME", ".config") + "/user-dirs.dirs");
    std::string line;
    const std::string prefix = "XDG_PICTURES_DIR=\"";
    while (std::getline(in, line)) {
        // The size test refuses a line that is only the prefix: its opening quote would pass as
        // the closing one, and the length 18 - 18 - 1 below would wrap around.
        if (line.rfind(prefix, 0) != 0 || line.size() < prefix.size() + 1 || line.back() != '"')
            continue;
        std::string value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
        if (value.rfind("$HOME", 0) == 0)
            value = homeDir() + value.substr(5);
        // By the xdg-user-dirs convention a folder set to the home folder itself is disabled, so
        // such a value is passed over.
        if (!value.empty() && value[0] == '/' && value != homeDir() && value != homeDir() + "/")
            return value;
    }
    return homeDir() + "/Pictures";
}

} // namespace desktop
