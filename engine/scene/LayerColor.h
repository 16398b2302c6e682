// A layer filled with one colour (dimming, fades, plain backgrounds).
#pragma once

#include "engine/scene/Layer.h"

namespace kyr {

// The colour's alpha is the layer's opacity.
class LayerColor : public Layer {
public:
    // The size of the design area.
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color, float width, float height);

    void draw(Renderer* renderer, const AffineTransform& nodeToClip) override;

protected:
    LayerColor() = default;
};

} // namespace kyr
