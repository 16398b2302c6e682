// Labels at the view's pixel scale: the glyph picture has a pixel of the frame per texture pixel in a window larger
// than the design, while the size in points (which layouts rely on) is the same in every window; a resize renders
// the text again.
#include "engine/renderer/Image.h"
#include "engine/renderer/ScreenCapture.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/GlyphCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace kyr;

namespace {

const char* const SYSTEM = "Thonburi"; // not a file: the system font
const Size SMALL_FRAME(640, 1136);     // one pixel per point
const Size LARGE_FRAME(1080, 1920);    // 1080 / 640 = 1.6875 pixels per point
constexpr float LARGE_SCALE = 1080.0f / 640.0f;

class LabelScaleTest : public test::UiFixture {
protected:
    // The frame size with the game's design resolution (640 wide, the height following a tall frame).
    void useFrame(const Size& size) {
        view->setFrameSize(size);
        view->setDesignResolutionSize(640, 1024, ResolutionPolicy::FIXED_WIDTH);
    }
    // The size in pixels of the label's text picture after a frame has drawn it: its own texture's, or for a label
    // that draws glyph quads the picture they make up (zero when nothing is drawn).
    static Size drawnPixels(Label* label) {
        if (!label)
            return Size::ZERO;
        if (auto* text = dynamic_cast<TextLabel*>(label); text && text->drawsGlyphQuads())
            return label->getTextureRect().size;
        Texture2D* texture = label->getTexture();
        return texture ? Size(float(texture->getPixelsWide()), float(texture->getPixelsHigh())) : Size::ZERO;
    }
    // Each glyph quad of a label covers as many frame pixels as it has texels, whatever the window (unscaled).
    static void expectGlyphsPixelForPixel(TextLabel* label, float scale) {
        if (!label->drawsGlyphQuads())
            return;
        std::vector<std::pair<Quad, Texture2D*>> quads;
        label->appendQuads(AffineTransform::IDENTITY, quads);
        ASSERT_FALSE(quads.empty());
        for (const auto& [q, page] : quads) {
            ASSERT_NE(page, nullptr);
            EXPECT_NEAR((q.br.x - q.bl.x) * scale, (q.br.u - q.bl.u) * float(page->getPixelsWide()), 0.01f);
            EXPECT_NEAR((q.tl.y - q.bl.y) * scale, (q.bl.v - q.tl.v) * float(page->getPixelsHigh()), 0.01f);
        }
    }
};

// Each case makes a node on screen and names the label that draws its text.
struct LabelCase {
    const char* name;
    std::function<Node*()> make;
    std::function<Label*(Node*)> labelOf;
};

std::vector<LabelCase> labelCases() {
    auto self = [](Node* node) { return static_cast<Label*>(node); };
    return {
        {"plain TTF label", [] { return Label::createWithTTF("カード 205", GlyphCache::resolveFontFile(SYSTEM), 40); },
         self},
        {"plain two lines centred",
         [] {
             Label* label = Label::createWithTTF("二行の\nラベル", GlyphCache::resolveFontFile(SYSTEM), 23);
             label->setHorizontalAlignment(Label::HAlignment::CENTER);
             return label;
         },
         self},
        {"text label", [] { return TextLabel::create("Player Name 123", SYSTEM, 28); }, self},
        {"outline and shadow",
         [] {
             TextLabel* label = TextLabel::create("勝利 Win", SYSTEM, 31);
             label->enableOutline(Color4B::BLACK, 3);
             label->enableShadow(Color4B::BLACK, Size(2, -2), 1);
             return label;
         },
         self},
        {"glow and bold",
         [] {
             TextLabel* label = TextLabel::create("SEC", SYSTEM, 26);
             label->enableGlow(Color4B(255, 220, 0, 255), 2);
             label->enableBold();
             return label;
         },
         self},
        {"box that shrinks",
         [] {
             return TextLabel::create("とても長いカードの説明文がここに入ります", SYSTEM, 30, Size(205.5f, 60),
                                      Label::HAlignment::CENTER, TextLabel::VAlignment::CENTER);
         },
         self},
        {"wrapped in a width",
         [] {
             TextLabel* label = TextLabel::create("a text that wraps at the box width", SYSTEM, 22, Size(180, 0));
             label->setOverflow(TextLabel::Overflow::RESIZE_HEIGHT);
             return label;
         },
         self},
        {"text widget", [] { return ui::Text::create("12,345 コイン", SYSTEM, 24); },
         [](Node* node) -> Label* { return static_cast<ui::Text*>(node)->getVirtualRenderer(); }},
    };
}

} // namespace

TEST_F(LabelScaleTest, GlyphsAtThePixelScaleWithTheSameSizeInPoints) {
    for (const LabelCase& c : labelCases()) {
        SCOPED_TRACE(c.name);
        Size atSmall, atLarge;
        for (const Size& frameSize : {SMALL_FRAME, LARGE_FRAME}) {
            useFrame(frameSize);
            Node* node = c.make();
            ASSERT_NE(node, nullptr);
            node->setPosition(320, 500);
            scene->addChild(node);
            frame();
            Label* label = c.labelOf(node);
            const Size pixels = drawnPixels(label);
            ASSERT_GT(pixels.width, 0.0f);
            const Size points = label->getContentSize();
            const float scale = frameSize == LARGE_FRAME ? LARGE_SCALE : 1.0f;
            EXPECT_FLOAT_EQ(Label::viewPixelsPerPoint(), scale);
            EXPECT_GE(pixels.width, points.width * scale - 1) << "at " << frameSize.width;
            EXPECT_GE(pixels.height, points.height * scale - 1) << "at " << frameSize.width;
            // No more than the rounding of the scaled size and a font's hinting at the larger size.
            EXPECT_LE(pixels.width, points.width * scale + 4) << "at " << frameSize.width;
            if (auto* text = dynamic_cast<TextLabel*>(label))
                expectGlyphsPixelForPixel(text, scale);
            (frameSize == LARGE_FRAME ? atLarge : atSmall) = points;
            // Scaled to exactly 205 points, it is 205 points wide in both windows.
            node->setScale(205.0f / node->getContentSize().width);
            EXPECT_FLOAT_EQ(node->getBoundingBox().size.width, 205.0f);
            node->removeFromParent();
        }
        EXPECT_EQ(atLarge, atSmall) << "the size in points does not depend on the window";
    }
}

TEST_F(LabelScaleTest, DrawnAtItsSizeInPointsWhateverTheTexturePixels) {
    // White text on the black frame: the lit pixels span the label's content times the scale, not the texture's
    // pixel size times the scale again.
    useFrame(LARGE_FRAME);
    TextLabel* label = TextLabel::create("IIIIIIIIII", SYSTEM, 60);
    label->setPosition(320, 512);
    scene->addChild(label);
    frame();
    Image* shot = ScreenCapture::readFramebuffer();
    ASSERT_NE(shot, nullptr);
    int minX = shot->getWidth(), maxX = -1;
    for (int y = 0; y < shot->getHeight(); ++y)
        for (int x = 0; x < shot->getWidth(); ++x)
            if ((shot->getPixelRGBA(x, y) >> 24) > 128) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
    ASSERT_GE(maxX, minX) << "the text is drawn";
    const float drawn = float(maxX - minX + 1);
    EXPECT_LE(drawn, label->getContentSize().width * LARGE_SCALE + 2);
    EXPECT_GE(drawn, label->getContentSize().width * LARGE_SCALE * 0.8f);
    // Centred on its position (320 points, 540 pixels), within a pixel or two of rounding.
    EXPECT_NEAR((minX + maxX) / 2.0f, 540.0f, 3.0f);
}

TEST_F(LabelScaleTest, AResizeRendersTheTextAgainAtTheNewScale) {
    useFrame(SMALL_FRAME);
    TextLabel* label = TextLabel::create("あい\nうえお", SYSTEM, 30);
    label->setPosition(320, 500);
    scene->addChild(label);
    Sprite* letter = label->getLetter(3);
    ASSERT_NE(letter, nullptr);
    frame();
    const Size points = label->getContentSize();
    const Vec2 letterAt = label->getLetter(3)->getPosition();
    const Size letterSize = label->getLetter(3)->getContentSize();
    const float smallWidth = drawnPixels(label).width;
    EXPECT_EQ(float(smallWidth), points.width);
    const unsigned renders = label->getRenderCount();
    frames(3);
    EXPECT_EQ(label->getRenderCount(), renders) << "no render while the window keeps its size";

    useFrame(LARGE_FRAME);
    frame();
    EXPECT_EQ(label->getRenderCount(), renders + 1) << "one render for the new scale";
    EXPECT_EQ(label->getContentSize(), points);
    EXPECT_GE(drawnPixels(label).width, points.width * LARGE_SCALE - 1);
    // The letters keep their places and sizes in points (within the rounding of a pixel at the new scale).
    Sprite* scaledLetter = label->getLetter(3);
    ASSERT_NE(scaledLetter, nullptr);
    EXPECT_NEAR(scaledLetter->getPositionX(), letterAt.x, 1.0f);
    EXPECT_NEAR(scaledLetter->getPositionY(), letterAt.y, 1.0f);
    EXPECT_NEAR(scaledLetter->getContentSize().width, letterSize.width, 1.5f);
    EXPECT_NEAR(scaledLetter->getContentSize().height, letterSize.height, 1.5f);
    EXPECT_GE(float(scaledLetter->getTextureRect().size.width), letterSize.width * LARGE_SCALE - 2);
    frames(3);
    EXPECT_EQ(label->getRenderCount(), renders + 1);

    // Back to the small window: one more render, the first picture's size again.
    useFrame(SMALL_FRAME);
    frame();
    EXPECT_EQ(label->getRenderCount(), renders + 2);
    EXPECT_EQ(drawnPixels(label).width, smallWidth);
    EXPECT_EQ(label->getContentSize(), points);
}

TEST_F(LabelScaleTest, AButtonTitleFollowsTheWindowToo) {
    makeImage("btn.png", 200, 80);
    useFrame(SMALL_FRAME);
    ui::Button* button = ui::Button::create("btn.png");
    ASSERT_NE(button, nullptr);
    button->setTitleText("OK ボタン");
    button->setTitleFontSize(30);
    button->setPosition(Vec2(320, 500));
    scene->addChild(button);
    frame();
    TextLabel* title = button->getTitleRenderer();
    const Size points = title->getContentSize();
    useFrame(LARGE_FRAME);
    frame();
    EXPECT_EQ(title->getContentSize(), points);
    EXPECT_GE(drawnPixels(title).width, points.width * LARGE_SCALE - 1);
    expectGlyphsPixelForPixel(title, LARGE_SCALE);
}
