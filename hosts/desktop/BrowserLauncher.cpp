// Starting xdg-open with fork/exec.
#include "hosts/desktop/BrowserLauncher.h"

#include "engine/base/Log.h"

#include <cctype>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace desktop {

bool BrowserLauncher::isOpenableUrl(const std::string& url) {
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7f)
            return false;
    std::string lower;
    for (size_t i = 0; i < url.size() && i < 8; ++i)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(url[i])));
    auto starts = [&](const char* prefix) { return lower.rfind(prefix, 0) == 0; };
    if (starts("http://") && url.size() > 7)
        return true;
    if (starts("https://") && url.size() > 8)
        return true;
    return starts("mailto:");
}

bool BrowserLauncher::open(const std::string& url) {
    if (!isOpenableUrl(url)) {
        kyr::log("Host: refused to open '%s' (only http, https and mailto addresses are opened)", url.c_str());
        return false;
    }
    // Double fork: the opener is adopted by init, so the game never waits for it or leaves a zombie.
    pid_t child = fork();
    if (child < 0) {
        kyr::log("Host: cannot start xdg-open");
        return false;
    }
    if (child == 0) {
        if (fork() == 0) {
            // Input and output go to /dev/null, while error output stays shared with the game.
            int devNull = ::open("/dev/null", O_RDWR);
            if (devNull >= 0) {
                dup2(devNull, STDIN_FILENO);
                dup2(devNull, STDOUT_FILENO);
                close(devNull);
            }
            // The address is a single argument, so no shell reads it. execlp returns only on
            // failure, and _exit then skips the exit handlers and buffered output copied from the
            // game.
            execlp("xdg-open", "xdg-open", url.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        _exit(0);
    }
    int status = 0;
    // Returns quickly, because the first child exits right after its own fork.
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace desktop
