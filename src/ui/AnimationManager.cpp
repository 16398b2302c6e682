// The popup motions as action sequences.
#include "src/ui/AnimationManager.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/scene/Node.h"

using namespace kyr;

void AnimationManager::moveWithEaseOut(Node* node, Vec2 from, Vec2 to, float delay, float duration) {
    if (!node)
        return;
    // An exact comparison works because callers pass the constant itself. At 900 points per
    // second, a slide of 450 points takes 0.5 seconds.
    if (duration == DEFAULT_DURATION)
        duration = from.distance(to) / EASE_OUT_SPEED;
    // The node is hidden before the zero-length move, so neither the jump to the start nor the
    // delay is seen.
    node->runAction(Sequence::create(Hide::create(), MoveTo::create(0.0f, from), DelayTime::create(delay),
                                     Show::create(), EaseExponentialOut::create(MoveTo::create(duration, to))));
}

void AnimationManager::moveWithEaseIn(Node* node, Vec2 from, Vec2 to, float delay, float duration) {
    if (!node)
        return;
    // At 1800 points per second, 450 points take 0.25 seconds. If the node is not at `from`, only
    // its speed differs.
    if (duration == DEFAULT_DURATION)
        duration = from.distance(to) / EASE_IN_SPEED;
    node->runAction(Sequence::create(DelayTime::create(delay),
                                     EaseIn::create(MoveTo::create(duration, to), EASE_IN_RATE), Hide::create()));
}

void AnimationManager::scaleUpWithBackOut(Node* node, float delay, float duration) {
    if (!node)
        return;
    if (duration == DEFAULT_DURATION)
        duration = SCALE_UP_DURATION;
    // The target scale is fixed at 1, so a node that had another scale does not get it back.
    node->runAction(Sequence::create(Hide::create(), ScaleTo::create(0.0f, 0.0f), DelayTime::create(delay),
                                     Show::create(), EaseBackOut::create(ScaleTo::create(duration, 1.0f))));
}

void AnimationManager::scaleDownWithBackIn(Node* node, float delay, float duration) {
    if (!node)
        return;
    if (duration == DEFAULT_DURATION)
        duration = SCALE_DOWN_DURATION;
    // Without a Hide at the end, visibility stays as the caller set it.
    node->runAction(Sequence::create(DelayTime::create(delay), EaseBackIn::create(ScaleTo::create(duration, 0.0f))));
}
