// Text labels drawn as glyph quads of the shared glyph pages: what draws that way, that it looks as the painted
// picture does, that a new text of known letters costs no upload, and that labels survive the pages starting afresh.
#include "engine/director/Director.h"
#include "engine/renderer/GlyphAtlas.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "tests/engine/support/RenderHarness.h"
#include "tests/engine/ui/UiFixture.h"

#include <cstdlib>
#include <vector>

using namespace kyr;

namespace {

const char* const SYSTEM = "Thonburi"; // not a file: the system font

class GlyphQuadsTest : public test::UiFixture {
protected:
    // The frame drawn now, as RGBA bytes.
    std::vector<uint8_t> picture() {
        Image* image = test::renderScene(scene);
        return image ? image->getData() : std::vector<uint8_t>{};
    }
};

// How many bytes of two pictures of one size differ by more than `tolerance`.
size_t differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int tolerance) {
    size_t count = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        count += std::abs(int(a[i]) - int(b[i])) > tolerance;
    return count + (a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
}

TextLabel* styledLabel(const std::string& text) {
    TextLabel* label = TextLabel::create(text, SYSTEM, 34);
    label->setTextColor(Color4B(255, 230, 90, 255));
    label->enableOutline(Color4B(40, 20, 120, 255), 3);
    label->enableShadow(Color4B(0, 0, 0, 160), Size(3, -3), 0);
    return label;
}

} // namespace

TEST_F(GlyphQuadsTest, PlainOutlinedAndSharpShadowedTextSharesPagesAndANewTextOfKnownLettersUploadsNothing) {
    TextLabel* plain = TextLabel::create("カード 205", SYSTEM, 28);
    TextLabel* styled = styledLabel("勝利 Win");
    plain->setPosition(200, 700);
    styled->setPosition(400, 300);
    scene->addChild(plain);
    scene->addChild(styled);
    frame();
    for (TextLabel* label : {plain, styled}) {
        EXPECT_TRUE(label->drawsGlyphQuads());
        EXPECT_EQ(label->getTexture(), nullptr) << "no picture of its own";
        EXPECT_GT(label->getContentSize().width, 0.0f);
    }
    EXPECT_EQ(Director::getInstance()->getRenderer()->getDrawCalls(), 1u) << "both labels in one draw call";

    const unsigned long uploads = Texture2D::getUploadCount();
    const unsigned renders = plain->getRenderCount();
    plain->setString("ド205 カー"); // the same letters in another order
    frame();
    EXPECT_EQ(plain->getRenderCount(), renders + 1);
    EXPECT_EQ(Texture2D::getUploadCount(), uploads) << "a new text of known letters makes no texture";

    // A glow and a blurred shadow spread over neighbouring letters, and letters are sprites cut from one picture:
    // those labels paint a picture of their own.
    TextLabel* glowing = TextLabel::create("SEC", SYSTEM, 26);
    glowing->enableGlow(Color4B(255, 220, 0, 255), 2);
    TextLabel* soft = TextLabel::create("影", SYSTEM, 26);
    soft->enableShadow(Color4B::BLACK, Size(2, -2), 2);
    TextLabel* lettered = TextLabel::create("あい", SYSTEM, 26);
    for (TextLabel* label : {glowing, soft, lettered}) {
        label->setPosition(320, 500);
        scene->addChild(label);
    }
    ASSERT_NE(lettered->getLetter(0), nullptr);
    frame();
    for (TextLabel* label : {glowing, soft, lettered}) {
        EXPECT_FALSE(label->drawsGlyphQuads()) << label->getString();
        EXPECT_NE(label->getTexture(), nullptr) << label->getString();
    }
}

// The same styled text, scaled and turned, drawn as glyph quads and as the painted picture (a label whose letters
// were asked for paints its effects into a picture and draws the fill as letter sprites): the pictures agree but
// for the blending of neighbouring glyphs' soft edges.
TEST_F(GlyphQuadsTest, GlyphQuadsLookAsThePaintedPicture) {
    auto draw = [&](bool painted) {
        TextLabel* label = styledLabel("勝利のカード Win!");
        label->setPosition(320, 512);
        label->setScale(1.4f);
        label->setRotation(8.0f);
        scene->addChild(label);
        if (painted)
            (void)label->getLetter(0);
        std::vector<uint8_t> pixels = picture();
        EXPECT_EQ(label->drawsGlyphQuads(), !painted);
        label->removeFromParent();
        return pixels;
    };
    const std::vector<uint8_t> quads = draw(false);
    const std::vector<uint8_t> painted = draw(true);
    ASSERT_FALSE(quads.empty());
    size_t lit = 0;
    for (size_t i = 0; i < painted.size(); i += 4)
        lit += painted[i] > 40 || painted[i + 1] > 40 || painted[i + 2] > 40;
    EXPECT_GT(lit, 2000u) << "the text is on screen";
    EXPECT_LE(differing(quads, painted, 40), lit / 50) << "at most one lit pixel's channel in fifty differs much";
}

// When every page is full the pages start afresh: a label drawn before places its glyphs again and looks the same.
TEST_F(GlyphQuadsTest, ALabelPlacesItsGlyphsAgainWhenThePagesStartAfresh) {
    TextLabel* label = styledLabel("ページ 42");
    label->setPosition(320, 512);
    scene->addChild(label);
    const std::vector<uint8_t> before = picture();
    ASSERT_TRUE(label->drawsGlyphQuads());

    GlyphAtlas* atlas = GlyphAtlas::getInstance();
    const unsigned long generation = atlas->getGeneration();
    const int side = GlyphAtlas::PAGE_SIZE - 2 * GlyphAtlas::PADDING;
    const std::vector<uint8_t> block(static_cast<size_t>(side) * side, 255);
    GlyphAtlas::Slot slot;
    for (int i = 0; i <= GlyphAtlas::MAX_PAGES; ++i)
        ASSERT_TRUE(atlas->place(block.data(), side, side, slot));
    EXPECT_GT(atlas->getGeneration(), generation);
    EXPECT_TRUE(atlas->holds(slot));
    EXPECT_LE(atlas->getPageCount(), static_cast<size_t>(GlyphAtlas::MAX_PAGES));
    GlyphAtlas::Slot tooLarge;
    EXPECT_FALSE(atlas->place(block.data(), GlyphAtlas::PAGE_SIZE, 1, tooLarge)) << "wider than a page";

    EXPECT_EQ(picture(), before);
    EXPECT_TRUE(label->drawsGlyphQuads());
}
