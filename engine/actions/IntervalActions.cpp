// Timed property actions.
#include "engine/actions/IntervalActions.h"

#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

namespace kyr {
namespace {
// Animates node properties by interpolating between a start state and a goal. The create functions
// store only the duration and the goal; startWithTarget reads the node's current state, and
// update() then computes the value for progress t and writes it to the node. Starting must
// therefore come before updating, and an action restarted later begins from wherever the node is
// then. Clones are built from the creation parameters alone, so they carry no state from a run.
template <typename T> T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

float lerp(float from, float to, float t) {
    // Progress is not clamped, so an easing curve that passes 1 extrapolates: from 10 to 20 at t =
    // 1.1 gives 21.
    return from + (to - from) * t;
}

uint8_t lerpByte(uint8_t from, uint8_t to, float t) {
    // Clamping comes before the cast because converting an out-of-range float to a byte is
    // undefined. From 0 to 255, t = 0.5 rounds 127.5 to 128, and t = 1.1 is held at 255.
    float v = std::round(lerp(static_cast<float>(from), static_cast<float>(to), t));
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f));
}
} // namespace

// --- MoveTo / MoveBy ---
MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* action = new MoveTo();
    action->initWithDuration(duration);
    action->endPosition = position;
    return autoreleased(action);
}

void MoveTo::startWithTarget(Node* node) {
    ActionInterval::startWithTarget(node);
    startPosition = node->getPosition();
    delta = endPosition - startPosition;
}

void MoveTo::update(float t) {
    // The stored goal is used at the end because startPosition + delta can miss it by a rounding
    // error.
    if (target)
        target->setPosition(t >= 1.0f ? endPosition : startPosition + delta * t);
}

MoveTo* MoveTo::clone() const {
    return MoveTo::create(duration, endPosition);
}

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* action = new MoveBy();
    action->initWithDuration(duration);
    action->delta = delta;
    return autoreleased(action);
}

void MoveBy::startWithTarget(Node* node) {
    ActionInterval::startWithTarget(node);
    // Both begin equal to the node's position, so the first update sees no movement by others.
    startPosition = previousPosition = node->getPosition();
}

void MoveBy::update(float t) {
    if (!target)
        return;
    // Apply only this action's own change since its last update, so moves on one node add up.
    Vec2 current = target->getPosition();
    // Whatever moved the node since the last update shifts this action's origin. With a start of 0
    // and a delta of 10, the node is at 5 at t = 0.5; if something else moves it to 8, the origin
    // becomes 3 and t = 0.6 gives 9.
    Vec2 moved = current - previousPosition;
    startPosition += moved;
    Vec2 next = startPosition + delta * t;
    target->setPosition(next);
    // Remembered so that the next update does not take this action's own step for someone else's.
    previousPosition = next;
}

MoveBy* MoveBy::clone() const {
    return MoveBy::create(duration, delta);
}

// --- ScaleTo / ScaleBy ---
ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* action = new ScaleTo();
    action->initWithDuration(duration);
    action->endX = scaleX;
    action->endY = scaleY;
    return autoreleased(action);
}

void ScaleTo::startWithTarget(Node* node) {
    ActionInterval::startWithTarget(node);
    startX = node->getScaleX();
    startY = node->getScaleY();
}

void ScaleTo::update(float t) {
    if (!target)
        return;
    target->setScaleX(lerp(startX, endX, t));
    target->setScaleY(lerp(startY, endY, t));
}

ScaleTo* ScaleTo::clone() const {
    return ScaleTo::create(duration, endX, endY);
}

ScaleBy* ScaleBy::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    auto* action = new ScaleBy();
    action->initWithDuration(duration);
    action->byX = scaleX;
    action->byY = scaleY;
    return autoreleased(action);
}

void ScaleBy::startWithTarget(Node* node) {
    // The base call must come first, since it reads the start scale that the goal is computed
    // from: a scale of 2 with a factor of 1.5 ends at 3. ScaleTo's update() then does the rest.
    ScaleTo::startWithTarget(node);
    endX = startX * byX;
    endY = startY * byY;
}

ScaleBy* ScaleBy::clone() const {
    // Passes on the factors rather than endX and endY, which belong to the node this action was
    // started on.
    return ScaleBy::create(duration, byX, byY);
}

// --- RotateBy / RotateTo ---
RotateBy* RotateBy::create(float duration, float deltaAngle) {
    auto* action = new RotateBy();
    action->initWithDuration(duration);
    action->deltaAngle = deltaAngle;
    return autoreleased(action);
}

void RotateBy::startWithTarget(Node* node) {
    ActionInterval::startWithTarget(node);
    startAngle = node->getRotation();
}

void RotateBy::update(float t) {
    // The angle is not reduced, so 720 makes two full turns. Each update writes from startAngle,
    // so rotation set by others meanwhile is overwritten.
    if (target)
        target->setRotation(startAngle + deltaAngle * t);
}

RotateBy* RotateBy::clone() const {
    return RotateBy::create(duration, deltaAngle);
}

RotateTo* RotateTo::create(float duration, float angle) {
    auto* action = new RotateTo();
    action->initWithDuration(duration);
    action->endAngle = angle;
    return autoreleased(action);
}

void RotateTo::startWithTarget(Node* node) {
    ActionInterval::startWithTarget(node);
    // fmod keeps the sign, leaving the start angle between -360 and 360, both excluded.
    startAngle = std::fmod(node->getRotation(), 360.0f);
    deltaAngle = std::fmod(endAngle - startAngle, 360.0f);
    // A turn of more than half a circle is swapped for the shorter one the other way. From 350 to
    // 10 the difference is -340, which becomes 20, so the node ends at 370, the same direction as
    // 10. Exactly 180 either way is kept.
    if (deltaAngle > 180.0f)
        deltaAngle -= 360.0f;
    if (deltaAngle < -180.0f)
        deltaAngle += 360.0f;
}

void RotateTo::update(float t) {
    if (target)
        target->setRotation(startAngle + deltaAngle * t);
}

RotateTo* RotateTo::clone() const {
    return RotateTo::create(duration, endAngle);
}

// --- FadeTo / FadeIn / FadeOut ---
FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* action = new FadeTo();
    action->initWithDuration(duration);
    action->toOpacity = opacity;
    return autoreleased(action);
}

void FadeTo::startWithTarget(Node* node) {
    ActionInterval::startWithTarget(node);
    fromOpacity = node->getOpacity();
}

void FadeTo::update(float t) {
    if (target)
        target->setOpacity(lerpByte(fromOpacity, toOpacity, t));
}

FadeTo* FadeTo::clone() const {
    return FadeTo::create(duration, toOpacity);
}

FadeIn* FadeIn::create(float duration) {
    auto* action = new FadeIn();
    action->initWithDuration(duration);
    // Only the goal is fixed; the fade begins at the node's current opacity, so a node already at
    // 255 shows no change.
    action->toOpacity = 255;
    return autoreleased(action);
}

FadeIn* FadeIn::clone() const {
    return FadeIn::create(duration);
}

FadeOut* FadeOut::create(float duration) {
    auto* action = new FadeOut();
    action->initWithDuration(duration);
    action->toOpacity = 0;
    return autoreleased(action);
}

FadeOut* FadeOut::clone() const {
    return FadeOut::create(duration);
}

// --- TintTo ---
TintTo* TintTo::create(float duration, const Color3B& color) {
    auto* action = new TintTo();
    action->initWithDuration(duration);
    action->to = color;
    return autoreleased(action);
}

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue) {
    return create(duration, Color3B(red, green, blue));
}

void TintTo::startWithTarget(Node* node) {
    ActionInterval::startWithTarget(node);
    from = node->getColor();
}

void TintTo::update(float t) {
    // Each channel is interpolated and rounded on its own.
    if (target)
        target->setColor(Color3B(lerpByte(from.r, to.r, t), lerpByte(from.g, to.g, t), lerpByte(from.b, to.b, t)));
}

TintTo* TintTo::clone() const {
    return TintTo::create(duration, to);
}

// --- DelayTime ---
DelayTime* DelayTime::create(float duration) {
    // Only the duration matters here, as update() does nothing.
    auto* action = new DelayTime();
    action->initWithDuration(duration);
    return autoreleased(action);
}

DelayTime* DelayTime::clone() const {
    return DelayTime::create(duration);
}

} // namespace kyr
