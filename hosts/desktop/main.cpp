// The desktop game: reads the command line, prepares folders, settings and the clock, and runs the host.
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Settings.h"
#include "engine/base/WallClock.h"
#include "hosts/desktop/DesktopHost.h"
#include "hosts/desktop/DesktopPaths.h"
#include "hosts/desktop/LaunchOptions.h"
#include "hosts/desktop/Script.h"
#include "src/app/Game.h"
#include "src/app/TextUtils.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

constexpr int EXIT_BAD_USAGE = 2;

// The message quotes the command line or a script line: its control characters are escaped.
int refuse(const std::string& message) {
    std::fprintf(stderr, "kyrcard: %s\n", kyr::logSafe(message, 1000).c_str());
    return EXIT_BAD_USAGE;
}

void onSignal(int) {
    desktop::DesktopHost::requestQuit();
}

// Large blocks (decoded pictures, the GL driver's copies of the textures) get mappings of their own, returned to
// the system when freed. The C library would otherwise raise this limit after the first such block is freed
// and serve the next ones from its heap, where each picture freed leaves a hole that stays resident: a long
// session's memory would climb with every screen it passes.
void keepLargeBlocksOutOfTheHeap() {
#ifdef __GLIBC__
    constexpr int LARGE_BLOCK_BYTES = 512 * 1024;
    mallopt(M_MMAP_THRESHOLD, LARGE_BLOCK_BYTES);
    // Pictures are decoded on short-lived threads: each would otherwise get a heap of its own, and what it frees
    // after its thread ended stays resident there. Two heaps serve them all and reuse what they free.
    constexpr int HEAPS = 2;
    mallopt(M_ARENA_MAX, HEAPS);
#endif
}

} // namespace

int main(int argc, char** argv) {
    keepLargeBlocksOutOfTheHeap();
    desktop::ParsedLaunch parsed = desktop::LaunchOptions::parse(argc, argv);
    if (!parsed.options)
        return refuse(parsed.error);
    desktop::LaunchOptions options = *parsed.options;
    if (options.help) {
        std::fputs(desktop::LaunchOptions::usage(), stdout);
        return 0;
    }

    std::optional<desktop::Script> script;
    if (!options.script.empty()) {
        std::string error;
        script = desktop::Script::load(options.script, error);
        if (!script)
            return refuse(error);
    }

    // Names on the command line are relative to the working directory.
    std::error_code ec;
    for (std::string* path : {&options.assetsDir, &options.dataDir, &options.screenshot})
        if (!path->empty())
            *path = std::filesystem::absolute(*path, ec).string();
    if (options.assetsDir.empty())
        options.assetsDir = desktop::DesktopPaths::defaultAssetsDir();
    // Every check takes the error-code form: a name too long, a loop of links or a folder without search
    // permission is refused like a missing folder.
    if (options.assetsDir.empty() || !std::filesystem::is_directory(options.assetsDir, ec))
        return refuse("no asset pack at '" + options.assetsDir + "' (give --assets DIR)");
    if (options.dataDir.empty())
        options.dataDir = desktop::DesktopPaths::defaultDataDir();
    std::filesystem::create_directories(options.dataDir, ec);
    if (!std::filesystem::is_directory(options.dataDir, ec))
        return refuse("cannot use the data directory '" + options.dataDir + "'");

    // Headless is decided once, here: the offscreen video driver (Mesa's EGL on the CPU) and silent audio.
    if (options.headless) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }

    auto* files = kyr::FileUtils::getInstance();
    files->setAssetRoot(options.assetsDir);
    files->setWritablePath(options.dataDir);

    auto* settings = kyr::Settings::getInstance();
    settings->loadFile(desktop::DesktopPaths::settingsFile());
    for (const auto& [key, value] : options.settings)
        settings->set(key, value);
    if (!options.radioListen.empty())
        settings->set("radio.listen", options.radioListen);
    if (!options.radioPeers.empty())
        settings->set("radio.peers", TextUtils::join(options.radioPeers, ","));

    if (!options.clock.empty())
        kyr::WallClock::startAt(options.clock);
    Game::setStartSeed(options.seed);

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    desktop::DesktopHost host(options, std::move(script));
    return host.run();
}
