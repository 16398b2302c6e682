// The tower battle screen's frames, on the real asset pack, catalogue and game facade in a headless 640 x 1136
// view, driven to its states by the game's own code: a prepared player and run through the rules, taps and drags
// injected into the view, the director stepping game time at 60 frames a second.
//
// battle-frame-vs-replay: the busiest frames (the fight: both cards on their panels, the dark layer, the VS mark,
// the breathing rate caption, the gauge under them; and skill mode while a skill is dragged over the deck) against
// replaying each frame's recorded draw list with hand-written GL ES, both waited for until drawn.
// battle-frame-cpu-vs-raw: the same fight frames, this thread's CPU time alone (update, visit, batching, the GL
// calls issued, no wait for the rasteriser), against hand-written code that fills the same vertices from objects
// and issues the same calls.
// stage-transition: the worst frame's main-thread CPU time (the frame and its drawing, the rasteriser's threads
// reported beside it) from the tap that ends a won battle to the next stage's cut-in
// drawn with its card arrived, against the median frame of the idle battle screen (drawn again every frame).
#include "bench/support/DrawListReplay.h"
#include "bench/support/FrameTiming.h"
#include "bench/support/GameBenchWorld.h"

#include "engine/director/Director.h"
#include "engine/input/Touch.h"
#include "engine/platform/GLView.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/ScreenCapture.h"
#include "engine/ui/Button.h"
#include "src/app/Game.h"
#include "src/app/TextUtils.h"
#include "src/battle/BattleTowerManager.h"
#include "src/data/Card.h"
#include "src/data/CardManager.h"
#include "src/data/GameManager.h"
#include "src/data/OneTimeFlags.h"
#include "src/scenes/BattleScene.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace kyr;
using kyr::bench::GameBenchWorld;

namespace {

constexpr double REPLAY_TARGET = 1.25;
constexpr double CPU_TARGET = 1.5;
constexpr double TRANSITION_TARGET = 1.5;
constexpr float FRAME_SECONDS = GameBenchWorld::FRAME_SECONDS;
// The fight's panels are in from 0.3 s and leave from 1.7 s; between, every part of it is on screen.
constexpr int FIGHT_FIRST_FRAME = 18;
constexpr int FIGHT_LAST_FRAME = 102;
constexpr int FIGHTS = 3;
constexpr int DRAG_FRAMES = 150;
constexpr int TRANSITIONS = 5;
constexpr int IDLE_FRAMES = 60;
// The cut-in's opponent card slides in for 0.5 s; two frames more see it drawn at rest.
constexpr int CUTIN_ARRIVAL_FRAMES = 32;

GameBenchWorld world;
bench::DrawListReplay* replay = nullptr;

BattleTowerManager* tower() {
    return Game::getInstance()->getGameManager()->getBattleTowerManager();
}

// A player past the tutorial whose deck holds three UR cards, facing a UR card at stage 1.
void preparePlayer() {
    GameManager* manager = Game::getInstance()->getGameManager();
    manager->setTutorialIndex(GameConstant::TUTORIAL_FINISHED);
    manager->setLoginRecord(1, 1, TextUtils::getDateTxt(0));
    OneTimeFlags::setHelpPageShown(GameConstant::TUTORIAL_PAGE_SKILL, true);
    OneTimeFlags::setHelpPageShown(GameConstant::TUTORIAL_PAGE_PASS, true);
}

std::vector<int> urCards() {
    return Game::getInstance()->getGameManager()->getCardManager()->getCardIndexList(GameConstant::CARD_RARITY_UR);
}

void step(int frames) {
    GameBenchWorld::step(frames);
}

void stepSeconds(float seconds) {
    step(static_cast<int>(std::lround(seconds / FRAME_SECONDS)));
}

Vec2 centreOf(const Node* node) {
    const Size size = node->getContentSize();
    return node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
}

void tapOn(const Node* node) {
    Director::getInstance()->getOpenGLView()->injectTap(centreOf(node));
    step(1);
}

Node* findNamed(Node* root, const std::string& name) {
    if (!root)
        return nullptr;
    if (root->getName() == name)
        return root;
    for (Node* child : root->getChildren())
        if (Node* found = findNamed(child, name))
            return found;
    return nullptr;
}

// A new run on a new screen (the first `seed` UR cards rotate through the deck and the opponent, so that each run
// meets pictures of its own), past its cut-in, with the main group idle. Steps without drawing up to there.
BattleScene* openRun(int seed) {
    srand48(seed);
    const std::vector<int> ur = urCards();
    if (ur.size() < 4)
        return nullptr;
    BattleTowerManager* rules = tower();
    rules->reset();
    for (int slot = 0; slot < BattleTowerManager::DECK_SIZE; ++slot)
        rules->addCard(ur[static_cast<size_t>(seed + slot) % ur.size()]);
    rules->setOpponentCard(ur[static_cast<size_t>(seed + 3) % ur.size()]);
    rules->setMustWin(true);
    BattleScene* battle = BattleScene::create();
    if (!battle)
        return nullptr;
    Director::getInstance()->setDrawingSkipped(true);
    Director::getInstance()->replaceScene(battle);
    step(2);
    stepSeconds(BattleScene::CUTIN_SECONDS + 1.2f);
    Director::getInstance()->setDrawingSkipped(false);
    // Drawn a few times, so that what the idle screen uses is uploaded.
    step(3);
    if (!battle->getMainNode() || !battle->getMainNode()->isVisible())
        return nullptr;
    return battle;
}

// The card of slot 0 chosen and the battle started: the next frame is the fight's first.
bool startFight(BattleScene* battle) {
    tapOn(battle->getSlotBtn(0));
    stepSeconds(0.5f);
    if (!battle->getBattleBtn()->isEnabled())
        return false;
    tapOn(battle->getBattleBtn());
    return findNamed(battle, BattleScene::FIGHT_NODE_NAME) != nullptr;
}

// One whole frame of the running screen. The picture on screen is declared stale first, so that a frame that
// repeats it is sent all the same.
void engineFrame() {
    Director::getInstance()->getRenderer()->invalidate();
    Director::getInstance()->mainLoop(FRAME_SECONDS);
}

// With KYR_BENCH_SHOTS naming a folder, the screen as measured is saved there as NAME.png (to look at the states
// the frames are taken in).
void picture(const char* name) {
    const char* folder = std::getenv("KYR_BENCH_SHOTS");
    if (!folder || !*folder)
        return;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    (void)ScreenCapture::captureNow(std::string(folder) + "/" + name + ".png");
}

Renderer::DrawList shownList() {
    return Director::getInstance()->getRenderer()->getShownDrawList();
}

struct Counts {
    unsigned int engineDraws = 0, replayDraws = 0, skipped = 0;
    size_t quads = 0;
};

void noteCounts(Counts& counts, const Renderer::DrawList& list) {
    counts.engineDraws = std::max(counts.engineDraws, Director::getInstance()->getRenderer()->getDrawCalls());
    counts.quads = std::max(counts.quads, list.quads.size());
}

// --- The fight ---

struct FightSamples {
    bench::InTurns replay, cpu;
    Counts counts;
    bool ok = false;
};

// The measured window of each fight, frames of the screen and of its replay in turns; in the CPU form the replay
// fills its vertices from the frame just made.
FightSamples measureFights() {
    FightSamples out;
    for (int fight = 0; fight < FIGHTS; ++fight) {
        BattleScene* battle = openRun(fight);
        if (!battle || !startFight(battle))
            return out;
        step(FIGHT_FIRST_FRAME);
        if (fight == 0)
            picture("battle-fight");
        const bool cpuForm = fight % 2 == 1;
        Renderer::DrawList list;
        const int frames = FIGHT_LAST_FRAME - FIGHT_FIRST_FRAME;
        // Half of each window in each form, so that both see every part of the fight.
        for (int half = 0; half < 2; ++half) {
            const bool cpu = (half == 1) != cpuForm;
            const bench::InTurns turns = bench::compareInTurns(
                frames / 2, cpu ? bench::FrameClock::THREAD_CPU : bench::FrameClock::WALL_FINISHED, engineFrame,
                [&] {
                    if (cpu)
                        replay->drawFilled();
                    else
                        replay->draw(list);
                },
                [&] {
                    list = shownList();
                    noteCounts(out.counts, list);
                    if (cpu)
                        replay->keep(list);
                });
            bench::InTurns& into = cpu ? out.cpu : out.replay;
            into.a.insert(into.a.end(), turns.a.begin(), turns.a.end());
            into.b.insert(into.b.end(), turns.b.begin(), turns.b.end());
            out.counts.replayDraws = replay->draws;
            out.counts.skipped = std::max(out.counts.skipped, replay->skipped);
        }
    }
    out.ok = true;
    return out;
}

// --- Skill mode with a skill dragged ---

struct DragSamples {
    bench::InTurns replay;
    Counts counts;
    bool ok = false;
};

DragSamples measureDrag() {
    DragSamples out;
    BattleScene* battle = openRun(FIGHTS);
    if (!battle)
        return out;
    tapOn(battle->getSkillBtn());
    stepSeconds(0.5f);
    ui::Button* skill = battle->getSkillSlotBtn(0);
    if (!battle->getSkillGroup() || !battle->getSkillGroup()->isVisible() || !skill)
        return out;
    GLView* view = Director::getInstance()->getOpenGLView();
    const Vec2 from = centreOf(skill);
    const Vec2 to = centreOf(battle->getSlotBtn(1));
    view->injectTouch(TouchPhase::BEGAN, 1, from);
    step(1);
    view->injectTouch(TouchPhase::MOVED, 1, from + Vec2(0, 2.0f * BattleScene::SKILL_DRAG_THRESHOLD));
    step(1);
    if (battle->getSelectedSkillPosIndex() != 0)
        return out;
    view->injectTouch(TouchPhase::MOVED, 1, (from + to) * 0.5f);
    step(1);
    picture("battle-skill-drag");
    // The finger goes from the skill to the middle card and back, once every two seconds.
    int frame = 0;
    auto dragFrame = [&] {
        const float phase = static_cast<float>(frame++ % 120) / 120.0f;
        const float along = phase < 0.5f ? phase * 2.0f : 2.0f - phase * 2.0f;
        view->injectTouch(TouchPhase::MOVED, 1, from + (to - from) * along);
        engineFrame();
    };
    Renderer::DrawList list;
    out.replay = bench::compareInTurns(
        DRAG_FRAMES, bench::FrameClock::WALL_FINISHED, dragFrame, [&] { replay->draw(list); },
        [&] {
            list = shownList();
            noteCounts(out.counts, list);
        });
    out.counts.replayDraws = replay->draws;
    out.counts.skipped = replay->skipped;
    // Dropped back on its button: the skill is put back.
    view->injectTouch(TouchPhase::ENDED, 1, from);
    step(1);
    out.ok = true;
    return out;
}

// --- From the won battle's continue tap to the next stage's cut-in ---

struct TransitionSample {
    // This thread's CPU (the engine's and the screen's work, the GL calls issued); the process's (the software
    // rasteriser's threads too) beside it.
    double idleMedian = 0, worst = 0, idleProcessMedian = 0, worstProcess = 0;
    int frames = 0;
    bool ok = false;
};

// CPU seconds of one frame and its drawing, every thread of the process (the rasteriser's included), and of
// this thread alone.
struct FrameCpu {
    double process = 0, thread = 0;
};

// A frame with a tap at `tap` (none at negative coordinates), handed over at the frame's start as the desktop host
// hands over the events it polled.
FrameCpu timedFrame(bool forceRedraw, const Vec2& tap = Vec2(-1, -1)) {
    glFinish();
    if (forceRedraw)
        Director::getInstance()->setNeedsRedraw();
    const double p0 = bench::processCpuSeconds(), t0 = bench::threadCpuSeconds();
    if (tap.x >= 0 && tap.y >= 0)
        Director::getInstance()->getOpenGLView()->injectTap(tap);
    Director::getInstance()->mainLoop(FRAME_SECONDS);
    glFinish();
    return {bench::processCpuSeconds() - p0, bench::threadCpuSeconds() - t0};
}

TransitionSample measureTransition(int seed) {
    TransitionSample out;
    BattleScene* battle = openRun(seed);
    if (!battle)
        return out;
    // The idle battle screen: the card choice at rest, drawn again every frame.
    stepSeconds(1.0f);
    std::vector<double> idle, idleProcess;
    for (int i = 0; i < IDLE_FRAMES; ++i) {
        const FrameCpu cpu = timedFrame(true);
        idle.push_back(cpu.thread);
        idleProcess.push_back(cpu.process);
    }
    out.idleMedian = bench::median(idle);
    out.idleProcessMedian = bench::median(idleProcess);
    picture("battle-idle");

    if (!startFight(battle))
        return out;
    Director::getInstance()->setDrawingSkipped(true);
    stepSeconds(BattleScene::FIGHT_SECONDS + BattleScene::RESULT_CONTINUE_DELAY + 0.3f);
    Director::getInstance()->setDrawingSkipped(false);
    step(3);
    Node* win = findNamed(battle, BattleScene::WIN_BTN_NAME);
    if (!win || !win->isVisible())
        return out;
    const int stage = tower()->getCurrStage();
    // The tap's frame first, then every frame until the cut-in's card is in place.
    std::vector<double> process, thread;
    for (int i = 0; i < CUTIN_ARRIVAL_FRAMES; ++i) {
        const FrameCpu cpu = timedFrame(false, i == 0 ? centreOf(win) : Vec2(-1, -1));
        process.push_back(cpu.process);
        thread.push_back(cpu.thread);
    }
    picture("battle-next-cutin");
    if (tower()->getCurrStage() != stage + 1 || !findNamed(battle, BattleScene::CUTIN_NODE_NAME))
        return out;
    out.worst = bench::worst(thread);
    out.worstProcess = bench::worst(process);
    out.frames = static_cast<int>(process.size());
    out.ok = true;
    return out;
}

// --- Google Benchmark views of the same frames (whole frames, drawn) ---

void BM_FightFrame(benchmark::State& state) {
    BattleScene* battle = openRun(0);
    if (!battle || !startFight(battle)) {
        state.SkipWithError("the fight could not be reached");
        return;
    }
    step(FIGHT_FIRST_FRAME);
    glFinish();
    int frame = FIGHT_FIRST_FRAME;
    for (auto _ : state) {
        // A new fight when this one's window has passed.
        if (++frame > FIGHT_LAST_FRAME) {
            state.PauseTiming();
            battle = openRun(0);
            if (!battle || !startFight(battle)) {
                state.SkipWithError("the fight could not be reached");
                return;
            }
            step(FIGHT_FIRST_FRAME);
            glFinish();
            frame = FIGHT_FIRST_FRAME;
            state.ResumeTiming();
        }
        engineFrame();
        glFinish();
    }
}

void BM_FightReplay(benchmark::State& state) {
    BattleScene* battle = openRun(0);
    if (!battle || !startFight(battle)) {
        state.SkipWithError("the fight could not be reached");
        return;
    }
    step((FIGHT_FIRST_FRAME + FIGHT_LAST_FRAME) / 2);
    engineFrame();
    const Renderer::DrawList list = shownList();
    glFinish();
    for (auto _ : state) {
        replay->draw(list);
        glFinish();
    }
}

BENCHMARK(BM_FightFrame)->Unit(benchmark::kMillisecond)->MinTime(0.5)->UseRealTime();
BENCHMARK(BM_FightReplay)->Unit(benchmark::kMillisecond)->MinTime(0.5)->UseRealTime();

void printReplay(const char* name, const bench::InTurns& t, const Counts& c) {
    std::printf("bench battle-frame/%s: %.3f ms (target report only; median %.3f ms, up to %u draw calls, %zu quads)\n",
                name, t.bestA() * 1000.0, t.medianA() * 1000.0, c.engineDraws, c.quads);
    std::printf("bench battle-replay/%s: %.3f ms (target report only; median %.3f ms, %u draw calls%s)\n", name,
                t.bestB() * 1000.0, t.medianB() * 1000.0, c.replayDraws, c.skipped ? ", raw GL steps left out" : "");
    std::printf("bench battle-frame-vs-replay/%s: %.3f ratio (target <= %.2f; medians %.3f)\n", name, t.bestRatio(),
                REPLAY_TARGET, t.medianRatio());
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!world.start("bench_battle_screen"))
        return 1;
    preparePlayer();
    replay = new bench::DrawListReplay();
    benchmark::RunSpecifiedBenchmarks();

    int failed = 0;
    const FightSamples fight = measureFights();
    const DragSamples drag = measureDrag();
    if (fight.ok)
        printReplay("fight", fight.replay, fight.counts);
    if (drag.ok)
        printReplay("skill-drag", drag.replay, drag.counts);
    if (fight.ok && drag.ok) {
        std::printf(
            "bench battle-frame-vs-replay: %.3f ratio (target <= %.2f; the fight's and the skill drag's worse)\n",
            std::max(fight.replay.bestRatio(), drag.replay.bestRatio()), REPLAY_TARGET);
    } else {
        std::printf("bench battle-frame-vs-replay: failed (%s could not be reached)\n",
                    fight.ok ? "the skill drag" : "the fight");
        ++failed;
    }
    if (fight.ok) {
        std::printf("bench battle-frame-cpu: %.3f ms (target report only; median, main thread, no wait for the "
                    "rasteriser)\n",
                    fight.cpu.medianA() * 1000.0);
        std::printf("bench battle-raw-frame-cpu: %.3f ms (target report only; median, main thread, the same "
                    "vertices filled and the same calls)\n",
                    fight.cpu.medianB() * 1000.0);
        std::printf("bench battle-frame-cpu-vs-raw: %.3f ratio (target <= %.1f; the fight, %zu frames)\n",
                    fight.cpu.medianRatio(), CPU_TARGET, fight.cpu.a.size());
    } else {
        std::printf("bench battle-frame-cpu-vs-raw: failed (the fight could not be reached)\n");
        ++failed;
    }

    std::vector<double> ratios, processRatios, worst, idle, worstProcess, idleProcess;
    for (int i = 0; i < TRANSITIONS; ++i) {
        const TransitionSample t = measureTransition(FIGHTS + 1 + i);
        if (!t.ok || t.idleMedian <= 0)
            continue;
        ratios.push_back(t.worst / t.idleMedian);
        processRatios.push_back(t.idleProcessMedian > 0 ? t.worstProcess / t.idleProcessMedian : 0.0);
        worst.push_back(t.worst);
        idle.push_back(t.idleMedian);
        worstProcess.push_back(t.worstProcess);
        idleProcess.push_back(t.idleProcessMedian);
    }
    if (ratios.size() == static_cast<size_t>(TRANSITIONS)) {
        std::printf("bench stage-transition-worst-frame: %.3f ms (target report only; main thread CPU, median of %d "
                    "transitions; with the rasteriser's threads %.3f ms)\n",
                    bench::median(worst) * 1000.0, TRANSITIONS, bench::median(worstProcess) * 1000.0);
        std::printf("bench stage-transition-idle-frame: %.3f ms (target report only; main thread CPU, median frame; "
                    "with the rasteriser's threads %.3f ms)\n",
                    bench::median(idle) * 1000.0, bench::median(idleProcess) * 1000.0);
        std::printf("bench stage-transition-with-rasteriser: %.3f ratio (target report only; the same frames' CPU "
                    "with the software rasteriser's threads)\n",
                    bench::median(processRatios));
        std::printf("bench stage-transition: %.3f ratio (target <= %.1f; median of %d, highest %.3f)\n",
                    bench::median(ratios), TRANSITION_TARGET, TRANSITIONS, bench::worst(ratios));
    } else {
        std::printf("bench stage-transition: failed (%zu of %d transitions reached the next cut-in)\n", ratios.size(),
                    TRANSITIONS);
        ++failed;
    }
    delete replay;
    replay = nullptr;
    std::fflush(stdout);
    world.stop();
    return failed ? 1 : 0;
}
