// Whole frames of the game's screens (update, scene graph walk, recording, sending) against replaying the same
// frame's recorded draw list with hand-written GL ES: the same quads uploaded in one buffer, the same programs,
// uniforms, textures, blend functions and scissors, one glDrawElements per run. The frames run on the real
// asset pack, catalogue and game facade in a headless 640 x 1136 view laid out as the game lays it out.
#include "bench/screens/ScreenFrames.h"

#include "bench/support/DrawListReplay.h"
#include "bench/support/FrameTiming.h"
#include "bench/support/GameBenchWorld.h"

#include "engine/director/Director.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Scene.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace kyr;

namespace screenbench {

std::vector<ScreenCase>& screenCases() {
    static std::vector<ScreenCase> cases;
    return cases;
}

} // namespace screenbench

namespace {

constexpr double TARGET_RATIO = 1.25;
constexpr int ROUNDS = 120;
constexpr float FRAME_SECONDS = kyr::bench::GameBenchWorld::FRAME_SECONDS;

kyr::bench::GameBenchWorld world;
kyr::bench::DrawListReplay* replay = nullptr;
const screenbench::ScreenCase* current = nullptr;
int frameNumber = 0;

// One whole frame of the running screen. The picture on screen is declared stale first: a still screen would
// otherwise not be sent again, and the frame is measured with its sending.
void engineFrame() {
    if (current->beforeFrame)
        current->beforeFrame(frameNumber);
    ++frameNumber;
    Director::getInstance()->getRenderer()->invalidate();
    Director::getInstance()->mainLoop(FRAME_SECONDS);
}

bool showScreen(const screenbench::ScreenCase& screen) {
    if (screen.preparePlayer)
        screen.preparePlayer();
    Scene* scene = screen.makeScene ? screen.makeScene() : nullptr;
    if (!scene)
        return false;
    Director::getInstance()->replaceScene(scene);
    current = &screen;
    frameNumber = 0;
    for (int i = 0; i < screen.settleFrames; ++i)
        Director::getInstance()->mainLoop(FRAME_SECONDS);
    return true;
}

struct Result {
    kyr::bench::InTurns times;
    unsigned int engineDraws = 0, replayDraws = 0, skipped = 0;
    size_t quads = 0;
};

// Frames of both sides in turns, so that a change in the machine's load weighs on both alike; each replay
// draws the list of the engine frame just before it (taken outside the timing).
Result compareInTurns(int rounds) {
    Result result;
    Renderer::DrawList list;
    result.times = kyr::bench::compareInTurns(
        rounds, kyr::bench::FrameClock::WALL_FINISHED, engineFrame, [&] { replay->draw(list); },
        [&] {
            result.engineDraws = Director::getInstance()->getRenderer()->getDrawCalls();
            list = Director::getInstance()->getRenderer()->getShownDrawList();
            result.quads = list.quads.size();
        });
    result.replayDraws = replay->draws;
    result.skipped = replay->skipped;
    return result;
}

void BM_ScreenFrame(benchmark::State& state, const screenbench::ScreenCase* screen) {
    if (!showScreen(*screen)) {
        state.SkipWithError("the screen could not be made");
        return;
    }
    for (auto _ : state) {
        engineFrame();
        glFinish();
    }
}

void BM_ScreenReplay(benchmark::State& state, const screenbench::ScreenCase* screen) {
    if (!showScreen(*screen)) {
        state.SkipWithError("the screen could not be made");
        return;
    }
    engineFrame();
    const Renderer::DrawList list = Director::getInstance()->getRenderer()->getShownDrawList();
    for (auto _ : state) {
        replay->draw(list);
        glFinish();
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!world.start("bench_screen_frames"))
        return 1;
    replay = new kyr::bench::DrawListReplay();
    auto& cases = screenbench::screenCases();
    std::sort(cases.begin(), cases.end(), [](const auto& x, const auto& y) { return x.name < y.name; });
    for (const screenbench::ScreenCase& screen : cases) {
        benchmark::RegisterBenchmark(("BM_ScreenFrame/" + screen.name).c_str(), BM_ScreenFrame, &screen)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.5)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("BM_ScreenReplay/" + screen.name).c_str(), BM_ScreenReplay, &screen)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.5)
            ->UseRealTime();
    }
    benchmark::RunSpecifiedBenchmarks();

    int failed = 0;
    for (const screenbench::ScreenCase& screen : cases) {
        if (!showScreen(screen)) {
            std::printf("bench screen-frames-vs-replay/%s: failed (the screen could not be made)\n",
                        screen.name.c_str());
            ++failed;
            continue;
        }
        const Result r = compareInTurns(ROUNDS);
        std::printf("bench screen-frame/%s: %.3f ms (target report only; median %.3f ms, %u draw calls, %zu quads)\n",
                    screen.name.c_str(), r.times.bestA() * 1000.0, r.times.medianA() * 1000.0, r.engineDraws, r.quads);
        std::printf("bench screen-replay/%s: %.3f ms (target report only; median %.3f ms, %u draw calls%s)\n",
                    screen.name.c_str(), r.times.bestB() * 1000.0, r.times.medianB() * 1000.0, r.replayDraws,
                    r.skipped ? ", raw GL steps left out" : "");
        std::printf("bench screen-frames-vs-replay/%s: %.3f ratio (target <= %.2f)\n", screen.name.c_str(),
                    r.times.bestRatio(), TARGET_RATIO);
    }
    delete replay;
    std::fflush(stdout);
    world.stop();
    return failed ? 1 : 0;
}
