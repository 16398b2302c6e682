// The director: scene changes between frames, the fade's order of scene callbacks, the frame loop switch,
// screen capture.
#include "engine/director/Director.h"
#include "engine/actions/InstantActions.h"
#include "engine/input/Event.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/ScreenCapture.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionFade.h"
#include "tests/engine/support/LifeCycleRecorder.h"
#include "tests/engine/support/RenderHarness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace kyr;

namespace {

using LoggingScene = test::LifeCycleRecorder<Scene>;

class DirectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        view = test::headlessView(Size(32, 32), Size(32, 32));
        director = Director::getInstance(); // the test's fresh director
    }
    void TearDown() override {
        // Leave a plain scene running, so no scene of this test outlives the logs it writes into.
        director->startAnimation();
        director->replaceScene(Scene::create());
        director->mainLoop(0.0f);
    }
    GLView* view = nullptr;
    Director* director = nullptr;
    std::vector<std::string> events; // outlives the scenes that write into it
};

TEST_F(DirectorTest, ReplaceFromATouchHandlerOrAnActionWaitsForTheFrame) {
    LoggingScene* first = LoggingScene::create("first", &events);
    director->replaceScene(first);
    director->mainLoop(0.0f);
    ASSERT_EQ(director->getRunningScene(), first);

    LoggingScene* second = LoggingScene::create("second", &events);
    second->retain();
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch*, Event*) {
        director->replaceScene(second);
        // Still the old scene while the handler runs.
        EXPECT_EQ(director->getRunningScene(), first);
        return true;
    };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, first);
    view->injectTouch(TouchPhase::BEGAN, 0, Vec2(1, 1));
    EXPECT_EQ(director->getRunningScene(), first);
    EXPECT_TRUE(director->isSceneChangePending());
    director->mainLoop(1.0f / 60);
    EXPECT_EQ(director->getRunningScene(), second);

    // From an action: the same.
    LoggingScene* third = LoggingScene::create("third", &events);
    third->retain();
    second->runAction(CallFunc::create([&] {
        director->replaceScene(third);
        EXPECT_EQ(director->getRunningScene(), second);
    }));
    director->mainLoop(1.0f / 60);
    EXPECT_EQ(director->getRunningScene(), third);
    EXPECT_EQ(events, (std::vector<std::string>{"first.enter", "first.enterDone", "first.exitStart", "first.exit",
                                                "second.enter", "second.enterDone", "second.exitStart", "second.exit",
                                                "third.enter", "third.enterDone"}));
    second->release();
    third->release();
}

TEST_F(DirectorTest, FadeRunsTheSceneCallbacksInTheirOrder) {
    LoggingScene* oldScene = LoggingScene::create("old", &events);
    director->replaceScene(oldScene);
    director->mainLoop(0.0f);
    events.clear();
    LoggingScene* newScene = LoggingScene::create("new", &events);
    director->replaceScene(TransitionFade::create(0.3f, newScene));
    director->mainLoop(1.0f / 60);
    EXPECT_EQ(events, (std::vector<std::string>{"old.exitStart", "new.enter"}));
    EXPECT_TRUE(director->isInTransition());
    // No new touches during the fade.
    bool touched = false;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch*, Event*) { return touched = true; };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, newScene);
    view->injectTap(Vec2(1, 1));
    EXPECT_FALSE(touched);
    for (int i = 0; i < 17; ++i)
        director->mainLoop(1.0f / 60);
    EXPECT_EQ(events, (std::vector<std::string>{"old.exitStart", "new.enter"}));
    director->mainLoop(1.0f / 60);
    EXPECT_EQ(events, (std::vector<std::string>{"old.exitStart", "new.enter", "old.exit", "new.enterDone"}));
    EXPECT_EQ(director->getRunningScene(), newScene);
    EXPECT_FALSE(director->isInTransition());
    view->injectTap(Vec2(1, 1));
    EXPECT_TRUE(touched);
}

TEST_F(DirectorTest, StoppedAnimationRunsNothingUntilStarted) {
    Scene* scene = Scene::create();
    director->replaceScene(scene);
    director->mainLoop(0.0f);
    int ticks = 0;
    scene->schedule([&](float) { ++ticks; }, "tick");
    director->stopAnimation();
    director->mainLoop(0.1f);
    director->mainLoop(0.1f);
    EXPECT_EQ(ticks, 0);
    director->startAnimation();
    director->mainLoop(0.1f);
    EXPECT_EQ(ticks, 1);
}

TEST_F(DirectorTest, CaptureWritesThePngAndReportsItsFullPath) {
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(0, 255, 0, 255)));
    director->replaceScene(scene);
    auto dir = test::tempDir("capture");
    bool called = false, ok = false;
    std::string path;
    ScreenCapture::captureScreen(
        [&](bool succeeded, const std::string& fullPath) {
            called = true;
            ok = succeeded;
            path = fullPath;
        },
        (dir / "shot.png").string());
    EXPECT_FALSE(called);
    director->mainLoop(1.0f / 60);
    ASSERT_TRUE(called);
    EXPECT_TRUE(ok);
    EXPECT_EQ(path, (dir / "shot.png").string());
    Image image;
    ASSERT_TRUE(image.initWithImageFile(path));
    EXPECT_EQ(image.getWidth(), 32);
    EXPECT_TRUE(test::near(&image, 16, 16, 0x00FF00FF));

    // A folder that cannot be written: failure is reported, not hidden.
    ScreenCapture::captureScreen([&](bool succeeded, const std::string&) { ok = succeeded; },
                                 "/proc/no-such-place/shot.png");
    director->mainLoop(1.0f / 60);
    EXPECT_FALSE(ok);
    // The immediate form.
    EXPECT_EQ(ScreenCapture::captureNow((dir / "now.png").string()), (dir / "now.png").string());
}

TEST_F(DirectorTest, StatisticsDisplayDoesNotDisturbTheFrame) {
    Scene* scene = Scene::create();
    director->replaceScene(scene);
    director->setDisplayStats(true);
    for (int i = 0; i < 40; ++i)
        director->mainLoop(1.0f / 60);
    EXPECT_NEAR(director->getFrameRate(), 60.0f, 1.0f);
    // The display needs no font file: its corner is lit.
    Image* image = test::renderScene(nullptr);
    int lit = 0;
    for (int y = 20; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            lit += (test::pixel(image, x, y) >> 8) != 0;
    EXPECT_GT(lit, 10);
    director->setDisplayStats(false);
}

} // namespace

namespace {

TEST_F(DirectorTest, AFadeReplacedDuringAFadeLeavesOnlyTheLastSceneRunning) {
    LoggingScene* first = LoggingScene::create("first", &events);
    RefPtr<Scene> keepFirst = first; // looked at after the director has let go of them
    director->replaceScene(first);
    director->mainLoop(0.0f);
    LoggingScene* second = LoggingScene::create("second", &events);
    RefPtr<Scene> keepSecond = second;
    director->replaceScene(TransitionFade::create(0.3f, second));
    for (int i = 0; i < 5; ++i)
        director->mainLoop(1.0f / 60);
    // Mid-fade, the incoming scene asks for another fade.
    LoggingScene* third = LoggingScene::create("third", &events);
    director->replaceScene(TransitionFade::create(0.3f, third));
    for (int i = 0; i < 40; ++i)
        director->mainLoop(1.0f / 60);
    EXPECT_EQ(director->getRunningScene(), third);
    EXPECT_FALSE(first->isRunning());
    EXPECT_FALSE(second->isRunning());
    EXPECT_TRUE(third->isRunning());
    EXPECT_FALSE(director->isInTransition());
}

} // namespace

namespace {

TEST_F(DirectorTest, ChildAddedDuringTheFadeHearsTheEndOfTheFadeOnce) {
    director->replaceScene(Scene::create());
    director->mainLoop(0.0f);
    Scene* incoming = Scene::create();
    director->replaceScene(TransitionFade::create(0.1f, incoming));
    director->mainLoop(1.0f / 60);
    incoming->addChild(test::LifeCycleRecorder<Node>::create("late", &events));
    for (int i = 0; i < 10; ++i)
        director->mainLoop(1.0f / 60);
    EXPECT_EQ(director->getRunningScene(), incoming);
    EXPECT_EQ(events, (std::vector<std::string>{"late.enter", "late.enterDone"}));
}

} // namespace

// A screen's own pictures leave the texture cache once the next screen runs on its own (after a plain change or
// at the end of a fade); pictures the new screen shows, or that someone else holds, stay.
TEST_F(DirectorTest, TexturesOnlyTheEndedSceneUsedLeaveTheCache) {
    auto* cache = TextureCache::getInstance();
    Image pixel;
    ASSERT_TRUE(pixel.initWithRawData(std::vector<uint8_t>(4 * 4 * 4, 200), 4, 4));
    const std::vector<std::string> keys{"test-own-a.png", "test-shared.png", "test-held.png", "test-own-b.png"};
    struct Removal {
        const std::vector<std::string>& keys;
        ~Removal() {
            for (const auto& key : keys)
                TextureCache::getInstance()->removeTextureForKey(key);
        }
    } removal{keys};
    auto sceneShowing = [&](std::initializer_list<const char*> names) {
        Scene* scene = Scene::create();
        for (const char* name : names)
            scene->addChild(Sprite::createWithTexture(cache->addImage(&pixel, name)));
        return scene;
    };
    auto cached = [&] {
        std::vector<std::string> found;
        for (const auto& key : keys)
            if (cache->getTextureForKey(key))
                found.push_back(key);
        return found;
    };

    director->replaceScene(sceneShowing({"test-own-a.png", "test-shared.png"}));
    director->mainLoop(1.0f / 60);
    RefPtr<Texture2D> held(cache->addImage(&pixel, "test-held.png"));
    director->replaceScene(sceneShowing({"test-shared.png"}));
    director->mainLoop(1.0f / 60);
    EXPECT_EQ(cached(), (std::vector<std::string>{"test-shared.png", "test-held.png"}));

    // Through a fade: the outgoing scene's pictures stay while it fades out, and go once the fade ends.
    director->replaceScene(TransitionFade::create(0.1f, sceneShowing({"test-own-b.png"})));
    director->mainLoop(1.0f / 60);
    EXPECT_EQ(cached(), (std::vector<std::string>{"test-shared.png", "test-held.png", "test-own-b.png"}));
    for (int i = 0; i < 10; ++i)
        director->mainLoop(1.0f / 60);
    EXPECT_FALSE(director->isInTransition());
    EXPECT_EQ(cached(), (std::vector<std::string>{"test-held.png", "test-own-b.png"}));
}

// A picture decoded ahead is uploaded after a frame, and only after one that uploaded nothing itself (in the frame
// or in the input handled since the frame before): a frame that has loaded a picture or painted a text is not
// given another upload.
TEST_F(DirectorTest, APrefetchedPictureIsUploadedAfterAFrameThatUploadedNothing) {
    auto* cache = TextureCache::getInstance();
    const auto dir = test::tempDir("director-prefetch");
    test::writePng(dir / "ahead.png", 6, 6, [](int x, int y) { return 0x40608000u | ((x * 40 + y) & 0xFF); });
    const std::string ahead = (dir / "ahead.png").string();
    Image pixel;
    ASSERT_TRUE(pixel.initWithRawData(std::vector<uint8_t>(4 * 4 * 4, 200), 4, 4));
    struct Removal {
        ~Removal() {
            TextureCache::getInstance()->removeTextureForKey("test-busy.png");
            TextureCache::getInstance()->dropPrefetch(path);
            TextureCache::getInstance()->removeTextureForKey(path);
        }
        std::string path;
    } removal{ahead};
    director->replaceScene(Scene::create());
    director->mainLoop(1.0f / 60);

    cache->prefetchImage(ahead);
    const unsigned long before = Texture2D::getUploadCount();
    for (int frame = 1; frame <= 20; ++frame) {
        // Input between the frames uploads a picture each time, while the worker decodes.
        ASSERT_NE(cache->addImage(&pixel, "test-busy.png"), nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        director->mainLoop(1.0f / 60);
        ASSERT_EQ(Texture2D::getUploadCount(), before + frame) << "frame " << frame << " was given another upload";
    }
    const unsigned long busy = Texture2D::getUploadCount();
    for (int frame = 0; frame < 2000 && Texture2D::getUploadCount() == busy; ++frame) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        director->mainLoop(1.0f / 60);
    }
    ASSERT_EQ(Texture2D::getUploadCount(), busy + 1);
    EXPECT_EQ(cache->getTextureForKey(ahead), nullptr) << "cached only once asked for";
    ASSERT_NE(cache->addImage(ahead), nullptr);
    EXPECT_EQ(Texture2D::getUploadCount(), busy + 1);
}

// Spare GL storage for pictures of one size is made once the screen has been at rest for a second (frames that
// uploaded nothing), and a picture of that size takes it and draws as it would have in fresh storage; one of
// another size does not.
TEST_F(DirectorTest, SpareStorageIsMadeAtRestAndTakenByAPictureOfItsSize) {
    auto* cache = TextureCache::getInstance();
    const auto dir = test::tempDir("director-spare");
    test::writeQuadrantsPng(dir / "spare.png", 16);
    test::writePng(dir / "other.png", 8, 8, [](int, int) { return 0xFFFFFFFFu; });
    const std::string spare = (dir / "spare.png").string(), other = (dir / "other.png").string();
    struct Removal {
        ~Removal() {
            TextureCache::getInstance()->keepSpareStorage(0, 0, 0);
            for (const std::string& path : paths)
                TextureCache::getInstance()->removeTextureForKey(path);
        }
        std::vector<std::string> paths;
    } removal{{spare, other, "test-spare-small"}};
    director->replaceScene(Scene::create());
    director->mainLoop(1.0f / 60);

    // Frames until a spare is there (a picture an earlier test left decoding may take a frame's upload first).
    auto framesUntilSpare = [this] {
        int frames = 0;
        while (Texture2D::getSpareStorageCount(16, 16) == 0 && frames < 600) {
            director->mainLoop(1.0f / 60);
            ++frames;
        }
        return frames;
    };
    // An upload just before: the screen is at rest from the next frame on.
    ASSERT_NE(cache->addImage(other), nullptr);
    cache->keepSpareStorage(16, 16, 1);
    EXPECT_GE(framesUntilSpare(), 60) << "made before the screen was at rest for a second";
    ASSERT_EQ(Texture2D::getSpareStorageCount(16, 16), 1);

    Image small;
    ASSERT_TRUE(small.initWithRawData(std::vector<uint8_t>(8 * 8 * 4, 255), 8, 8));
    ASSERT_NE(cache->addImage(&small, "test-spare-small"), nullptr);
    EXPECT_EQ(Texture2D::getSpareStorageCount(16, 16), 1) << "taken by a picture of another size";
    ASSERT_NE(cache->addImage(spare), nullptr);
    EXPECT_EQ(Texture2D::getSpareStorageCount(16, 16), 0);

    auto* scene = Scene::create();
    auto* sprite = Sprite::create(spare);
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(16, 16);
    scene->addChild(sprite);
    Image* frame = test::renderScene(scene);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(test::near(frame, 12, 12, 0xFF0000FFu)) << "top-left";
    EXPECT_TRUE(test::near(frame, 20, 12, 0x00FF00FFu)) << "top-right";
    EXPECT_TRUE(test::near(frame, 12, 20, 0x0000FFFFu)) << "bottom-left";
    EXPECT_TRUE(test::near(frame, 20, 20, 0xFFFFFFFFu)) << "bottom-right";

    // Made again after one was taken; asked for no more, the spares go.
    (void)framesUntilSpare();
    ASSERT_EQ(Texture2D::getSpareStorageCount(16, 16), 1);
    cache->keepSpareStorage(0, 0, 0);
    EXPECT_EQ(Texture2D::getSpareStorageCount(16, 16), 0);
}

#if defined(__GLIBC__) && defined(__linux__)
namespace {

// The process's anonymous resident memory in bytes, from /proc/self/status.
size_t anonymousResident() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("RssAnon:", 0) == 0)
            return static_cast<size_t>(std::stoull(line.substr(8))) * 1024;
    return 0;
}

// A node holding many heap blocks, each written to (resident), freed with the node.
class HeapHolder : public Node {
public:
    static constexpr size_t BLOCKS = 256, BLOCK_BYTES = 64 * 1024;
    HeapHolder() {
        for (size_t i = 0; i < BLOCKS; ++i) {
            blocks.push_back(std::make_unique<char[]>(BLOCK_BYTES));
            std::memset(blocks.back().get(), 1 + int(i % 200), BLOCK_BYTES);
        }
    }

private:
    std::vector<std::unique_ptr<char[]>> blocks;
};

} // namespace

// What the screen that ended freed goes back to the system with the frame that replaced it: the heap would keep
// the freed pieces resident (a block made after them stops its top from shrinking).
TEST_F(DirectorTest, TheMemoryAnEndedSceneFreedLeavesTheProcess) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's allocator holds freed memory in quarantine";
#endif
    Scene* first = Scene::create();
    auto* holder = new HeapHolder();
    first->addChild(holder);
    holder->release();
    const auto pin = std::make_unique<char[]>(1024);
    director->replaceScene(first);
    director->mainLoop(1.0f / 60);
    const size_t held = anonymousResident();
    director->replaceScene(Scene::create());
    director->mainLoop(1.0f / 60);
    const size_t freed = HeapHolder::BLOCKS * HeapHolder::BLOCK_BYTES;
    EXPECT_LT(anonymousResident() + freed / 2, held) << "resident before " << held << ", after " << anonymousResident();
}
#endif
