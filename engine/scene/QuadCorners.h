// Building the corners of a quad that a node draws itself (digit strips, nine slices, colour boxes).
#pragma once

#include "engine/base/AffineTransform.h"
#include "engine/renderer/Renderer.h"

namespace kyr {

// A corner of the given colour premultiplied by the opacity (the renderer's colour convention).
inline QuadVertex premultipliedCorner(const Color3B& color, unsigned opacity) {
    QuadVertex v;
    v.r = static_cast<uint8_t>(color.r * opacity / 255);
    v.g = static_cast<uint8_t>(color.g * opacity / 255);
    v.b = static_cast<uint8_t>(color.b * opacity / 255);
    v.a = static_cast<uint8_t>(opacity);
    return v;
}

// Sets a corner from a point in node space (through the node-to-clip transform) and a texture coordinate.
inline void placeCorner(QuadVertex& out, const QuadVertex& colour, const AffineTransform& t, float x, float y, float u,
                        float v) {
    out = colour;
    out.x = t.a * x + t.c * y + t.tx;
    out.y = t.b * x + t.d * y + t.ty;
    out.u = u;
    out.v = v;
}

} // namespace kyr
