// Drawing, checked on pictures rendered headless: anchor points, rotation, flip, cascaded opacity, atlas
// frames, a Japanese label, the middle of a fade. Each case checks a few pixels it can predict and compares the
// whole frame with a golden picture within a small tolerance.
#include "engine/director/Director.h"
#include "engine/renderer/Image.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TransitionFade.h"
#include "tests/engine/support/RenderHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace kyr;

namespace {

constexpr uint32_t RED = 0xFF0000FF, GREEN = 0x00FF00FF, BLUE = 0x0000FFFF, WHITE = 0xFFFFFFFF, BLACK = 0x000000FF;
constexpr int SIDE = 64;

class RenderGoldenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(test::headlessView(Size(SIDE, SIDE), Size(SIDE, SIDE)), nullptr);
        dir = test::tempDir("render");
        quadrants = (dir / "quadrants.png").string();
        test::writeQuadrantsPng(quadrants);
    }
    void TearDown() override { AutoreleasePool::getInstance()->clear(); }

    // The picture's pixel at a design point (design y is up, picture rows go down).
    static bool at(const Image* image, int x, int y, uint32_t rgba, int tolerance = 8) {
        return test::near(image, x, SIDE - 1 - y, rgba, tolerance);
    }

    std::filesystem::path dir;
    std::string quadrants;
};

TEST_F(RenderGoldenTest, AnchorPointsPlaceTheSprite) {
    Scene* scene = Scene::create();
    const Vec2 anchors[] = {Vec2::ANCHOR_BOTTOM_LEFT, Vec2::ANCHOR_MIDDLE, Vec2::ANCHOR_TOP_RIGHT};
    const Vec2 positions[] = {Vec2(4, 4), Vec2(32, 32), Vec2(60, 60)};
    for (int i = 0; i < 3; ++i) {
        Sprite* s = Sprite::create(quadrants);
        s->setAnchorPoint(anchors[i]);
        s->setPosition(positions[i]);
        scene->addChild(s);
    }
    Image* image = test::renderScene(scene);
    // Bottom-left anchored at (4, 4): covers 4..20; its top-left quadrant (red) is at x 4..12, y 12..20.
    EXPECT_TRUE(at(image, 6, 18, RED));
    EXPECT_TRUE(at(image, 18, 6, WHITE));
    // Centred at (32, 32): green above right of the centre, blue below left.
    EXPECT_TRUE(at(image, 36, 36, GREEN));
    EXPECT_TRUE(at(image, 28, 28, BLUE));
    // Top-right anchored at (60, 60): covers 44..60.
    EXPECT_TRUE(at(image, 58, 58, GREEN));
    EXPECT_TRUE(at(image, 62, 62, BLACK));
    EXPECT_TRUE(test::matchesGolden(image, "anchor_points"));
}

TEST_F(RenderGoldenTest, RotationIsClockwiseAndFlipMirrorsTheContent) {
    Scene* scene = Scene::create();
    Sprite* rotated = Sprite::create(quadrants);
    rotated->setPosition(Vec2(16, 48));
    rotated->setRotation(90.0f);
    Sprite* flippedX = Sprite::create(quadrants);
    flippedX->setPosition(Vec2(48, 48));
    flippedX->setFlippedX(true);
    Sprite* flippedY = Sprite::create(quadrants);
    flippedY->setPosition(Vec2(16, 16));
    flippedY->setFlippedY(true);
    Sprite* scaled = Sprite::create(quadrants);
    scaled->setPosition(Vec2(48, 16));
    scaled->setScale(1.5f, 0.5f);
    for (Sprite* s : {rotated, flippedX, flippedY, scaled})
        scene->addChild(s);
    Image* image = test::renderScene(scene);
    // A quarter turn clockwise takes the red top-left quadrant to the top-right.
    EXPECT_TRUE(at(image, 20, 52, RED));
    EXPECT_TRUE(at(image, 12, 52, BLUE));
    // Mirrored left to right: red on the right; top to bottom: red at the bottom-left.
    EXPECT_TRUE(at(image, 52, 52, RED));
    EXPECT_TRUE(at(image, 44, 52, GREEN));
    EXPECT_TRUE(at(image, 12, 12, RED));
    EXPECT_TRUE(at(image, 12, 20, BLUE));
    // Scaled 1.5 x 0.5: 24 x 8 points.
    EXPECT_TRUE(at(image, 48 - 11, 18, RED));
    EXPECT_TRUE(at(image, 48, 22, BLACK));
    EXPECT_TRUE(test::matchesGolden(image, "rotation_flip"));
}

TEST_F(RenderGoldenTest, OpacityCascadesToChildrenWhenEnabled) {
    Scene* scene = Scene::create();
    Node* fading = Node::create();
    fading->setCascadeOpacityEnabled(true);
    fading->setOpacity(128);
    Node* plain = Node::create();
    plain->setOpacity(128); // no cascade: children stay opaque
    scene->addChild(fading);
    scene->addChild(plain);
    Sprite* a = Sprite::create(quadrants);
    a->setPosition(Vec2(16, 32));
    a->setScale(2.0f);
    fading->addChild(a);
    Sprite* b = Sprite::create(quadrants);
    b->setPosition(Vec2(48, 32));
    b->setScale(2.0f);
    plain->addChild(b);
    Sprite* tinted = Sprite::create(quadrants);
    tinted->setPosition(Vec2(48, 56));
    tinted->setColor(Color3B(255, 0, 0)); // white quadrant shows red
    scene->addChild(tinted);
    Image* image = test::renderScene(scene);
    EXPECT_TRUE(at(image, 26, 26, 0x808080FF, 10)); // white at half opacity over black
    EXPECT_TRUE(at(image, 6, 38, 0x800000FF, 10));
    EXPECT_TRUE(at(image, 58, 26, WHITE));
    EXPECT_TRUE(at(image, 52, 52, RED));
    EXPECT_TRUE(test::matchesGolden(image, "cascaded_opacity"));
}

TEST_F(RenderGoldenTest, AtlasFramesPlainRotatedAndTrimmed) {
    // A 32 x 16 atlas: a red/green frame at (0,0) 16x8, the same picture stored rotated at (16,0) 8x16,
    // and a blue 4x4 square at (26, 2) that stands for a trimmed 8x8 picture moved up and right.
    std::string atlas = (dir / "sheet.png").string();
    test::writePng(atlas, 32, 16, [](int x, int y) -> uint32_t {
        if (x < 16 && y < 8)
            return x < 8 ? RED : GREEN; // left half red, right half green
        if (x >= 16 && x < 24)
            return y < 8 ? RED : GREEN; // rotated a quarter clockwise: the picture's left edge on top
        if (x >= 26 && x < 30 && y >= 2 && y < 6)
            return BLUE;
        return 0;
    });
    std::ofstream(dir / "sheet.plist") << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>frames</key><dict>
  <key>plain.png</key><dict><key>frame</key><string>{{0,0},{16,8}}</string><key>offset</key><string>{0,0}</string>
    <key>rotated</key><false/><key>sourceSize</key><string>{16,8}</string></dict>
  <key>turned.png</key><dict><key>frame</key><string>{{16,0},{16,8}}</string><key>offset</key><string>{0,0}</string>
    <key>rotated</key><true/><key>sourceSize</key><string>{16,8}</string></dict>
  <key>trimmed.png</key><dict><key>frame</key><string>{{26,2},{4,4}}</string><key>offset</key><string>{2,2}</string>
    <key>rotated</key><false/><key>sourceSize</key><string>{8,8}</string></dict>
</dict>
<key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key><string>sheet.png</string></dict>
</dict></plist>)";
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile((dir / "sheet.plist").string()));
    Scene* scene = Scene::create();
    Sprite* plain = Sprite::createWithSpriteFrameName("plain.png");
    plain->setPosition(Vec2(16, 48));
    Sprite* turned = Sprite::createWithSpriteFrameName("turned.png");
    turned->setPosition(Vec2(48, 48));
    Sprite* trimmed = Sprite::createWithSpriteFrameName("trimmed.png");
    trimmed->setPosition(Vec2(32, 16));
    for (Sprite* s : {plain, turned, trimmed})
        scene->addChild(s);
    EXPECT_EQ(turned->getContentSize(), Size(16, 8));
    EXPECT_EQ(trimmed->getContentSize(), Size(8, 8));
    Image* image = test::renderScene(scene);
    EXPECT_TRUE(at(image, 10, 48, RED));
    EXPECT_TRUE(at(image, 22, 48, GREEN));
    EXPECT_TRUE(at(image, 42, 48, RED));
    EXPECT_TRUE(at(image, 54, 48, GREEN));
    // The 8x8 box spans 28..36; the 4x4 picture sits in its upper right quarter.
    EXPECT_TRUE(at(image, 34, 18, BLUE));
    EXPECT_TRUE(at(image, 30, 14, BLACK));
    EXPECT_TRUE(test::matchesGolden(image, "atlas_frames"));
    SpriteFrameCache::getInstance()->removeSpriteFramesFromFile((dir / "sheet.plist").string());
}

TEST_F(RenderGoldenTest, JapaneseLabel) {
    const std::string font = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
    if (!std::filesystem::exists(font))
        GTEST_SKIP() << "no CJK font installed";
    test::headlessView(Size(128, 64), Size(128, 64));
    Scene* scene = Scene::create();
    Label* label = Label::createWithTTF("カード勝利", font, 22.0f);
    ASSERT_NE(label, nullptr);
    label->setPosition(Vec2(64, 40));
    Label* second = Label::createWithTTF("二行の\nラベル", font, 12.0f);
    second->setTextColor(Color4B(255, 200, 0, 255));
    second->setPosition(Vec2(64, 12));
    scene->addChild(label);
    scene->addChild(second);
    // Five full-width characters at 22 pixels: about 110 wide; two lines are taller than one.
    EXPECT_NEAR(label->getContentSize().width, 110.0f, 6.0f);
    EXPECT_GT(second->getContentSize().height, 24.0f);
    Image* image = test::renderScene(scene);
    int lit = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x)
            lit += (test::pixel(image, x, y) >> 8) != 0;
    EXPECT_GT(lit, 300); // glyphs, not boxes of nothing
    EXPECT_TRUE(test::matchesGolden(image, "japanese_label", 40, 0.02));
}

TEST_F(RenderGoldenTest, ProgressBarShowsPartOfTheSprite) {
    Scene* scene = Scene::create();
    Sprite* full = Sprite::create(quadrants);
    ProgressTimer* bar = ProgressTimer::create(full);
    bar->setType(ProgressTimer::Type::BAR);
    bar->setMidpoint(Vec2(0, 0.5f));
    bar->setBarChangeRate(Vec2(1, 0));
    bar->setPercentage(25.0f);
    bar->setScale(2.0f);
    bar->setPosition(Vec2(32, 32)); // 32x32 box from 16 to 48
    scene->addChild(bar);
    Image* image = test::renderScene(scene);
    EXPECT_TRUE(at(image, 18, 40, RED));
    EXPECT_TRUE(at(image, 18, 20, BLUE));
    EXPECT_TRUE(at(image, 26, 40, BLACK)); // beyond a quarter of the width
    bar->setType(ProgressTimer::Type::RADIAL);
    bar->setMidpoint(Vec2(0.5f, 0.5f));
    bar->setPercentage(25.0f); // the top-right quarter, clockwise from twelve o'clock
    image = test::renderScene(scene);
    EXPECT_TRUE(at(image, 40, 40, GREEN));
    EXPECT_TRUE(at(image, 24, 40, BLACK));
    EXPECT_TRUE(at(image, 40, 24, BLACK));
}

TEST_F(RenderGoldenTest, MiddleOfTheFadeIsBlack) {
    Director* director = Director::getInstance();
    Scene* red = Scene::create();
    red->addChild(LayerColor::create(Color4B(255, 0, 0, 255)));
    test::renderScene(red);
    Scene* blue = Scene::create();
    blue->addChild(LayerColor::create(Color4B(0, 0, 255, 255)));
    director->replaceScene(TransitionFade::create(0.3f, blue));
    const float step = 1.0f / 60.0f;
    director->mainLoop(step); // the transition starts
    for (int i = 0; i < 4; ++i)
        director->mainLoop(step);
    Image* quarter = test::renderScene(nullptr);
    // Four updates of 1/60 s into 0.3 s: the old scene under 4/9 of black.
    EXPECT_TRUE(at(quarter, 32, 32, 0x8E0000FF, 6));
    for (int i = 0; i < 5; ++i)
        director->mainLoop(step);
    Image* middle = test::renderScene(nullptr);
    EXPECT_TRUE(at(middle, 32, 32, BLACK, 2));
    EXPECT_TRUE(test::matchesGolden(middle, "fade_middle", 2, 0.0));
    for (int i = 0; i < 9; ++i)
        director->mainLoop(step);
    Image* end = test::renderScene(nullptr);
    EXPECT_EQ(director->getRunningScene(), blue);
    EXPECT_TRUE(at(end, 32, 32, BLUE));
}

} // namespace
