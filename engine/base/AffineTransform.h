// A 2D affine transform (the upper two rows of a 3x3 matrix), used for node, world and clip spaces.
#pragma once

#include "engine/base/Types.h"

namespace kyr {

// Maps (x, y) to (a*x + c*y + tx, b*x + d*y + ty).
struct AffineTransform {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f;
    float tx = 0.0f, ty = 0.0f;

    [[nodiscard]] constexpr Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    [[nodiscard]] constexpr Vec2 applyToVector(const Vec2& v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }

    // this * other: other is applied first, then this.
    [[nodiscard]] constexpr AffineTransform concat(const AffineTransform& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    [[nodiscard]] constexpr AffineTransform operator*(const AffineTransform& o) const { return concat(o); }

    [[nodiscard]] AffineTransform inverse() const {
        float det = a * d - b * c;
        if (det == 0.0f)
            return {};
        float inv = 1.0f / det;
        return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
    }

    // The axis-aligned box around the transformed rectangle.
    [[nodiscard]] Rect applyToRect(const Rect& r) const {
        Vec2 p0 = apply(r.origin);
        Vec2 p1 = apply({r.getMaxX(), r.getMinY()});
        Vec2 p2 = apply({r.getMinX(), r.getMaxY()});
        Vec2 p3 = apply({r.getMaxX(), r.getMaxY()});
        float minX = std::fmin(std::fmin(p0.x, p1.x), std::fmin(p2.x, p3.x));
        float maxX = std::fmax(std::fmax(p0.x, p1.x), std::fmax(p2.x, p3.x));
        float minY = std::fmin(std::fmin(p0.y, p1.y), std::fmin(p2.y, p3.y));
        float maxY = std::fmax(std::fmax(p0.y, p1.y), std::fmax(p2.y, p3.y));
        return {minX, minY, maxX - minX, maxY - minY};
    }

    [[nodiscard]] static constexpr AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    [[nodiscard]] static constexpr AffineTransform scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }

    static const AffineTransform IDENTITY;
};

inline constexpr AffineTransform AffineTransform::IDENTITY{};

} // namespace kyr
