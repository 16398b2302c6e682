// Styled text labels composed from cached glyph coverage.
#include "engine/scene/TextLabel.h"

#include "engine/base/Utf8.h"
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
    std::vector<uint8_t> alpha;
    Layer(int w, int h) : width(w), height(h), alpha(static_cast<size_t>(w) * h, 0) {}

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
                dst = std::max(dst, g.coverage[static_cast<size_t>(y) * g.width + x]);
            }
        }
    }

    // Box blur of the given radius, horizontal then vertical.
    void blur(int radius) {
        if (radius <= 0)
            return;
        std::vector<uint8_t> tmp(alpha.size());
        auto pass = [&](const std::vector<uint8_t>& src, std::vector<uint8_t>& dst, bool horizontal) {
            int n = horizontal ? width : height, lines = horizontal ? height : width;
            for (int l = 0; l < lines; ++l) {
                auto at = [&](int i) -> size_t {
                    return horizontal ? static_cast<size_t>(l) * width + i : static_cast<size_t>(i) * width + l;
                };
                int sum = 0;
                for (int i = -radius; i <= radius; ++i)
                    sum += (i >= 0 && i < n) ? src[at(i)] : 0;
                for (int i = 0; i < n; ++i) {
                    dst[at(i)] = static_cast<uint8_t>(sum / (2 * radius + 1));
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
    return std::max(1, static_cast<int>(std::lround(fontSize)));
}

int pixelSizeOf(int pointSize, float pixelsPerPoint) {
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(pointSize) * pixelsPerPoint)));
}

} // namespace

// --- Creation ---

TextLabel::TextLabel() = default;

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
    label->systemFont = file != fontName;
    label->dimensions = dimensions;
    label->hAlignment = hAlign;
    label->vAlignment = vAlign;
    if (!label->initWithTTF(text, file, fontSize)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

void TextLabel::prepareGlyph(const std::string& fontName, float fontSize, char32_t c, bool bold) {
    // The sizes renderText uses: the layout's in points, the painting's in pixels.
    const std::string file = GlyphCache::resolveFontFile(fontName);
    const int size = pointSizeOf(fontSize);
    const int pixelSize = pixelSizeOf(size, viewPixelsPerPoint());
    GlyphCache* cache = GlyphCache::getInstance();
    cache->trim();
    (void)cache->glyph(file, size, bold, 0, c);
    if (pixelSize != size)
        (void)cache->glyph(file, pixelSize, bold, 0, c);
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
    fontName = name;
    std::string file = GlyphCache::resolveFontFile(name);
    systemFont = file != name;
    setFontFile(file);
}

void TextLabel::setDimensions(float width, float height) {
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
    if (outlineColor == color && outlineSize == std::max(0, size))
        return;
    outlineColor = color;
    outlineSize = std::max(0, size);
    changed();
}

void TextLabel::enableShadow(const Color4B& color, const Size& offset, int blur) {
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
    layout.lineHeight = lineHeight > 0 ? static_cast<int>(std::lround(lineHeight)) : m.lineSkip;
    const int limit = (wrap && dimensions.width > 0) ? static_cast<int>(dimensions.width) : INT_MAX;
    const int extra = static_cast<int>(std::lround(additionalKerning));

    int line = 0, pen = 0;
    size_t lineStart = 0;      // first glyph of the current line in layout.glyphs
    size_t breakAt = SIZE_MAX; // first glyph of the next line if the current one breaks
    char32_t previous = 0;
    auto endLine = [&] {
        int width = 0;
        for (size_t i = lineStart; i < layout.glyphs.size(); ++i) {
            const Placed& p = layout.glyphs[i];
            if (p.c == U' ')
                continue;
            const Glyph* g = cache->glyph(fontFile, size, bold, 0, p.c);
            width = std::max(width, p.x + (g ? g->advance : 0));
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
        if (c == U'\n') {
            endLine();
            continue;
        }
        const Glyph* g = cache->glyph(fontFile, size, bold, 0, c);
        int advance = g ? g->advance : 0;
        int kern = previous ? cache->kerning(fontFile, size, previous, c) : 0;
        if (c != U' ' && layout.glyphs.size() > lineStart && pen + kern + advance > limit) {
            // Wrap: at the last break opportunity of the line, or before this glyph.
            size_t first = (breakAt != SIZE_MAX && breakAt > lineStart) ? breakAt : layout.glyphs.size();
            // A line never starts with closing punctuation or a small kana: the glyph before it moves down too.
            auto startsLine = [&](size_t at) { return at < layout.glyphs.size() ? layout.glyphs[at].c : c; };
            while (first > lineStart + 1 && utf8::isNoLineStart(startsLine(first)))
                --first;
            std::vector<Placed> carried(layout.glyphs.begin() + static_cast<long>(first), layout.glyphs.end());
            layout.glyphs.resize(first);
            endLine();
            int shift = carried.empty() ? 0 : carried.front().x;
            for (Placed p : carried) {
                p.x -= shift;
                p.line = line;
                layout.glyphs.push_back(p);
            }
            if (!carried.empty()) {
                const Placed& last = carried.back();
                const Glyph* lg = cache->glyph(fontFile, size, bold, 0, last.c);
                pen = last.x - shift + (lg ? lg->advance : 0) + extra;
                previous = last.c;
            }
            kern = previous ? cache->kerning(fontFile, size, previous, c) : 0;
        }
        if (utf8::isBreakAnywhere(c) && layout.glyphs.size() > lineStart)
            breakAt = layout.glyphs.size();
        pen += kern;
        layout.glyphs.push_back(Placed{static_cast<int>(i), c, pen, line});
        pen += advance + extra;
        previous = c;
        if (c == U' ' || utf8::isBreakAnywhere(c))
            breakAt = layout.glyphs.size();
    }
    if (!codePoints.empty())
        endLine();
    int lines = static_cast<int>(layout.lineWidths.size());
    int spacing = static_cast<int>(std::lround(lineSpacing));
    layout.totalHeight = lines > 0 ? lines * layout.lineHeight + (lines - 1) * spacing : 0;
    return layout;
}

bool TextLabel::fits(const Layout& layout) const {
    return (dimensions.width <= 0 || layout.maxWidth <= dimensions.width) &&
           (dimensions.height <= 0 || layout.totalHeight <= dimensions.height);
}

TextLabel::Layout TextLabel::chooseLayout() const {
    const int size = pointSizeOf(fontSize);
    Layout full = layoutAt(size);
    if (overflow != Overflow::SHRINK || fits(full) || (dimensions.width <= 0 && dimensions.height <= 0))
        return full;
    // The largest size that fits, by bisection (each size opens the font once).
    int lo = 1, hi = size - 1;
    Layout best = layoutAt(1);
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        Layout attempt = layoutAt(mid);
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

bool TextLabel::renderText(Image& out) {
    codePoints = utf8::toUtf32(text);
    ++renderCount;
    letterBoxes.assign(codePoints.size(), LetterBox{});
    lettersDirty = letterMode;
    fillPixels.clear();
    fillWidth = fillHeight = 0;
    bool hasBox = dimensions.width > 0 || dimensions.height > 0;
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
    FontMetrics m = cache->metrics(fontFile, pixelSize);

    const int shadowX = shadow ? static_cast<int>(std::lround(shadowOffset.width)) : 0;
    const int shadowY = shadow ? -static_cast<int>(std::lround(shadowOffset.height)) : 0; // picture rows run down
    const int effect = std::max(outlineSize, glowSize) + (shadow ? shadowBlur : 0);
    const int marginLeft = hasBox ? 0 : effect + std::max(0, -shadowX);
    const int marginTop = hasBox ? 0 : effect + std::max(0, -shadowY);
    const int marginRight = hasBox ? 0 : effect + std::max(0, shadowX);
    const int marginBottom = hasBox ? 0 : effect + std::max(0, shadowY);
    int pointWidth = dimensions.width > 0 ? static_cast<int>(std::ceil(dimensions.width))
                                          : layout.maxWidth + marginLeft + marginRight;
    int pointHeight = (dimensions.height > 0 && overflow != Overflow::RESIZE_HEIGHT)
                          ? static_cast<int>(std::ceil(dimensions.height))
                          : layout.totalHeight + marginTop + marginBottom;
    pointWidth = std::max(pointWidth, 1);
    pointHeight = std::max(pointHeight, 1);
    renderedPointSize = Size(static_cast<float>(pointWidth), static_cast<float>(pointHeight));
    const int width = std::max(1, px(static_cast<float>(pointWidth)));
    const int height = std::max(1, px(static_cast<float>(pointHeight)));

    int top0 = marginTop;
    int freeHeight = pointHeight - marginTop - marginBottom - layout.totalHeight;
    if (vAlignment == VAlignment::CENTER)
        top0 += freeHeight / 2;
    else if (vAlignment == VAlignment::BOTTOM)
        top0 += freeHeight;
    const int spacing = static_cast<int>(std::lround(lineSpacing));
    const int glyphDrop = (px(static_cast<float>(layout.lineHeight)) - m.height) / 2;
    const int outlinePx = effectPx(outlineSize);
    const int glowPx = effectPx(glowSize);

    // The effects' layers take room only when the effect is on.
    Layer fill(width, height), outline(outlinePx > 0 ? width : 0, outlinePx > 0 ? height : 0),
        glow(glowPx > 0 ? width : 0, glowPx > 0 ? height : 0);
    for (const Placed& p : layout.glyphs) {
        const Glyph* g = cache->glyph(fontFile, pixelSize, bold, 0, p.c);
        if (!g)
            continue;
        int lineWidth = layout.lineWidths[static_cast<size_t>(p.line)];
        int free = pointWidth - marginLeft - marginRight - lineWidth;
        int x0 = marginLeft + (hAlignment == HAlignment::CENTER  ? free / 2
                               : hAlignment == HAlignment::RIGHT ? free
                                                                 : 0);
        int left = px(static_cast<float>(x0 + p.x)) - g->originX;
        int top = px(static_cast<float>(top0 + p.line * (layout.lineHeight + spacing))) + glyphDrop;
        fill.stamp(*g, left, top);
        letterBoxes[static_cast<size_t>(p.index)] = {true,
                                                     Rect(float(left), float(top), float(g->width), float(g->height))};
        for (auto [size, layer] : {std::pair{outlinePx, &outline}, std::pair{glowPx, &glow}}) {
            if (size <= 0)
                continue;
            if (const Glyph* o = cache->glyph(fontFile, pixelSize, bold, size, p.c))
                layer->stamp(*o, left - (o->width - g->width) / 2, top - (o->height - g->height) / 2);
        }
    }
    glow.blur(glowPx);

    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, 0);
    if (shadow) {
        Layer shade(width, height);
        const Layer& source = outlineSize > 0 ? outline : fill;
        for (size_t i = 0; i < shade.alpha.size(); ++i)
            shade.alpha[i] = std::max(source.alpha[i], fill.alpha[i]);
        shade.blur(px(static_cast<float>(shadowBlur)));
        paintOver(rgba, shade, shadowColor, px(static_cast<float>(shadowX)), px(static_cast<float>(shadowY)));
    }
    if (glowSize > 0)
        paintOver(rgba, glow, glowColor);
    if (outlineSize > 0)
        paintOver(rgba, outline, outlineColor);
    if (letterMode) {
        // Letters draw the fill; the label's own picture keeps only the effects.
        fillPixels.assign(rgba.size(), 255);
        for (size_t i = 0; i < fill.alpha.size(); ++i)
            fillPixels[i * 4 + 3] = fill.alpha[i];
        fillWidth = width;
        fillHeight = height;
        fillScale = scale;
    } else {
        paintOver(rgba, fill, textColor);
    }
    return out.initWithRawData(std::move(rgba), width, height);
}

// --- Letters ---

Sprite* TextLabel::getLetter(int index) {
    if (!letterMode) {
        letterMode = true;
        setCascadeColorEnabled(true);
        setCascadeOpacityEnabled(true);
        changed();
    }
    updateContent();
    if (lettersDirty)
        rebuildLetters();
    if (index < 0 || index >= static_cast<int>(letters.size()))
        return nullptr;
    return letters[static_cast<size_t>(index)];
}

void TextLabel::rebuildLetters() {
    lettersDirty = false;
    for (Sprite* letter : letters) {
        if (letter) {
            letter->removeFromParent();
            letter->release();
        }
    }
    letters.assign(codePoints.size(), nullptr);
    if (fillTexture) {
        fillTexture->release();
        fillTexture = nullptr;
    }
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
        letter->setTextureRect(box.rect, false, box.rect.size / fillScale);
        letter->setPosition(offset.x + box.rect.getMidX() / fillScale,
                            offset.y + (static_cast<float>(fillHeight) - box.rect.getMidY()) / fillScale);
        letter->setColor(Color3B(textColor.r, textColor.g, textColor.b));
        letter->setOpacity(textColor.a);
        addChild(letter);
        letter->retain();
        letters[i] = letter;
    }
}

void TextLabel::visit(Renderer* renderer, const AffineTransform& parentToClip) {
    updateContent();
    if (lettersDirty)
        rebuildLetters();
    Label::visit(renderer, parentToClip);
}

} // namespace kyr
