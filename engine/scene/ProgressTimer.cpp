// Progress timers: parts of a sprite's quad, drawn as quads (triangles are quads with two equal corners).
#include "engine/scene/ProgressTimer.h"

#include "engine/renderer/Renderer.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kyr {

namespace {
// The point at fractions (s, t) of the sprite's box, with its texture coordinate, by bilinear interpolation of
// the quad's corners (this also follows rotated and flipped frames).
QuadVertex at(const Quad& q, float s, float t) {
    auto mix = [](float a, float b, float f) { return a + (b - a) * f; };
    QuadVertex v = q.bl;
    float bx = mix(q.bl.x, q.br.x, s), tx = mix(q.tl.x, q.tr.x, s);
    float by = mix(q.bl.y, q.br.y, s), ty = mix(q.tl.y, q.tr.y, s);
    float bu = mix(q.bl.u, q.br.u, s), tu = mix(q.tl.u, q.tr.u, s);
    float bv = mix(q.bl.v, q.br.v, s), tv = mix(q.tl.v, q.tr.v, s);
    v.x = mix(bx, tx, t);
    v.y = mix(by, ty, t);
    v.u = mix(bu, tu, t);
    v.v = mix(bv, tv, t);
    return v;
}

void toClip(QuadVertex& v, const AffineTransform& t, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    float x = t.a * v.x + t.c * v.y + t.tx;
    float y = t.b * v.x + t.d * v.y + t.ty;
    v.x = x;
    v.y = y;
    v.r = r, v.g = g, v.b = b, v.a = a;
}
} // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* timer = new ProgressTimer();
    if (!timer->init()) {
        delete timer;
        return nullptr;
    }
    timer->setSprite(sprite);
    timer->autorelease();
    return timer;
}

ProgressTimer::ProgressTimer() {
    anchorPoint = Vec2::ANCHOR_MIDDLE;
}

ProgressTimer::~ProgressTimer() {
    if (sprite)
        sprite->release();
}

void ProgressTimer::setSprite(Sprite* value) {
    if (value == sprite)
        return;
    if (value)
        value->retain();
    if (sprite)
        sprite->release();
    sprite = value;
    setContentSize(sprite ? sprite->getContentSize() : Size::ZERO);
}

void ProgressTimer::setPercentage(float value) {
    percentage = std::clamp(value, 0.0f, 100.0f);
}

void ProgressTimer::setMidpoint(const Vec2& value) {
    midpoint = Vec2(std::clamp(value.x, 0.0f, 1.0f), std::clamp(value.y, 0.0f, 1.0f));
}

void ProgressTimer::setBarChangeRate(const Vec2& value) {
    barChangeRate = Vec2(std::clamp(value.x, 0.0f, 1.0f), std::clamp(value.y, 0.0f, 1.0f));
}

void ProgressTimer::draw(Renderer* renderer, const AffineTransform& t) {
    if (!sprite || !sprite->getTexture() || percentage <= 0.0f || displayedOpacity == 0)
        return;
    if (type == Type::BAR)
        drawBar(renderer, t);
    else
        drawRadial(renderer, t);
}

void ProgressTimer::drawBar(Renderer* renderer, const AffineTransform& t) {
    const Quad& local = sprite->getLocalQuad();
    float alpha = percentage / 100.0f;
    // Shown fraction along each axis: the whole axis when it does not change, else the percentage.
    float fx = 1.0f - barChangeRate.x * (1.0f - alpha);
    float fy = 1.0f - barChangeRate.y * (1.0f - alpha);
    float s0 = midpoint.x * (1.0f - fx), s1 = s0 + fx;
    float t0 = midpoint.y * (1.0f - fy), t1 = t0 + fy;
    // The quad's corners are those of the trimmed picture; map the untrimmed box onto them.
    Quad q{at(local, s0, t0), at(local, s1, t0), at(local, s0, t1), at(local, s1, t1)};
    unsigned a = displayedOpacity;
    auto r = static_cast<uint8_t>(displayedColor.r * a / 255), g = static_cast<uint8_t>(displayedColor.g * a / 255),
         b = static_cast<uint8_t>(displayedColor.b * a / 255);
    for (QuadVertex* v : {&q.bl, &q.br, &q.tl, &q.tr})
        toClip(*v, t, r, g, b, static_cast<uint8_t>(a));
    renderer->drawQuad(q, sprite->getTexture(), sprite->getGLProgramState(), sprite->getBlendFunc());
}

void ProgressTimer::drawRadial(Renderer* renderer, const AffineTransform& t) {
    const Quad& local = sprite->getLocalQuad();
    unsigned a = displayedOpacity;
    auto r = static_cast<uint8_t>(displayedColor.r * a / 255), g = static_cast<uint8_t>(displayedColor.g * a / 255),
         b = static_cast<uint8_t>(displayedColor.b * a / 255);
    // Boundary points of the unit box, walked clockwise from the top middle; the sweep ends between two of them.
    const float sweep = percentage / 100.0f * 2.0f * std::numbers::pi_v<float>;
    const Vec2 c = midpoint;
    struct P {
        float s, t;
    };
    const P corners[] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};
    auto angleOf = [&](const P& p) {
        // Clockwise angle from straight up around the midpoint, 0..2pi.
        float dx = p.s - c.x, dy = p.t - c.y;
        float angle = std::atan2(dx, dy);
        if (reverse)
            angle = -angle;
        if (angle < 0)
            angle += 2.0f * std::numbers::pi_v<float>;
        return angle;
    };
    std::vector<P> points;
    points.push_back({c.x, 1.0f});
    std::vector<std::pair<float, P>> ordered;
    for (const P& corner : corners)
        ordered.push_back({angleOf(corner), corner});
    std::sort(ordered.begin(), ordered.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    for (const auto& [angle, corner] : ordered) {
        if (angle >= sweep)
            break;
        points.push_back(corner);
    }
    if (sweep < 2.0f * std::numbers::pi_v<float> - 1e-5f) {
        // Where the ray at the sweep angle leaves the box.
        float dirX = std::sin(reverse ? -sweep : sweep), dirY = std::cos(sweep);
        float best = 1e9f;
        if (dirX > 1e-6f)
            best = std::min(best, (1.0f - c.x) / dirX);
        if (dirX < -1e-6f)
            best = std::min(best, -c.x / dirX);
        if (dirY > 1e-6f)
            best = std::min(best, (1.0f - c.y) / dirY);
        if (dirY < -1e-6f)
            best = std::min(best, -c.y / dirY);
        points.push_back({c.x + dirX * best, c.y + dirY * best});
    } else {
        points.push_back({c.x, 1.0f});
    }
    QuadVertex centre = at(local, c.x, c.y);
    toClip(centre, t, r, g, b, static_cast<uint8_t>(a));
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        QuadVertex p0 = at(local, points[i].s, points[i].t);
        QuadVertex p1 = at(local, points[i + 1].s, points[i + 1].t);
        toClip(p0, t, r, g, b, static_cast<uint8_t>(a));
        toClip(p1, t, r, g, b, static_cast<uint8_t>(a));
        // Triangle (centre, p0, p1) as a quad whose fourth corner repeats the third.
        Quad q{centre, p0, p1, p1};
        renderer->drawQuad(q, sprite->getTexture(), sprite->getGLProgramState(), sprite->getBlendFunc());
    }
}

} // namespace kyr
