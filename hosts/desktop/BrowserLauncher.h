// Opens web and mail addresses in the user's programs (xdg-open), started directly, never through a shell.
#pragma once

#include <string>

namespace desktop {

class BrowserLauncher final {
public:
    // True for the address kinds the game opens: http://, https:// and mailto: (case-insensitive
    // scheme), with no control characters. Anything else (file:, custom schemes, options) is refused.
    [[nodiscard]] static bool isOpenableUrl(const std::string& url);
    // Starts `xdg-open URL` detached from the game. False (with a log line) when the address is
    // refused or the program cannot be started.
    static bool open(const std::string& url);
};

} // namespace desktop
