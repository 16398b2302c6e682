// TTF labels through SDL2_ttf.
#include "engine/scene/Label.h"

#include "engine/base/Log.h"
#include "engine/renderer/FontCache.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kyr {

Label::Label() = default;

Label::~Label() {
    if (pendingImage)
        pendingImage->release();
}

Label* Label::create() {
    return createWithTTF("", "", 12.0f);
}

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
    contentDirty = true;
    updateContent();
    return true;
}

void Label::setString(const std::string& value) {
    if (value == text)
        return;
    text = value;
    contentDirty = true;
    updateContent();
}

void Label::setTextColor(const Color4B& color) {
    if (color == textColor)
        return;
    textColor = color;
    contentDirty = true;
    updateContent();
}

void Label::setFontFile(const std::string& file) {
    if (file == fontFile)
        return;
    fontFile = file;
    contentDirty = true;
    updateContent();
}

void Label::setFontSize(float size) {
    if (size == fontSize)
        return;
    fontSize = size;
    contentDirty = true;
    updateContent();
}

void Label::setHorizontalAlignment(HAlignment alignment) {
    if (alignment == hAlignment)
        return;
    hAlignment = alignment;
    contentDirty = true;
    updateContent();
}

int Label::getLineCount() const {
    if (text.empty())
        return 0;
    return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

bool Label::renderText(Image& out) {
    if (text.empty() || fontFile.empty())
        return false;
    TTF_Font* font = FontCache::getInstance()->getFont(fontFile, static_cast<int>(std::lround(fontSize)));
    if (!font)
        return false;
    switch (hAlignment) {
    case HAlignment::LEFT:
        TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_LEFT);
        break;
    case HAlignment::CENTER:
        TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_CENTER);
        break;
    case HAlignment::RIGHT:
        TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_RIGHT);
        break;
    }
    SDL_Color color{textColor.r, textColor.g, textColor.b, 255};
    // Wrap length 0: lines break only at "\n".
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), color, 0);
    if (!surface) {
        log("Label: text cannot be rendered: %s", TTF_GetError());
        return false;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!rgba)
        return false;
    std::vector<uint8_t> pixels(static_cast<size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(pixels.data() + static_cast<size_t>(y) * rgba->w * 4,
                    static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch, static_cast<size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    int w = rgba->w, h = rgba->h;
    SDL_FreeSurface(rgba);
    // The text colour's alpha scales the glyph coverage.
    if (textColor.a != 255)
        for (size_t i = 3; i < pixels.size(); i += 4)
            pixels[i] = static_cast<uint8_t>(pixels[i] * textColor.a / 255);
    return out.initWithRawData(std::move(pixels), w, h);
}

void Label::updateContent() {
    if (!contentDirty)
        return;
    contentDirty = false;
    if (pendingImage) {
        pendingImage->release();
        pendingImage = nullptr;
    }
    auto* image = new Image();
    if (!renderText(*image)) {
        image->release();
        setTexture(nullptr);
        setTextureRect(Rect::ZERO);
        return;
    }
    Size size(static_cast<float>(image->getWidth()), static_cast<float>(image->getHeight()));
    pendingImage = image;
    // The texture follows at the next draw (the GL work stays on the drawing path); the size is known now.
    setTextureRect(Rect(Vec2::ZERO, size));
}

void Label::uploadImage() {
    if (!pendingImage)
        return;
    auto* t = new Texture2D();
    if (t->initWithImage(pendingImage))
        setTexture(t);
    else
        setTexture(nullptr);
    t->release();
    pendingImage->release();
    pendingImage = nullptr;
}

void Label::visit(Renderer* renderer, const AffineTransform& parentToClip) {
    updateContent();
    uploadImage();
    Sprite::visit(renderer, parentToClip);
}

void Label::draw(Renderer* renderer, const AffineTransform& nodeToClip) {
    Sprite::draw(renderer, nodeToClip);
}

} // namespace kyr
