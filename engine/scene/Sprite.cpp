// Sprites.
#include "engine/scene/Sprite.h"

#include "engine/base/Log.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

#include <utility>

namespace kyr {

namespace {
// Draws a rectangular region of a texture as one quad, with optional trimming, quarter-turn
// storage and mirroring. The factories funnel through one helper, and the setters record texture,
// region and offset, then mark the cached quad dirty. The quad is rebuilt in node space on the
// next getLocalQuad(), so several changes between frames cost one rebuild. Drawing transforms a
// copy of it to clip space and hands that to the renderer.
template <typename F> Sprite* make(F&& initialise) {
    auto* sprite = new Sprite();
    if (!sprite->init()) {
        delete sprite;
        return nullptr;
    }
    // The initialiser's result is not looked at: when a file or frame is not found, the caller
    // still gets a valid sprite, one without a texture, which draws nothing.
    initialise(sprite);
    sprite->autorelease();
    return sprite;
}
} // namespace

Sprite::Sprite() {
    // With the anchor in the middle, the position names the sprite's centre.
    anchorPoint = Vec2::ANCHOR_MIDDLE;
}

Sprite::~Sprite() {
    // Balances the retain made in setTexture(); the program state below is held the same way.
    if (texture)
        texture->release();
    if (programState)
        programState->release();
}

Sprite* Sprite::create() {
    return make([](Sprite*) {});
}

Sprite* Sprite::create(const std::string& filename) {
    return make([&](Sprite* s) { s->initWithFile(filename); });
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect) {
    return make([&](Sprite* s) {
        if (Texture2D* t = TextureCache::getInstance()->addImage(filename))
            s->initWithTexture(t, rect, false);
    });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    return make([&](Sprite* s) {
        if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName)) {
            s->initWithSpriteFrame(frame);
            // Must follow initWithSpriteFrame(), which goes through setSpriteFrame() and clears
            // the name.
            s->resourceName = frameName;
        }
    });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return make([&](Sprite* s) { s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithTexture(Texture2D* t) {
    return make([&](Sprite* s) {
        // Checked here because the texture's size is read before initWithTexture() could reject a
        // null.
        if (t)
            s->initWithTexture(t, Rect(Vec2::ZERO, t->getContentSize()), false);
    });
}

Sprite* Sprite::createWithTexture(Texture2D* t, const Rect& rect, bool rotated) {
    return make([&](Sprite* s) { s->initWithTexture(t, rect, rotated); });
}

bool Sprite::init() {
    return Node::init();
}

bool Sprite::initWithFile(const std::string& filename) {
    Texture2D* t = TextureCache::getInstance()->addImage(filename);
    if (!t)
        return false;
    bool ok = initWithTexture(t, Rect(Vec2::ZERO, t->getContentSize()), false);
    resourceName = filename;
    return ok;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame)
        return false;
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithTexture(Texture2D* t, const Rect& rect, bool rotated) {
    if (!t)
        return false;
    setTexture(t);
    // Passing the region's own size as the untrimmed size means no trimming: the picture fills the
    // content box.
    setTextureRect(rect, rotated, rect.size);
    return true;
}

void Sprite::setTexture(Texture2D* t) {
    if (t == texture)
        return;
    // Retains the new texture before the old one is released, so the sprite always holds a
    // reference to what it points at.
    if (t)
        t->retain();
    if (texture)
        texture->release();
    texture = t;
    // Texture coordinates are fractions of the texture's size, so they go stale even when the
    // region stays the same.
    quadDirty = true;
}

void Sprite::setTexture(const std::string& filename) {
    Texture2D* t = TextureCache::getInstance()->addImage(filename);
    // A failed load leaves the current picture, region and name as they were.
    if (!t)
        return;
    setTexture(t);
    texturePixelsPerPoint = 1.0f;
    setTextureRect(Rect(Vec2::ZERO, t->getContentSize()));
    resourceName = filename;
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    textureRect = rect;
    rectRotated = rotated;
    untrimmed = untrimmedSize;
    // Without an offset the region sits centred in the untrimmed box.
    frameOffset = Vec2::ZERO;
    setContentSize(untrimmedSize);
    quadDirty = true;
}

void Sprite::setTexturePixelsPerPoint(float value) {
    // Zero is refused because rebuildQuad() divides by this value. The content size does not
    // follow: a 64-pixel region at 2 pixels per point is drawn 32 points wide, centred in a box
    // that is still 64.
    if (value <= 0 || value == texturePixelsPerPoint)
        return;
    texturePixelsPerPoint = value;
    quadDirty = true;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame)
        return;
    // A frame passed as an object brings no lookup name; the overload taking a name sets it again
    // afterwards.
    resourceName.clear();
    setTexture(frame->getTexture());
    texturePixelsPerPoint = 1.0f; // frames are drawn one pixel per point
    // The fields are set one by one because setTextureRect() would reset the frame's offset to
    // zero.
    textureRect = frame->getRect();
    rectRotated = frame->isRotated();
    untrimmed = frame->getOriginalSize();
    frameOffset = frame->getOffset();
    setContentSize(untrimmed);
    quadDirty = true;
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame)
        return;
    setSpriteFrame(frame);
    resourceName = frameName;
}

void Sprite::appendLookupNames(std::vector<std::string>& names) const {
    if (!resourceName.empty())
        names.push_back(resourceName);
}

SpriteFrame* Sprite::getSpriteFrame() const {
    // Builds a frame from the current state on each call, so it also works for a sprite that was
    // never given one.
    return SpriteFrame::createWithTexture(texture, textureRect, rectRotated, frameOffset, untrimmed);
}

bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    // Textures are compared by pointer, and the untrimmed size takes no part in the comparison.
    return frame && frame->getTexture() == texture && frame->getRect() == textureRect &&
           frame->isRotated() == rectRotated && frame->getOffset() == frameOffset;
}

void Sprite::setGLProgramState(GLProgramState* state) {
    if (state == programState)
        return;
    if (state)
        state->retain();
    if (programState)
        programState->release();
    // The quad stays valid, since draw() passes the state to the renderer separately.
    programState = state;
}

void Sprite::setFlippedX(bool value) {
    Node::setFlippedX(value);
    quadDirty = true;
}

void Sprite::setFlippedY(bool value) {
    Node::setFlippedY(value);
    quadDirty = true;
}

void Sprite::mirror(float& x0, float& x1, float& y0, float& y1) const {
    // Mirroring moves each corner (with its texture coordinate) to the other side of the box.
    if (flippedX) {
        // In a box 100 wide, edges 10 and 40 become 90 and 60. x0 then exceeds x1, and this swap
        // is what mirrors the picture, as the texture coordinates stay with their corners.
        x0 = contentSize.width - x0;
        x1 = contentSize.width - x1;
    }
    if (flippedY) {
        y0 = contentSize.height - y0;
        y1 = contentSize.height - y1;
    }
}

const Quad& Sprite::getLocalQuad() const {
    if (quadDirty)
        rebuildQuad();
    return localQuad;
}

void Sprite::rebuildQuad() const {
    quadDirty = false;
    // The picture's size in points; the texture coordinates below use the rect's pixels.
    const float w = textureRect.size.width / texturePixelsPerPoint;
    const float h = textureRect.size.height / texturePixelsPerPoint;
    // Where the trimmed picture sits inside the untrimmed box.
    float x0 = (untrimmed.width - w) / 2.0f + frameOffset.x;
    // Horizontally, a 60-point picture in a 100-point box with offset 5 starts at (100 - 60) / 2 +
    // 5 = 25 and ends at 85.
    float y0 = (untrimmed.height - h) / 2.0f + frameOffset.y;
    float x1 = x0 + w;
    float y1 = y0 + h;
    mirror(x0, x1, y0, y1);
    localQuad.bl.x = x0, localQuad.bl.y = y0;
    localQuad.br.x = x1, localQuad.br.y = y0;
    localQuad.tl.x = x0, localQuad.tl.y = y1;
    localQuad.tr.x = x1, localQuad.tr.y = y1;

    if (texture) {
        const float tw = static_cast<float>(texture->getPixelsWide());
        const float th = static_cast<float>(texture->getPixelsHigh());
        if (!rectRotated) {
            float left = textureRect.origin.x / tw, right = (textureRect.origin.x + textureRect.size.width) / tw;
            float top = textureRect.origin.y / th, bottom = (textureRect.origin.y + textureRect.size.height) / th;
            localQuad.bl.u = left, localQuad.bl.v = bottom;
            localQuad.br.u = right, localQuad.br.v = bottom;
            localQuad.tl.u = left, localQuad.tl.v = top;
            localQuad.tr.u = right, localQuad.tr.v = top;
        } else {
            // Stored a quarter turn clockwise: the picture's left edge runs along the region's top edge.
            float left = textureRect.origin.x / tw, right = (textureRect.origin.x + textureRect.size.height) / tw;
            // The region's size is that of the upright picture, so width and height trade places
            // here: a 60 by 20 picture takes up 20 by 60 pixels of the texture.
            float top = textureRect.origin.y / th, bottom = (textureRect.origin.y + textureRect.size.width) / th;
            localQuad.bl.u = left, localQuad.bl.v = top;
            localQuad.br.u = left, localQuad.br.v = bottom;
            localQuad.tl.u = right, localQuad.tl.v = top;
            localQuad.tr.u = right, localQuad.tr.v = bottom;
        }
    }
    // Colours are premultiplied: red 200 at opacity 128 is stored as 100. They are baked into the
    // cached quad, so a new displayed colour or opacity shows only once the quad is marked dirty.
    unsigned a = displayedOpacity;
    auto r = static_cast<uint8_t>(displayedColor.r * a / 255);
    auto g = static_cast<uint8_t>(displayedColor.g * a / 255);
    auto b = static_cast<uint8_t>(displayedColor.b * a / 255);
    for (QuadVertex* v : {&localQuad.bl, &localQuad.br, &localQuad.tl, &localQuad.tr}) {
        v->r = r;
        v->g = g;
        v->b = b;
        v->a = static_cast<uint8_t>(a);
    }
}

void Sprite::draw(Renderer* renderer, const AffineTransform& t) {
    if (!texture || displayedOpacity == 0 || textureRect.size.width <= 0 || textureRect.size.height <= 0)
        return;
    const Quad& local = getLocalQuad();
    // The copy keeps the cached quad in node space, ready for the next frame's transform.
    Quad q = local;
    const QuadVertex* src[4] = {&local.bl, &local.br, &local.tl, &local.tr};
    QuadVertex* dst[4] = {&q.bl, &q.br, &q.tl, &q.tr};
    // Starting values beyond the -1..1 clip range suffice: for corners between 5 and 6, minX stays
    // 2 and the test below still rejects the sprite.
    float minX = 2, maxX = -2, minY = 2, maxY = -2;
    for (int i = 0; i < 4; ++i) {
        float x = t.a * src[i]->x + t.c * src[i]->y + t.tx;
        float y = t.b * src[i]->x + t.d * src[i]->y + t.ty;
        dst[i]->x = x;
        dst[i]->y = y;
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    // Wholly outside the viewport: nothing to draw.
    if (maxX < -1.0f || minX > 1.0f || maxY < -1.0f || minY > 1.0f)
        return;
    renderer->drawQuad(q, texture, programState, blendFunc);
}

} // namespace kyr
