// A text label with the full set of styles: font file or system font, alignment in a text box, line height
// and spacing, overflow (shrink to fit, clamp), outline, shadow, glow, bold, and access to single letters.
#pragma once

#include "engine/scene/Label.h"

#include "engine/renderer/Renderer.h"

#include <string>
#include <utility>
#include <vector>

namespace kyr {

class Sprite;
class Texture2D;

// Built from cached glyphs (GlyphCache); the text is laid out again only when the text or a style changes. A label
// with a fill, an outline and a sharp shadow draws each glyph as a quad of the shared glyph pages (GlyphAtlas), one
// layer after the other (shadow, outline, fill), and has no picture of its own: a new text costs no painting and
// no texture upload, and labels batch together. A glow, a blurred shadow or letter access need the whole text's
// layers, and such a label is painted into a picture of its own as before.
// Content size: the text box when dimensions are set (a height of 0 follows the text), else the text itself
// plus the room its effects take. Letters are numbered by code point of the text; a line break has no letter.
// Once a letter has been asked for, the glyphs are drawn as one sprite per letter (children of the label, so
// each can be coloured or moved) and the label's own picture keeps only the effects.
class TextLabel : public Label {
public:
    enum class VAlignment { TOP, CENTER, BOTTOM };
    enum class Overflow { NONE, CLAMP, SHRINK, RESIZE_HEIGHT };

    // fontName: a font file (.ttf, .otf, .ttc) or any other name for the system font.
    static TextLabel* create(const std::string& text, const std::string& fontName, float fontSize,
                             const Size& dimensions = Size::ZERO, HAlignment hAlign = HAlignment::LEFT,
                             VAlignment vAlign = VAlignment::TOP);
    static TextLabel* createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                           const Size& dimensions = Size::ZERO, HAlignment hAlign = HAlignment::LEFT,
                                           VAlignment vAlign = VAlignment::TOP);
    static TextLabel* create();
    ~TextLabel() override;

    // Makes the glyph of one letter that a label of this font and size will need (at its size in points and at the
    // view's pixel scale), so that a screen can prepare the letters of texts it may show while it waits, and the frame
    // that shows one does not rasterise them.
    static void prepareGlyph(const std::string& fontName, float fontSize, char32_t c, bool bold = false);
    // The same for the spacing between two letters that a text of this font and size will have side by side.
    static void prepareKerning(const std::string& fontName, float fontSize, char32_t left, char32_t right);
    // Opens the font on a worker thread for labels made later, so that the first of them does not wait while a large
    // font file is parsed.
    static void prefetchFont(const std::string& fontName);

    void setString(const std::string& text) override;
    void setTextColor(const Color4B& color) override;
    // A font file or a system font name.
    void setFontName(const std::string& fontName);
    [[nodiscard]] const std::string& getFontName() const { return fontName; }
    [[nodiscard]] bool isSystemFont() const { return systemFont; }
    void setSystemFontSize(float size) { setFontSize(size); }

    void setDimensions(float width, float height);
    [[nodiscard]] Size getDimensions() const { return dimensions; }
    void setWidth(float width) { setDimensions(width, dimensions.height); }
    void setHeight(float height) { setDimensions(dimensions.width, height); }
    void setAlignment(HAlignment h, VAlignment v);
    void setVerticalAlignment(VAlignment v);
    [[nodiscard]] VAlignment getVerticalAlignment() const { return vAlignment; }
    // Lines wrap at the box width (at spaces, or between any two CJK characters). On by default.
    void enableWrap(bool value);
    [[nodiscard]] bool isWrapEnabled() const { return wrap; }
    void setOverflow(Overflow value);
    [[nodiscard]] Overflow getOverflow() const { return overflow; }
    // The font size in use after shrinking (the font size otherwise).
    [[nodiscard]] float getRenderedFontSize();

    // Distance between baselines (0: the font's own); extra space between lines; extra space between letters.
    void setLineHeight(float value);
    [[nodiscard]] float getLineHeight();
    void setLineSpacing(float value);
    [[nodiscard]] float getLineSpacing() const { return lineSpacing; }
    void setAdditionalKerning(float value);
    [[nodiscard]] float getAdditionalKerning() const { return additionalKerning; }

    void enableOutline(const Color4B& color, int size = 1);
    void enableShadow(const Color4B& color = Color4B(0, 0, 0, 128), const Size& offset = Size(2, -2), int blur = 0);
    void enableGlow(const Color4B& color, int size = 3);
    void enableBold();
    // Turns every effect off (outline, shadow, glow, bold).
    void disableEffect();
    [[nodiscard]] bool isOutlineEnabled() const { return outlineSize > 0; }
    [[nodiscard]] bool isShadowEnabled() const { return shadow; }
    [[nodiscard]] bool isBold() const { return bold; }

    // The sprite of one letter (a child of the label), or null past the end and for line breaks.
    [[nodiscard]] Sprite* getLetter(int index);
    // Number of code points of the text.
    [[nodiscard]] int getStringLength() const;
    // Number of times the text was made so far, as a picture or as glyph quads (only after a change, when the size is
    // read or at the next draw).
    [[nodiscard]] unsigned int getRenderCount() const { return renderCount; }
    // Whether the text is drawn as glyph quads (the label then has no texture of its own).
    [[nodiscard]] bool drawsGlyphQuads() const { return quadMode; }
    // The quads the label draws in its current state (glyph quads, or its picture), transformed by `nodeToClip`,
    // each with its texture. For code that draws the same text with GL calls of its own.
    void appendQuads(const AffineTransform& nodeToClip, std::vector<std::pair<Quad, Texture2D*>>& out);

    void visit(Renderer* renderer, const AffineTransform& parentToClip) override;
    void draw(Renderer* renderer, const AffineTransform& nodeToClip) override;

protected:
    TextLabel();
    bool renderText(Image& out) override;

private:
    struct Placed {
        int index = 0; // code point index in the text
        char32_t c = 0;
        int x = 0; // pen position from the line start
        int line = 0;
    };
    struct Layout {
        int size = 0;
        std::vector<Placed> glyphs;
        std::vector<int> lineWidths;
        int lineHeight = 0;
        int totalHeight = 0;
        int maxWidth = 0;
    };
    // One glyph of one layer, in node coordinates before mirroring, with its page and texture coordinates.
    struct GlyphQuad {
        uint8_t layer = 0; // 0 shadow, 1 outline, 2 fill
        int page = 0;
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    };
    struct LetterBox {
        bool valid = false;
        Rect rect; // in the picture, pixels from the top-left (at the pixel scale)
    };

    void changed();
    [[nodiscard]] Layout layoutAt(int size) const;
    [[nodiscard]] bool fits(const Layout& layout) const;
    [[nodiscard]] Layout chooseLayout() const;
    void rebuildLetters();
    [[nodiscard]] bool canDrawGlyphQuads() const;
    // Emits every glyph quad transformed by `t`, with its colour and page texture.
    template <typename Emit> void forEachGlyphQuad(const AffineTransform& t, Emit&& emit);

    std::string fontName;
    bool systemFont = false;
    std::u32string codePoints;
    Size dimensions;
    VAlignment vAlignment = VAlignment::TOP;
    bool wrap = true;
    Overflow overflow = Overflow::NONE;
    float lineHeight = 0.0f;
    float lineSpacing = 0.0f;
    float additionalKerning = 0.0f;
    int outlineSize = 0;
    Color4B outlineColor = Color4B::BLACK;
    bool shadow = false;
    Color4B shadowColor = Color4B(0, 0, 0, 128);
    Size shadowOffset;
    int shadowBlur = 0;
    int glowSize = 0;
    Color4B glowColor = Color4B::WHITE;
    bool bold = false;

    int renderedSize = 0;
    unsigned int renderCount = 0;
    // Glyph quads of the current text, of the glyph pages' generation `quadGeneration`.
    bool quadMode = false;
    unsigned long quadGeneration = 0;
    std::vector<GlyphQuad> glyphQuads;
    // Letter mode: the white glyph fill as a texture and one sprite per letter.
    bool letterMode = false;
    bool lettersDirty = false;
    std::vector<LetterBox> letterBoxes;
    std::vector<Sprite*> letters; // retained; null where there is no letter
    std::vector<uint8_t> fillPixels;
    int fillWidth = 0;
    int fillHeight = 0;
    float fillScale = 1.0f; // fill picture pixels per point
    Texture2D* fillTexture = nullptr;
};

} // namespace kyr
