// A frame that repeats the picture on screen is not drawn again; every kind of change draws the next frame,
// and captures, redraw requests and letter-boxed resizes get a correct picture.
#include "engine/actions/IntervalActions.h"
#include "engine/director/Director.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/ScreenCapture.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/support/RenderHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace kyr;

namespace {

constexpr float STEP = 1.0f / 60.0f;

class RedrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(test::headlessView(Size(64, 64), Size(64, 64)), nullptr);
        dir = test::tempDir("redraw");
        const std::string file = (dir / "q.png").string();
        test::writeQuadrantsPng(file);
        scene = Scene::create();
        sprite = Sprite::create(file);
        ASSERT_NE(sprite, nullptr);
        sprite->setPosition(Vec2(32, 32));
        scene->addChild(sprite);
        Director::getInstance()->replaceScene(scene);
        frames(3);
    }
    void TearDown() override {
        Director::getInstance()->replaceScene(Scene::create());
        frames(1);
        AutoreleasePool::getInstance()->clear();
    }
    static unsigned long drawn() { return Director::getInstance()->getDrawnFrames(); }
    // Runs n frames and returns how many of them were drawn.
    static unsigned long frames(int n) {
        const unsigned long before = drawn();
        for (int i = 0; i < n; ++i)
            Director::getInstance()->mainLoop(STEP);
        return drawn() - before;
    }

    std::filesystem::path dir;
    Scene* scene = nullptr;
    Sprite* sprite = nullptr;
};

TEST_F(RedrawTest, AStillSceneIsDrawnOnceAndEveryChangeDrawsTheNextFrame) {
    EXPECT_EQ(frames(10), 0u) << "nothing changed since the scene came in";
    const struct Change {
        const char* what;
        std::function<void()> apply;
    } changes[] = {
        {"moved", [this] { sprite->setPosition(Vec2(30, 32)); }},
        {"faded", [this] { sprite->setOpacity(128); }},
        {"tinted", [this] { sprite->setColor(Color3B(255, 0, 0)); }},
        {"hidden", [this] { sprite->setVisible(false); }},
        {"shown", [this] { sprite->setVisible(true); }},
        {"child added", [this] { scene->addChild(LayerColor::create(Color4B(0, 0, 255, 255), 8, 8)); }},
        {"child removed", [this] { scene->getChildren().back()->removeFromParent(); }},
        {"pixels uploaded",
         [this] {
             const uint8_t red[16] = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
             ASSERT_TRUE(sprite->getTexture()->initWithData(red, 2, 2));
         }},
        {"program state set",
         [this] {
             GLProgram* program =
                 GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
             GLProgramState* state = GLProgramState::create(program);
             sprite->setGLProgramState(state);
         }},
    };
    for (const Change& change : changes) {
        change.apply();
        EXPECT_EQ(frames(1), 1u) << change.what;
        EXPECT_EQ(frames(5), 0u) << "after " << change.what;
    }
}

TEST_F(RedrawTest, ARunningActionDrawsEveryFrameUntilItEnds) {
    sprite->runAction(MoveBy::create(0.25f, Vec2(10, 0)));
    EXPECT_EQ(frames(10), 10u);
    frames(10); // the move ends inside these frames
    EXPECT_EQ(frames(10), 0u);
    // A uniform set to the value it has changes nothing; another value does.
    GLProgram* program =
        GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    GLProgramState* state = GLProgramState::create(program);
    state->setUniformFloat("u_unused", 1.0f);
    sprite->setGLProgramState(state);
    frames(1);
    state->setUniformFloat("u_unused", 1.0f);
    EXPECT_EQ(frames(1), 0u);
    state->setUniformFloat("u_unused", 2.0f);
    EXPECT_EQ(frames(1), 1u);
}

TEST_F(RedrawTest, TheLastPictureStaysReadableAndCapturesAndRequestsDraw) {
    // Held across the frames, whose end releases autoreleased objects.
    const RefPtr<Image> before(ScreenCapture::readFramebuffer());
    ASSERT_NE(before.get(), nullptr);
    EXPECT_EQ(frames(5), 0u);
    Image* after = ScreenCapture::readFramebuffer();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(before->getData(), after->getData()) << "a skipped frame leaves the picture as it was";

    bool written = false;
    ScreenCapture::captureScreen([&written](bool ok, const std::string&) { written = ok; },
                                 (dir / "still.png").string());
    EXPECT_EQ(frames(1), 1u) << "a capture waits for a drawn frame";
    EXPECT_TRUE(written);
    Director::getInstance()->setNeedsRedraw();
    EXPECT_EQ(frames(1), 1u) << "an exposed window draws the still scene again";
    EXPECT_EQ(frames(3), 0u);
}

// Frames stepped without drawing (headless runs that read the scene graph) are still visited, so that what a
// visit brings up to date is as after a drawn frame; only a capture sends one to the GL.
TEST_F(RedrawTest, SkippedFramesAreVisitedButOnlyCapturesDraw) {
    struct CountedNode : Node {
        int visits = 0;
        void visit(Renderer* renderer, const AffineTransform& parentToClip) override {
            ++visits;
            Node::visit(renderer, parentToClip);
        }
    };
    auto* counted = new CountedNode();
    counted->autorelease();
    scene->addChild(counted);
    const RefPtr<Image> before(ScreenCapture::readFramebuffer());
    ASSERT_NE(before.get(), nullptr);
    Director::getInstance()->setDrawingSkipped(true);
    sprite->setPosition(Vec2(20, 32));
    EXPECT_EQ(frames(4), 0u);
    EXPECT_EQ(counted->visits, 4);
    const RefPtr<Image> skipped(ScreenCapture::readFramebuffer());
    ASSERT_NE(skipped.get(), nullptr);
    EXPECT_EQ(before->getData(), skipped->getData()) << "no skipped frame reaches the framebuffer";

    bool written = false;
    ScreenCapture::captureScreen([&written](bool ok, const std::string&) { written = ok; },
                                 (dir / "moved.png").string());
    EXPECT_EQ(frames(1), 1u) << "a capture draws even when frames are skipped";
    EXPECT_TRUE(written);
    const RefPtr<Image> captured(ScreenCapture::readFramebuffer());
    ASSERT_NE(captured.get(), nullptr);
    EXPECT_NE(before->getData(), captured->getData()) << "the captured frame shows the moved sprite";
    EXPECT_EQ(frames(3), 0u);
    Director::getInstance()->setDrawingSkipped(false);
}

// A window resized by the player keeps the design area it was laid out in, scaled to fit and centred between
// black bands; touches land where the picture shows them.
TEST(Letterbox, AResizedFrameFitsTheDesignAreaBetweenBands) {
    GLView* view = test::headlessView(Size(64, 128), Size(64, 128), ResolutionPolicy::FIXED_WIDTH);
    ASSERT_NE(view, nullptr);
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(255, 255, 255, 255), 64, 128));
    test::renderScene(scene);
    view->fitDesignToFrame(Size(128, 128));
    EXPECT_EQ(view->getDesignResolutionSize().width, 64.0f);
    EXPECT_EQ(view->getDesignResolutionSize().height, 128.0f);
    EXPECT_EQ(view->getViewPortRect().origin.x, 32.0f);
    EXPECT_EQ(view->getScaleX(), 1.0f);
    const Vec2 touch = view->frameToDesign(Vec2(32 + 10, 128 - 20));
    EXPECT_FLOAT_EQ(touch.x, 10.0f);
    EXPECT_FLOAT_EQ(touch.y, 20.0f);
    const unsigned long drawn = Director::getInstance()->getDrawnFrames();
    Director::getInstance()->mainLoop(STEP);
    EXPECT_EQ(Director::getInstance()->getDrawnFrames(), drawn + 1) << "a resize draws the picture again";
    Image* picture = ScreenCapture::readFramebuffer();
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->getWidth(), 128);
    EXPECT_TRUE(test::near(picture, 10, 64, 0x000000FF)) << "left band";
    EXPECT_TRUE(test::near(picture, 64, 64, 0xFFFFFFFF)) << "the design area";
    EXPECT_TRUE(test::near(picture, 120, 64, 0x000000FF)) << "right band";
    // Half the size: the design area halves too, still centred.
    view->fitDesignToFrame(Size(64, 64));
    EXPECT_EQ(view->getScaleY(), 0.5f);
    EXPECT_EQ(view->getViewPortRect().origin.x, 16.0f);
    AutoreleasePool::getInstance()->clear();
}

} // namespace
