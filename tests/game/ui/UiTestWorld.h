// A running scene on a headless 640 x 1136 view with the game's asset pack, sprite sheets and facade, for the
// UI kit's widgets: a fresh store per test, helpers to step frames, tap, and save a screenshot.
#pragma once

#include "engine/base/FileUtils.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/director/Director.h"
#include "engine/platform/GLView.h"
#include "engine/renderer/ScreenCapture.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "src/app/Game.h"
#include "src/audio/AudioManager.h"
#include "src/data/LocaleManager.h"
#include "src/scenes/SplashScene.h"
#include "tests/support/ScopedHeadlessView.h"
#include "tests/support/TempStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class UiTestWorld : public ::testing::Test {
protected:
    void SetUp() override {
        const char* assets = std::getenv("KYR_ASSETS");
        kyr::FileUtils::getInstance()->setAssetRoot(assets && *assets ? assets : "build/assets");
        ASSERT_NE(headless.get(), nullptr);
        headless.get()->setDesignResolutionSize(Game::DESIGN_WIDTH, Game::DESIGN_HEIGHT,
                                                kyr::ResolutionPolicy::FIXED_WIDTH);
        LocaleManager::destroyInstance();
        // The facade reads the screen metrics of the view installed now.
        Game::destroyInstance();
        Game::getInstance();
        // Every sheet the splash screen loads, each decoded only when a picture first shows it: most tests draw
        // nothing, and decoding them all was most of each test's time.
        kyr::TextureCache::getInstance()->setDecodingDeferred(true);
        kyr::SpriteFrameCache::getInstance()->addSpriteFramesWithFiles(SplashScene::getSpriteSheetList());
        scene = kyr::Scene::create();
        kyr::Director::getInstance()->runWithScene(scene);
        // The tests read the scene graph: frames step without drawing (a picture taken with a capture still draws).
        kyr::Director::getInstance()->setDrawingSkipped(true);
        frames(1);
    }
    void TearDown() override {
        Game::destroyInstance();
        LocaleManager::destroyInstance();
        AudioManager::destroyInstance();
        // The renderer and the textures belong to this test's GL context: the next test's view starts afresh.
        kyr::Director::destroyInstance();
        kyr::SpriteFrameCache::getInstance()->removeSpriteFrames();
        kyr::TextureCache::getInstance()->removeAllTextures();
        kyr::TextureCache::getInstance()->setDecodingDeferred(false);
        kyr::MainThreadQueue::getInstance()->drain();
    }

    static void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i)
            kyr::Director::getInstance()->mainLoop(dt);
    }
    void tapAt(const kyr::Vec2& point) {
        headless.get()->injectTap(point);
        frames(1);
    }
    // A tap on the centre of a node's content box.
    void tapOn(const kyr::Node* node) {
        const kyr::Size size = node->getContentSize();
        tapAt(node->convertToWorldSpace(kyr::Vec2(size.width / 2, size.height / 2)));
    }
    // Saves the screen as NAME.png into the folder named by KYR_UI_SHOTS (nothing without it); a developer
    // looks at these pictures.
    static void screenshot(const std::string& name) {
        const char* folder = std::getenv("KYR_UI_SHOTS");
        if (!folder || !*folder)
            return;
        std::filesystem::create_directories(folder);
        EXPECT_FALSE(kyr::ScreenCapture::captureNow(std::string(folder) + "/" + name + ".png").empty());
    }

    // Saves the screen as NAME.png into the gallery folder named by KYR_GALLERY_DIR (nothing without it); the
    // gallery tests set it and list the pictures in build/gallery/index.html.
    static void galleryPicture(const std::string& name) {
        const char* folder = std::getenv("KYR_GALLERY_DIR");
        if (!folder || !*folder)
            return;
        std::filesystem::create_directories(folder);
        EXPECT_FALSE(kyr::ScreenCapture::captureNow(std::string(folder) + "/" + name + ".png").empty()) << name;
    }

    TempStore store{"ui-kit"};
    ScopedHeadlessView headless{kyr::Size(640, 1136)};
    kyr::Scene* scene = nullptr;
};
