// Sequence, Spawn, Repeat and RepeatForever, handing leftover time on within a frame.
#include "engine/actions/CompositeActions.h"

#include <algorithm>
#include <cmath>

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

// Applies progress t to a part of a composite that is driven through update (an easing wraps the composite).
// A part of no length acts once, through its own step, however often it is reached.
void applyProgress(FiniteTimeAction* action, float t) {
    if (action->getDuration() <= 0.0f)
        action->step(0.0f);
    else
        action->update(t);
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
    if (!running)
        return;
    if (isDone()) {
        leftover = std::max(0.0f, dt); // nothing to run: the whole step goes on to what follows
        return;
    }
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

void Sequence::update(float t) {
    if (!running || actions.empty())
        return;
    float time = t * duration;
    // The part the time falls in: the last one starting at or before it, so that parts of no length at a
    // boundary are reached as soon as the time does.
    size_t reached = 0;
    float start = 0.0f;
    for (size_t i = 1; i < actions.size(); ++i) {
        float next = start + actions[i - 1]->getDuration();
        if (next > time)
            break;
        reached = i;
        start = next;
    }
    while (current < reached && current < actions.size()) {
        FiniteTimeAction* action = actions[current];
        applyProgress(action, 1.0f);
        if (!running)
            return; // stopped from inside (a callback stopped the target's actions)
        action->stop();
        ++current;
        startCurrent();
    }
    if (current >= actions.size())
        return;
    float currentStart = 0.0f;
    for (size_t i = 0; i < current; ++i)
        currentStart += actions[i]->getDuration();
    FiniteTimeAction* action = actions[current];
    float length = action->getDuration();
    float local = length > 0.0f ? (time - currentStart) / length : 1.0f;
    if (current > reached)
        local = std::max(0.0f, local); // moved back: the current part waits at its start
    if (current + 1 < actions.size())
        local = std::min(1.0f, local);
    applyProgress(action, local);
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
    if (isDone()) {
        leftover = std::max(0.0f, dt);
        return;
    }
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

void Spawn::update(float t) {
    Node* startedOn = target;
    for (auto* action : actions) {
        float length = action->getDuration();
        float local = length > 0.0f ? t * duration / length : 1.0f;
        // A part shorter than the spawn rests at its end; the longest ones follow the progress, overshoot
        // included.
        if (length < duration)
            local = std::min(1.0f, local);
        applyProgress(action, local);
        if (target != startedOn)
            return; // stopped from inside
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
    if (isDone()) {
        leftover = std::max(0.0f, dt);
        return;
    }
    float remaining = std::max(0.0f, dt);
    Node* startedOn = target;
    for (int i = 0; completed < times; ++i) {
        if (i == MAX_REPEATS_PER_STEP)
            return; // the rest of a huge count of very short actions goes on in the next steps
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

void Repeat::update(float t) {
    if (!inner || times == 0)
        return;
    float time = t * static_cast<float>(times);
    auto reached = static_cast<unsigned int>(std::clamp(std::floor(time), 0.0f, static_cast<float>(times - 1)));
    Node* startedOn = target;
    while (completed < reached) {
        applyProgress(inner, 1.0f);
        if (target != startedOn)
            return;
        inner->stop();
        ++completed;
        inner->startWithTarget(target);
    }
    float local = time - static_cast<float>(completed);
    if (completed > reached)
        local = std::max(0.0f, local);
    if (completed + 1 < times)
        local = std::min(1.0f, local);
    applyProgress(inner, local);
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
