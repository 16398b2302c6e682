// Nine-slice drawing.
#include "engine/ui/Scale9Sprite.h"

#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/QuadCorners.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/TextureLoading.h"

#include <algorithm>

namespace kyr::ui {

// Draws a picture as a grid of three by three quads whose outer rows and columns keep their size
// while the middle stretches. Loading resolves a name to a retained texture and a region in it,
// and takes the picture's size as the content size. The grid is worked out again in every draw
// from the current content size and cap insets, so changing either needs no rebuild.
Scale9Sprite::~Scale9Sprite() {
    if (texture)
        texture->release();
}

Scale9Sprite* Scale9Sprite::create() {
    return create("", TextureResType::LOCAL, Rect::ZERO);
}

Scale9Sprite* Scale9Sprite::create(const std::string& name, TextureResType type, const Rect& insets) {
    auto* sprite = new Scale9Sprite();
    if (!sprite->Node::init()) {
        delete sprite;
        return nullptr;
    }
    sprite->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    // The result is not checked: without a texture the sprite is still returned, has zero size and
    // draws nothing.
    sprite->initWithName(name, type, insets);
    sprite->autorelease();
    return sprite;
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& frameName, const Rect& insets) {
    return create(frameName, TextureResType::PLIST, insets);
}

bool Scale9Sprite::initWithName(const std::string& name, TextureResType type, const Rect& insets) {
    imageName = name;
    capInsets = insets;
    TextureRegion region = findTextureRegion(name, type);
    holdTexture(texture, region.texture);
    rect = region.rect;
    rotated = region.rotated;
    originalSize = texture ? rect.size : Size::ZERO;
    setContentSize(originalSize);
    return texture != nullptr;
}

void Scale9Sprite::setCapInsets(const Rect& insets) {
    capInsets = insets;
}

void Scale9Sprite::draw(Renderer* renderer, const AffineTransform& t) {
    if (!texture || displayedOpacity == 0 || originalSize.width <= 0 || originalSize.height <= 0)
        return;
    const float w = originalSize.width, h = originalSize.height;
    Rect centre = capInsets;
    // The default is put into the local copy, so getCapInsets still returns what was set. A 90 x
    // 60 picture is cut at x = 30 and 60, and at y = 20 and 40.
    if (centre.size.width <= 0 || centre.size.height <= 0)
        centre = Rect(w / 3, h / 3, w / 3, h / 3);
    // Picture columns and rows (x from the left, y from the top) and where they land (y from the bottom).
    float px[4] = {0, centre.getMinX(), centre.getMaxX(), w};
    float py[4] = {0, centre.getMinY(), centre.getMaxY(), h};
    const float cw = contentSize.width, ch = contentSize.height;
    float left = px[1], right = w - px[2], top = py[1], bottom = h - py[2];
    // Two caps of 30 in a width of 40 are scaled by 40 / 60 to 20 each, which leaves no middle
    // column. The second test avoids dividing by zero when there are no caps.
    float sx = (left + right > cw && left + right > 0) ? cw / (left + right) : 1.0f;
    float sy = (top + bottom > ch && top + bottom > 0) ? ch / (top + bottom) : 1.0f;
    float dx[4] = {0, left * sx, cw - right * sx, cw};
    // Runs from the top edge down to 0, because picture rows count downwards while node
    // coordinates count upwards.
    float dy[4] = {ch, ch - top * sy, bottom * sy, 0};

    const float tw = static_cast<float>(texture->getPixelsWide());
    const float th = static_cast<float>(texture->getPixelsHigh());
    // Picture point (x from the left, y from the top) to texture coordinates, for plain and turned regions.
    auto uv = [&](float x, float y, float& u, float& v) {
        // In a turned region the picture's x runs along the texture's y, and its y runs backwards
        // along the texture's x. For a 90 x 60 picture at (10, 20), the top-left corner is read
        // from (70, 20).
        float tx = rotated ? rect.origin.x + (h - y) : rect.origin.x + x;
        float ty = rotated ? rect.origin.y + x : rect.origin.y + y;
        u = tx / tw;
        v = ty / th;
    };
    const QuadVertex colour = premultipliedCorner(displayedColor, displayedOpacity);
    auto corner = [&](QuadVertex& out, float x, float y, float picX, float picY) {
        float u, v;
        uv(picX, picY, u, v);
        placeCorner(out, colour, t, x, y, u, v);
    };
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Drops cells without area, such as the middle ones when the caps fill the whole size.
            if (dx[col + 1] - dx[col] <= 0 || dy[row] - dy[row + 1] <= 0)
                continue;
            Quad q;
            // Neighbouring quads take their shared edge from the same array entry, so they meet
            // without a gap.
            corner(q.tl, dx[col], dy[row], px[col], py[row]);
            corner(q.tr, dx[col + 1], dy[row], px[col + 1], py[row]);
            corner(q.bl, dx[col], dy[row + 1], px[col], py[row + 1]);
            corner(q.br, dx[col + 1], dy[row + 1], px[col + 1], py[row + 1]);
            renderer->drawQuad(q, texture, nullptr, BlendFunc::ALPHA_PREMULTIPLIED);
        }
    }
}

} // namespace kyr::ui
