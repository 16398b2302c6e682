// Plain colour layers, drawn as one white-texture quad so they batch with sprites.
#include "engine/scene/LayerColor.h"

#include "engine/director/Director.h"
#include "engine/renderer/Renderer.h"

namespace kyr {

LayerColor* LayerColor::create(const Color4B& color) {
    Size size = Director::getInstance()->getWinSize();
    return create(color, size.width, size.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    if (!layer->initWithColor(color, width, height)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// The size is set after Layer::init(), which sets the design area's size and would overwrite it.
bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init())
        return false;
    setContentSize(Size(width, height));
    setColor(Color3B(color.r, color.g, color.b));
    // Alpha is kept as node opacity, not in the colour, so later opacity changes fade the layer
    // from there.
    setOpacity(color.a);
    return true;
}

void LayerColor::draw(Renderer* renderer, const AffineTransform& t) {
    if (displayedOpacity == 0 || contentSize.width <= 0 || contentSize.height <= 0)
        return;
    Quad q;
    Vec2 p[4] = {t.apply({0, 0}), t.apply({contentSize.width, 0}), t.apply({0, contentSize.height}),
                 t.apply({contentSize.width, contentSize.height})};
    QuadVertex* v[4] = {&q.bl, &q.br, &q.tl, &q.tr};
    // Texture v runs against node y, so the bottom corners have 0.75 and the top ones 0.25.
    // Sampling keeps to the middle half of the texture, away from its edges.
    const float uv[4][2] = {{0.25f, 0.75f}, {0.75f, 0.75f}, {0.25f, 0.25f}, {0.75f, 0.25f}};
    unsigned a = displayedOpacity;
    for (int i = 0; i < 4; ++i) {
        v[i]->x = p[i].x;
        v[i]->y = p[i].y;
        v[i]->u = uv[i][0];
        v[i]->v = uv[i][1];
        // Colour is premultiplied to match the blend function passed below: a channel of 200 at
        // opacity 128 becomes 200 * 128 / 255 = 100.
        v[i]->r = static_cast<uint8_t>(displayedColor.r * a / 255);
        v[i]->g = static_cast<uint8_t>(displayedColor.g * a / 255);
        v[i]->b = static_cast<uint8_t>(displayedColor.b * a / 255);
        v[i]->a = static_cast<uint8_t>(a);
    }
    renderer->drawQuad(q, nullptr, nullptr, BlendFunc::ALPHA_PREMULTIPLIED);
}

} // namespace kyr
