// The world the game's screen benchmarks run in: the real asset pack and catalogue, a throw-away store in a new
// temporary folder, the game facade with the sprite sheets loaded at launch, and a headless view laid out as the
// game lays out a window of that size, with a running empty scene.
#pragma once

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/director/Director.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "src/app/AppDelegate.h"
#include "src/app/Game.h"
#include "src/scenes/SplashScene.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace kyr::bench {

class GameBenchWorld {
public:
    static constexpr float FRAME_SECONDS = 1.0f / 60.0f;

    // False (with a line on stderr naming `program`) when the asset pack or a GL view is missing. The pack is
    // KYR_ASSETS when set, else the one the build made (KYR_DEFAULT_ASSETS).
    bool start(const char* program, const Size& frameSize = Size(640, 1136)) {
        // Mesa's software rasteriser spreads a frame over worker threads, whose scheduling on a busy machine
        // swamps the difference being measured; one rasteriser thread makes both sides pay the same fixed cost.
        setenv("LP_NUM_THREADS", "1", 0);
        const char* env = std::getenv("KYR_ASSETS");
        const std::string assets = env && *env ? env : KYR_DEFAULT_ASSETS;
        if (!std::filesystem::exists(assets + "/data/game_data.json")) {
            std::fprintf(stderr, "%s: no asset pack at %s\n", program, assets.c_str());
            return false;
        }
        FileUtils::getInstance()->setAssetRoot(assets);
        char pattern[] = "/tmp/kyr-bench-XXXXXX";
        if (const char* made = mkdtemp(pattern))
            dir = made;
        if (dir.empty()) {
            std::fprintf(stderr, "%s: no temporary folder\n", program);
            return false;
        }
        FileUtils::getInstance()->setWritablePath(dir.string());
        setLogSink([](const std::string&) {});
        view = GLView::createHeadless("bench", frameSize);
        if (!view) {
            std::fprintf(stderr, "%s: no headless GL view\n", program);
            return false;
        }
        view->setDesignResolutionSize(Game::DESIGN_WIDTH, Game::DESIGN_HEIGHT,
                                      AppDelegate::resolutionPolicyFor(frameSize));
        Director::getInstance()->setOpenGLView(view);
        Game::getInstance();
        SpriteFrameCache::getInstance()->addSpriteFramesWithFiles(SplashScene::getSpriteSheetList());
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        Director::getInstance()->mainLoop(0.0f);
        return true;
    }

    // Tears the world down; main calls it so that nothing GL is left to static destruction. The running scene
    // goes first, so that screens leave while the facade they use still exists.
    void stop() {
        if (!view)
            return;
        Director::getInstance()->replaceScene(Scene::create());
        Director::getInstance()->mainLoop(0.0f);
        Game::destroyInstance();
        Director::destroyInstance();
        UserDefault::destroyInstance();
        std::error_code ec;
        if (!dir.empty())
            std::filesystem::remove_all(dir, ec);
        dir.clear();
        view = nullptr;
        scene = nullptr;
    }

    // One frame of game time at 60 frames a second.
    static void step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            Director::getInstance()->mainLoop(FRAME_SECONDS);
    }

    std::filesystem::path dir;
    GLView* view = nullptr;
    // The empty scene running after start (replaced by whatever screen a benchmark shows).
    Scene* scene = nullptr;
};

} // namespace kyr::bench
