// Building the album panel of a collector who owns all 158 cards and has looked at each (the whole grid: scroll
// view, bar, 40 row boxes, 158 cell boxes, a picture button and a number label per cell, the title, count and
// sort buttons) and showing it for one frame, against building the same 158 picture buttons and number labels in
// a bare node at the same places and showing them for one frame. The frame lays both out and draws them, so the
// boxes' arrangement is counted. Headless 640 x 1136 on the real asset pack, catalogue and game facade.
#include "bench/support/FrameTiming.h"
#include "bench/support/GameBenchWorld.h"

#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextLabel.h"
#include "src/app/Game.h"
#include "src/data/Card.h"
#include "src/data/CardManager.h"
#include "src/data/GameManager.h"
#include "src/ui/SmartButton.h"
#include "src/ui/popups/UIAlbumNode.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>

using namespace kyr;

namespace {

constexpr double TARGET_RATIO = 1.3;
constexpr int ROUNDS = 40;
constexpr float FRAME_SECONDS = kyr::bench::GameBenchWorld::FRAME_SECONDS;

kyr::bench::GameBenchWorld world;

// A collector: every card owned and already looked at (no new badges).
void prepareCollector() {
    CardManager* cards = Game::getInstance()->getGameManager()->getCardManager();
    for (int i = 1; i <= CardData::CARD_COUNT; ++i) {
        cards->getCard(i)->setHasOwned(true);
        cards->getCard(i)->setIsNew(false);
    }
}

// --- The two sides: each builds, shows one frame, and is taken down outside the timing ---

Node* buildAlbum() {
    auto* album = UIAlbumNode::create([](GameConstant::CardSortType) {}, [](int) {}, [](int, int) {});
    album->setPosition(Game::SCREEN_CENTER + Vec2(0.0f, 90.0f));
    world.scene->addChild(album, 2000);
    return album;
}

// The same 158 buttons and labels the album's cells hold, at the places they take on the screen's first rows and
// below, in a plain node.
Node* buildBare() {
    auto* holder = Node::create();
    holder->setPosition(Game::SCREEN_CENTER + Vec2(-290.0f, 400.0f));
    char text[32];
    for (int i = 0; i < CardData::CARD_COUNT; ++i) {
        const Vec2 cell(145.0f * static_cast<float>(i % 4), -190.0f * static_cast<float>(i / 4));
        std::snprintf(text, sizeof text, "c_%03d.png", i + 1);
        auto* button = SmartButton::create(text, text, "", ui::TextureResType::PLIST);
        button->setPosition(cell + Vec2(72.5f, 75.0f));
        button->setScale(0.3f);
        button->addClickEventListener([](Ref*) {});
        holder->addChild(button, 2000);
        std::snprintf(text, sizeof text, "%03d", i + 1);
        auto* label = TextLabel::create(text, GAME_FONT_2, 28.0f);
        label->setTextColor(Color4B::BLACK);
        label->setPosition(cell + Vec2(72.5f, 165.0f));
        holder->addChild(label, 2000);
    }
    world.scene->addChild(holder, 2000);
    return holder;
}

double timeBuild(const std::function<Node*()>& build) {
    const auto t0 = std::chrono::steady_clock::now();
    Node* built = build();
    Director::getInstance()->mainLoop(FRAME_SECONDS);
    glFinish();
    const auto t1 = std::chrono::steady_clock::now();
    built->removeFromParent();
    Director::getInstance()->mainLoop(FRAME_SECONDS);
    return std::chrono::duration<double>(t1 - t0).count();
}

void BM_AlbumSetup(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(timeBuild(buildAlbum));
}

void BM_BareButtonsAndLabels(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(timeBuild(buildBare));
}

BENCHMARK(BM_AlbumSetup)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_BareButtonsAndLabels)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!world.start("bench_album_setup"))
        return 1;
    prepareCollector();
    benchmark::RunSpecifiedBenchmarks();

    // Both sides in turns, so that a change in the machine's load weighs on both alike; the fastest of each.
    // Each build is shown for one frame inside the timing and taken down outside it.
    Node* built = nullptr;
    auto build = [&](Node* (*make)()) {
        built = make();
        Director::getInstance()->mainLoop(FRAME_SECONDS);
    };
    auto takeDown = [&] {
        built->removeFromParent();
        Director::getInstance()->mainLoop(FRAME_SECONDS);
    };
    const kyr::bench::InTurns turns = kyr::bench::compareInTurns(
        ROUNDS, kyr::bench::FrameClock::WALL_FINISHED, [&] { build(buildAlbum); }, [&] { build(buildBare); }, takeDown,
        takeDown);
    const double albumBest = turns.bestA();
    const double bareBest = turns.bestB();
    std::printf("bench album-setup/album: %.3f ms (target report only)\n", albumBest * 1000.0);
    std::printf("bench album-setup/bare: %.3f ms (target report only)\n", bareBest * 1000.0);
    std::printf("bench album-setup: %.3f ratio (target <= %.1f)\n", bareBest > 0 ? albumBest / bareBest : 0.0,
                TARGET_RATIO);
    std::fflush(stdout);
    world.stop();
    return 0;
}
