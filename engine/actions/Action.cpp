// Action base classes: instant and interval stepping with leftover time.
#include "engine/actions/Action.h"

#include <algorithm>

namespace kyr {

// Instant and interval actions turn step times into update calls: starting resets progress, step
// advances it and calls update, and isDone tells the caller when to stop. Stopping clears target
// but leaves originalTarget.
void Action::startWithTarget(Node* node) {
    target = node;
    originalTarget = node;
}

void Action::stop() {
    target = nullptr;
}

void Action::update(float) {}

bool Action::isDone() const {
    return true;
}

void ActionInstant::startWithTarget(Node* node) {
    FiniteTimeAction::startWithTarget(node);
    done = false;
    leftover = 0.0f;
}

void ActionInstant::step(float dt) {
    if (done)
        return;
    done = true;
    leftover = std::max(0.0f, dt);
    update(1.0f);
}

bool ActionInterval::initWithDuration(float seconds) {
    duration = std::max(0.0f, seconds);
    elapsed = 0.0f;
    return true;
}

void ActionInterval::startWithTarget(Node* node) {
    FiniteTimeAction::startWithTarget(node);
    elapsed = 0.0f;
    leftover = 0.0f;
}

void ActionInterval::step(float dt) {
    if (isDone())
        return;
    elapsed += std::max(0.0f, dt);
    // With duration 1.0 and elapsed 0.9, a step of 0.25 reaches 1.15, so leftover is about 0.15
    // and elapsed is held at 1.0.
    if (elapsed >= duration) {
        leftover = elapsed - duration;
        elapsed = duration;
        update(1.0f);
        if (duration <= 0.0f)
            elapsed = 1.0f; // marks a zero-length action as done after its one update
    } else {
        update(elapsed / duration);
    }
}

bool ActionInterval::isDone() const {
    // For zero length, elapsed >= duration would already hold at 0, before the single update had
    // run.
    return duration <= 0.0f ? elapsed > 0.0f : elapsed >= duration;
}

} // namespace kyr
