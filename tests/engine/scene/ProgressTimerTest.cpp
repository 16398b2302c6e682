// Progress timers and their actions: percentages over time, clamping, a target of the wrong kind.
#include "engine/scene/ProgressTimer.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/ProgressFromTo.h"
#include "engine/actions/ProgressTo.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/support/RenderHarness.h"

#include <gtest/gtest.h>

using namespace kyr;

namespace {

TEST(ProgressTimer, ActionsMoveThePercentageAndValuesAreClamped) {
    test::headlessView(Size(32, 32), Size(32, 32));
    Director* director = Director::getInstance();
    Scene* scene = Scene::create();
    director->replaceScene(scene);
    director->mainLoop(0.0f);
    ProgressTimer* timer = ProgressTimer::create(Sprite::create());
    scene->addChild(timer);
    timer->setPercentage(20.0f);
    timer->runAction(Sequence::create(ProgressTo::create(1.0f, 80.0f), ProgressFromTo::create(1.0f, 100.0f, 0.0f)));
    director->mainLoop(0.5f);
    EXPECT_NEAR(timer->getPercentage(), 50.0f, 1e-3f);
    director->mainLoop(0.75f); // the first ends at 80 and the second is a quarter through
    EXPECT_NEAR(timer->getPercentage(), 75.0f, 1e-3f);
    director->mainLoop(1.0f);
    EXPECT_NEAR(timer->getPercentage(), 0.0f, 1e-3f);

    timer->setPercentage(130.0f);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 100.0f);
    timer->setMidpoint(Vec2(-1, 2));
    EXPECT_EQ(timer->getMidpoint(), Vec2(0, 1));

    // On a node that is not a progress timer the action only takes its time.
    Node* plain = Node::create();
    scene->addChild(plain);
    plain->runAction(ProgressTo::create(0.1f, 50.0f));
    director->mainLoop(0.2f);
    EXPECT_EQ(plain->getNumberOfRunningActions(), 0u);
}

} // namespace
