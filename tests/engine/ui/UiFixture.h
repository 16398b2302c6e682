// A headless director with a running scene for widget tests, and helpers to make pictures and drive touches.
#pragma once

#include "engine/base/FileUtils.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/GLView.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/engine/support/RenderHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace kyr::test {

class UiFixture : public ::testing::Test {
protected:
    static constexpr float WIDTH = 640.0f;
    static constexpr float HEIGHT = 1024.0f;

    // A fatal failure here makes googletest skip the test body, but TearDown still runs; it does
    // not touch the view.
    void SetUp() override {
        // Process id and test name keep test processes that run side by side out of each other's
        // files.
        dir =
            std::filesystem::temp_directory_path() / ("kyr-ui-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        FileUtils::getInstance()->setAssetRoot(dir.string());
        // The process's one headless view (a fresh director for this test): one GL context for every test.
        view = headlessView(Size(WIDTH, HEIGHT), Size(WIDTH, HEIGHT), ResolutionPolicy::EXACT_FIT);
        ASSERT_NE(view, nullptr);
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        frame();
    }
    void TearDown() override {
        // The caches and the queue are singletons that outlive a test. They are emptied here,
        // after the director has gone, so that frames, textures or waiting tasks do not reach the
        // next test.
        Director::destroyInstance();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        TextureCache::getInstance()->removeAllTextures();
        MainThreadQueue::getInstance()->drain();
        std::filesystem::remove_all(dir);
    }

    // Time advances by dt, not by the clock: 30 calls with the default make half a second of
    // animation.
    void frame(float dt = 1.0f / 60.0f) { Director::getInstance()->mainLoop(dt); }
    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i)
            frame(dt);
    }

    // A PNG of one colour in the asset folder; returns its asset name.
    std::string makeImage(const std::string& name, int w, int h, uint32_t rgba = 0xffffffffu) {
        std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
        for (size_t i = 0; i < pixels.size(); i += 4) {
            // Red is the top byte of rgba, so 0xff0000ff gives opaque red; each cast keeps the low
            // eight bits after the shift.
            pixels[i] = static_cast<uint8_t>(rgba >> 24);
            pixels[i + 1] = static_cast<uint8_t>(rgba >> 16);
            pixels[i + 2] = static_cast<uint8_t>(rgba >> 8);
            pixels[i + 3] = static_cast<uint8_t>(rgba);
        }
        Image image;
        // EXPECT, because ASSERT returns without a value and does not compile in a function that
        // returns a string.
        EXPECT_TRUE(image.initWithRawData(std::move(pixels), w, h));
        auto path = dir / name;
        // A name may hold a folder, such as ui/a.png, which must exist before the file is saved.
        std::filesystem::create_directories(path.parent_path());
        EXPECT_TRUE(image.saveToFile(path.string()));
        return name;
    }
    // A sprite-sheet frame of that size under that name.
    void makeFrame(const std::string& frameName, int w, int h) {
        Texture2D* texture = TextureCache::getInstance()->addImage(makeImage("sheet-" + frameName + ".png", w, h));
        ASSERT_NE(texture, nullptr);
        SpriteFrameCache::getInstance()->addSpriteFrame(
            SpriteFrame::createWithTexture(texture, Rect(0, 0, float(w), float(h))), frameName);
    }

    void touch(TouchPhase phase, const Vec2& p, int id = 0) { view->injectTouch(phase, id, p); }
    // A drag in `steps` moves, one frame each.
    void drag(const Vec2& from, const Vec2& to, int steps = 10, int id = 0) {
        // From x 200 to 450 in 10 steps, each frame moves 25 points and the last move lands on the
        // end point; more steps make a slower drag. No frame runs after the release, so the caller
        // sees the state at that moment.
        touch(TouchPhase::BEGAN, from, id);
        for (int i = 1; i <= steps; ++i) {
            touch(TouchPhase::MOVED, from + (to - from) * (float(i) / steps), id);
            frame();
        }
        touch(TouchPhase::ENDED, to, id);
    }

    std::filesystem::path dir;
    GLView* view = nullptr;
    Scene* scene = nullptr;
};

} // namespace kyr::test
