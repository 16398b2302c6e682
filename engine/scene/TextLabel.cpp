// Styled text labels composed from cached glyph coverage.
#include "engine/scene/TextLabel.h"

#include "engine/base/Utf8.h"
#include "engine/renderer/FontCache.h"
#include "engine/renderer/GlyphAtlas.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/GlyphCache.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace kyr {

namespace {

// One coverage layer of the picture.
struct Layer {
    int width = 0, height = 0;
    // One byte for each pixel, row by row from the top; 0 is uncovered and 255 fully covered.
    std::vector<uint8_t> alpha;
    Layer(int w, int h) : width(w), height(h), alpha(static_cast<size_t>(w) * h, 0) {}

    // Copies a glyph's coverage in with its top-left at (left, top), skipping pixels outside the
    // layer, so negative positions are allowed.
    void stamp(const Glyph& g, int left, int top) {
        for (int y = 0; y < g.height; ++y) {
            int ty = top + y;
            if (ty < 0 || ty >= height)
                continue;
            for (int x = 0; x < g.width; ++x) {
                int tx = left + x;
                if (tx < 0 || tx >= width)
                    continue;
                uint8_t& dst = alpha[static_cast<size_t>(ty) * width + tx];
                // The larger value is kept rather than the sum: where two glyphs overlap with 200
                // and 100 the result is 200, and the byte cannot overflow.
                dst = std::max(dst, g.coverage[static_cast<size_t>(y) * g.width + x]);
            }
        }
    }

    // Box blur of the given radius, horizontal then vertical.
    void blur(int radius) {
        if (radius <= 0)
            return;
        // The passes need a second buffer, because the running sum still reads source pixels
        // behind the one being written.
        std::vector<uint8_t> tmp(alpha.size());
        auto pass = [&](const std::vector<uint8_t>& src, std::vector<uint8_t>& dst, bool horizontal) {
            int n = horizontal ? width : height, lines = horizontal ? height : width;
            for (int l = 0; l < lines; ++l) {
                auto at = [&](int i) -> size_t {
                    return horizontal ? static_cast<size_t>(l) * width + i : static_cast<size_t>(i) * width + l;
                };
                // The window for pixel 0. Pixels beyond the edge count as zero while the divisor
                // stays at the full width, so coverage fades towards the border.
                int sum = 0;
                for (int i = -radius; i <= radius; ++i)
                    sum += (i >= 0 && i < n) ? src[at(i)] : 0;
                for (int i = 0; i < n; ++i) {
                    dst[at(i)] = static_cast<uint8_t>(sum / (2 * radius + 1));
                    // Sliding the window drops one pixel and takes in one, so the cost does not
                    // grow with the radius. With radius 1, the row 0 0 255 0 0 becomes 0 85 85 85
                    // 0.
                    int out = i - radius, in = i + radius + 1;
                    sum -= (out >= 0 && out < n) ? src[at(out)] : 0;
                    sum += (in >= 0 && in < n) ? src[at(in)] : 0;
                }
            }
        };
        pass(alpha, tmp, true);
        pass(tmp, alpha, false);
    }
};

// Paints a coverage layer in a colour over straight-alpha RGBA pixels. Where nothing is painted yet (most of a
// picture: the text's own fill, or the first effect) the pixel is the colour at the coverage's alpha.
void paintOver(std::vector<uint8_t>& rgba, const Layer& layer, const Color4B& color, int dx = 0, int dy = 0) {
    if (color.a == 0)
        return;
    for (int y = 0; y < layer.height; ++y) {
        int sy = y - dy;
        if (sy < 0 || sy >= layer.height)
            continue;
        const uint8_t* coverage = layer.alpha.data() + static_cast<size_t>(sy) * layer.width;
        uint8_t* row = rgba.data() + static_cast<size_t>(y) * layer.width * 4;
        // Clips the shifted layer to the picture: at width 100 a dx of 5 paints columns 5 to 99,
        // and a dx of -5 columns 0 to 94. `rgba` must have the layer's dimensions.
        const int x0 = std::max(0, dx), x1 = std::min(layer.width, layer.width + dx);
        for (int x = x0; x < x1; ++x) {
            unsigned cov = coverage[x - dx];
            if (!cov)
                continue;
            uint8_t* p = row + static_cast<size_t>(x) * 4;
            if (p[3] == 0) {
                p[0] = color.r;
                p[1] = color.g;
                p[2] = color.b;
                p[3] = static_cast<uint8_t>((cov * color.a + 127) / 255);
                continue;
            }
            // The usual "over" blend for straight alpha: the colours are weighted by alpha and
            // divided by the resulting alpha. Half-opaque over half-opaque gives alpha 0.75, with
            // two thirds of the colour from the new layer.
            float sa = cov * color.a / (255.0f * 255.0f);
            float da = p[3] / 255.0f;
            float oa = sa + da * (1 - sa);
            if (oa <= 0)
                continue;
            auto mix = [&](uint8_t s, uint8_t d) {
                return static_cast<uint8_t>(std::lround((s * sa + d * da * (1 - sa)) / oa));
            };
            p[0] = mix(color.r, p[0]);
            p[1] = mix(color.g, p[1]);
            p[2] = mix(color.b, p[2]);
            p[3] = static_cast<uint8_t>(std::lround(oa * 255));
        }
    }
}

// A label's font size in whole points (its layout's), and the pixel size its glyphs are painted at.
int pointSizeOf(float fontSize) {
    // Rounds to the nearest point and never below 1: 12.4 gives 12, and 0.3 gives 1.
    return std::max(1, static_cast<int>(std::lround(fontSize)));
}

// The whole point size is scaled, not the font size as requested: 13 points at 1.5 pixels each
// give 19.5, rounded to 20.
int pixelSizeOf(int pointSize, float pixelsPerPoint) {
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(pointSize) * pixelsPerPoint)));
}

// Whether a glyph covers no pixel (a space): it takes no room on the glyph pages and draws no quad.
bool isBlank(const Glyph& g) {
    // A negative value means not examined yet. The answer is stored in the glyph itself, so its
    // coverage is scanned once.
    if (g.blank < 0)
        g.blank = std::all_of(g.coverage.begin(), g.coverage.end(), [](uint8_t c) { return c == 0; }) ? 1 : 0;
    return g.blank == 1;
}

} // namespace

// --- Creation ---

TextLabel::TextLabel() = default;

// The label holds a reference on each letter besides the one its child list has. Entries are null
// for code points that have no letter.
TextLabel::~TextLabel() {
    for (Sprite* letter : letters)
        if (letter)
            letter->release();
    if (fillTexture)
        fillTexture->release();
}

TextLabel* TextLabel::create(const std::string& text, const std::string& fontName, float fontSize,
                             const Size& dimensions, HAlignment hAlign, VAlignment vAlign) {
    auto* label = new TextLabel();
    label->fontName = fontName;
    std::string file = GlyphCache::resolveFontFile(fontName);
    // The font counts as a system font when resolving changed its name.
    label->systemFont = file != fontName;
    label->dimensions = dimensions;
    label->hAlignment = hAlign;
    label->vAlignment = vAlign;
    // The box and the alignments are set before this call, so they are in place for whatever the
    // initialisation lays out. On failure the label is deleted directly, as it has not been
    // autoreleased yet.
    if (!label->initWithTTF(text, file, fontSize)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

// Fills the caches for one character ahead of time: its advance at the point size, its coverage at
// the pixel size and its place on the glyph pages. Both sizes must be computed as in the render,
// or the entries made here would not be the ones it looks up.
void TextLabel::prepareGlyph(const std::string& fontName, float fontSize, char32_t c, bool bold) {
    // The sizes renderText uses: the layout's in points, the painting's in pixels.
    const std::string file = GlyphCache::resolveFontFile(fontName);
    const int size = pointSizeOf(fontSize);
    const int pixelSize = pixelSizeOf(size, viewPixelsPerPoint());
    GlyphCache* cache = GlyphCache::getInstance();
    // Trimmed before the glyph is fetched, so that the pointer below is not affected by it.
    cache->trim();
    (void)cache->advance(file, size, bold, c);
    // Painted at the pixel size, onto the glyph pages (which reach GL with the next frame).
    const Glyph* g = cache->glyph(file, pixelSize, bold, 0, c);
    GlyphAtlas* atlas = GlyphAtlas::getInstance();
    // A missing or blank glyph needs no place, and one that the pages already hold is not placed
    // twice.
    if (g && !isBlank(*g) && !atlas->holds(g->slot))
        (void)atlas->place(g->coverage.data(), g->width, g->height, g->slot);
}

void TextLabel::prefetchFont(const std::string& fontName) {
    FontCache::getInstance()->prefetchFont(GlyphCache::resolveFontFile(fontName));
}

void TextLabel::prepareKerning(const std::string& fontName, float fontSize, char32_t left, char32_t right) {
    // Kerning is laid out at the size in points, as the layout asks for it.
    (void)GlyphCache::getInstance()->kerning(GlyphCache::resolveFontFile(fontName), pointSizeOf(fontSize), left, right);
}

TextLabel* TextLabel::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                           const Size& dimensions, HAlignment hAlign, VAlignment vAlign) {
    return create(text, fontName, fontSize, dimensions, hAlign, vAlign);
}

TextLabel* TextLabel::create() {
    return create("", "", 12.0f);
}

// --- Settings (each change marks the picture out of date) ---

void TextLabel::changed() {
    setContentDirty();
}

int TextLabel::getStringLength() const {
    // Counts code points, not bytes: an "é" stored as two bytes of UTF-8 counts as one.
    return static_cast<int>(utf8::toUtf32(text).size());
}

void TextLabel::setString(const std::string& value) {
    Label::setString(value);
}

void TextLabel::setTextColor(const Color4B& color) {
    Label::setTextColor(color);
}

void TextLabel::setFontName(const std::string& name) {
    if (name == fontName)
        return;
    // The name is kept as requested, apart from the resolved file, so the check above compares
    // requests with requests.
    fontName = name;
    std::string file = GlyphCache::resolveFontFile(name);
    systemFont = file != name;
    setFontFile(file);
}

void TextLabel::setDimensions(float width, float height) {
    // Negative values become 0, which means unlimited in that direction. Clamping comes before the
    // comparison, so -5 on an unlimited label is no change.
    Size value(std::max(0.0f, width), std::max(0.0f, height));
    if (value == dimensions)
        return;
    dimensions = value;
    changed();
}

void TextLabel::setAlignment(HAlignment h, VAlignment v) {
    setHorizontalAlignment(h);
    setVerticalAlignment(v);
}

void TextLabel::setVerticalAlignment(VAlignment v) {
    if (v == vAlignment)
        return;
    vAlignment = v;
    changed();
}

void TextLabel::enableWrap(bool value) {
    if (value == wrap)
        return;
    wrap = value;
    changed();
}

void TextLabel::setOverflow(Overflow value) {
    if (value == overflow)
        return;
    overflow = value;
    changed();
}

float TextLabel::getRenderedFontSize() {
    // The size is chosen during rendering, so a pending change has to be rendered first. A
    // 24-point label shrunk to 17 answers 17; one that had nothing to render answers its requested
    // size.
    updateContent();
    return renderedSize > 0 ? static_cast<float>(renderedSize) : fontSize;
}

void TextLabel::setLineHeight(float value) {
    if (value == lineHeight)
        return;
    lineHeight = value;
    changed();
}

float TextLabel::getLineHeight() {
    // An explicit line height wins. Otherwise the font's line skip at the requested size is given,
    // even where shrinking lays the text out smaller.
    if (lineHeight > 0)
        return lineHeight;
    return static_cast<float>(GlyphCache::getInstance()->metrics(fontFile, pointSizeOf(fontSize)).lineSkip);
}

void TextLabel::setLineSpacing(float value) {
    if (value == lineSpacing)
        return;
    lineSpacing = value;
    changed();
}

void TextLabel::setAdditionalKerning(float value) {
    if (value == additionalKerning)
        return;
    additionalKerning = value;
    changed();
}

void TextLabel::enableOutline(const Color4B& color, int size) {
    // Size 0 turns the outline off. The size is in points and is converted to pixels during
    // rendering.
    if (outlineColor == color && outlineSize == std::max(0, size))
        return;
    outlineColor = color;
    outlineSize = std::max(0, size);
    changed();
}

void TextLabel::enableShadow(const Color4B& color, const Size& offset, int blur) {
    // The `shadow` flag is part of the comparison, so enabling the same shadow after disableEffect
    // takes effect again.
    if (shadow && shadowColor == color && shadowOffset == offset && shadowBlur == blur)
        return;
    shadow = true;
    shadowColor = color;
    shadowOffset = offset;
    shadowBlur = std::max(0, blur);
    changed();
}

void TextLabel::enableGlow(const Color4B& color, int size) {
    if (glowColor == color && glowSize == std::max(0, size))
        return;
    glowColor = color;
    glowSize = std::max(0, size);
    changed();
}

void TextLabel::enableBold() {
    if (bold)
        return;
    bold = true;
    changed();
}

void TextLabel::disableEffect() {
    if (!outlineSize && !shadow && !glowSize && !bold)
        return;
    // The colours keep their values; only the sizes and flags decide whether an effect is drawn.
    outlineSize = 0;
    shadow = false;
    glowSize = 0;
    bold = false;
    changed();
}

// --- Layout ---

TextLabel::Layout TextLabel::layoutAt(int size) const {
    GlyphCache* cache = GlyphCache::getInstance();
    Layout layout;
    layout.size = size;
    FontMetrics m = cache->metrics(fontFile, size);
    // An explicit line height stays the same at every size tried, so shrinking then narrows the
    // text but not the height of each line.
    layout.lineHeight = lineHeight > 0 ? static_cast<int>(std::lround(lineHeight)) : m.lineSkip;
    // INT_MAX stands for no wrapping, as no pen position reaches it. A fractional width is cut
    // down to whole points.
    const int limit = (wrap && dimensions.width > 0) ? static_cast<int>(dimensions.width) : INT_MAX;
    const int extra = static_cast<int>(std::lround(additionalKerning));

    int line = 0, pen = 0;
    size_t lineStart = 0;      // first glyph of the current line in layout.glyphs
    size_t breakAt = SIZE_MAX; // first glyph of the next line if the current one breaks
    char32_t previous = 0;
    // Closes the current line and resets the state for the next. The width is the furthest right
    // edge of a glyph other than a space, so trailing spaces and the extra kerning after the last
    // glyph do not disturb alignment: two advances of 10 with 2 extra give 22, not the pen's 24.
    auto endLine = [&] {
        int width = 0;
        for (size_t i = lineStart; i < layout.glyphs.size(); ++i) {
            const Placed& p = layout.glyphs[i];
            if (p.c == U' ')
                continue;
            width = std::max(width, p.x + cache->advance(fontFile, size, bold, p.c));
        }
        layout.lineWidths.push_back(width);
        layout.maxWidth = std::max(layout.maxWidth, width);
        ++line;
        lineStart = layout.glyphs.size();
        breakAt = SIZE_MAX;
        pen = 0;
        previous = 0;
    };
    for (size_t i = 0; i < codePoints.size(); ++i) {
        char32_t c = codePoints[i];
        // A newline gets no placed glyph, which is why each Placed carries its index in the text.
        if (c == U'\n') {
            endLine();
            continue;
        }
        int advance = cache->advance(fontFile, size, bold, c);
        int kern = previous ? cache->kerning(fontFile, size, previous, c) : 0;
        // A space never causes a wrap and may hang over the edge. The first glyph of a line is
        // placed even when it is wider than the limit, so every line makes progress.
        if (c != U' ' && layout.glyphs.size() > lineStart && pen + kern + advance > limit) {
            // Wrap: at the last break opportunity of the line, or before this glyph.
            size_t first = (breakAt != SIZE_MAX && breakAt > lineStart) ? breakAt : layout.glyphs.size();
            // A line never starts with closing punctuation or a small kana: the glyph before it moves down too.
            auto startsLine = [&](size_t at) { return at < layout.glyphs.size() ? layout.glyphs[at].c : c; };
            // Stepping back stops with one glyph left on the line, so a run of such characters
            // cannot empty it.
            while (first > lineStart + 1 && utf8::isNoLineStart(startsLine(first)))
                --first;
            // The glyphs after the break are copied before the list is cut, and appended again
            // after endLine has set the start of the new line.
            std::vector<Placed> carried(layout.glyphs.begin() + static_cast<long>(first), layout.glyphs.end());
            layout.glyphs.resize(first);
            endLine();
            // With advances of 10, a space of 5 and a limit of 40, "ab cd" overflows at d (35 +
            // 10). The c at 25 is carried over and moves to 0, and d follows it at 10.
            int shift = carried.empty() ? 0 : carried.front().x;
            for (Placed p : carried) {
                p.x -= shift;
                p.line = line;
                layout.glyphs.push_back(p);
            }
            if (!carried.empty()) {
                const Placed& last = carried.back();
                // endLine has reset the pen, so it is worked out anew from the last carried glyph.
                pen = last.x - shift + cache->advance(fontFile, size, bold, last.c) + extra;
                previous = last.c;
            }
            // The left neighbour may have changed with the wrap: it is a carried glyph now, or
            // none at the start of a line, where kerning is zero.
            kern = previous ? cache->kerning(fontFile, size, previous, c) : 0;
        }
        // Such a character allows a break before it as well as after it; a space only after, so
        // the space stays at the end of its line.
        if (utf8::isBreakAnywhere(c) && layout.glyphs.size() > lineStart)
            breakAt = layout.glyphs.size();
        pen += kern;
        layout.glyphs.push_back(Placed{static_cast<int>(i), c, pen, line});
        pen += advance + extra;
        previous = c;
        if (c == U' ' || utf8::isBreakAnywhere(c))
            breakAt = layout.glyphs.size();
    }
    // The last line has no newline to close it. Text that ends in a newline therefore gets an
    // empty line at the end, while empty text has no lines at all.
    if (!codePoints.empty())
        endLine();
    int lines = static_cast<int>(layout.lineWidths.size());
    int spacing = static_cast<int>(std::lround(lineSpacing));
    // Spacing falls between lines only: three lines of 20 with a spacing of 4 are 68 high.
    layout.totalHeight = lines > 0 ? lines * layout.lineHeight + (lines - 1) * spacing : 0;
    return layout;
}

bool TextLabel::fits(const Layout& layout) const {
    // A dimension of zero sets no limit. The width matters even with wrapping on, since a single
    // glyph can be wider than the box.
    return (dimensions.width <= 0 || layout.maxWidth <= dimensions.width) &&
           (dimensions.height <= 0 || layout.totalHeight <= dimensions.height);
}

TextLabel::Layout TextLabel::chooseLayout() const {
    const int size = pointSizeOf(fontSize);
    Layout full = layoutAt(size);
    // Only SHRINK looks for another size, and only when the box limits something and the full size
    // overflows it.
    if (overflow != Overflow::SHRINK || fits(full) || (dimensions.width <= 0 && dimensions.height <= 0))
        return full;
    // The largest size that fits, by bisection (each size opens the font once).
    int lo = 1, hi = size - 1;
    // Size 1 is the fallback, used even when it does not fit either.
    Layout best = layoutAt(1);
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        Layout attempt = layoutAt(mid);
        // The search relies on smaller sizes fitting wherever a larger one does. From 24 with 17
        // as the answer it tries 12, 18, 15, 16 and 17.
        if (fits(attempt)) {
            best = std::move(attempt);
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return best;
}

// --- Rendering ---

bool TextLabel::canDrawGlyphQuads() const {
    // A glow and a blurred shadow spread over neighbouring glyphs; letters are sprites cut from one fill picture.
    return !letterMode && glowSize == 0 && !(shadow && shadowBlur > 0);
}

// Lays the text out and produces either glyph quads or a painted picture. In the first case it
// returns true with `out` untouched, so `quadMode` tells which of the two was made. False means
// there was nothing to render.
bool TextLabel::renderText(Image& out) {
    codePoints = utf8::toUtf32(text);
    ++renderCount;
    // One box for each code point, invalid until a glyph is placed for it; newlines and characters
    // without a glyph stay that way.
    letterBoxes.assign(codePoints.size(), LetterBox{});
    lettersDirty = letterMode;
    // The results of the previous render are dropped before the early return below, so an emptied
    // label keeps no old quads or letters.
    fillPixels.clear();
    fillWidth = fillHeight = 0;
    glyphQuads.clear();
    quadMode = false;
    bool hasBox = dimensions.width > 0 || dimensions.height > 0;
    // Empty text in a box still goes on, because the box alone gives the label its size.
    if (fontFile.empty() || (codePoints.empty() && !hasBox)) {
        renderedSize = 0;
        return false;
    }
    GlyphCache* cache = GlyphCache::getInstance();
    cache->trim(); // before any glyph of this render is in hand
    // Layout, box and margins are worked out in points (so the content size is the same in every window);
    // the glyphs are then painted at the pixel size, each at its pen position times the scale.
    Layout layout = chooseLayout();
    renderedSize = layout.size;
    const float scale = renderScale;
    auto px = [scale](float points) { return static_cast<int>(std::lround(points * scale)); };
    // An effect of n points keeps at least one pixel however small the scale.
    auto effectPx = [&px](int points) { return points > 0 ? std::max(1, px(static_cast<float>(points))) : 0; };
    const int pixelSize = pixelSizeOf(layout.size, scale);
    // These metrics belong to the pixel size and serve only to place glyphs within a line; the
    // line heights come from the layout in points.
    FontMetrics m = cache->metrics(fontFile, pixelSize);

    const int shadowX = shadow ? static_cast<int>(std::lround(shadowOffset.width)) : 0;
    const int shadowY = shadow ? -static_cast<int>(std::lround(shadowOffset.height)) : 0; // picture rows run down
    // Outline and glow start at the same glyph edge, so the wider one decides; the shadow's blur
    // adds to it.
    const int effect = std::max(outlineSize, glowSize) + (shadow ? shadowBlur : 0);
    // A label without a box grows by the reach of its effects, while a fixed box cuts them off.
    // Outline 2 with a shadow at (3, -4) and blur 1 gives margins of 3 left, 3 top, 6 right and 7
    // bottom.
    const int marginLeft = hasBox ? 0 : effect + std::max(0, -shadowX);
    const int marginTop = hasBox ? 0 : effect + std::max(0, -shadowY);
    const int marginRight = hasBox ? 0 : effect + std::max(0, shadowX);
    const int marginBottom = hasBox ? 0 : effect + std::max(0, shadowY);
    int pointWidth = dimensions.width > 0 ? static_cast<int>(std::ceil(dimensions.width))
                                          : layout.maxWidth + marginLeft + marginRight;
    // RESIZE_HEIGHT ignores the height of the box and follows the text.
    int pointHeight = (dimensions.height > 0 && overflow != Overflow::RESIZE_HEIGHT)
                          ? static_cast<int>(std::ceil(dimensions.height))
                          : layout.totalHeight + marginTop + marginBottom;
    // Text made only of spaces has width zero, and a picture needs at least one pixel.
    pointWidth = std::max(pointWidth, 1);
    pointHeight = std::max(pointHeight, 1);
    renderedPointSize = Size(static_cast<float>(pointWidth), static_cast<float>(pointHeight));
    const int width = std::max(1, px(static_cast<float>(pointWidth)));
    const int height = std::max(1, px(static_cast<float>(pointHeight)));

    int top0 = marginTop;
    // Negative when the text is taller than the box: centred text then overflows at both ends, and
    // bottom-aligned text at the top.
    int freeHeight = pointHeight - marginTop - marginBottom - layout.totalHeight;
    if (vAlignment == VAlignment::CENTER)
        top0 += freeHeight / 2;
    else if (vAlignment == VAlignment::BOTTOM)
        top0 += freeHeight;
    const int spacing = static_cast<int>(std::lround(lineSpacing));
    // Centres the font's height in the line: 24 pixels in a line of 30 start 3 pixels down. It is
    // negative when the line is lower than the font.
    const int glyphDrop = (px(static_cast<float>(layout.lineHeight)) - m.height) / 2;
    const int outlinePx = effectPx(outlineSize);
    const int glowPx = effectPx(glowSize);

    // Every glyph's place in the picture (pixels from its top-left), and the glyphs of the effects that widen it.
    struct Stamp {
        const Glyph* fill = nullptr;
        char32_t c = 0;
        int left = 0, top = 0;
    };
    std::vector<Stamp> stamps;
    stamps.reserve(layout.glyphs.size());
    for (const Placed& p : layout.glyphs) {
        const Glyph* g = cache->glyph(fontFile, pixelSize, bold, 0, p.c);
        if (!g)
            continue;
        int lineWidth = layout.lineWidths[static_cast<size_t>(p.line)];
        // Room left on this line, negative when the line is wider than the box; centred and
        // right-aligned text then starts left of it.
        int free = pointWidth - marginLeft - marginRight - lineWidth;
        int x0 = marginLeft + (hAlignment == HAlignment::CENTER  ? free / 2
                               : hAlignment == HAlignment::RIGHT ? free
                                                                 : 0);
        // The whole position is scaled and rounded once, so rounding errors do not add up along
        // the line: at 1.5 the pens 5 and 10 land on pixels 8 and 15.
        int left = px(static_cast<float>(x0 + p.x)) - g->originX;
        int top = px(static_cast<float>(top0 + p.line * (layout.lineHeight + spacing))) + glyphDrop;
        stamps.push_back({g, p.c, left, top});
        // Indexed by code point and not by placed glyph; the two differ after a newline.
        letterBoxes[static_cast<size_t>(p.index)] = {true,
                                                     Rect(float(left), float(top), float(g->width), float(g->height))};
    }
    // A widened glyph sits centred on its plain one.
    auto widened = [&](const Stamp& s, int size, int& left, int& top) -> const Glyph* {
        const Glyph* o = cache->glyph(fontFile, pixelSize, bold, size, s.c);
        if (o) {
            // A glyph that widening takes from 10 to 14 pixels starts 2 pixels further left.
            // `left` and `top` stay unset by this when there is no widened glyph.
            left = s.left - (o->width - s.fill->width) / 2;
            top = s.top - (o->height - s.fill->height) / 2;
        }
        return o;
    };

    if (canDrawGlyphQuads()) {
        GlyphAtlas* atlas = GlyphAtlas::getInstance();
        // Picture pixels (from the top-left) to node points: the picture would be drawn at its size in points,
        // centred on the label's box.
        const float ox = (static_cast<float>(pointWidth) - static_cast<float>(width) / scale) / 2.0f;
        // Pixel sizes are rounded, so the picture can differ slightly from the box: 101 points at
        // 1.5 become 152 pixels, or 101.33 points, and the difference is split between both sides.
        const float oy = (static_cast<float>(pointHeight) - static_cast<float>(height) / scale) / 2.0f;
        const float pad = static_cast<float>(GlyphAtlas::PADDING);
        // One glyph with its padding ring, cut to the picture's edges as painting cuts it. False when it cannot be
        // placed.
        auto add = [&](uint8_t layer, const Glyph* g, int left, int top) {
            // Nothing to draw counts as success; only a glyph that finds no place makes the label
            // fall back to a picture.
            if (isBlank(*g))
                return true;
            if (!atlas->holds(g->slot) && !atlas->place(g->coverage.data(), g->width, g->height, g->slot))
                return false;
            const float l = static_cast<float>(left) - pad, t = static_cast<float>(top) - pad;
            const float r = static_cast<float>(left + g->width) + pad, b = static_cast<float>(top + g->height) + pad;
            const float cl = std::max(l, 0.0f), ct = std::max(t, 0.0f);
            const float cr = std::min(r, static_cast<float>(width)), cb = std::min(b, static_cast<float>(height));
            if (cl >= cr || ct >= cb)
                return true;
            const GlyphAtlas::Slot& slot = g->slot;
            // Texture coordinates follow from the uncut rectangle, so cutting an edge removes part
            // of the glyph instead of squeezing it. A glyph from -2 to 18 cut at 0 starts a tenth
            // of the way into its slot.
            auto u = [&](float x) { return slot.u0 + (slot.u1 - slot.u0) * (x - l) / (r - l); };
            auto v = [&](float y) { return slot.v0 + (slot.v1 - slot.v0) * (y - t) / (b - t); };
            const float h = static_cast<float>(height);
            // Picture rows run down and node coordinates up, so the lower edge `cb` becomes the
            // smaller y.
            glyphQuads.push_back({layer, slot.page, ox + cl / scale, oy + (h - cb) / scale, ox + cr / scale,
                                  oy + (h - ct) / scale, u(cl), v(ct), u(cr), v(cb)});
            return true;
        };
        // The layers from the bottom: the shadow (the outlined text's shape), the outline, the fill.
        auto compose = [&] {
            // A second attempt starts from nothing, since the coordinates of the first may be
            // stale.
            glyphQuads.clear();
            const unsigned long generation = atlas->getGeneration();
            bool ok = true;
            const int dx = px(static_cast<float>(shadowX)), dy = px(static_cast<float>(shadowY));
            for (const Stamp& st : stamps) {
                if (!shadow || shadowColor.a == 0)
                    break;
                int l = 0, t = 0;
                // The widened glyph is added along with the plain one, so the shadow has the shape
                // of the outlined text.
                if (const Glyph* o = outlinePx > 0 ? widened(st, outlinePx, l, t) : nullptr)
                    ok = ok && add(0, o, l + dx, t + dy);
                ok = ok && add(0, st.fill, st.left + dx, st.top + dy);
            }
            for (const Stamp& st : stamps) {
                if (outlinePx <= 0 || outlineColor.a == 0)
                    break;
                int l = 0, t = 0;
                if (const Glyph* o = widened(st, outlinePx, l, t))
                    ok = ok && add(1, o, l, t);
            }
            for (const Stamp& st : stamps) {
                if (textColor.a == 0)
                    break;
                ok = ok && add(2, st.fill, st.left, st.top);
            }
            // A changed generation means that the pages were restarted midway, and quads made
            // before that point to places which now hold something else.
            return ok && atlas->getGeneration() == generation;
        };
        // Placing may start the pages afresh (all full), which makes this label's earlier glyphs stale: once more.
        if (compose() || compose()) {
            quadMode = true;
            // Remembered so that drawing and visiting can tell when the pages have been restarted
            // since.
            quadGeneration = atlas->getGeneration();
            drawnPixelSize = Size(static_cast<float>(width), static_cast<float>(height));
            return true;
        }
        // Both attempts failed, so the partial list is dropped and the label is painted as a
        // picture below.
        glyphQuads.clear();
    }

    // The effects' layers take room only when the effect is on.
    Layer fill(width, height), outline(outlinePx > 0 ? width : 0, outlinePx > 0 ? height : 0),
        glow(glowPx > 0 ? width : 0, glowPx > 0 ? height : 0);
    for (const Stamp& st : stamps) {
        fill.stamp(*st.fill, st.left, st.top);
        for (auto [size, layer] : {std::pair{outlinePx, &outline}, std::pair{glowPx, &glow}}) {
            int l = 0, t = 0;
            if (size > 0)
                if (const Glyph* o = widened(st, size, l, t))
                    layer->stamp(*o, l, t);
        }
    }
    // The glow is the widened glyph blurred by the same number of pixels, which softens its edge.
    glow.blur(glowPx);

    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, 0);
    if (shadow) {
        Layer shade(width, height);
        // An outline of any size is at least one pixel wide, so its layer has the full dimensions
        // whenever it is read here.
        const Layer& source = outlineSize > 0 ? outline : fill;
        for (size_t i = 0; i < shade.alpha.size(); ++i)
            shade.alpha[i] = std::max(source.alpha[i], fill.alpha[i]);
        shade.blur(px(static_cast<float>(shadowBlur)));
        paintOver(rgba, shade, shadowColor, px(static_cast<float>(shadowX)), px(static_cast<float>(shadowY)));
    }
    // The layers are painted from the bottom up, each over the ones before: shadow, glow, outline
    // and then the fill.
    if (glowSize > 0)
        paintOver(rgba, glow, glowColor);
    if (outlineSize > 0)
        paintOver(rgba, outline, outlineColor);
    if (letterMode) {
        // Letters draw the fill; the label's own picture keeps only the effects.
        fillPixels.assign(rgba.size(), 255);
        // White with the coverage as alpha, so that each letter sprite can take its colour by
        // tinting.
        for (size_t i = 0; i < fill.alpha.size(); ++i)
            fillPixels[i * 4 + 3] = fill.alpha[i];
        fillWidth = width;
        fillHeight = height;
        // Kept with the pixels, because rebuildLetters converts their positions back to points by
        // the scale they were painted at.
        fillScale = scale;
    } else {
        paintOver(rgba, fill, textColor);
    }
    return out.initWithRawData(std::move(rgba), width, height);
}

// --- Glyph quads ---

template <typename Emit> void TextLabel::forEachGlyphQuad(const AffineTransform& t, Emit&& emit) {
    GlyphAtlas* atlas = GlyphAtlas::getInstance();
    if (quadGeneration != atlas->getGeneration())
        return; // stale until the next visit places the glyphs again
    // Each layer's colour, tinted by the node's colour and opacity, premultiplied as the pages are.
    QuadVertex colours[3];
    // In the order of the layer numbers stored in the quads: 0 shadow, 1 outline, 2 fill.
    const Color4B layers[3] = {shadowColor, outlineColor, textColor};
    for (int i = 0; i < 3; ++i) {
        // At opacity 128 an opaque colour gets alpha 128, and its red of 200 becomes 100, because
        // premultiplied colours are scaled by alpha too.
        const unsigned a = layers[i].a * displayedOpacity / 255u;
        colours[i].r = static_cast<uint8_t>(layers[i].r * displayedColor.r / 255u * a / 255u);
        colours[i].g = static_cast<uint8_t>(layers[i].g * displayedColor.g / 255u * a / 255u);
        colours[i].b = static_cast<uint8_t>(layers[i].b * displayedColor.b / 255u * a / 255u);
        colours[i].a = static_cast<uint8_t>(a);
    }
    int lastPage = -1;
    Texture2D* texture = nullptr;
    for (const GlyphQuad& g : glyphQuads) {
        // The page texture is looked up only when the page changes from one quad to the next.
        if (g.page != lastPage) {
            texture = atlas->pageTexture(g.page);
            lastPage = g.page;
        }
        if (!texture)
            continue;
        // Copies, since mirror changes them in place and the stored quads are used again for the
        // next drawing.
        float x0 = g.x0, x1 = g.x1, y0 = g.y0, y1 = g.y1;
        mirror(x0, x1, y0, y1);
        const QuadVertex& colour = colours[g.layer];
        Quad q;
        auto corner = [&](QuadVertex& v, float x, float y, float u, float tv) {
            v = colour;
            v.x = t.a * x + t.c * y + t.tx;
            v.y = t.b * x + t.d * y + t.ty;
            v.u = u;
            v.v = tv;
        };
        // The bottom corners take v1, as the texture's rows run downwards.
        corner(q.bl, x0, y0, g.u0, g.v1);
        corner(q.br, x1, y0, g.u1, g.v1);
        corner(q.tl, x0, y1, g.u0, g.v0);
        corner(q.tr, x1, y1, g.u1, g.v0);
        emit(q, texture);
    }
}

void TextLabel::draw(Renderer* renderer, const AffineTransform& nodeToClip) {
    if (!quadMode) {
        Label::draw(renderer, nodeToClip);
        return;
    }
    if (displayedOpacity == 0)
        return;
    forEachGlyphQuad(nodeToClip, [&](const Quad& q, Texture2D* texture) {
        renderer->drawQuad(q, texture, programState, blendFunc);
    });
}

void TextLabel::appendQuads(const AffineTransform& nodeToClip, std::vector<std::pair<Quad, Texture2D*>>& out) {
    // Brings the label up to date first, so this can be called without a visit before it. The
    // quads are appended to `out` and their textures are not retained.
    updateContent();
    if (displayedOpacity == 0)
        return;
    if (quadMode) {
        forEachGlyphQuad(nodeToClip, [&](const Quad& q, Texture2D* page) { out.emplace_back(q, page); });
        return;
    }
    if (!texture)
        return;
    // A copy, so the cached local quad stays in node coordinates while the corners are
    // transformed.
    Quad q = getLocalQuad();
    for (QuadVertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
        const float x = v->x, y = v->y;
        v->x = nodeToClip.a * x + nodeToClip.c * y + nodeToClip.tx;
        v->y = nodeToClip.b * x + nodeToClip.d * y + nodeToClip.ty;
    }
    out.emplace_back(q, texture);
}

// --- Letters ---

Sprite* TextLabel::getLetter(int index) {
    // The first request switches the label from quads to letters and calls for a new render, which
    // supplies the fill picture they are cut from. Cascading lets the label's own colour and
    // opacity reach them.
    if (!letterMode) {
        letterMode = true;
        setCascadeColorEnabled(true);
        setCascadeOpacityEnabled(true);
        changed();
    }
    // Rendering comes first because it marks the letters as out of date and fills the boxes they
    // are built from.
    updateContent();
    if (lettersDirty)
        rebuildLetters();
    // The index counts code points. The result is null outside the text, and also for a newline or
    // a character without a glyph.
    if (index < 0 || index >= static_cast<int>(letters.size()))
        return nullptr;
    return letters[static_cast<size_t>(index)];
}

void TextLabel::rebuildLetters() {
    lettersDirty = false;
    for (Sprite* letter : letters) {
        if (letter) {
            // Leaves the label's child list first, then gives up the label's own reference. A
            // caller that keeps a letter over a text change must retain it.
            letter->removeFromParent();
            letter->release();
        }
    }
    letters.assign(codePoints.size(), nullptr);
    if (fillTexture) {
        fillTexture->release();
        fillTexture = nullptr;
    }
    // There are no pixels when the last render had nothing to draw; all letters then stay null.
    if (fillPixels.empty())
        return;
    fillTexture = new Texture2D();
    if (!fillTexture->initWithData(fillPixels.data(), fillWidth, fillHeight)) {
        fillTexture->release();
        fillTexture = nullptr;
        return;
    }
    const Vec2 offset((contentSize.width - static_cast<float>(fillWidth) / fillScale) / 2.0f,
                      (contentSize.height - static_cast<float>(fillHeight) / fillScale) / 2.0f);
    for (size_t i = 0; i < codePoints.size(); ++i) {
        const LetterBox& box = letterBoxes[i];
        if (!box.valid)
            continue;
        Sprite* letter = Sprite::createWithTexture(fillTexture, box.rect);
        if (!letter)
            continue;
        // The fill picture is drawn at its size in points, centred on the label's box (as the label's own
        // picture is); each letter takes its place in it.
        letter->setTexturePixelsPerPoint(fillScale);
        // The rect stays in pixels while the size is given in points: a box of 30 x 40 pixels at
        // scale 2 makes a letter of 15 x 20.
        letter->setTextureRect(box.rect, false, box.rect.size / fillScale);
        // Sprites are anchored in the middle, so the centre of the box is used, with y turned
        // upwards: a centre 20 pixels down in a picture 80 high lies at 30 points for scale 2.
        letter->setPosition(offset.x + box.rect.getMidX() / fillScale,
                            offset.y + (static_cast<float>(fillHeight) - box.rect.getMidY()) / fillScale);
        letter->setColor(Color3B(textColor.r, textColor.g, textColor.b));
        letter->setOpacity(textColor.a);
        addChild(letter);
        // A reference beyond the parent's, so the pointer in `letters` stays valid even if the
        // letter is removed from the label.
        letter->retain();
        letters[i] = letter;
    }
}

void TextLabel::visit(Renderer* renderer, const AffineTransform& parentToClip) {
    // The glyph pages started afresh since the quads were made: the glyphs are placed again.
    if (quadMode && quadGeneration != GlyphAtlas::getInstance()->getGeneration())
        changed();
    // The render has to come before the letters are rebuilt, and both before the base visit, which
    // then meets the new children and content.
    updateContent();
    if (lettersDirty)
        rebuildLetters();
    Label::visit(renderer, parentToClip);
}

} // namespace kyr
