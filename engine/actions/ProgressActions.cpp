// ProgressTo and ProgressFromTo.
#include "engine/actions/ProgressFromTo.h"
#include "engine/actions/ProgressTo.h"

#include "engine/scene/ProgressTimer.h"

namespace kyr {

// Drives a ProgressTimer's percentage linearly over time. One action reads its starting value from
// the timer when it starts, so startWithTarget must precede update(); the other is given both ends
// at creation and needs no start step of its own.
ProgressTo* ProgressTo::create(float duration, float percent) {
    auto* action = new ProgressTo();
    action->initWithDuration(duration);
    action->to = percent;
    action->autorelease();
    return action;
}

void ProgressTo::startWithTarget(Node* node) {
    ActionInterval::startWithTarget(node);
    auto* timer = dynamic_cast<ProgressTimer*>(node);
    // For any other kind of node the 0 is just a filler, since update() makes the same cast and
    // then does nothing.
    from = timer ? timer->getPercentage() : 0.0f;
}

void ProgressTo::update(float t) {
    if (auto* timer = dynamic_cast<ProgressTimer*>(target))
        timer->setPercentage(from + (to - from) * t);
}

ProgressTo* ProgressTo::clone() const {
    return create(duration, to);
}

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercent, float toPercent) {
    auto* action = new ProgressFromTo();
    action->initWithDuration(duration);
    action->from = fromPercent;
    action->to = toPercent;
    action->autorelease();
    return action;
}

void ProgressFromTo::update(float t) {
    // The cast also yields null for a null target, so this one test covers both cases.
    if (auto* timer = dynamic_cast<ProgressTimer*>(target))
        timer->setPercentage(from + (to - from) * t);
}

ProgressFromTo* ProgressFromTo::clone() const {
    return create(duration, from, to);
}

} // namespace kyr
