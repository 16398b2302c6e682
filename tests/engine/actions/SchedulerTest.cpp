// Scheduler: update order by priority, timers with delay and repeat, keyed unscheduling, pause.
#include "engine/director/Scheduler.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace kyr;

TEST(Scheduler, UpdatesRunByPriorityThenTimers) {
    Scheduler scheduler;
    std::vector<std::string> order;
    // Only the addresses matter: they serve as target keys, so plain ints are enough.
    int a = 0, b = 0, c = 0;
    // The timer is scheduled first and still runs last, since updates come before timers. Among
    // updates the lower priority number goes first, and equal ones keep the order of scheduling,
    // so b comes before c.
    scheduler.schedule([&](float) { order.push_back("timer"); }, &a, 0.0f, false, "t");
    scheduler.scheduleUpdate([&](float) { order.push_back("b"); }, &b, 5, false);
    scheduler.scheduleUpdate([&](float) { order.push_back("a"); }, &a, 0, false);
    scheduler.scheduleUpdate([&](float) { order.push_back("c"); }, &c, 5, false);
    scheduler.update(0.016f);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c", "timer"}));
}

TEST(Scheduler, IntervalDelayAndRepeat) {
    Scheduler scheduler;
    int target = 0;
    std::vector<float> fired;
    // First after 0.5 s, then every 0.25 s, 2 more times.
    scheduler.schedule([&](float dt) { fired.push_back(dt); }, &target, 0.25f, 2, 0.5f, false, "k");
    // The 5 s of frames run well past the last call due at about 1 s, so an extra call would show
    // up in the count. The repeat count excludes the first call: 1 + 2 = 3, after which the timer
    // removes itself.
    for (int i = 0; i < 100; ++i)
        scheduler.update(0.05f);
    EXPECT_EQ(fired.size(), 3u);
    EXPECT_FALSE(scheduler.isScheduled("k", &target));

    int once = 0;
    // A repeat count of 0 means a single call, made after the delay.
    scheduler.schedule([&](float) { ++once; }, &target, 0.0f, 0, 1.0f, false, "once");
    for (int i = 0; i < 30; ++i)
        scheduler.update(0.05f);
    EXPECT_EQ(once, 1);
}

TEST(Scheduler, UnscheduleByKeyLeavesTheOthers) {
    Scheduler scheduler;
    int target = 0;
    int first = 0, second = 0;
    scheduler.schedule([&](float) { ++first; }, &target, 0.1f, false, "first");
    scheduler.schedule([&](float) { ++second; }, &target, 0.1f, false, "second");
    scheduler.update(0.1f);
    // Both timers share a target, so the key alone decides which one stops. The first stays at one
    // call while the second reaches two.
    scheduler.unschedule("first", &target);
    scheduler.update(0.1f);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_TRUE(scheduler.isScheduled("second", &target));
    scheduler.unscheduleAllForTarget(&target);
    scheduler.update(0.1f);
    EXPECT_EQ(second, 2);
}

TEST(Scheduler, CallbacksMayChangeTheScheduleWhileItRuns) {
    Scheduler scheduler;
    int target = 0, other = 0;
    int self = 0, added = 0, victim = 0;
    // This timer is scheduled before the victim and so runs first; in the opposite order the
    // victim would already have had its call when it is removed. Removing and adding timers here
    // changes the schedule while the scheduler is walking through it.
    scheduler.schedule(
        [&](float) {
            ++self;
            scheduler.unschedule("self", &target);
            scheduler.unschedule("victim", &other);
            scheduler.schedule([&](float) { ++added; }, &other, 0.0f, false, "added");
        },
        &target, 0.0f, false, "self");
    scheduler.schedule([&](float) { ++victim; }, &other, 0.0f, false, "victim");
    scheduler.update(0.1f);
    EXPECT_EQ(self, 1);
    EXPECT_EQ(victim, 0); // removed earlier in the same frame
    EXPECT_EQ(added, 0);  // added during the frame: first runs in the next
    scheduler.update(0.1f);
    EXPECT_EQ(self, 1);
    EXPECT_EQ(added, 1);
}

TEST(Scheduler, PausedTargetWaits) {
    Scheduler scheduler;
    int target = 0;
    int ticks = 0;
    scheduler.schedule([&](float) { ++ticks; }, &target, 0.1f, false, "k");
    scheduler.pauseTarget(&target);
    scheduler.update(0.5f);
    EXPECT_EQ(ticks, 0);
    scheduler.resumeTarget(&target);
    // The 0.5 s spent paused is not saved up: it would have been worth five intervals, yet only
    // one tick follows.
    scheduler.update(0.1f);
    EXPECT_EQ(ticks, 1);
}

TEST(Scheduler, TimerRescheduledFromItsOwnCallbackKeepsItsNewTiming) {
    Scheduler scheduler;
    int target = 0;
    std::vector<int> fired;
    int frame = 0;
    // A one-shot that schedules itself again under its own key: the new one-shot must fire, once.
    std::function<void(float)> retry = [&](float) {
        fired.push_back(frame);
        // Scheduling from inside the callback reuses the key of the timer that is just ending.
        // Cleaning up the old one-shot must not remove the new one or give it the old one's
        // elapsed time.
        if (fired.size() < 3)
            scheduler.schedule(retry, &target, 0.0f, 0, 0.5f, false, "retry");
    };
    scheduler.schedule(retry, &target, 0.0f, 0, 0.5f, false, "retry");
    for (frame = 1; frame <= 40; ++frame)
        scheduler.update(0.1f);
    // Each 0.5 s delay takes five frames of 0.1 s, counted from the call that scheduled it. The
    // rest of the 40 frames show that nothing fires after the third.
    EXPECT_EQ(fired, (std::vector<int>{5, 10, 15}));
    EXPECT_FALSE(scheduler.isScheduled("retry", &target));
}

TEST(Scheduler, CallbackReleasingTheLastHoldOfAnObjectThatUnschedulesItself) {
    // The object's destructor unschedules its own timers while the scheduler drops the callback that held it.
    struct Owner {
        Scheduler* scheduler;
        explicit Owner(Scheduler* s) : scheduler(s) {
            scheduler->schedule([](float) {}, this, 0.0f, false, "own");
        }
        ~Owner() { scheduler->unscheduleAllForTarget(this); }
    };
    Scheduler scheduler;
    int target = 0;
    auto owner = std::make_shared<Owner>(&scheduler);
    scheduler.schedule([held = owner](float) {}, &target, 0.0f, false, "holder");
    // From here the copy captured by the "holder" callback is the only thing keeping the Owner
    // alive.
    owner.reset();
    scheduler.update(0.1f);
    // Dropping the callback destroys the Owner, whose destructor calls back into the scheduler
    // before this call has returned. The scheduler's own lists must therefore be in a consistent
    // state when it lets go of a callback.
    scheduler.unschedule("holder", &target);
    EXPECT_FALSE(scheduler.isScheduled("holder", &target));
    scheduler.update(0.1f);
}

TEST(Scheduler, EveryFrameTimerAfterADelayFiresOncePerFrame) {
    Scheduler scheduler;
    int target = 0;
    std::vector<int> framesFired;
    int frame = 0;
    // After 0.25 s, every frame, 3 more times.
    scheduler.schedule([&](float) { framesFired.push_back(frame); }, &target, 0.0f, 3, 0.25f, false, "k");
    for (frame = 1; frame <= 10; ++frame)
        scheduler.update(0.1f);
    // The delay of 0.25 s is passed in frame 3, at 0.3 s. With an interval of 0 the leftover 0.05
    // s must not cause further calls in that frame, so the three repeats fall in frames 4, 5 and
    // 6.
    EXPECT_EQ(framesFired, (std::vector<int>{3, 4, 5, 6}));
}

TEST(Scheduler, ANewPriorityForAScheduledUpdateTakesEffectAtOnce) {
    Scheduler scheduler;
    std::vector<std::string> order;
    int a = 0, b = 0;
    scheduler.scheduleUpdate([&](float) { order.push_back("a"); }, &a, 0, false);
    scheduler.scheduleUpdate([&](float) { order.push_back("b"); }, &b, 5, false);
    // Scheduling the same target again replaces its update instead of adding a second one: b moves
    // ahead of a and appears only once.
    scheduler.scheduleUpdate([&](float) { order.push_back("b"); }, &b, -1, false);
    scheduler.update(0.016f);
    EXPECT_EQ(order, (std::vector<std::string>{"b", "a"}));
}
