// The four motions that the popup pages are built from: slide in, slide out, grow in and shrink out.
#pragma once

#include "engine/base/Types.h"

namespace kyr {
class Node;
}

// Stateless: each helper runs one sequence of actions on the node and leaves the node's other running actions
// alone. A duration of exactly -1 asks for the helper's default.
class AnimationManager final {
public:
    static constexpr float DEFAULT_DURATION = -1.0f;
    // Points per second of the default slide-in and slide-out.
    static constexpr float EASE_OUT_SPEED = 900.0f;
    static constexpr float EASE_IN_SPEED = 1800.0f;
    static constexpr float SCALE_UP_DURATION = 0.4f;
    static constexpr float SCALE_DOWN_DURATION = 1.0f / 3.0f;
    // The ease-in's exponent: progress follows t cubed.
    static constexpr float EASE_IN_RATE = 3.0f;

    AnimationManager() = delete;

    // Hidden, put at `from`, shown after the delay, then moved to `to` with an exponential ease-out.
    static void moveWithEaseOut(kyr::Node* node, kyr::Vec2 from, kyr::Vec2 to, float delay, float duration);
    // After the delay, moved from wherever it is to `to` with a cubic ease-in, then hidden. `from` only serves
    // the default duration.
    static void moveWithEaseIn(kyr::Node* node, kyr::Vec2 from, kyr::Vec2 to, float delay, float duration);
    // Hidden at scale 0, shown after the delay, then grown to 1 with a back-out (overshoots, then settles).
    static void scaleUpWithBackOut(kyr::Node* node, float delay, float duration);
    // After the delay, shrunk to 0 with a back-in; the node stays visible at scale 0.
    static void scaleDownWithBackIn(kyr::Node* node, float delay, float duration);
};
