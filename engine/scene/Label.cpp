// TTF labels through SDL2_ttf.
#include "engine/scene/Label.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/GLView.h"
#include "engine/renderer/FontCache.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kyr {

namespace {
// At this floor a 24 point font is still rendered at 6 pixels; a view scaled to 0.1 would
// otherwise ask for 2.
constexpr float MIN_PIXELS_PER_POINT = 0.25f;
}

Label::Label() = default;

// A picture that was rendered but never drawn is still owned here. uploadImage() nulls the pointer
// when it releases the picture, so nothing is released twice.
Label::~Label() {
    if (pendingImage)
        pendingImage->release();
}

// With no text and no font file renderText() returns false, so the label has zero size until both
// are set.
Label* Label::create() {
    return createWithTTF("", "", 12.0f);
}

// Nothing is rendered here, so null means only that Sprite::init() failed; a font that cannot be
// loaded shows up later, as an empty label. The result is autoreleased: retain it or add it to a
// parent to keep it.
Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize) {
    auto* label = new Label();
    if (!label->initWithTTF(text, fontFile, fontSize)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

bool Label::initWithTTF(const std::string& initialText, const std::string& file, float size) {
    if (!Sprite::init())
        return false;
    text = initialText;
    fontFile = file;
    fontSize = size;
    setContentDirty();
    return true;
}

// The comparison lets callers set the same string every frame without causing a new rendering.
void Label::setString(const std::string& value) {
    if (value == text)
        return;
    text = value;
    setContentDirty();
}

// This colour is baked into the pixels, so unlike the node colour a change needs a new picture.
void Label::setTextColor(const Color4B& color) {
    if (color == textColor)
        return;
    textColor = color;
    setContentDirty();
}

void Label::setFontFile(const std::string& file) {
    if (file == fontFile)
        return;
    fontFile = file;
    setContentDirty();
}

void Label::setFontSize(float size) {
    if (size == fontSize)
        return;
    fontSize = size;
    setContentDirty();
}

void Label::setHorizontalAlignment(HAlignment alignment) {
    if (alignment == hAlignment)
        return;
    hAlignment = alignment;
    setContentDirty();
}

// Counts line breaks plus one, so "a\nb" has 2 lines and so has "a\n", with an empty last line.
int Label::getLineCount() const {
    if (text.empty())
        return 0;
    return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

namespace {

// One RGBA picture of a text through SDL_ttf, lines broken only at "\n" and aligned against each other.
struct Rendered {
    std::vector<uint8_t> pixels;
    int width = 0;
    int height = 0;
};

// Fills `out` only on success. The alignment is state kept in the TTF_Font, which comes from a
// shared cache, so it is set again on each call rather than trusted from the last one.
bool renderWrapped(TTF_Font* font, const std::string& text, Label::HAlignment alignment, const Color4B& textColor,
                   Rendered& out) {
    switch (alignment) {
    case Label::HAlignment::LEFT:
        TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_LEFT);
        break;
    case Label::HAlignment::CENTER:
        TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_CENTER);
        break;
    case Label::HAlignment::RIGHT:
        TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_RIGHT);
        break;
    }
    // Alpha is fixed at 255 so that the surface's alpha is glyph coverage alone; renderText()
    // multiplies the text colour's alpha in afterwards.
    SDL_Color color{textColor.r, textColor.g, textColor.b, 255};
    // Wrap length 0: lines break only at "\n".
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), color, 0);
    if (!surface) {
        log("Label: text cannot be rendered: %s", TTF_GetError());
        return false;
    }
    // RGBA32 means the bytes lie as R, G, B, A on any byte order, which the alpha loop in
    // renderText() relies on when it steps through every fourth byte from index 3.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!rgba)
        return false;
    out.width = rgba->w;
    out.height = rgba->h;
    out.pixels.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    // Copied row by row because a surface's pitch may exceed width * 4, while `out.pixels` has no
    // padding.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(out.pixels.data() + static_cast<size_t>(y) * rgba->w * 4,
                    static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch, static_cast<size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

} // namespace

// Renders at the point size to learn the layout size and, if the view is scaled, again at the
// pixel size for the picture. 20 points at scale 1.5 gives one pass at 20 and one at 30; only the
// first sets renderedPointSize, so layout does not depend on the window.
bool Label::renderText(Image& out) {
    if (text.empty() || fontFile.empty())
        return false;
    FontCache* fonts = FontCache::getInstance();
    const int baseSize = static_cast<int>(std::lround(fontSize));
    TTF_Font* font = fonts->getFont(fontFile, baseSize);
    if (!font)
        return false;
    Rendered base;
    if (!renderWrapped(font, text, hAlignment, textColor, base))
        return false;
    renderedPointSize = Size(static_cast<float>(base.width), static_cast<float>(base.height));
    Rendered picture;
    if (renderScale == 1.0f) {
        picture = std::move(base);
    } else {
        // The text at the pixel size, on a canvas no smaller than the size in points times the scale (a font's
        // hinting makes the larger text a pixel or two narrower or wider than an exact scaling).
        const int scaledSize = std::max(1, static_cast<int>(std::lround(fontSize * renderScale)));
        Rendered large;
        // Scales near 1 can round to the same font size: 12 points at 1.02 is 12.24, so 12, and
        // the first rendering is reused.
        if (scaledSize == baseSize) {
            large = base;
        } else {
            TTF_Font* scaled = fonts->getFont(fontFile, scaledSize);
            if (!scaled || !renderWrapped(scaled, text, hAlignment, textColor, large))
                return false;
        }
        // For a base 101 pixels wide at scale 1.5 the target is 152; if the larger text came out
        // 149 wide the canvas is 152, if 154 it is 154.
        picture.width = std::max(large.width, static_cast<int>(std::lround(base.width * renderScale)));
        picture.height = std::max(large.height, static_cast<int>(std::lround(base.height * renderScale)));
        // Zero fill leaves the margin around the text transparent.
        picture.pixels.assign(static_cast<size_t>(picture.width) * picture.height * 4, 0);
        // Spare columns go to the side the alignment leaves free: 152 against 149 gives dx 0 for
        // left, 1 for centre and 3 for right.
        int dx = hAlignment == HAlignment::LEFT     ? 0
                 : hAlignment == HAlignment::CENTER ? (picture.width - large.width) / 2
                                                    : picture.width - large.width;
        int dy = (picture.height - large.height) / 2;
        // The canvas is at least as large as the text on both axes, so dx and dy are not negative
        // and each row stays inside the buffer.
        for (int y = 0; y < large.height; ++y)
            std::memcpy(picture.pixels.data() + (static_cast<size_t>(y + dy) * picture.width + dx) * 4,
                        large.pixels.data() + static_cast<size_t>(y) * large.width * 4,
                        static_cast<size_t>(large.width) * 4);
    }
    // The text colour's alpha scales the glyph coverage.
    if (textColor.a != 255)
        for (size_t i = 3; i < picture.pixels.size(); i += 4)
            picture.pixels[i] = static_cast<uint8_t>(picture.pixels[i] * textColor.a / 255);
    return out.initWithRawData(std::move(picture.pixels), picture.width, picture.height);
}

float Label::viewPixelsPerPoint() {
    Director* director = Director::peekInstance();
    GLView* view = director ? director->getOpenGLView() : nullptr;
    if (!view)
        return 1.0f;
    // Scales of 1.5 and 2 give 2, so the text has enough pixels on the denser axis.
    float scale = std::max(view->getScaleX(), view->getScaleY());
    // A view smaller than its design draws text smaller too; below a quarter glyphs would lose their shapes.
    return std::max(scale, MIN_PIXELS_PER_POINT);
}

// A change of window size marks nothing dirty; comparing the view's scale with the one last
// rendered is what catches it.
void Label::updateContent() {
    const float scale = viewPixelsPerPoint();
    if (!contentDirty && scale == renderScale)
        return;
    // Cleared before rendering, so a text that fails is not tried again each frame but only after
    // a setter or a new scale.
    contentDirty = false;
    renderScale = scale;
    // Reset so that an override which leaves it unset gets the fallback below, not the size of an
    // earlier text.
    renderedPointSize = Size::ZERO;
    if (pendingImage) {
        pendingImage->release();
        pendingImage = nullptr;
    }
    drawnPixelSize = Size::ZERO;
    auto* image = new Image();
    if (!renderText(*image)) {
        image->release();
        setTexture(nullptr);
        setTextureRect(Rect::ZERO);
        return;
    }
    // A label that draws the text itself leaves the picture empty and keeps only its size.
    const bool drawnBySelf = image->isEmpty();
    Size pixels = drawnBySelf ? drawnPixelSize
                              : Size(static_cast<float>(image->getWidth()), static_cast<float>(image->getHeight()));
    // The fallback turns pixels into points: a 300 x 60 picture at scale 2 counts as 150 x 30.
    Size points = renderedPointSize.width > 0 || renderedPointSize.height > 0 ? renderedPointSize : pixels / scale;
    if (drawnBySelf) {
        image->release();
        setTexture(nullptr);
    } else {
        // The texture follows at the next draw (the GL work stays on the drawing path); the size is known now.
        pendingImage = image;
    }
    setTexturePixelsPerPoint(scale);
    setTextureRect(Rect(Vec2::ZERO, pixels), false, points);
}

// Each picture is uploaded once: the pointer is cleared at the end, so later frames return at once
// until updateContent() makes another.
void Label::uploadImage() {
    if (!pendingImage)
        return;
    auto* t = new Texture2D();
    // The picture is the label's own and is dropped after the upload: premultiplied where it lies, not copied.
    const size_t pixels = static_cast<size_t>(pendingImage->getWidth()) * pendingImage->getHeight();
    Texture2D::premultiplyAlpha(pendingImage->getData().data(), pixels);
    if (t->initWithPremultipliedData(pendingImage->getData().data(), pendingImage->getWidth(),
                                     pendingImage->getHeight()))
        setTexture(t);
    else
        setTexture(nullptr);
    // Drops the reference held since `new`, whether or not the upload succeeded.
    t->release();
    pendingImage->release();
    pendingImage = nullptr;
}

// The order matters: updateContent() settles the size and may leave a picture, uploadImage() turns
// it into the texture, and only then does the sprite compute its transform and draw.
void Label::visit(Renderer* renderer, const AffineTransform& parentToClip) {
    updateContent();
    uploadImage();
    Sprite::visit(renderer, parentToClip);
}

void Label::draw(Renderer* renderer, const AffineTransform& nodeToClip) {
    Sprite::draw(renderer, nodeToClip);
}

} // namespace kyr
