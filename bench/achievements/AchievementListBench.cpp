// The achievement popup's list on the real asset pack and game data:
//  - achievement-list-refresh: refresh(true) of the 37-row list after a change of order, drawn, against building the
//    same 37 rows once by hand (the same sprites, labels and buttons in a layout in a scroll view), drawn. The refresh
//    must cost little more than the rows themselves: taking the old list away and keeping the buttons' states.
//  - after 100 refreshes the popup holds as many nodes, and the texture cache as many textures, as after one.
// Headless (SDL's offscreen driver); each frame ends with glFinish so that the drawing is counted. A software GL
// rasterizes on the calling thread (LP_NUM_THREADS=0 unless set).
#include "bench/support/HeadlessBenchScene.h"
#include "engine/base/FileUtils.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/UserDefault.h"
#include "engine/director/Director.h"
#include "engine/platform/GLView.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "src/app/Game.h"
#include "src/data/Achievement.h"
#include "src/data/AchievementData.h"
#include "src/data/AchievementManager.h"
#include "src/data/GameManager.h"
#include "src/scenes/SplashScene.h"
#include "src/ui/StandardScrollList.h"
#include "src/ui/popups/UIPopupAchievementPage.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

using namespace kyr;

namespace {

constexpr int BLOCK = 6; // refreshes (or builds) per timed block

int descendantCount(const Node* node) {
    int count = 0;
    for (const Node* child : node->getChildren())
        count += 1 + descendantCount(child);
    return count;
}

struct World {
    std::filesystem::path dataDir;
    Scene* scene = nullptr;
    UIPopupAchievementPage* page = nullptr; // retained
    Node* holder = nullptr;                 // the floor's rows go here
    AchievementManager* achievements = nullptr;
    int order = 0;

    World() {
        const char* env = std::getenv("KYR_ASSETS");
        FileUtils::getInstance()->setAssetRoot(env && *env ? env : KYR_DEFAULT_ASSETS);
        dataDir = std::filesystem::temp_directory_path() / ("kyr-bench-achievements-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dataDir);
        FileUtils::getInstance()->setWritablePath(dataDir.string());
        GLView* view = GLView::createHeadless("bench", Size(640, 1136));
        if (!view) {
            std::fprintf(stderr, "bench_achievements: no headless GL view\n");
            std::exit(1);
        }
        view->setDesignResolutionSize(Game::DESIGN_WIDTH, Game::DESIGN_HEIGHT, ResolutionPolicy::FIXED_WIDTH);
        Director::getInstance()->setOpenGLView(view);
        Game::getInstance();
        SpriteFrameCache::getInstance()->addSpriteFramesWithFiles(SplashScene::getSpriteSheetList());
        if (!SpriteFrameCache::getInstance()->hasSpriteFrame("frame_achiv.png")) {
            std::fprintf(stderr, "bench_achievements: the asset pack has no achievement art (is it built?)\n");
            std::exit(1);
        }
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);

        achievements = Game::getInstance()->getGameManager()->getAchievementManager();
        // A player some way in, so that the three orders differ.
        achievements->loadStateFromString("1,1,1;2,1,1;3,0,1;4,0,1;8,1,1;9,0,1;10,0,1;23,0,1;24,0,1;25,1,1");
        achievements->setAchievementSortType(GameConstant::ACHIEVEMENT_SORT_INDEX);
        page = UIPopupAchievementPage::create(nullptr, nullptr, nullptr, nullptr);
        page->retain();
        page->setPosition(Game::SCREEN_CENTER);
        scene->addChild(page, 2005);
        page->show();
        holder = Node::create();
        holder->setPosition(Game::SCREEN_CENTER);
        scene->addChild(holder, 2010);
        bench::runFrame();
    }
    ~World() {
        page->release();
        Game::destroyInstance();
        Director::destroyInstance();
        MainThreadQueue::getInstance()->drain();
        UserDefault::destroyInstance();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    // The owner's answer to a tap on the sort button: the next order, the list from its top, drawn.
    void refreshAfterSortChange() {
        order = (order + 1) % UIPopupAchievementPage::SORT_TYPE_COUNT;
        achievements->setAchievementSortType(static_cast<GameConstant::AchievementSortType>(order));
        page->refresh(true);
        bench::runFrame();
    }

    // The floor: the same rows made by hand into the holder, drawn.
    void buildRowsOnce() {
        order = (order + 1) % UIPopupAchievementPage::SORT_TYPE_COUNT;
        const auto list = achievements->getAchievementList(static_cast<GameConstant::AchievementSortType>(order));
        const Size inner(480, static_cast<float>(list.size()) * 95);
        StandardScrollList made =
            StandardScrollList::createScrollView(holder, Size(480, 510), inner, Vec2(-250, -245), Vec2(245, 10));
        auto* layout = ui::Layout::create();
        layout->setLayoutType(ui::Layout::Type::VERTICAL);
        layout->setAnchorPoint(Vec2::ZERO);
        layout->setContentSize(inner);
        ui::LinearLayoutParameter centred;
        centred.gravity = ui::LinearLayoutParameter::Gravity::CENTER_HORIZONTAL;
        for (const Achievement* a : list) {
            const AchievementData* data = a->getAchievementData();
            auto* row = Node::create();
            row->setContentSize(Size(465, 95));
            auto* frame = Sprite::createWithSpriteFrameName("frame_achiv.png");
            frame->setPosition(182.5f, 47.5f);
            row->addChild(frame, 2000);
            auto* text = TextLabel::create(data->getDescription(), GAME_FONT_1, 20);
            text->setTextColor(Color4B::BLACK);
            text->setAnchorPoint(Vec2(0, 0.5f));
            text->setPosition(40, 60);
            text->setRotation(-2);
            frame->addChild(text, 0);
            auto* value = TextLabel::create(std::to_string(data->getRewardValue()), GAME_FONT_2, 20);
            value->enableOutline(Color4B(116, 58, 18, 255), 3);
            value->setAnchorPoint(Vec2(1, 0.5f));
            value->setPosition(315, 25);
            frame->addChild(value, 2005);
            auto* icon = Sprite::createWithSpriteFrameName(
                data->getAchievementRewardType() == GameConstant::ACHIEVEMENT_REWARD_COIN ? "icon_achiv_coin.png"
                                                                                          : "icon_achiv_00.png");
            icon->setScale(0.7f);
            icon->setPosition(260, 25);
            frame->addChild(icon, 2005);
            if (a->canReceive()) {
                auto* get = ui::Button::create("btn_get_achiv_off.png", "btn_get_achiv_on.png", "btn_get_achiv_got.png",
                                               ui::TextureResType::PLIST);
                get->setPosition(412.5f, 47.5f);
                row->addChild(get, 3000);
            } else {
                auto* state = Sprite::createWithSpriteFrameName(a->isUnlocked() ? "btn_get_achiv_got.png"
                                                                                : "btn_get_achiv_lock.png");
                state->setPosition(412.5f, 47.5f);
                row->addChild(state, 3000);
            }
            layout->addChild(row, 0);
            layout->setChildLayoutParameter(row, centred);
        }
        layout->forceDoLayout();
        made.scrollView->addChild(layout, 0);
        bench::runFrame();
    }
    void clearFloor() {
        holder->removeAllChildrenWithCleanup(true);
        AutoreleasePool::getInstance()->clear();
    }
};

std::unique_ptr<World> theWorld;

World& world() {
    if (!theWorld)
        theWorld = std::make_unique<World>();
    return *theWorld;
}

double refreshSeconds = 0, buildSeconds = 0;

// Blocks of refreshes and of hand-made builds in turns, so that a change in the machine's load hits both alike.
// Both draw the popup around the rows (its own list hidden while the floor's rows are drawn); the floor's rows are
// taken away outside the timing.
void BM_AchievementRefreshVsBuildInTurns(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) {
        refreshSeconds += bench::timeFrames(BLOCK, [&] { w.refreshAfterSortChange(); });
        state.PauseTiming();
        w.page->getListNode()->setVisible(false);
        state.ResumeTiming();
        for (int i = 0; i < BLOCK; ++i) {
            buildSeconds += bench::timeFrames(1, [&] { w.buildRowsOnce(); });
            state.PauseTiming();
            w.clearFloor();
            state.ResumeTiming();
        }
        state.PauseTiming();
        w.page->getListNode()->setVisible(true);
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations()) * BLOCK;
    state.counters["refresh_ms"] = refreshSeconds / n * 1e3;
    state.counters["build_ms"] = buildSeconds / n * 1e3;
}

BENCHMARK(BM_AchievementRefreshVsBuildInTurns)->Unit(benchmark::kMillisecond)->MinTime(6.0);

} // namespace

int main(int argc, char** argv) {
    setenv("LP_NUM_THREADS", "0", 0);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    // What a hundred refreshes leave behind, against one.
    World& w = world();
    w.refreshAfterSortChange();
    bench::runFrame();
    const int nodesAfterOne = descendantCount(w.page);
    const size_t texturesAfterOne = TextureCache::getInstance()->getTextureCount();
    for (int i = 0; i < 100; ++i)
        w.refreshAfterSortChange();
    // Back to the order of the first count, so that both count the same rows.
    const int left = 100 % UIPopupAchievementPage::SORT_TYPE_COUNT;
    for (int i = 0; i < UIPopupAchievementPage::SORT_TYPE_COUNT - left; ++i)
        w.refreshAfterSortChange();
    bench::runFrame();
    const int nodeGrowth = descendantCount(w.page) - nodesAfterOne;
    const long textureGrowth =
        static_cast<long>(TextureCache::getInstance()->getTextureCount()) - static_cast<long>(texturesAfterOne);
    theWorld.reset();

    if (buildSeconds > 0)
        std::printf("bench achievement-list-refresh: %.2f ratio (target <= 1.2)\n", refreshSeconds / buildSeconds);
    std::printf("bench achievement-list-refresh-node-growth: %d nodes after 100 refreshes (target == 0)\n", nodeGrowth);
    std::printf("bench achievement-list-refresh-texture-growth: %ld textures after 100 refreshes (target == 0)\n",
                textureGrowth);
    benchmark::Shutdown();
    return 0;
}
