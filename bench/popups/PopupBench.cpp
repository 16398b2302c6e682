// Popup page benchmark against its floor in the same run:
//  - popup-motion-vs-rest: the frame of 10 popups (dimmed background, a panel, a title, two buttons and a grid of
//    12 card thumbnails each) all moving at once through the entry motions (grow in, slide in from the top, the
//    left and the right, restarted every 0.3 s), against the frame of the same 10 popups shown at rest. The motions
//    must cost no more than the actions that drive them and the touch blocker over each page.
// Headless (SDL's offscreen driver); each frame ends with glFinish so that the drawing is counted. A software GL
// rasterizes on the calling thread (LP_NUM_THREADS=0 unless set), so that a busy machine's other processes do not
// decide the figure through its worker threads.
#include "bench/support/HeadlessBenchScene.h"
#include "engine/base/FileUtils.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/director/Director.h"
#include "engine/platform/GLView.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/Button.h"
#include "src/app/Game.h"
#include "src/ui/UICustomPage.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

using namespace kyr;

namespace {

constexpr int POPUPS = 10;
constexpr float MOTION_SECONDS = 0.3f;
constexpr int MOTION_FRAMES = 18; // 0.3 s at 60 frames a second
constexpr int ENTRY_KINDS = 4;

struct World {
    Scene* scene = nullptr;
    std::vector<UICustomPage*> pages;
    int round = 0;

    World() {
        std::filesystem::path dir;
        scene = bench::startHeadlessScene("popups", &dir);
        Game::SCREEN_SIZE = Size(640, 1024);
        Game::SCREEN_CENTER = Vec2(320, 512);

        // The one-point black image of the dimmed background.
        Image black;
        (void)black.initWithRawData(std::vector<uint8_t>{0, 0, 0, 255}, 1, 1);
        std::filesystem::create_directories(dir / "Game/bg");
        (void)black.saveToFile((dir / UICustomPage::BG_IMAGE).string());

        // One sheet with the panel, the buttons and the card thumbnails (as the game's sheets hold them).
        Texture2D* texture = bench::addPatternSheet("bench-popup-sheet");
        auto* frames = SpriteFrameCache::getInstance();
        frames->addSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(0, 0, 520, 700)), "popup_panel.png");
        frames->addSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(520, 0, 200, 80)), "popup_btn.png");
        frames->addSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(520, 80, 100, 136)), "popup_card.png");

        for (int i = 0; i < POPUPS; ++i) {
            UICustomPage* page = UICustomPage::create();
            Node* base = page->getBaseNode();
            base->addChild(Sprite::createWithSpriteFrameName("popup_panel.png"));
            auto* title = TextLabel::create("ポップアップ", "Thonburi", 30);
            title->setPosition(0, 300);
            base->addChild(title, 1);
            for (int b = 0; b < 2; ++b) {
                auto* button = ui::Button::create("popup_btn.png", "popup_btn.png", "", ui::TextureResType::PLIST);
                button->setPosition(-110 + 220 * b, -280);
                base->addChild(button, 1);
            }
            for (int c = 0; c < 12; ++c) {
                auto* card = Sprite::createWithSpriteFrameName("popup_card.png");
                card->setPosition(-165 + 110 * (c % 4), 180 - 150 * (c / 4));
                base->addChild(card, 1);
            }
            page->setPosition(Game::SCREEN_CENTER + Vec2(float(i % 3 - 1) * 12, float(i % 4 - 2) * 10));
            page->hide(false);
            scene->addChild(page, 2005 + i);
            pages.push_back(page);
        }
        frame();
    }
    ~World() {
        Director::destroyInstance();
        MainThreadQueue::getInstance()->drain();
    }

    // Every popup starts an entry motion; the kinds differ from popup to popup and from round to round.
    void startMotions() {
        for (int i = 0; i < POPUPS; ++i) {
            UICustomPage* page = pages[static_cast<size_t>(i)];
            page->getPageNode()->stopAllActions();
            page->getDummyBtn()->stopAllActions();
            switch ((i + round) % ENTRY_KINDS) {
            case 0:
                page->showByScale(false, MOTION_SECONDS);
                break;
            case 1:
                page->showFromTop(MOTION_SECONDS);
                break;
            case 2:
                page->showFromLeft(MOTION_SECONDS);
                break;
            default:
                page->showFromRight(MOTION_SECONDS);
                break;
            }
        }
        ++round;
    }
    void showAtRest() {
        for (UICustomPage* page : pages) {
            page->getPageNode()->stopAllActions();
            page->getDummyBtn()->stopAllActions();
            page->getPageNode()->setScale(1.0f);
            page->setPosition(page->getPosition());
            page->show();
        }
    }
    void frame() { bench::runFrame(); }
};

// Made on first use and destroyed by main while the engine's singletons are still alive.
std::unique_ptr<World> theWorld;

World& world() {
    if (!theWorld)
        theWorld = std::make_unique<World>();
    return *theWorld;
}

// Blocks of one motion's frames moving and at rest, in turns, so that a change in the machine's load hits both
// alike. Starting the motions and putting the pages at rest happen outside the timing.
double motionRatio = 0;

void BM_PopupMotionVsRestInTurns(benchmark::State& state) {
    World& w = world();
    double moving = 0, resting = 0;
    auto block = [&] { return bench::timeFrames(MOTION_FRAMES, [&] { w.frame(); }); };
    for (auto _ : state) {
        state.PauseTiming();
        w.startMotions();
        state.ResumeTiming();
        moving += block();
        state.PauseTiming();
        w.showAtRest();
        state.ResumeTiming();
        resting += block();
    }
    state.counters["moving_frame_us"] = moving / (static_cast<double>(state.iterations()) * MOTION_FRAMES) * 1e6;
    state.counters["rest_frame_us"] = resting / (static_cast<double>(state.iterations()) * MOTION_FRAMES) * 1e6;
    if (resting > 0)
        motionRatio = moving / resting;
}

BENCHMARK(BM_PopupMotionVsRestInTurns)->Unit(benchmark::kMillisecond)->MinTime(8.0);

} // namespace

int main(int argc, char** argv) {
    setenv("LP_NUM_THREADS", "0", 0);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    theWorld.reset();
    if (motionRatio > 0)
        std::printf("bench popup-motion-vs-rest: %.2f ratio (target <= 1.2)\n", motionRatio);
    benchmark::Shutdown();
    return 0;
}
