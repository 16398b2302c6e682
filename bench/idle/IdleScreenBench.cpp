// The CPU time of a screen that shows nothing moving for 10 s, against the same 10 s with one sprite moving.
// Both run the frame loop as the desktop host does in a window (a frame every 1/60 s of the wall clock, the rest
// of the interval asleep) on the asset pack's home background with a few sprites over it; CPU time is the whole
// process's (the software rasteriser's threads included).
#include "engine/actions/CompositeActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

using namespace kyr;

namespace {
constexpr double SECONDS = 10.0;
constexpr double FRAME = 1.0 / 60.0;
constexpr double TARGET_RATIO = 0.2;
const Size SCREEN(640, 1136);

// What one call of runFor measured. The frames field counts calls of mainLoop, while drawn is the
// growth of the director's own count, so drawn can stay below frames when the director skips
// drawing.
struct Measure {
    double cpuSeconds = 0;
    unsigned long drawn = 0;
    unsigned long frames = 0;
};
// Kept outside the benchmarks so that main can set one against the other after both have run.
Measure still, moving;
// Set by buildScreen and null if its picture does not load; BM_OneSpriteMoving uses it unchecked,
// so main tests it first.
Sprite* mover = nullptr;

// Adds user and system time; 2 s and 500000 us, for example, count as 2.5 s.
double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

Scene* buildScreen() {
    Scene* scene = Scene::create();
    if (Sprite* bg = Sprite::create("Game/home/home_bg.png")) {
        bg->setPosition(Vec2(SCREEN.width / 2, SCREEN.height / 2));
        scene->addChild(bg);
    }
    // Five to a row: i = 0 to 4 stand at x = 100 to 460 and y = 300, and i = 5 starts the next row
    // at x = 100, y = 500.
    for (int i = 0; i < 6; ++i) {
        if (Sprite* s = Sprite::create("splash.png")) {
            s->setScale(0.2f);
            s->setPosition(Vec2(100.0f + 90 * (i % 5), 300.0f + 200 * (i / 5)));
            scene->addChild(s);
        }
    }
    mover = Sprite::create("share.png");
    if (mover) {
        mover->setScale(0.3f);
        mover->setPosition(Vec2(200, 800));
        scene->addChild(mover);
    }
    return scene;
}

// The host's windowed loop: one frame, then sleep to the end of the frame interval.
Measure runFor(double seconds) {
    using clock = std::chrono::steady_clock;
    Director* director = Director::getInstance();
    const unsigned long drawnBefore = director->getDrawnFrames();
    const double cpuBefore = processCpuSeconds();
    const auto end = clock::now() + std::chrono::duration<double>(seconds);
    Measure m;
    // The loop runs on the planned frame times, not on the clock after each sleep, so a late
    // wake-up does not add up. After a frame longer than 1/60 s the sleep returns at once and the
    // next frames catch up. Ten seconds thus give about 600 frames in either run.
    for (auto next = clock::now(); next < end;) {
        director->mainLoop(static_cast<float>(FRAME));
        ++m.frames;
        next += std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(FRAME));
        std::this_thread::sleep_until(next);
    }
    m.cpuSeconds = processCpuSeconds() - cpuBefore;
    m.drawn = director->getDrawnFrames() - drawnBefore;
    return m;
}

// The mover is on this screen too but has no action running, so both runs show the same sprites.
void BM_StillScreen(benchmark::State& state) {
    for (auto _ : state)
        still = runFor(SECONDS);
    state.counters["cpu_s"] = still.cpuSeconds;
    state.counters["drawn"] = static_cast<double>(still.drawn);
}

void BM_OneSpriteMoving(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        // One second right and one second back makes a 2-s cycle, so 10 s hold about five and the
        // sprite stays between x = 200 and 400.
        mover->runAction(RepeatForever::create(
            Sequence::create(MoveBy::create(1.0f, Vec2(200, 0)), MoveBy::create(1.0f, Vec2(-200, 0)))));
        state.ResumeTiming();
        moving = runFor(SECONDS);
        state.PauseTiming();
        mover->stopAllActions();
        state.ResumeTiming();
    }
    state.counters["cpu_s"] = moving.cpuSeconds;
    state.counters["drawn"] = static_cast<double>(moving.drawn);
}

// One iteration already lasts SECONDS, so the count is fixed at one. Real time is reported because
// the loop sleeps for part of each frame.
BENCHMARK(BM_StillScreen)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_OneSpriteMoving)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

std::string assetDir() {
    // An unset and an empty variable both fall back to the built-in path.
    const char* env = std::getenv("KYR_ASSETS");
    return env && *env ? env : KYR_DEFAULT_ASSETS;
}
} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    FileUtils::getInstance()->setAssetRoot(assetDir());
    GLView* view = GLView::createHeadless("bench", SCREEN);
    if (!view) {
        std::fprintf(stderr, "bench_idle: no headless GL view\n");
        return 1;
    }
    view->setDesignResolutionSize(SCREEN.width, SCREEN.height, ResolutionPolicy::FIXED_WIDTH);
    Director* director = Director::getInstance();
    director->setOpenGLView(view);
    director->runWithScene(buildScreen());
    if (!mover) {
        std::fprintf(stderr, "bench_idle: the asset pack at %s lacks its pictures\n", assetDir().c_str());
        return 1;
    }
    // A frame of zero length takes the first frame's work out of the still run, which is
    // registered first.
    director->mainLoop(0.0f);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Zero also when a command-line filter left the moving run out; there is then nothing to
    // divide by.
    if (moving.cpuSeconds <= 0)
        return 1;
    std::printf("still: %.3f s CPU, %lu of %lu frames drawn; moving: %.3f s CPU, %lu of %lu frames drawn\n",
                still.cpuSeconds, still.drawn, still.frames, moving.cpuSeconds, moving.drawn, moving.frames);
    // The target is only printed and does not change the exit code; 0.5 s against 5 s would give
    // 0.100.
    std::printf("bench idle-screen-cpu: %.3f ratio (target <= %.1f)\n", still.cpuSeconds / moving.cpuSeconds,
                TARGET_RATIO);
    Director::destroyInstance();
    return 0;
}
