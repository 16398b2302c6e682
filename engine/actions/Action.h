// Base classes of actions: timed changes of a node run by the ActionManager.
#pragma once

#include "engine/base/Ref.h"

namespace kyr {

class Node;

// An action acts on one target node. The ActionManager starts it (startWithTarget), steps it once per
// frame with that frame's time and stops it when it is done. Finite actions report the part of the
// last step that fell beyond their end (getLeftover) so that a sequence hands it to the next action
// and a long chain never drifts.
class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    virtual void startWithTarget(Node* target);
    virtual void stop();
    // Advances the action by dt seconds.
    virtual void step(float dt) = 0;
    // Applies the action at progress t in [0, 1] (finite actions).
    virtual void update(float t);
    [[nodiscard]] virtual bool isDone() const;
    // A fresh, unstarted copy (autoreleased).
    [[nodiscard]] virtual Action* clone() const = 0;

    [[nodiscard]] Node* getTarget() const { return target; }
    [[nodiscard]] Node* getOriginalTarget() const { return originalTarget; }
    [[nodiscard]] int getTag() const { return tag; }
    void setTag(int value) { tag = value; }

protected:
    Node* target = nullptr;
    Node* originalTarget = nullptr;
    int tag = INVALID_TAG;
};

// An action with a duration (0 for instant ones).
class FiniteTimeAction : public Action {
public:
    [[nodiscard]] float getDuration() const { return duration; }
    void setDuration(float value) { duration = value; }
    // Time of the last step beyond the action's end; 0 while it runs.
    [[nodiscard]] float getLeftover() const { return leftover; }
    [[nodiscard]] FiniteTimeAction* clone() const override = 0;

protected:
    float duration = 0.0f;
    float leftover = 0.0f;
};

// Acts once, at its first step; the whole step time is left over.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    [[nodiscard]] bool isDone() const override { return done; }

private:
    bool done = false;
};

// Acts over its duration: update(elapsed / duration) each step, update(1) exactly once at the end.
class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float seconds);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    [[nodiscard]] bool isDone() const override;
    [[nodiscard]] float getElapsed() const { return elapsed; }

protected:
    float elapsed = 0.0f;
};

} // namespace kyr
