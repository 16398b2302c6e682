// Per-frame updates and interval timers, driven once a frame by the director.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kyr {

// Targets are opaque pointers (nodes use `this`). Per-frame updates run first, in priority order
// (lower first, then in order of scheduling), then timers, in order of scheduling. Callbacks may
// schedule and unschedule anything, including themselves, while the scheduler runs; a timer removed
// during a frame does not fire again in it, and one added during a frame first fires in the next.
class Scheduler final {
public:
    using Callback = std::function<void(float dt)>;
    static constexpr unsigned int REPEAT_FOREVER = 0xFFFFFFFEu;

    // A keyed timer: first fires after `delay` (or after `interval` when delay is 0), then every
    // `interval` (0 = every frame) for `repeat` more times (REPEAT_FOREVER: until unscheduled).
    // Scheduling an existing (target, key) again replaces its interval, repeat and delay.
    void schedule(Callback callback, void* target, float interval, unsigned int repeat, float delay, bool paused,
                  const std::string& key);
    void schedule(Callback callback, void* target, float interval, bool paused, const std::string& key);
    void unschedule(const std::string& key, void* target);
    [[nodiscard]] bool isScheduled(const std::string& key, const void* target) const;

    // One per-frame update per target.
    void scheduleUpdate(Callback update, void* target, int priority, bool paused);
    void unscheduleUpdate(void* target);

    // Every timer and the update of the target.
    void unscheduleAllForTarget(void* target);
    void unscheduleAll();

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    [[nodiscard]] bool isTargetPaused(const void* target) const;

    void setTimeScale(float scale) { timeScale = scale; }
    [[nodiscard]] float getTimeScale() const { return timeScale; }

    // Advances every update and timer by dt seconds (scaled).
    void update(float dt);

private:
    struct Timer {
        Callback callback;
        void* target = nullptr;
        std::string key;
        float interval = 0.0f;
        float delay = 0.0f;
        unsigned int repeat = 0;
        unsigned int timesExecuted = 0;
        // Counts reschedulings, so that a run of the timer notices one made by its own callback.
        unsigned int generation = 0;
        float elapsed = -1.0f;
        bool useDelay = false;
        bool paused = false;
        bool removed = false;
    };
    struct Update {
        Callback callback;
        void* target = nullptr;
        int priority = 0;
        unsigned long order = 0;
        bool paused = false;
        bool removed = false;
    };

    void runTimer(Timer& timer, float dt);
    void purge();
    void sortUpdates();

    // Heap entries: callbacks may add timers while the lists are walked.
    std::vector<std::unique_ptr<Timer>> timers;
    std::vector<std::unique_ptr<Update>> updates;
    std::vector<void*> pausedTargets;
    unsigned long updateOrder = 0;
    bool updating = false;
    float timeScale = 1.0f;
};

} // namespace kyr
