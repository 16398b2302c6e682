// Actions made of actions: one after another, all at once, repeated.
#pragma once

#include "engine/actions/Action.h"

#include <initializer_list>
#include <vector>

namespace kyr {

// Runs its actions one after another; the time left over by one goes to the next in the same frame.
// Driven through update (inside an easing), progress that moves back does not reopen finished actions.
class Sequence : public ActionInterval {
public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    template <typename... A> static Sequence* create(FiniteTimeAction* first, A*... rest) {
        return create({first, static_cast<FiniteTimeAction*>(rest)...});
    }
    ~Sequence() override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void update(float t) override;
    void stop() override;
    [[nodiscard]] bool isDone() const override;
    [[nodiscard]] Sequence* clone() const override;

private:
    bool initWithActions(const std::vector<FiniteTimeAction*>& list);
    void startCurrent();

    std::vector<FiniteTimeAction*> actions; // retained
    size_t current = 0;
    bool running = false;
};

// Runs its actions together; done when the longest is done.
class Spawn : public ActionInterval {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    template <typename... A> static Spawn* create(FiniteTimeAction* first, A*... rest) {
        return create({first, static_cast<FiniteTimeAction*>(rest)...});
    }
    ~Spawn() override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void update(float t) override;
    void stop() override;
    [[nodiscard]] bool isDone() const override;
    [[nodiscard]] Spawn* clone() const override;

private:
    std::vector<FiniteTimeAction*> actions; // retained
};

// Runs an action a number of times.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned int times);
    ~Repeat() override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void update(float t) override;
    void stop() override;
    [[nodiscard]] bool isDone() const override;
    [[nodiscard]] Repeat* clone() const override;

private:
    FiniteTimeAction* inner = nullptr; // retained
    unsigned int times = 1;
    unsigned int completed = 0;
};

// Runs an action again and again until stopped.
class RepeatForever : public Action {
public:
    static RepeatForever* create(FiniteTimeAction* action);
    ~RepeatForever() override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void stop() override;
    [[nodiscard]] bool isDone() const override { return false; }
    [[nodiscard]] RepeatForever* clone() const override;

private:
    FiniteTimeAction* inner = nullptr; // retained
};

} // namespace kyr
