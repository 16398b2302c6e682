// Easing: wrappers that run an inner timed action along a curve of its progress.
#pragma once

#include "engine/actions/Action.h"

namespace kyr {

// The curves, usable on their own (t in [0, 1]).
namespace easing {
// Declares the easing curves and the action wrappers built on them. ActionEase does the shared
// work of owning, starting, stopping and updating an inner action, and leaves only the curve to
// its subclasses through ease(). Those subclasses are generated by two macros, one for fixed
// curves and one for curves with a rate, and are created through their static create().
float exponentialIn(float t);
float exponentialOut(float t);
// A rate above 1 starts slowly: rate 2 turns t = 0.5 into 0.25. A rate of 1 is linear.
float easeIn(float t, float rate);
float easeOut(float t, float rate);
float easeInOut(float t, float rate);
// Leaves [0, 1] on the way, dipping below 0, so whatever consumes it must cope with negative
// progress.
float backIn(float t);
float backOut(float t);
float bounceOut(float t);
float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);
} // namespace easing

// Base of the wrappers. It takes its duration from the inner action when initialised, so both span
// the same time.
class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    // A borrowed pointer, null if no action was given; retain it to keep it longer than the
    // wrapper.
    [[nodiscard]] ActionInterval* getInnerAction() const { return inner; }

protected:
    // Returns false and leaves inner null when given null. Meant for one call per object, as it
    // sets inner without releasing an earlier one.
    bool initWithAction(ActionInterval* action);
    // Called by update() only while t is below 1. The result may lie outside [0, 1].
    [[nodiscard]] virtual float ease(float t) const = 0;

    ActionInterval* inner = nullptr; // retained
};

#define KYR_DECLARE_EASE(Name)                                                                                         \
    class Name : public ActionEase {                                                                                   \
    public:                                                                                                            \
        static Name* create(ActionInterval* action);                                                                   \
        [[nodiscard]] Name* clone() const override;                                                                    \
                                                                                                                       \
    protected:                                                                                                         \
        [[nodiscard]] float ease(float t) const override;                                                              \
    };

// The default rate of 1 leaves all three rate curves linear until create() sets the real one.
#define KYR_DECLARE_RATE_EASE(Name)                                                                                    \
    class Name : public ActionEase {                                                                                   \
    public:                                                                                                            \
        static Name* create(ActionInterval* action, float rate);                                                       \
        [[nodiscard]] Name* clone() const override;                                                                    \
        [[nodiscard]] float getRate() const { return rate; }                                                           \
                                                                                                                       \
    protected:                                                                                                         \
        [[nodiscard]] float ease(float t) const override;                                                              \
        float rate = 1.0f;                                                                                             \
    };

// The macros are undefined after this list so that they do not leak into including files. A class
// added here also needs its line in the source file's list.
KYR_DECLARE_EASE(EaseExponentialIn)
KYR_DECLARE_EASE(EaseExponentialOut)
KYR_DECLARE_RATE_EASE(EaseIn)
KYR_DECLARE_RATE_EASE(EaseOut)
KYR_DECLARE_RATE_EASE(EaseInOut)
KYR_DECLARE_EASE(EaseBackIn)
KYR_DECLARE_EASE(EaseBackOut)
KYR_DECLARE_EASE(EaseBounceOut)
KYR_DECLARE_EASE(EaseSineIn)
KYR_DECLARE_EASE(EaseSineOut)
KYR_DECLARE_EASE(EaseSineInOut)

#undef KYR_DECLARE_EASE
#undef KYR_DECLARE_RATE_EASE

} // namespace kyr
