// Easing curves and the wrappers that apply them.
#include "engine/actions/EaseActions.h"

#include <cmath>

namespace kyr {
namespace {
// Feeds a wrapped action a curved version of its progress. The curves are plain functions of t,
// and ActionEase holds a retained inner action, forwards start and stop to it and hands it ease(t)
// on each update. The two macros further down generate the concrete classes: create() wraps the
// given action and autoreleases the wrapper, while clone() wraps a clone of the inner action.
// Start has to reach the inner action before the first update, because that is when timed actions
// read the node's state.
constexpr float PI = 3.14159265358979f;
constexpr float BACK_OVERSHOOT = 1.70158f;

template <typename T> T* autoreleased(T* action) {
    action->autorelease();
    return action;
}
} // namespace

namespace easing {
float exponentialIn(float t) {
    // The bare formula gives 2^-10, about 0.001, at t = 0, so 0 is returned outright to begin
    // exactly at the start. At t = 0.5 the result is 2^-5 = 0.03125.
    return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f));
}
float exponentialOut(float t) {
    // Here the formula falls short at the other end, giving about 0.999 at t = 1, so the end is
    // pinned to 1.
    return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
}
float easeIn(float t, float rate) {
    return std::pow(t, rate);
}
float easeOut(float t, float rate) {
    // The reciprocal exponent makes this the inverse of easeIn for the same rate: with rate 2, t =
    // 0.25 gives 0.5. The rate is a divisor and must not be 0.
    return std::pow(t, 1.0f / rate);
}
float easeInOut(float t, float rate) {
    // Doubling t splits the run into two mirrored halves that meet at 0.5. With rate 2, t = 0.25
    // gives 0.125 and t = 0.75 gives 0.875.
    t *= 2.0f;
    if (t < 1.0f)
        return 0.5f * std::pow(t, rate);
    return 1.0f - 0.5f * std::pow(2.0f - t, rate);
}
float backIn(float t) {
    // The result is negative early on, about -0.088 at t = 0.5, so the inner action is first
    // driven backwards.
    return t * t * ((BACK_OVERSHOOT + 1.0f) * t - BACK_OVERSHOOT);
}
float backOut(float t) {
    // Shifting t to [-1, 0] mirrors backIn, so the result passes 1 (about 1.088 at t = 0.5) before
    // settling there.
    t -= 1.0f;
    return t * t * ((BACK_OVERSHOOT + 1.0f) * t + BACK_OVERSHOOT) + 1.0f;
}
float bounceOut(float t) {
    // Four parabolas of equal steepness. The first climbs to 1 at t = 1 / 2.75, as 7.5625 is 2.75
    // squared; the others dip to 0.75, 0.9375 and 0.984375 and return to 1 where they meet, so the
    // curve has no jumps.
    if (t < 1.0f / 2.75f)
        return 7.5625f * t * t;
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}
float sineIn(float t) {
    return 1.0f - std::cos(t * PI / 2.0f);
}
float sineOut(float t) {
    return std::sin(t * PI / 2.0f);
}
float sineInOut(float t) {
    return -0.5f * (std::cos(PI * t) - 1.0f);
}
} // namespace easing

ActionEase::~ActionEase() {
    // Gives back the reference taken in initWithAction; inner is null when the wrapper was created
    // without an action.
    if (inner)
        inner->release();
}

bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action)
        return false;
    // The create functions return autoreleased actions, so without this reference the inner action
    // could be gone before the wrapper runs.
    action->retain();
    inner = action;
    return initWithDuration(action->getDuration());
}

void ActionEase::startWithTarget(Node* node) {
    ActionInterval::startWithTarget(node);
    if (inner)
        inner->startWithTarget(node);
}

void ActionEase::stop() {
    // The inner action stops before the wrapper does, the reverse of the order in startWithTarget.
    if (inner)
        inner->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    if (inner)
        inner->update(t >= 1.0f ? 1.0f : ease(t));
}

#define KYR_DEFINE_EASE(Name, curve)                                                                                   \
    Name* Name::create(ActionInterval* action) {                                                                       \
        auto* ease = new Name();                                                                                       \
        ease->initWithAction(action);                                                                                  \
        return autoreleased(ease);                                                                                     \
    }                                                                                                                  \
    Name* Name::clone() const {                                                                                        \
        return Name::create(inner ? static_cast<ActionInterval*>(inner->clone()) : nullptr);                           \
    }                                                                                                                  \
    float Name::ease(float t) const {                                                                                  \
        return curve(t);                                                                                               \
    }

// The rate is stored beside the inner action, read at each update and handed on to clones.
#define KYR_DEFINE_RATE_EASE(Name, curve)                                                                              \
    Name* Name::create(ActionInterval* action, float rate) {                                                           \
        auto* ease = new Name();                                                                                       \
        ease->initWithAction(action);                                                                                  \
        ease->rate = rate;                                                                                             \
        return autoreleased(ease);                                                                                     \
    }                                                                                                                  \
    Name* Name::clone() const {                                                                                        \
        return Name::create(inner ? static_cast<ActionInterval*>(inner->clone()) : nullptr, rate);                     \
    }                                                                                                                  \
    float Name::ease(float t) const {                                                                                  \
        return curve(t, rate);                                                                                         \
    }

// Each class needs the macro that matches its declaration in the header, since the rate variant
// has a different create() signature.
KYR_DEFINE_EASE(EaseExponentialIn, easing::exponentialIn)
KYR_DEFINE_EASE(EaseExponentialOut, easing::exponentialOut)
KYR_DEFINE_RATE_EASE(EaseIn, easing::easeIn)
KYR_DEFINE_RATE_EASE(EaseOut, easing::easeOut)
KYR_DEFINE_RATE_EASE(EaseInOut, easing::easeInOut)
KYR_DEFINE_EASE(EaseBackIn, easing::backIn)
KYR_DEFINE_EASE(EaseBackOut, easing::backOut)
KYR_DEFINE_EASE(EaseBounceOut, easing::bounceOut)
KYR_DEFINE_EASE(EaseSineIn, easing::sineIn)
KYR_DEFINE_EASE(EaseSineOut, easing::sineOut)
KYR_DEFINE_EASE(EaseSineInOut, easing::sineInOut)

} // namespace kyr
