// From the process start to the first frame of the home screen, the splash screen's 3-s wait and fade left out,
// against loading the splash screen's sprite sheets alone. Each launch is a fresh process (this program started
// again with --launch-child): the desktop host's launch on a headless view (bridge, plugins, Game and its
// managers, the splash screen with its sheets) until the splash is drawn, then the splash's timer and the fade
// run in single long steps, and the clock stops when the home screen (TitleScene) has been drawn. The sheets
// alone are loaded in a fresh process too (--sheets-child), on a headless view already made, so that the ratio
// shows what the launch adds to the one thing it cannot skip.
#include "engine/base/FileUtils.h"
#include "engine/base/Settings.h"
#include "engine/director/Director.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "hosts/desktop/DesktopHost.h"
#include "src/app/Game.h"
#include "src/scenes/SplashScene.h"
#include "src/scenes/TitleScene.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int ROUNDS = 5;
constexpr double TARGET_RATIO = 1.3;
// The fade's steps needed, at most, before the home screen runs on its own.
constexpr int MAX_FADE_STEPS = 5;
constexpr float FRAME = 1.0f / 60.0f;

std::string self;
std::string assets;
std::filesystem::path dataDir;

double monotonicSeconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void headlessEnvironment() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// The child of a launch: prints the seconds from `started` (the parent's clock before it started this process)
// to the splash's first frame, and from the splash's timer to the home screen's first frame.
int launchChild(double started) {
    headlessEnvironment();
    desktop::LaunchOptions options;
    options.headless = true;
    options.dataDir = dataDir.string();
    options.assetsDir = assets;
    kyr::FileUtils::getInstance()->setAssetRoot(options.assetsDir);
    kyr::FileUtils::getInstance()->setWritablePath(options.dataDir);
    Game::setStartSeed(1);
    // The first frames are drawn and the sheets decoded up front, as in a window: that is what a launch costs.
    kyr::Settings::getInstance()->set(desktop::DesktopHost::DRAW_SETTING, "all");
    desktop::DesktopHost host(options, std::nullopt);
    if (!host.launch())
        return 1;
    host.step(FRAME);
    glFinish();
    const double splashShown = monotonicSeconds();

    auto* director = kyr::Director::getInstance();
    const double leaving = monotonicSeconds();
    host.step(SplashScene::SPLASH_SECONDS);
    for (int i = 0; i < MAX_FADE_STEPS && !dynamic_cast<TitleScene*>(director->getRunningScene()); ++i)
        host.step(SplashScene::FADE_SECONDS);
    if (!dynamic_cast<TitleScene*>(director->getRunningScene())) {
        std::fprintf(stderr, "bench_launch: the home screen never came\n");
        return 1;
    }
    host.step(FRAME);
    glFinish();
    const double homeShown = monotonicSeconds();
    std::printf("%.6f %.6f\n", splashShown - started, homeShown - leaving);
    std::fflush(stdout);
    // The process ends here: the game's singletons live for the whole process, as on a device.
    std::_Exit(0);
}

// The child of the sheets alone: prints the seconds their loading took.
int sheetsChild() {
    headlessEnvironment();
    kyr::FileUtils::getInstance()->setAssetRoot(assets);
    kyr::GLView* view = kyr::GLView::createHeadless("bench", kyr::Size(640, 1136));
    if (!view)
        return 1;
    kyr::Director::getInstance()->setOpenGLView(view);
    kyr::FileUtils::getInstance()->addSearchPath("artworks");
    glFinish();
    const double t0 = monotonicSeconds();
    kyr::SpriteFrameCache::getInstance()->addSpriteFramesWithFiles(SplashScene::getSpriteSheetList());
    glFinish();
    const double t1 = monotonicSeconds();
    if (kyr::SpriteFrameCache::getInstance()->getSpriteFrameCount() == 0) {
        std::fprintf(stderr, "bench_launch: no sheet of the pack loads (is the asset pack built?)\n");
        return 1;
    }
    std::printf("%.6f\n", t1 - t0);
    std::fflush(stdout);
    std::_Exit(0);
}

// Starts this program again with `args` and returns the numbers it prints; exits on a failed child.
std::vector<double> runChild(const std::vector<std::string>& args) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        std::exit(1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<std::string> all{self};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ) != 0)
        std::exit(1);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    std::string out;
    char buffer[256];
    ssize_t n = 0;
    while ((n = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
        out.append(buffer, static_cast<size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "bench_launch: %s failed\n", args.front().c_str());
        std::exit(1);
    }
    std::vector<double> numbers;
    for (char* p = out.data(); *p;) {
        char* end = nullptr;
        double v = std::strtod(p, &end);
        if (end == p)
            break;
        numbers.push_back(v);
        p = end;
    }
    return numbers;
}

// Launch to home: the launch part and the home part, in seconds.
double launchToHome() {
    char started[64];
    std::snprintf(started, sizeof started, "%.9f", monotonicSeconds());
    std::vector<double> parts = runChild({"--launch-child", started});
    if (parts.size() != 2)
        std::exit(1);
    return parts[0] + parts[1];
}

double sheetsAlone() {
    std::vector<double> seconds = runChild({"--sheets-child"});
    if (seconds.size() != 1)
        std::exit(1);
    return seconds[0];
}

void BM_LaunchToHome(benchmark::State& state) {
    for (auto _ : state)
        state.SetIterationTime(launchToHome());
}

void BM_SplashSheetsAlone(benchmark::State& state) {
    for (auto _ : state)
        state.SetIterationTime(sheetsAlone());
}

BENCHMARK(BM_LaunchToHome)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_SplashSheetsAlone)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

} // namespace

int main(int argc, char** argv) {
    self = std::filesystem::canonical("/proc/self/exe").string();
    const char* env = std::getenv("KYR_ASSETS");
    assets = env && *env ? env : KYR_DEFAULT_ASSETS;
    // One data directory for every launch: the first one makes the store, the others find a returning player's.
    const char* dirEnv = std::getenv("KYR_BENCH_LAUNCH_DIR");
    dataDir = dirEnv && *dirEnv
                  ? std::filesystem::path(dirEnv)
                  : std::filesystem::temp_directory_path() / ("kyr-bench-launch-" + std::to_string(::getpid()));
    if (argc >= 3 && std::string(argv[1]) == "--launch-child")
        return launchChild(std::strtod(argv[2], nullptr));
    if (argc >= 2 && std::string(argv[1]) == "--sheets-child")
        return sheetsChild();

    // The children share this process's data directory through the environment.
    std::filesystem::create_directories(dataDir);
    setenv("KYR_BENCH_LAUNCH_DIR", dataDir.c_str(), 1);
    benchmark::Initialize(&argc, argv);
    (void)launchToHome(); // the first launch makes the store and fills the page cache
    (void)sheetsAlone();
    benchmark::RunSpecifiedBenchmarks();

    // The ratio comes from launches taken in turns with the sheets alone, medians of each.
    std::vector<double> launches, sheets;
    for (int round = 0; round < ROUNDS; ++round) {
        launches.push_back(launchToHome());
        sheets.push_back(sheetsAlone());
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const double launch = median(launches), alone = median(sheets);
    std::printf("bench launch-to-home-time: %.1f ms (target report only; process start to the home screen's first "
                "frame, splash wait and fade excluded)\n",
                launch * 1000.0);
    std::printf("bench splash-sheets-alone: %.1f ms (target report only; %zu sheets)\n", alone * 1000.0,
                SplashScene::getSpriteSheetList().size());
    std::printf("bench launch-to-home: %.3f ratio (target <= %.1f)\n", alone > 0 ? launch / alone : 0.0, TARGET_RATIO);
    std::filesystem::remove_all(dataDir);
    return 0;
}
