// Sequence, Spawn, Repeat and RepeatForever, handing leftover time on within a frame.
#include "engine/actions/CompositeActions.h"

#include <algorithm>

namespace kyr {
namespace {
template <typename T> T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

// A repeat of a very short action inside one long frame stops here rather than spinning.
constexpr int MAX_REPEATS_PER_STEP = 10000;

std::vector<FiniteTimeAction*> retainedCopies(const std::vector<FiniteTimeAction*>& list) {
    std::vector<FiniteTimeAction*> out;
    for (auto* action : list) {
        if (!action)
            continue;
        action->retain();
        out.push_back(action);
    }
    return out;
}

std::vector<FiniteTimeAction*> clones(const std::vector<FiniteTimeAction*>& list) {
    std::vector<FiniteTimeAction*> out;
    out.reserve(list.size());
    for (auto* action : list)
        out.push_back(action->clone());
    return out;
}

void releaseAll(std::vector<FiniteTimeAction*>& list) {
    for (auto* action : list)
        action->release();
    list.clear();
}
} // namespace

// --- Sequence ---
Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> list) {
    return create(std::vector<FiniteTimeAction*>(list));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& list) {
    auto* action = new Sequence();
    action->initWithActions(list);
    return autoreleased(action);
}

bool Sequence::initWithActions(const std::vector<FiniteTimeAction*>& list) {
    actions = retainedCopies(list);
    float total = 0.0f;
    for (auto* action : actions)
        total += action->getDuration();
    return initWithDuration(total);
}

Sequence::~Sequence() {
    releaseAll(actions);
}

void Sequence::startWithTarget(Node* node) {
    ActionInterval::startWithTarget(node);
    current = 0;
    running = true;
    startCurrent();
}

void Sequence::startCurrent() {
    if (current < actions.size())
        actions[current]->startWithTarget(target);
}

void Sequence::step(float dt) {
    if (!running || isDone())
        return;
    float remaining = std::max(0.0f, dt);
    elapsed = std::min(duration, elapsed + remaining);
    while (current < actions.size()) {
        FiniteTimeAction* action = actions[current];
        action->step(remaining);
        if (!running)
            return; // stopped from inside the step (a callback stopped the target's actions)
        if (!action->isDone())
            return;
        remaining = action->getLeftover();
        action->stop();
        ++current;
        startCurrent();
    }
    leftover = remaining;
    elapsed = duration;
}

void Sequence::stop() {
    if (running && current < actions.size())
        actions[current]->stop();
    running = false;
    ActionInterval::stop();
}

bool Sequence::isDone() const {
    return current >= actions.size();
}

Sequence* Sequence::clone() const {
    return Sequence::create(clones(actions));
}

// --- Spawn ---
Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> list) {
    return create(std::vector<FiniteTimeAction*>(list));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& list) {
    auto* action = new Spawn();
    action->actions = retainedCopies(list);
    float longest = 0.0f;
    for (auto* a : action->actions)
        longest = std::max(longest, a->getDuration());
    action->initWithDuration(longest);
    return autoreleased(action);
}

Spawn::~Spawn() {
    releaseAll(actions);
}

void Spawn::startWithTarget(Node* node) {
    ActionInterval::startWithTarget(node);
    for (auto* action : actions)
        action->startWithTarget(node);
}

void Spawn::step(float dt) {
    if (isDone())
        return;
    float step = std::max(0.0f, dt);
    Node* startedOn = target;
    for (auto* action : actions) {
        if (!action->isDone()) {
            action->step(step);
            if (target != startedOn)
                return; // stopped from inside the step
            if (action->isDone())
                action->stop();
        }
    }
    elapsed += step;
    if (elapsed >= duration) {
        leftover = elapsed - duration;
        elapsed = duration;
    }
}

void Spawn::stop() {
    for (auto* action : actions)
        if (!action->isDone())
            action->stop();
    ActionInterval::stop();
}

bool Spawn::isDone() const {
    return std::all_of(actions.begin(), actions.end(), [](const FiniteTimeAction* a) { return a->isDone(); });
}

Spawn* Spawn::clone() const {
    return Spawn::create(clones(actions));
}

// --- Repeat ---
Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
    auto* repeat = new Repeat();
    if (action)
        action->retain();
    repeat->inner = action;
    repeat->times = times;
    repeat->initWithDuration(action ? action->getDuration() * static_cast<float>(times) : 0.0f);
    return autoreleased(repeat);
}

Repeat::~Repeat() {
    if (inner)
        inner->release();
}

void Repeat::startWithTarget(Node* node) {
    ActionInterval::startWithTarget(node);
    completed = 0;
    if (inner && times > 0)
        inner->startWithTarget(node);
}

void Repeat::step(float dt) {
    if (!inner || isDone())
        return;
    float remaining = std::max(0.0f, dt);
    Node* startedOn = target;
    while (completed < times) {
        inner->step(remaining);
        if (target != startedOn)
            return;
        if (!inner->isDone())
            return;
        remaining = inner->getLeftover();
        inner->stop();
        ++completed;
        if (completed < times)
            inner->startWithTarget(target);
    }
    leftover = remaining;
    elapsed = duration;
}

void Repeat::stop() {
    if (inner && completed < times)
        inner->stop();
    ActionInterval::stop();
}

bool Repeat::isDone() const {
    return !inner || completed >= times;
}

Repeat* Repeat::clone() const {
    return Repeat::create(inner ? inner->clone() : nullptr, times);
}

// --- RepeatForever ---
RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    auto* repeat = new RepeatForever();
    if (action)
        action->retain();
    repeat->inner = action;
    return autoreleased(repeat);
}

RepeatForever::~RepeatForever() {
    if (inner)
        inner->release();
}

void RepeatForever::startWithTarget(Node* node) {
    Action::startWithTarget(node);
    if (inner)
        inner->startWithTarget(node);
}

void RepeatForever::step(float dt) {
    if (!inner || !target)
        return;
    float remaining = std::max(0.0f, dt);
    Node* startedOn = target;
    for (int i = 0; i < MAX_REPEATS_PER_STEP; ++i) {
        inner->step(remaining);
        if (target != startedOn)
            return;
        if (!inner->isDone())
            return;
        remaining = inner->getLeftover();
        inner->stop();
        inner->startWithTarget(target);
        // An action of no length runs once a frame, never in a loop within one.
        if (inner->getDuration() <= 0.0f || remaining <= 0.0f)
            return;
    }
}

void RepeatForever::stop() {
    if (inner)
        inner->stop();
    Action::stop();
}

RepeatForever* RepeatForever::clone() const {
    return RepeatForever::create(inner ? inner->clone() : nullptr);
}

} // namespace kyr
