// 30 card pictures of every rarity with outlines and their summon effects playing (replayed as they end), drawn
// by the engine (update, actions, tree walk, batching, glFinish), against hand-written GL ES issuing the same draw
// calls from a snapshot of one frame: the same programs with the outline's uniforms, the same textures and the
// same quads, filled from objects and uploaded every frame.
#include "bench/support/DrawListReplay.h"
#include "bench/support/FrameTiming.h"
#include "bench/support/GameBenchWorld.h"

#include "engine/director/Director.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "src/app/Game.h"
#include "src/data/Card.h"
#include "src/data/CardManager.h"
#include "src/data/GameManager.h"
#include "src/ui/CardImage.h"

#include <GLES2/gl2.h>

#include <benchmark/benchmark.h>

#include <map>

using namespace kyr;

namespace {

constexpr int WIDGETS = 30;
constexpr int COLUMNS = 6;
constexpr float WIDGET_SCALE = 0.35f;
constexpr float EFFECT_REPLAY_SECONDS = 0.3f;
constexpr float SNAPSHOT_SECONDS = 0.2f; // into the effect: background and burst both showing
constexpr double TARGET_RATIO = 1.3;
constexpr int INTERLEAVED_ROUNDS = 15;
const Color3B PLAYER_OUTLINE(13, 67, 255);

kyr::bench::GameBenchWorld world;
std::vector<CardImage*> widgets;

void playEffects() {
    for (CardImage* widget : widgets)
        widget->playCardEffectAnimation();
}

void buildScene() {
    SpriteFrameCache::getInstance()->addSpriteFramesWithFiles({"artworks/Game/plist/effect_summon-1.plist",
                                                               "artworks/Game/plist/effect_summon-2.plist",
                                                               "artworks/Game/plist/effect_summon-3.plist"});
    CardManager* cards = Game::getInstance()->getGameManager()->getCardManager();
    std::map<int, size_t> used;
    for (int i = 0; i < WIDGETS; ++i) {
        const auto rarity = static_cast<GameConstant::CardRarity>(i % 7);
        const std::vector<int> list = cards->getCardIndexList(rarity);
        const int index = list.empty() ? 1 : list[used[rarity]++ % list.size()];
        CardImage* widget = CardImage::create(cards->getCard(index));
        widget->setScale(WIDGET_SCALE);
        widget->setPosition(60.0f + 104.0f * static_cast<float>(i % COLUMNS),
                            130.0f + 215.0f * static_cast<float>(i / COLUMNS));
        widget->setOutlineColor(i % 2 ? PLAYER_OUTLINE : Color3B::RED);
        world.scene->addChild(widget);
        widgets.push_back(widget);
    }
    playEffects();
    world.scene->schedule([](float) { playEffects(); }, EFFECT_REPLAY_SECONDS, "replay");
}

void engineFrame() {
    Director::getInstance()->mainLoop(1.0f / 60.0f);
}

kyr::bench::DrawListReplay* raw = nullptr;

void BM_CardWidgetsEngine(benchmark::State& state) {
    for (auto _ : state) {
        engineFrame();
        glFinish();
    }
}

void BM_CardWidgetsRawGL(benchmark::State& state) {
    for (auto _ : state) {
        raw->drawFilled();
        glFinish();
    }
}

BENCHMARK(BM_CardWidgetsEngine)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_CardWidgetsRawGL)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!world.start("bench_card_widgets"))
        return 1;
    buildScene();
    // Run into the effect, take the snapshot of that frame, and count the engine's draw calls for it.
    for (float t = 0; t < SNAPSHOT_SECONDS; t += 1.0f / 60.0f)
        engineFrame();
    const unsigned int snapshotDraws = Director::getInstance()->getRenderer()->getDrawCalls();
    raw = new kyr::bench::DrawListReplay();
    raw->keep(Director::getInstance()->getRenderer()->getShownDrawList());
    raw->drawFilled();
    glFinish();

    benchmark::RunSpecifiedBenchmarks();

    unsigned int minDraws = ~0u, maxDraws = 0;
    const kyr::bench::InTurns c = kyr::bench::compareInTurns(INTERLEAVED_ROUNDS, kyr::bench::FrameClock::WALL_FINISHED,
                                                             engineFrame, [] { raw->drawFilled(); });
    for (int i = 0; i < 36; ++i) { // a whole replay cycle of the effects
        engineFrame();
        const unsigned int draws = Director::getInstance()->getRenderer()->getDrawCalls();
        minDraws = std::min(minDraws, draws);
        maxDraws = std::max(maxDraws, draws);
    }
    std::printf(
        "bench card-widgets-engine-frame: %.3f ms (target report only; %d card pictures, %u to %u draw calls)\n",
        c.bestA() * 1000.0, WIDGETS, minDraws, maxDraws);
    std::printf("bench card-widgets-raw-gl-frame: %.3f ms (target report only; %u draw calls, %zu quads)\n",
                c.bestB() * 1000.0, raw->draws, raw->keptQuads());
    std::printf("bench card-widgets-vs-gl-median: %.3f ratio (target report only)\n", c.medianRatio());
    std::printf("bench card-widgets-draw-calls: %u calls (target == %u hand-written calls of the same frame)\n",
                snapshotDraws, raw->draws);
    std::printf("bench card-widgets-vs-gl: %.3f ratio (target <= %.2f)\n", c.bestRatio(), TARGET_RATIO);
    delete raw;
    std::fflush(stdout);
    world.stop();
    return 0;
}
