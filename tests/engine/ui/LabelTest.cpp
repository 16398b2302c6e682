// Text labels: shrink to fit, re-rendering only on change, alignment in a box, effects, letters; digit strips.
#include "engine/renderer/FontCache.h"
#include "engine/renderer/Image.h"
#include "engine/scene/CharMapLabel.h"
#include "engine/scene/GlyphCache.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "tests/engine/ui/UiFixture.h"

#include <SDL_ttf.h>

#include <tuple>

using namespace kyr;

namespace {
class LabelTest : public test::UiFixture {};
const char* const SYSTEM = "Thonburi"; // not a file: the system font
// What a font draws of one letter at its size: its metrics and the letter's coverage.
auto drawn(TTF_Font* f, char32_t c) {
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    TTF_GlyphMetrics32(f, static_cast<Uint32>(c), &minx, &maxx, &miny, &maxy, &advance);
    std::vector<uint8_t> coverage;
    if (SDL_Surface* s = TTF_RenderGlyph32_Blended(f, static_cast<Uint32>(c), SDL_Color{255, 255, 255, 255})) {
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(s);
        if (argb) {
            for (int y = 0; y < argb->h; ++y)
                for (int x = 0; x < argb->w; ++x)
                    coverage.push_back(static_cast<uint8_t>(
                        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                          static_cast<size_t>(y) * argb->pitch)[x] >>
                        24));
            SDL_FreeSurface(argb);
        }
    }
    return std::tuple(TTF_FontAscent(f), TTF_FontHeight(f), TTF_FontLineSkip(f), minx, maxx, miny, maxy, advance,
                      coverage);
}
} // namespace

TEST_F(LabelTest, ShrinkToFitKeepsTheTextInsideItsBox) {
    std::string text = "とても長いカードの説明文が入ります。とても長いカードの説明文が入ります。";
    auto* label =
        TextLabel::create(text, SYSTEM, 26, Size(220, 55), Label::HAlignment::CENTER, TextLabel::VAlignment::CENTER);
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(label->isSystemFont());
    EXPECT_FLOAT_EQ(label->getRenderedFontSize(), 26.0f) << "no shrinking without the overflow mode";
    label->setOverflow(TextLabel::Overflow::SHRINK);
    float shrunk = label->getRenderedFontSize();
    EXPECT_LT(shrunk, 26.0f);
    EXPECT_GE(shrunk, 8.0f);
    EXPECT_EQ(label->getContentSize(), Size(220, 55));

    // The size found is the largest that fits: one point more does not fit.
    auto* bigger = TextLabel::create(text, SYSTEM, shrunk + 1, Size(220, 0));
    bigger->updateContent();
    EXPECT_GT(bigger->getContentSize().height, 55.0f);
    auto* same = TextLabel::create(text, SYSTEM, shrunk, Size(220, 0));
    same->updateContent();
    EXPECT_LE(same->getContentSize().height, 55.0f);

    // A short text keeps its size.
    label->setString("短い");
    EXPECT_FLOAT_EQ(label->getRenderedFontSize(), 26.0f);
}

TEST_F(LabelTest, RendersOnceAfterChangesWhenReadOrDrawnAndReusesGlyphs) {
    auto* label = TextLabel::create("12345", SYSTEM, 20);
    EXPECT_EQ(label->getRenderCount(), 0u) << "nothing is rendered before the label is read or drawn";
    // A label styled in several steps renders once, when its size is first read.
    label->setTextColor(Color4B(10, 20, 30, 255));
    label->enableOutline(Color4B::BLACK, 1);
    label->setAnchorPoint(Vec2(0, 0.5f));
    const float width = label->getContentSize().width;
    EXPECT_GT(width, 0.0f);
    EXPECT_EQ(label->getRenderCount(), 1u);
    const unsigned renders = label->getRenderCount();

    // Setting what it already has, or what does not touch the text, renders nothing.
    label->setString("12345");
    label->setTextColor(label->getTextColor());
    label->setDimensions(0, 0);
    label->setPosition(10, 10);
    label->setScale(2);
    (void)label->getBoundingBox();
    EXPECT_EQ(label->getRenderCount(), renders);

    // A change is made when something reads what it changes: the size, the box, the transform.
    unsigned long glyphsBefore = GlyphCache::getInstance()->getRenderCount();
    label->setString("54321");
    EXPECT_EQ(label->getRenderCount(), renders);
    (void)label->getBoundingBox();
    EXPECT_EQ(label->getRenderCount(), renders + 1);
    EXPECT_EQ(GlyphCache::getInstance()->getRenderCount(), glyphsBefore) << "same glyphs, all from the cache";
    label->setString("543210");
    const Vec2 anchor = label->getAnchorPointInPoints();
    EXPECT_EQ(label->getRenderCount(), renders + 2);
    EXPECT_FLOAT_EQ(anchor.y, label->getContentSize().height / 2);
    label->setString("5432");
    const Vec2 world = label->convertToWorldSpace(Vec2::ZERO);
    EXPECT_EQ(label->getRenderCount(), renders + 3);
    EXPECT_LT(label->getContentSize().width, width + 1) << "the transform read the new text's size";
    EXPECT_FLOAT_EQ(world.x, 10.0f) << "anchored at the left edge, scale 2";

    // A change made just before drawing renders in the frame; drawing frames does not render again.
    label->enableOutline(Color4B::BLACK, 2);
    scene->addChild(label);
    frames(3);
    EXPECT_EQ(label->getRenderCount(), renders + 4);
    EXPECT_TRUE(label->drawsGlyphQuads());
}

TEST_F(LabelTest, EffectsWidenTheLabelAndBoxesAlign) {
    auto* plain = TextLabel::create("Ab", SYSTEM, 30);
    auto* outlined = TextLabel::create("Ab", SYSTEM, 30);
    outlined->enableOutline(Color4B::BLACK, 3);
    plain->updateContent();
    outlined->updateContent();
    EXPECT_EQ(outlined->getContentSize().width, plain->getContentSize().width + 6);
    auto* shadowed = TextLabel::create("Ab", SYSTEM, 30);
    shadowed->enableShadow(Color4B::BLACK, Size(4, -4));
    shadowed->updateContent();
    EXPECT_EQ(shadowed->getContentSize().height, plain->getContentSize().height + 4);

    auto* twoLines = TextLabel::create("a\nb", SYSTEM, 20);
    twoLines->setLineSpacing(10);
    float base = twoLines->getLineHeight();
    twoLines->updateContent();
    EXPECT_EQ(twoLines->getLineCount(), 2);
    EXPECT_FLOAT_EQ(twoLines->getContentSize().height, 2 * base + 10);
    EXPECT_EQ(TextLabel::create("x", SYSTEM, 20, Size(300, 100))->getContentSize(), Size(300, 100));
}

TEST_F(LabelTest, LettersCountCodePointsAndCanBeColoured) {
    auto* label = TextLabel::create("あい\nう", SYSTEM, 24);
    scene->addChild(label);
    EXPECT_EQ(label->getStringLength(), 4);
    Sprite* first = label->getLetter(0);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(label->getLetter(1), nullptr);
    EXPECT_EQ(label->getLetter(2), nullptr) << "a line break has no letter";
    ASSERT_NE(label->getLetter(3), nullptr);
    EXPECT_EQ(label->getLetter(4), nullptr);
    EXPECT_GT(first->getPositionY(), label->getLetter(3)->getPositionY()) << "the second line is lower";
    first->setColor(Color3B::RED);
    frame();
    EXPECT_EQ(label->getLetter(0)->getColor(), Color3B::RED);
    // A new text makes new letters in the text colour.
    label->setString("かき");
    EXPECT_EQ(label->getLetter(0)->getColor(), Color3B::WHITE);
}

TEST_F(LabelTest, CharMapLabelTakesOneCellPerCharacter) {
    std::string strip = makeImage("Game/UI/number/num_price_off.png", 24 * 14, 28);
    auto* label = CharMapLabel::create("1,250", strip, 24, 28, 44);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), Size(5 * 24, 28));
    label->setString("50");
    EXPECT_EQ(label->getContentSize(), Size(48, 28));
    scene->addChild(label);
    frame();
    auto* missing = CharMapLabel::create("7", "Game/UI/number/none.png", 24, 28, 44);
    ASSERT_NE(missing, nullptr) << "a missing strip leaves an empty label";
    EXPECT_EQ(missing->getContentSize(), Size(24, 28));
}

namespace {
// Exposes the picture a label makes.
class PictureLabel : public TextLabel {
public:
    static PictureLabel* make(const std::string& text, float size) {
        auto* label = new PictureLabel();
        EXPECT_TRUE(label->initWithTTF(text, GlyphCache::resolveFontFile(SYSTEM), size));
        label->autorelease();
        label->enableOutline(Color4B::BLACK, 2);
        // A soft shadow keeps the label on the painted path, whose picture is compared.
        label->enableShadow(Color4B::BLACK, Size(2, -2), 1);
        return label;
    }
    std::vector<uint8_t> picture() {
        Image image;
        if (!renderText(image))
            return {};
        return image.getData();
    }
};
} // namespace

// A label rendered while the glyph cache is full gets the same picture as with room in the cache: the glyphs it
// holds while it paints stay valid (the cache is emptied only between renders).
TEST_F(LabelTest, GlyphCacheAtCapacityKeepsTheGlyphsOfTheRenderInHand) {
    GlyphCache* cache = GlyphCache::getInstance();
    std::string font = GlyphCache::resolveFontFile(SYSTEM);
    ASSERT_FALSE(font.empty());
    cache->clear();
    std::vector<uint8_t> reference = PictureLabel::make("A", 30)->picture();
    ASSERT_FALSE(reference.empty());
    for (size_t fill : {GlyphCache::MAX_GLYPHS - 1, GlyphCache::MAX_GLYPHS - 2}) {
        cache->clear();
        for (char32_t c = 0x4E00; cache->size() < fill; ++c)
            (void)cache->glyph(font, 9, false, 0, c);
        EXPECT_EQ(PictureLabel::make("A", 30)->picture(), reference) << fill;
        EXPECT_LE(cache->size(), GlyphCache::MAX_GLYPHS + 2);
    }
    cache->clear();
}

// A glyph is painted with its own weight and outline whatever the glyph before it set on the shared font, and
// whatever another user of the font left set on it.
TEST_F(LabelTest, GlyphsKeepTheirOwnStyleWhateverTheFontWasLeftWith) {
    GlyphCache* cache = GlyphCache::getInstance();
    std::string font = GlyphCache::resolveFontFile(SYSTEM);
    ASSERT_FALSE(font.empty());
    auto picture = [&](bool bold, int outline) {
        cache->clear();
        const Glyph* g = cache->glyph(font, 24, bold, outline, U'W');
        return g ? std::tuple(g->width, g->height, g->originX, g->advance, g->coverage)
                 : std::tuple(0, 0, 0, 0, std::vector<uint8_t>{});
    };
    const auto plain = picture(false, 0);
    const auto bold = picture(true, 0);
    const auto outlined = picture(false, 2);
    ASSERT_FALSE(std::get<4>(plain).empty());
    EXPECT_NE(bold, plain);
    EXPECT_NE(outlined, plain);
    // In turn, in one cache: each setting is undone for the next glyph.
    cache->clear();
    (void)cache->glyph(font, 24, true, 2, U'W');
    (void)cache->glyph(font, 24, false, 2, U'W');
    (void)cache->glyph(font, 24, true, 0, U'W');
    const Glyph* again = cache->glyph(font, 24, false, 0, U'W');
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(std::tuple(again->width, again->height, again->originX, again->advance, again->coverage), plain);
    // The font left bold and outlined by someone else.
    TTF_Font* shared = FontCache::getInstance()->getFont(font, 24);
    ASSERT_NE(shared, nullptr);
    TTF_SetFontStyle(shared, TTF_STYLE_BOLD);
    TTF_SetFontOutline(shared, 3);
    EXPECT_EQ(picture(false, 0), plain);
    EXPECT_EQ(cache->metrics(font, 24).height, TTF_FontHeight(shared));
    TTF_SetFontStyle(shared, TTF_STYLE_BOLD);
    TTF_SetFontOutline(shared, 3);
    EXPECT_EQ(picture(true, 0), bold);
    EXPECT_EQ(picture(false, 2), outlined);
    cache->clear();
}

// Sizes of one font share one mapping of the font file; a plain file is mapped, not copied into memory.
TEST_F(LabelTest, FontSizesShareOneCopyOfTheFile) {
    std::string font = GlyphCache::resolveFontFile(SYSTEM);
    ASSERT_FALSE(font.empty());
    FontCache* fonts = FontCache::getInstance();
    fonts->clear();
    ASSERT_NE(fonts->getFont(font, 20), nullptr);
    size_t one = fonts->getHeldBytes();
    EXPECT_GT(one, 0u);
    for (int size = 8; size <= 40; ++size)
        ASSERT_NE(fonts->getFont(font, size), nullptr) << size;
    EXPECT_EQ(fonts->getHeldBytes(), one);
    EXPECT_EQ(fonts->getCopiedBytes(), 0u);
    GlyphCache::getInstance()->clear();
    fonts->clear();
}

// A file keeps a few open fonts whatever the sizes asked for; set from size to size and back, they measure and draw
// every glyph as a font opened at that size does (nothing of an earlier size is left in them).
TEST_F(LabelTest, AFewFontsServeEverySizeAsFreshlyOpenedOnes) {
    std::string font = GlyphCache::resolveFontFile(SYSTEM);
    ASSERT_FALSE(font.empty());
    FontCache* fonts = FontCache::getInstance();
    fonts->clear();
    for (int size : {20, 33, 12, 20, 48, 33, 9, 27, 12, 61, 20}) {
        TTF_Font* shared = fonts->getFont(font, size);
        ASSERT_NE(shared, nullptr) << size;
        EXPECT_LE(fonts->getOpenFontCount(), FontCache::FONTS_PER_FILE);
        TTF_Font* fresh = TTF_OpenFont(font.c_str(), size);
        ASSERT_NE(fresh, nullptr) << size;
        for (char32_t c : {U'A', U'g', U'あ', U'漢'}) {
            const auto expected = drawn(fresh, c);
            EXPECT_FALSE(std::get<8>(expected).empty()) << size;
            EXPECT_EQ(drawn(shared, c), expected) << "size " << size << " glyph " << static_cast<unsigned>(c);
        }
        TTF_CloseFont(fresh);
    }
    EXPECT_EQ(fonts->getOpenFontCount(), FontCache::FONTS_PER_FILE);
    GlyphCache::getInstance()->clear();
    fonts->clear();
}

// A font opened ahead on a worker is the file's first font: set to the first size asked for, it draws as a font
// opened at that size. A file that is not there fails as it would without the prefetch, and a prefetch that is never
// used is closed with the cache.
TEST_F(LabelTest, AFontOpenedAheadDrawsAsOneOpenedAtTheSizeAskedFor) {
    std::string font = GlyphCache::resolveFontFile(SYSTEM);
    ASSERT_FALSE(font.empty());
    FontCache* fonts = FontCache::getInstance();
    fonts->clear();
    fonts->prefetchFont(font);
    fonts->prefetchFont(font); // asked again while it opens: one font
    TTF_Font* shared = fonts->getFont(font, 33);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(fonts->getOpenFontCount(), 1u);
    EXPECT_GT(fonts->getHeldBytes(), 0u);
    TTF_Font* fresh = TTF_OpenFont(font.c_str(), 33);
    ASSERT_NE(fresh, nullptr);
    for (char32_t c : {U'A', U'g', U'あ', U'漢'})
        EXPECT_EQ(drawn(shared, c), drawn(fresh, c)) << "glyph " << static_cast<unsigned>(c);
    TTF_CloseFont(fresh);
    EXPECT_EQ(fonts->getFont(font, 33), shared);

    fonts->prefetchFont("fonts/no-such-font.ttf");
    EXPECT_EQ(fonts->getFont("fonts/no-such-font.ttf", 20), nullptr);
    fonts->clear();
    fonts->prefetchFont(font);
    fonts->clear();
    EXPECT_EQ(fonts->getOpenFontCount(), 0u);
    EXPECT_NE(fonts->getFont(font, 20), nullptr);
    GlyphCache::getInstance()->clear();
    fonts->clear();
}

// A wrapped line never starts with closing punctuation or a small kana: the character before it moves down
// with it, whether the break falls before the glyph that overflows or at an earlier break opportunity.
TEST_F(LabelTest, WrappingKeepsClosingPunctuationOffTheLineStart) {
    auto* probe = TextLabel::create("あああああ", SYSTEM, 24);
    ASSERT_NE(probe, nullptr);
    probe->updateContent();
    const float fiveWide = probe->getContentSize().width;
    ASSERT_GT(fiveWide, 0.0f);

    struct Case {
        const char* text;
        int firstOfSecondLine; // code point index
    };
    const Case cases[] = {
        {"あああああ！", 4},     // "！" would start line 2
        {"あああああっあ", 4},   // a small kana
        {"ああああ」。", 3},     // two in a row
        {"ああああああ", 5},     // plain text breaks where it overflows
        {"あああああ！ああ", 4}, // the carried line goes on right after the carried glyphs
    };
    for (const Case& c : cases) {
        auto* label = TextLabel::create(c.text, SYSTEM, 24, Size(fiveWide + 1, 0));
        ASSERT_NE(label, nullptr);
        Sprite* last = label->getLetter(label->getStringLength() - 1);
        Sprite* first = label->getLetter(0);
        Sprite* moved = label->getLetter(c.firstOfSecondLine);
        Sprite* before = label->getLetter(c.firstOfSecondLine - 1);
        ASSERT_TRUE(first && moved && before && last) << c.text;
        EXPECT_EQ(last->getPositionY(), moved->getPositionY()) << c.text << ": two lines, the rest on the second";
        EXPECT_LT(moved->getPositionY(), first->getPositionY()) << c.text << ": starts the second line";
        EXPECT_NEAR(moved->getPositionX(), first->getPositionX(), 1.0f) << c.text;
        EXPECT_EQ(before->getPositionY(), first->getPositionY()) << c.text << ": ends the first line";
        // The second line's letters follow each other at one advance.
        for (int i = c.firstOfSecondLine + 1; i < label->getStringLength(); ++i)
            EXPECT_NEAR(label->getLetter(i)->getPositionX() - label->getLetter(i - 1)->getPositionX(), fiveWide / 5,
                        1.0f)
                << c.text << " letter " << i;
    }
}

// A missing font file falls back to the system font, and is not looked for again on every label; under an asset
// root that has it, the file itself is used.
TEST_F(LabelTest, AMissingFontFileFallsBackUntilTheAssetsHaveIt) {
    const std::string system = GlyphCache::resolveFontFile(SYSTEM);
    ASSERT_FALSE(system.empty());
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(GlyphCache::resolveFontFile("fonts/Missing.ttf"), system);
    const std::filesystem::path other = dir / "other";
    std::filesystem::create_directories(other / "fonts");
    std::filesystem::copy_file(system, other / "fonts/Missing.ttf");
    const std::string root = FileUtils::getInstance()->getAssetRoot();
    FileUtils::getInstance()->setAssetRoot(other.string());
    EXPECT_EQ(GlyphCache::resolveFontFile("fonts/Missing.ttf"), "fonts/Missing.ttf");
    FileUtils::getInstance()->setAssetRoot(root);
    EXPECT_EQ(GlyphCache::resolveFontFile("fonts/Missing.ttf"), system);
}
