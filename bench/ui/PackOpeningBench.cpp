// The busiest frame of a card pack reveal: the pack panel over the screen with a UR card being revealed (its
// summon background and burst, the card, OK and the share button with its pack badge), drawn by the engine
// (update, actions, tree walk, batching, glFinish), against hand-written GL ES issuing the same draw calls from a
// snapshot of that frame. Both sides then draw that frame over and over.
#include "bench/support/DrawListReplay.h"
#include "bench/support/FrameTiming.h"
#include "bench/support/GameBenchWorld.h"

#include "engine/director/Director.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Scene.h"
#include "src/app/Game.h"
#include "src/data/Card.h"
#include "src/data/CardManager.h"
#include "src/data/GameManager.h"
#include "src/ui/popups/UIDrawCardNode.h"

#include <GLES2/gl2.h>

#include <benchmark/benchmark.h>

using namespace kyr;

namespace {

// Into the reveal: the pack has gone (0.45 s) and the card's background and burst both show.
constexpr float SNAPSHOT_SECONDS = 0.45f + 0.2f;
constexpr double TARGET_RATIO = 1.3;
constexpr int INTERLEAVED_ROUNDS = 15;

kyr::bench::GameBenchWorld world;
UIDrawCardNode* panel = nullptr;

void advanceFrame() {
    Director::getInstance()->mainLoop(1.0f / 60.0f);
}

// The busiest frame again: the scheduler, the actions (held at that moment), the tree walk, batching and drawing.
// The renderer skips a frame equal to the last one, so each measured frame is marked to be drawn.
void engineFrame() {
    Director::getInstance()->setNeedsRedraw();
    Director::getInstance()->mainLoop(0.0f);
}

bool buildScene() {
    GameManager* manager = Game::getInstance()->getGameManager();
    if (!manager)
        return false;
    CardManager* cards = manager->getCardManager();
    const std::vector<int> ur = cards->getCardIndexList(GameConstant::CARD_RARITY_UR);
    if (ur.empty())
        return false;
    panel = UIDrawCardNode::create(nullptr, {cards->getCard(ur.front()), cards->getCard(2)}, {true, false});
    if (!panel)
        return false;
    panel->setPosition(Game::SCREEN_CENTER);
    world.scene->addChild(panel, 4010);
    panel->openCardPackBtnCallback(nullptr);
    return true;
}

kyr::bench::DrawListReplay* raw = nullptr;

void BM_PackRevealEngine(benchmark::State& state) {
    for (auto _ : state) {
        engineFrame();
        glFinish();
    }
}

void BM_PackRevealRawGL(benchmark::State& state) {
    for (auto _ : state) {
        raw->drawFilled();
        glFinish();
    }
}

BENCHMARK(BM_PackRevealEngine)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_PackRevealRawGL)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!world.start("bench_pack_opening"))
        return 1;
    if (!buildScene()) {
        std::fprintf(stderr, "bench_pack_opening: the pack panel could not be built\n");
        world.stop();
        return 1;
    }
    for (float t = 0; t < SNAPSHOT_SECONDS; t += 1.0f / 60.0f)
        advanceFrame();
    engineFrame();
    const unsigned int snapshotDraws = Director::getInstance()->getRenderer()->getDrawCalls();
    raw = new kyr::bench::DrawListReplay();
    raw->keep(Director::getInstance()->getRenderer()->getShownDrawList());
    raw->drawFilled();
    glFinish();

    benchmark::RunSpecifiedBenchmarks();

    const kyr::bench::InTurns c = kyr::bench::compareInTurns(INTERLEAVED_ROUNDS, kyr::bench::FrameClock::WALL_FINISHED,
                                                             engineFrame, [] { raw->drawFilled(); });
    std::printf("bench pack-opening-engine-frame: %.3f ms (target report only; %u draw calls)\n", c.bestA() * 1000.0,
                snapshotDraws);
    std::printf("bench pack-opening-raw-gl-frame: %.3f ms (target report only; %u draw calls, %zu quads)\n",
                c.bestB() * 1000.0, raw->draws, raw->keptQuads());
    std::printf("bench pack-opening-frame-vs-gl: %.3f ratio (target <= %.2f)\n", c.bestRatio(), TARGET_RATIO);
    delete raw;
    std::fflush(stdout);
    panel = nullptr;
    world.stop();
    return 0;
}
