// Per-frame updates and keyed interval timers.
#include "engine/director/Scheduler.h"

#include <algorithm>
#include <iterator>

namespace kyr {

void Scheduler::schedule(Callback callback, void* target, float interval, unsigned int repeat, float delay, bool paused,
                         const std::string& key) {
    for (auto& timer : timers) {
        if (!timer->removed && timer->target == target && timer->key == key) {
            // Rescheduling keeps the timer's place but takes the new timing. The old callback goes last: what
            // it holds may unschedule things when it is destroyed.
            Callback old = std::move(timer->callback);
            timer->callback = std::move(callback);
            timer->interval = interval;
            timer->repeat = repeat;
            timer->delay = delay;
            timer->useDelay = delay > 0.0f;
            timer->elapsed = -1.0f;
            timer->timesExecuted = 0;
            ++timer->generation;
            return;
        }
    }
    auto timer = std::make_unique<Timer>();
    timer->callback = std::move(callback);
    timer->target = target;
    timer->key = key;
    timer->interval = interval;
    timer->repeat = repeat;
    timer->delay = delay;
    timer->useDelay = delay > 0.0f;
    timer->paused = paused || isTargetPaused(target);
    timers.push_back(std::move(timer));
}

void Scheduler::schedule(Callback callback, void* target, float interval, bool paused, const std::string& key) {
    schedule(std::move(callback), target, interval, REPEAT_FOREVER, 0.0f, paused, key);
}

void Scheduler::unschedule(const std::string& key, void* target) {
    for (auto& timer : timers)
        if (timer->target == target && timer->key == key)
            timer->removed = true;
    if (!updating)
        purge();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    return std::any_of(timers.begin(), timers.end(),
                       [&](const auto& t) { return !t->removed && t->target == target && t->key == key; });
}

void Scheduler::scheduleUpdate(Callback update, void* target, int priority, bool paused) {
    for (auto& entry : updates) {
        if (!entry->removed && entry->target == target) {
            Callback old = std::move(entry->callback);
            entry->callback = std::move(update);
            if (entry->priority != priority) {
                entry->priority = priority;
                // Moving entries under the walk is left to the re-sort after the frame.
                if (!updating)
                    sortUpdates();
            }
            return;
        }
    }
    auto entry = std::make_unique<Update>();
    entry->callback = std::move(update);
    entry->target = target;
    entry->priority = priority;
    entry->order = updateOrder++;
    entry->paused = paused || isTargetPaused(target);
    auto at = std::upper_bound(updates.begin(), updates.end(), entry, [](const auto& a, const auto& b) {
        return a->priority < b->priority || (a->priority == b->priority && a->order < b->order);
    });
    if (updating) {
        // Inserting would move entries under the walk; append and re-sort after the frame.
        updates.push_back(std::move(entry));
    } else {
        updates.insert(at, std::move(entry));
    }
}

void Scheduler::unscheduleUpdate(void* target) {
    for (auto& entry : updates)
        if (entry->target == target)
            entry->removed = true;
    if (!updating)
        purge();
}

void Scheduler::unscheduleAllForTarget(void* target) {
    for (auto& timer : timers)
        if (timer->target == target)
            timer->removed = true;
    unscheduleUpdate(target);
}

void Scheduler::unscheduleAll() {
    for (auto& timer : timers)
        timer->removed = true;
    for (auto& entry : updates)
        entry->removed = true;
    if (!updating)
        purge();
}

void Scheduler::pauseTarget(void* target) {
    if (!isTargetPaused(target))
        pausedTargets.push_back(target);
    for (auto& timer : timers)
        if (timer->target == target)
            timer->paused = true;
    for (auto& entry : updates)
        if (entry->target == target)
            entry->paused = true;
}

void Scheduler::resumeTarget(void* target) {
    pausedTargets.erase(std::remove(pausedTargets.begin(), pausedTargets.end(), target), pausedTargets.end());
    for (auto& timer : timers)
        if (timer->target == target)
            timer->paused = false;
    for (auto& entry : updates)
        if (entry->target == target)
            entry->paused = false;
}

bool Scheduler::isTargetPaused(const void* target) const {
    return std::find(pausedTargets.begin(), pausedTargets.end(), target) != pausedTargets.end();
}

void Scheduler::update(float dt) {
    dt *= timeScale;
    updating = true;
    // Walk by index over the entries present at the start: later additions wait for the next frame.
    size_t updateCount = updates.size();
    for (size_t i = 0; i < updateCount && i < updates.size(); ++i) {
        Update* entry = updates[i].get();
        if (!entry->removed && !entry->paused) {
            Callback callback = entry->callback; // the entry may be replaced by its own callback
            callback(dt);
        }
    }
    size_t timerCount = timers.size();
    for (size_t i = 0; i < timerCount && i < timers.size(); ++i) {
        Timer* timer = timers[i].get();
        if (!timer->removed && !timer->paused)
            runTimer(*timer, dt);
    }
    updating = false;
    purge();
    sortUpdates();
}

void Scheduler::sortUpdates() {
    std::stable_sort(updates.begin(), updates.end(), [](const auto& a, const auto& b) {
        return a->priority < b->priority || (a->priority == b->priority && a->order < b->order);
    });
}

void Scheduler::runTimer(Timer& timer, float dt) {
    // A callback may unschedule or reschedule its own timer; either ends this run (a rescheduled timer
    // starts afresh with its new timing in the next frame). Returns whether the run goes on.
    auto fire = [&](float elapsedTime) {
        unsigned int generation = timer.generation;
        Callback callback = timer.callback;
        callback(elapsedTime);
        return !timer.removed && timer.generation == generation;
    };
    if (timer.elapsed < 0.0f) {
        timer.elapsed = 0.0f;
        // The first frame counts: a timer scheduled now with a 1-s interval fires one second from now.
    }
    timer.elapsed += dt;
    if (timer.useDelay) {
        if (timer.elapsed < timer.delay)
            return;
        float fired = timer.elapsed;
        timer.elapsed -= timer.delay;
        timer.useDelay = false;
        if (!fire(fired))
            return;
        if (timer.repeat != REPEAT_FOREVER && timer.timesExecuted++ >= timer.repeat) {
            timer.removed = true;
            return;
        }
        if (timer.interval <= 0.0f) {
            // An every-frame timer has fired for this frame; it goes on from the next one.
            timer.elapsed = 0.0f;
            return;
        }
    }
    // After the delay (or with none) the timer fires every interval; an interval of 0 fires each frame.
    float interval = timer.interval;
    while (!timer.removed && (interval <= 0.0f ? timer.elapsed > 0.0f : timer.elapsed >= interval)) {
        float fired = interval <= 0.0f ? timer.elapsed : interval;
        timer.elapsed = interval <= 0.0f ? 0.0f : timer.elapsed - interval;
        if (!fire(fired))
            return;
        if (timer.repeat != REPEAT_FOREVER && timer.timesExecuted++ >= timer.repeat) {
            timer.removed = true;
            return;
        }
        if (interval <= 0.0f)
            break;
    }
}

void Scheduler::purge() {
    // Move the removed entries out before destroying them: a callback may hold the last reference to an
    // object whose destructor unschedules its own timers, which re-enters the scheduler.
    std::vector<std::unique_ptr<Timer>> retiredTimers;
    std::vector<std::unique_ptr<Update>> retiredUpdates;
    auto split = [](auto& list, auto& retired) {
        auto kept = std::stable_partition(list.begin(), list.end(), [](const auto& e) { return !e->removed; });
        std::move(kept, list.end(), std::back_inserter(retired));
        list.erase(kept, list.end());
    };
    split(timers, retiredTimers);
    split(updates, retiredUpdates);
    // Forget pauses of targets with nothing scheduled, so no address of a destroyed object is kept.
    pausedTargets.erase(std::remove_if(pausedTargets.begin(), pausedTargets.end(),
                                       [&](void* t) {
                                           return std::none_of(timers.begin(), timers.end(),
                                                               [&](const auto& x) { return x->target == t; }) &&
                                                  std::none_of(updates.begin(), updates.end(),
                                                               [&](const auto& x) { return x->target == t; });
                                       }),
                        pausedTargets.end());
    retiredTimers.clear();
    retiredUpdates.clear();
}

} // namespace kyr
