// Actions and easing at chosen times, leftover time in sequences, tags, and the manager's lifetime rules.
#include "engine/actions/ActionManager.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/scene/Node.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace kyr;

namespace {
// The tests drive a bare manager by hand, so time moves only through advance or a direct update
// and no real clock affects the results.
class ActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        node = Node::create();
        // The fixture holds its own reference, so the node outlives whatever the actions do with
        // theirs until TearDown lets it go.
        node->retain();
    }
    void TearDown() override {
        // Actions go first, while their target is still alive; then the fixture drops its
        // reference, and clearing the pool lets go of objects still waiting there, so nothing
        // carries over into the next test.
        manager.removeAllActions();
        node->release();
        AutoreleasePool::getInstance()->clear();
    }
    void run(Action* action) { manager.addAction(action, node, false); }
    // The time is split into equal frames: advance(1.0f, 4) makes four updates of 0.25 s, while
    // the default makes one long frame.
    void advance(float seconds, int steps = 1) {
        for (int i = 0; i < steps; ++i)
            manager.update(seconds / static_cast<float>(steps));
    }

    ActionManager manager;
    Node* node = nullptr;
};
} // namespace

TEST_F(ActionsTest, IntervalActionsAtChosenTimes) {
    node->setPosition({10, 20});
    run(MoveTo::create(2.0f, {110, 220}));
    run(ScaleTo::create(1.0f, 2.0f, 3.0f));
    run(RotateBy::create(4.0f, 90.0f));
    run(FadeTo::create(1.0f, 55));
    run(TintTo::create(1.0f, 0, 0, 255));
    // Each action has its own share of its duration behind it. The move is at 0.5 / 2 = 0.25, so x
    // is 10 + 100 * 0.25 = 35; the rotation is at 0.125, so 90 degrees gives 11.25; the fade is
    // half way from 255 to 55, at 155. The tint's 127.5 rounds up to 128.
    advance(0.5f);
    EXPECT_NEAR(node->getPosition().x, 35.0f, 1e-3);
    EXPECT_NEAR(node->getPosition().y, 70.0f, 1e-3);
    EXPECT_NEAR(node->getScaleX(), 1.5f, 1e-5);
    EXPECT_NEAR(node->getScaleY(), 2.0f, 1e-5);
    EXPECT_NEAR(node->getRotation(), 11.25f, 1e-4);
    EXPECT_EQ(node->getOpacity(), 155);
    EXPECT_EQ(node->getColor(), Color3B(128, 128, 255));
    // A frame far longer than what is left must stop at the end values without overshooting, and
    // finished actions must leave the manager.
    advance(10.0f);
    EXPECT_EQ(node->getPosition(), Vec2(110, 220));
    EXPECT_EQ(node->getOpacity(), 55);
    EXPECT_FLOAT_EQ(node->getRotation(), 90.0f);
    EXPECT_EQ(manager.getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, ScaleByAndMoveByAreRelativeAndStack) {
    node->setScaleX(2.0f);
    node->setScaleY(0.5f);
    // ScaleBy multiplies the scale found at its start: 2 * 3 = 6 and 0.5 * 3 = 1.5.
    run(ScaleBy::create(1.0f, 3.0f));
    // Two moves on one node must add up. If each wrote a position worked out only from its own
    // start, the later one would wipe out the other's progress.
    run(MoveBy::create(1.0f, {100, 0}));
    run(MoveBy::create(1.0f, {0, 50}));
    advance(1.0f, 4);
    EXPECT_FLOAT_EQ(node->getScaleX(), 6.0f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 1.5f);
    EXPECT_NEAR(node->getPosition().x, 100.0f, 1e-3);
    EXPECT_NEAR(node->getPosition().y, 50.0f, 1e-3);
}

TEST_F(ActionsTest, SequenceHandsLeftoverTimeToTheNextAction) {
    std::vector<float> calledAt;
    float clock = 0.0f;
    run(Sequence::create(MoveTo::create(1.0f, {100, 0}), CallFunc::create([&] { calledAt.push_back(clock); }),
                         MoveTo::create(1.0f, {100, 100})));
    // One frame of 1.25 s: the first move ends 0.25 s into the frame; the second has run for 0.25 s.
    clock = 1.25f;
    advance(1.25f);
    ASSERT_EQ(calledAt.size(), 1u);
    EXPECT_NEAR(node->getPosition().x, 100.0f, 1e-4);
    EXPECT_NEAR(node->getPosition().y, 25.0f, 1e-3);
    // The second move already has 0.25 s behind it, so 0.75 s completes it; without the
    // handed-over time it would stop at y = 75.
    advance(0.75f);
    EXPECT_EQ(node->getPosition(), Vec2(100, 100));
    EXPECT_EQ(manager.getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, LongChainsDoNotDrift) {
    // 100 steps of 0.1 s with 1/60-s frames: after exactly 10 s the chain is done, not a frame late.
    std::vector<FiniteTimeAction*> steps;
    for (int i = 0; i < 100; ++i)
        steps.push_back(MoveBy::create(0.1f, {1, 0}));
    bool finished = false;
    steps.push_back(CallFunc::create([&] { finished = true; }));
    run(Sequence::create(steps));
    int frames = 0;
    // The frame limit turns a chain that never finishes into a failed test instead of an endless
    // loop.
    while (!finished && frames < 1000) {
        manager.update(1.0f / 60.0f);
        ++frames;
    }
    EXPECT_TRUE(finished);
    // One frame of slack allows for float rounding, since neither 0.1 nor 1/60 has an exact binary
    // value. An error repeated at each of the 100 joins would exceed it.
    EXPECT_NEAR(frames, 600, 1);
    EXPECT_NEAR(node->getPosition().x, 100.0f, 1e-2);
}

TEST_F(ActionsTest, RepeatSpawnAndRepeatForever) {
    int calls = 0;
    run(Repeat::create(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { ++calls; })), 3));
    // A single update must run several rounds: they end at 0.5 s and 1.0 s, giving two calls, and
    // the third is due at 1.5 s. The long advance after it shows that the count stops at 3.
    advance(1.2f);
    EXPECT_EQ(calls, 2);
    advance(5.0f);
    EXPECT_EQ(calls, 3);

    int ticks = 0;
    auto* forever =
        RepeatForever::create(Sequence::create(DelayTime::create(0.25f), CallFunc::create([&] { ++ticks; })));
    forever->setTag(7);
    run(forever);
    run(Spawn::create(FadeOut::create(1.0f), ScaleTo::create(2.0f, 0.0f)));
    // Each 0.25 s frame completes one round of the endless sequence, hence four ticks. The spawn
    // lasts as long as its longest part: the fade is done after 1 s, while the scale is half way
    // from 1 to 0.
    advance(1.0f, 4);
    EXPECT_EQ(ticks, 4);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_NEAR(node->getScaleX(), 0.5f, 1e-4);
    // The lookup returns the very object that was added, not a copy.
    EXPECT_EQ(manager.getActionByTag(7, node), forever);
    manager.removeActionByTag(7, node);
    EXPECT_EQ(manager.getActionByTag(7, node), nullptr);
    advance(1.0f);
    EXPECT_EQ(ticks, 4);
}

TEST_F(ActionsTest, CallbackMayStopItsOwnTargetsActions) {
    int after = 0;
    // The first callback removes the sequence it is running in, along with the move added after
    // it, while the manager is in the middle of an update. The sequence must then not go on to its
    // second callback, so after stays 0.
    run(Sequence::create(CallFunc::create([&] { manager.removeAllActionsFromTarget(node); }),
                         CallFunc::create([&] { ++after; })));
    run(MoveBy::create(1.0f, {10, 0}));
    advance(0.5f);
    advance(0.5f);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(manager.getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, PausedTargetKeepsItsActions) {
    run(MoveTo::create(1.0f, {100, 0}));
    manager.pauseTarget(node);
    advance(0.5f);
    EXPECT_EQ(node->getPosition().x, 0.0f);
    manager.resumeTarget(node);
    // Paused time is not made up later: only this half second counts, so the move stands at 50 and
    // not at 100.
    advance(0.5f);
    EXPECT_NEAR(node->getPosition().x, 50.0f, 1e-3);
}

TEST(Easing, CurvesAtChosenTimes) {
    struct Case {
        const char* name;
        float (*curve)(float);
        float at, expected;
    } cases[] = {
        {"exponentialIn", easing::exponentialIn, 0.5f, 0.03125f},
        {"exponentialOut", easing::exponentialOut, 0.5f, 0.96875f},
        {"backIn", easing::backIn, 0.5f, -0.0876975f},
        {"backOut", easing::backOut, 0.5f, 1.0876975f},
        {"bounceOut", easing::bounceOut, 0.5f, 0.765625f},
        {"sineIn", easing::sineIn, 0.5f, 0.2928932f},
        {"sineOut", easing::sineOut, 0.5f, 0.7071068f},
        {"sineInOut", easing::sineInOut, 0.25f, 0.1464466f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(c.curve(c.at), c.expected, 1e-5) << c.name;
        // Both ends are checked because some formulas miss them. The plain exponential 2^(10(t -
        // 1)) is about 0.001 at t = 0, outside this tolerance, so the curve has to treat that end
        // specially.
        EXPECT_NEAR(c.curve(0.0f), 0.0f, 1e-5) << c.name;
        EXPECT_NEAR(c.curve(1.0f), 1.0f, 1e-5) << c.name;
    }
    // With rate 2, easeIn squares the time and easeOut takes its root. easeInOut joins two halves:
    // at 0.25 it is 0.5 * 0.5^2 = 0.125, and at 0.75 it is 1 - 0.125 = 0.875.
    EXPECT_NEAR(easing::easeIn(0.5f, 2.0f), 0.25f, 1e-6);
    EXPECT_NEAR(easing::easeOut(0.25f, 2.0f), 0.5f, 1e-6);
    EXPECT_NEAR(easing::easeInOut(0.25f, 2.0f), 0.125f, 1e-6);
    EXPECT_NEAR(easing::easeInOut(0.75f, 2.0f), 0.875f, 1e-6);
}

TEST_F(ActionsTest, EaseWrapsAnIntervalAction) {
    run(EaseIn::create(MoveTo::create(1.0f, {100, 0}), 2.0f));
    advance(0.5f);
    // Half the time squared is 0.25, so the wrapped move has covered 25 of its 100 units.
    EXPECT_NEAR(node->getPosition().x, 25.0f, 1e-3);
    advance(0.5f);
    EXPECT_EQ(node->getPosition().x, 100.0f);
    auto* bounce = EaseBounceOut::create(ScaleTo::create(1.0f, 2.0f));
    run(bounce);
    advance(2.0f);
    EXPECT_FLOAT_EQ(node->getScaleX(), 2.0f);
}

TEST_F(ActionsTest, ShowHideAndCloneStartAfresh) {
    run(Sequence::create(Hide::create(), DelayTime::create(1.0f), Show::create()));
    advance(0.1f);
    EXPECT_FALSE(node->isVisible());
    advance(1.0f);
    EXPECT_TRUE(node->isVisible());

    // The clone is taken before the original runs. Both then run at once on the same node with
    // progress of their own, each adding 10, which makes 20.
    auto* move = MoveBy::create(1.0f, {10, 0});
    run(move->clone());
    run(move);
    advance(1.0f);
    EXPECT_NEAR(node->getPosition().x, 20.0f, 1e-3);
}

TEST_F(ActionsTest, EaseDrivesCompositeActions) {
    // An eased spawn (fade in while growing) and an eased sequence follow the curve, reach their ends exactly
    // and fire their instant parts once.
    node->setOpacity(0);
    node->setScale(0.0f);
    run(EaseExponentialOut::create(Spawn::create(FadeIn::create(0.5f), ScaleTo::create(0.5f, 1.0f))));
    advance(0.25f);
    // 0.25 s of the 0.5 s spawn is progress 0.5, and the curve's value there drives both parts
    // alike. The opacity gets a tolerance of 1 because it is a whole number.
    float expected = easing::exponentialOut(0.5f);
    EXPECT_NEAR(node->getScaleX(), expected, 1e-4);
    EXPECT_NEAR(node->getOpacity(), std::round(255.0f * expected), 1.0);
    advance(0.25f);
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.0f);
    EXPECT_EQ(node->getOpacity(), 255);

    int calls = 0;
    node->setPosition({0, 0});
    run(EaseIn::create(Sequence::create(MoveTo::create(1.0f, {100, 0}), CallFunc::create([&] { ++calls; }),
                                        MoveTo::create(1.0f, {100, 100})),
                       2.0f));
    advance(1.0f); // eased progress 0.25: half way through the first move
    EXPECT_NEAR(node->getPosition().x, 50.0f, 1e-3);
    EXPECT_EQ(calls, 0);
    advance(0.5f); // 0.5625: the first move is done, the call made, the second has begun
    EXPECT_NEAR(node->getPosition().x, 100.0f, 1e-4);
    // The sequence lasts 2 s, so progress 0.5625 means 1.125 s into it: 0.125 s of the second
    // move, or 12.5 of its 100 units.
    EXPECT_NEAR(node->getPosition().y, 12.5f, 1e-3);
    EXPECT_EQ(calls, 1);
    advance(0.5f);
    EXPECT_EQ(node->getPosition(), Vec2(100, 100));
    // The callback's moment was passed in an earlier frame, so reaching the end must not fire it
    // again.
    EXPECT_EQ(calls, 1);

    node->setRotation(0.0f);
    // The sine curve is at 0.5 half way through, so two of the four quarter turns are done after 1
    // s.
    run(EaseSineInOut::create(Repeat::create(RotateBy::create(0.5f, 90.0f), 4)));
    advance(1.0f);
    EXPECT_NEAR(node->getRotation(), 180.0f, 1e-3);
    advance(1.0f);
    EXPECT_NEAR(node->getRotation(), 360.0f, 1e-3);
    EXPECT_EQ(manager.getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, EmptyPartsOfASequenceTakeNoTime) {
    // A sequence, spawn or repeat with nothing to run (built from an empty list, or repeated 0 times) hands
    // the whole frame to what follows it.
    struct Case {
        const char* name;
        FiniteTimeAction* (*make)();
    } cases[] = {
        {"empty sequence", [] { return static_cast<FiniteTimeAction*>(Sequence::create({})); }},
        {"empty spawn", [] { return static_cast<FiniteTimeAction*>(Spawn::create({})); }},
        {"repeat 0 times",
         [] {
             return static_cast<FiniteTimeAction*>(Repeat::create(MoveBy::create(1.0f, {0, 10}), 0));
         }},
        {"nested empty", [] { return static_cast<FiniteTimeAction*>(Sequence::create(Sequence::create({}))); }},
    };
    for (const auto& c : cases) {
        node->setPosition({0, 0});
        run(Sequence::create(c.make(), MoveBy::create(1.0f, {100, 0})));
        advance(0.5f);
        // x reaches 50 only if the empty part used none of the 0.5 s. A y of 0 shows that the move
        // repeated 0 times never ran.
        EXPECT_NEAR(node->getPosition().x, 50.0f, 1e-3) << c.name;
        EXPECT_EQ(node->getPosition().y, 0.0f) << c.name;
        // The unfinished half of the move would otherwise go on moving the node during the next
        // case.
        manager.removeAllActions();
    }
}

TEST_F(ActionsTest, AHugeRepeatOfAnInstantActionDoesNotHangTheFrame) {
    // "Repeat nearly for ever" written as a count: each frame runs a bounded number of the calls.
    long calls = 0;
    run(Repeat::create(CallFunc::create([&] { ++calls; }), 4000000000u));
    advance(1.0f / 60);
    // The upper bound keeps one frame from running all four billion calls; the lower one shows
    // that progress is still made. The second frame must carry on from there, with the action
    // still held by the manager.
    EXPECT_GT(calls, 0);
    EXPECT_LE(calls, 100000);
    long first = calls;
    advance(1.0f / 60);
    EXPECT_GT(calls, first);
    EXPECT_EQ(manager.getNumberOfRunningActions(), 1u);
}
