// Design resolution policies: the design size each one makes of a frame, the visible area and the scale.
#include "engine/director/Director.h"
#include "engine/platform/GLView.h"
#include "tests/engine/support/RenderHarness.h"

#include <gtest/gtest.h>

using namespace kyr;

namespace {

// The visible size and origin are in design units; the scale is frame pixels per design unit,
// expected to be the same on both axes.
struct PolicyCase {
    const char* what;
    Size frame;
    ResolutionPolicy policy;
    Size visible;
    Vec2 origin;
    float scale;
};

// The game picks FIXED_HEIGHT when height / width is below 1.5 and FIXED_WIDTH otherwise.
ResolutionPolicy gamePolicy(const Size& frame) {
    // The comparison is strict, so 640 x 960, exactly 1.5, gets FIXED_WIDTH, while 1536 x 2048,
    // about 1.33, gets FIXED_HEIGHT.
    return frame.height / frame.width < 1.5f ? ResolutionPolicy::FIXED_HEIGHT : ResolutionPolicy::FIXED_WIDTH;
}

TEST(ResolutionPolicy, DesignSizeVisibleAreaAndScale) {
    // All start from a 640 x 1024 design. Fixed width scales by 1080 / 640 = 1.6875 and lets the
    // height grow to about 1422. For the 1280 x 1024 frame the axis ratios are 2 and 1: SHOW_ALL
    // takes the smaller, NO_BORDER the larger, which leaves 512 of 1024 units visible, starting at
    // (1024 - 512) / 2 = 256.
    const PolicyCase cases[] = {
        {"tall phone, fixed width",
         {1080, 2400},
         ResolutionPolicy::FIXED_WIDTH,
         {640, 2400 / 1.6875f},
         {0, 0},
         1.6875f},
        {"tablet, fixed height", {1536, 2048}, ResolutionPolicy::FIXED_HEIGHT, {768, 1024}, {0, 0}, 2.0f},
        {"ratio 1.5, fixed width", {640, 960}, ResolutionPolicy::FIXED_WIDTH, {640, 960}, {0, 0}, 1.0f},
        {"show all letterboxes", {1280, 1024}, ResolutionPolicy::SHOW_ALL, {640, 1024}, {0, 0}, 1.0f},
        {"no border crops", {1280, 1024}, ResolutionPolicy::NO_BORDER, {640, 512}, {0, 256}, 2.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GLView* view = test::headlessView(c.frame, Size(640, 1024), c.policy);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->getFrameSize(), c.frame);
        Size visible = Director::getInstance()->getVisibleSize();
        EXPECT_NEAR(visible.width, c.visible.width, 1e-2f);
        EXPECT_NEAR(visible.height, c.visible.height, 1e-2f);
        EXPECT_TRUE(Director::getInstance()->getVisibleOrigin().fuzzyEquals(c.origin, 1e-2f));
        EXPECT_NEAR(view->getScaleX(), c.scale, 1e-4f);
        EXPECT_NEAR(view->getScaleY(), c.scale, 1e-4f);
    }
}

TEST(ResolutionPolicy, TheGamesChoiceOfPolicy) {
    EXPECT_EQ(gamePolicy({1080, 2400}), ResolutionPolicy::FIXED_WIDTH);
    EXPECT_EQ(gamePolicy({1536, 2048}), ResolutionPolicy::FIXED_HEIGHT);
    EXPECT_EQ(gamePolicy({640, 960}), ResolutionPolicy::FIXED_WIDTH);
    // The 1080 x 2400 phone: the visible height exceeds the 1136 cap the game applies.
    test::headlessView({1080, 2400}, Size(640, 1024), gamePolicy({1080, 2400}));
    // 2400 / 1.6875 is about 1422.
    EXPECT_GT(Director::getInstance()->getVisibleSize().height, 1136.0f);
}

TEST(ResolutionPolicy, ShowAllCentresTheViewportAndMapsPointsBothWays) {
    GLView* view = test::headlessView({1280, 1024}, Size(640, 1024), ResolutionPolicy::SHOW_ALL);
    // At scale 1 the design fills 640 of 1280 pixels, leaving 320 on each side.
    EXPECT_EQ(view->getViewPortRect(), Rect(320, 0, 640, 1024));
    // Design y grows upwards and frame y downwards, so the design origin lands at the bottom of
    // the frame, y = 1024. In reverse, frame (960, 0) is the viewport's top right corner: 960 -
    // 320 = 640 and 1024 - 0 = 1024.
    Vec2 frame = view->designToFrame(Vec2(0, 0));
    EXPECT_TRUE(frame.fuzzyEquals(Vec2(320, 1024), 1e-3f));
    EXPECT_TRUE(view->frameToDesign(Vec2(960, 0)).fuzzyEquals(Vec2(640, 1024), 1e-3f));
}

} // namespace
