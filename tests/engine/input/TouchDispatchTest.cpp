// Touch and key dispatch: front-most first, swallowing, hidden ancestors, opacity 0, several fingers.
#include "engine/director/Director.h"
#include "engine/input/Event.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerKeyboard.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/Touch.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "tests/engine/support/RenderHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kyr;

namespace {

// Runs touches and keys through the director's dispatcher against small node trees and checks
// which listeners are called, and in what order. Each test starts with an empty running scene,
// hangs nodes with listeners in it, injects input through the headless view and compares a log of
// calls with the expected one. Injected input is handled at once, so no frame is needed between
// injecting and checking. A frame is needed only where the scene itself changes. Comparing whole
// logs makes a surplus call fail a test just as a missing one does.
class TouchDispatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        view = test::headlessView(Size(320, 480), Size(320, 480));
        scene = Scene::create();
        Director::getInstance()->replaceScene(scene);
        // replaceScene only leaves the change pending. This frame carries it out, and until then
        // listeners on nodes of the scene would be outside the running scene and hear nothing.
        Director::getInstance()->mainLoop(0.0f);
    }
    // Empties the pool so that objects waiting there for their release do not carry over into the
    // next test.
    void TearDown() override { AutoreleasePool::getInstance()->clear(); }

    // A node with a listener that records "<name>.<phase>" and claims touches when `claims` is set.
    Node* listening(Node* parent, const std::string& name, int z, bool claims, bool swallows) {
        Node* node = Node::create();
        node->setName(name);
        parent->addChild(node, z);
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallows);
        // The name and the claim are captured by value because the listener is called after this
        // helper has returned. The return value is the claim: after false, this listener gets no
        // later phase of that finger. The touch id ends each entry, so finger 1 beginning on "pad"
        // logs "pad.began1".
        listener->onTouchBegan = [this, name, claims](Touch* t, Event*) {
            calls.push_back(name + ".began" + std::to_string(t->getId()));
            return claims;
        };
        listener->onTouchMoved = [this, name](Touch* t, Event*) {
            calls.push_back(name + ".moved" + std::to_string(t->getId()));
        };
        listener->onTouchEnded = [this, name](Touch* t, Event*) {
            calls.push_back(name + ".ended" + std::to_string(t->getId()));
        };
        listener->onTouchCancelled = [this, name](Touch* t, Event*) {
            calls.push_back(name + ".cancelled" + std::to_string(t->getId()));
        };
        // Priority follows the node's place in the scene graph, so the z given above decides who
        // hears first.
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
        return node;
    }

    GLView* view = nullptr;
    Scene* scene = nullptr;
    std::vector<std::string> calls;
};

// A z order counts only among siblings: backChild's 5 does not lift it over front's 1, because
// back as a whole lies beneath front. Drawing goes behindBack, back, backChild, front, and hearing
// is the exact reverse. No listener claims, so all four are asked and none hears the tap's end.
TEST_F(TouchDispatchTest, FrontMostHearsFirstAcrossTheWholeTree) {
    Node* back = listening(scene, "back", 0, false, false);
    listening(back, "backChild", 5, false, false); // drawn after its parent, before later siblings of it
    listening(back, "behindBack", -1, false, false);
    listening(scene, "front", 1, false, false);
    view->injectTap(Vec2(10, 10));
    EXPECT_EQ(calls,
              (std::vector<std::string>{"front.began0", "backChild.began0", "back.began0", "behindBack.began0"}));
}

// "under" would claim if it were asked, so its absence from the log shows that the swallowed began
// never reached it. Without a began it has no claim, and the moved and ended pass it by too.
TEST_F(TouchDispatchTest, SwallowingClaimStopsLaterListenersForEveryPhase) {
    listening(scene, "under", 0, true, false);
    listening(scene, "over", 1, true, true);
    view->injectTouch(TouchPhase::BEGAN, 0, Vec2(5, 5));
    view->injectTouch(TouchPhase::MOVED, 0, Vec2(6, 6));
    view->injectTouch(TouchPhase::ENDED, 0, Vec2(6, 6));
    EXPECT_EQ(calls, (std::vector<std::string>{"over.began0", "over.moved0", "over.ended0"}));
}

TEST_F(TouchDispatchTest, NonSwallowingClaimLetsOthersClaimToo) {
    listening(scene, "under", 0, true, false);
    listening(scene, "middle", 1, false, false);
    listening(scene, "over", 2, true, false);
    view->injectTouch(TouchPhase::BEGAN, 0, Vec2(5, 5));
    view->injectTouch(TouchPhase::ENDED, 0, Vec2(5, 5));
    // The listener that did not claim hears only the began.
    EXPECT_EQ(calls, (std::vector<std::string>{"over.began0", "middle.began0", "under.began0", "over.ended0",
                                               "under.ended0"}));
}

// At z 5 the child of the hidden parent would come first and swallow the tap. It is visible
// itself, so only a check of its ancestors can keep it silent and let "clear" hear.
TEST_F(TouchDispatchTest, HiddenAncestorBlocksButOpacityZeroDoesNot) {
    Node* hiddenParent = Node::create();
    scene->addChild(hiddenParent, 5);
    listening(hiddenParent, "inHidden", 0, true, true);
    hiddenParent->setVisible(false);
    Node* clear = listening(scene, "clear", 3, true, false);
    clear->setOpacity(0);
    view->injectTap(Vec2(1, 1));
    EXPECT_EQ(calls, (std::vector<std::string>{"clear.began0", "clear.ended0"}));
}

// Visibility matters when a finger begins, not afterwards. If hiding the button cut off the ended,
// a handler that had set a pressed state at began would never get to undo it.
TEST_F(TouchDispatchTest, ClaimedFingerStillEndsAfterItsNodeIsHidden) {
    Node* button = listening(scene, "button", 0, true, true);
    view->injectTouch(TouchPhase::BEGAN, 0, Vec2(5, 5));
    button->setVisible(false);
    view->injectTouch(TouchPhase::ENDED, 0, Vec2(5, 5));
    EXPECT_EQ(calls, (std::vector<std::string>{"button.began0", "button.ended0"}));
}

TEST_F(TouchDispatchTest, SeveralFingersAreTrackedApart) {
    listening(scene, "pad", 0, true, true);
    // Both fingers arrive in one batch, yet the listener is called once for each and may claim
    // each separately. Later batches name only the finger that changed, so moving finger 1 logs
    // nothing for finger 0.
    view->injectTouches(TouchPhase::BEGAN, {{0, Vec2(10, 10)}, {1, Vec2(100, 100)}});
    EXPECT_EQ(Director::getInstance()->getEventDispatcher()->getActiveTouchCount(), 2u);
    view->injectTouches(TouchPhase::MOVED, {{1, Vec2(110, 100)}});
    view->injectTouches(TouchPhase::ENDED, {{0, Vec2(10, 10)}});
    view->injectTouches(TouchPhase::CANCELLED, {{1, Vec2(110, 100)}});
    EXPECT_EQ(calls,
              (std::vector<std::string>{"pad.began0", "pad.began1", "pad.moved1", "pad.ended0", "pad.cancelled1"}));
    // A cancelled finger leaves the active count just as an ended one does.
    EXPECT_EQ(Director::getInstance()->getEventDispatcher()->getActiveTouchCount(), 0u);
}

TEST_F(TouchDispatchTest, FramePixelsAreConvertedToDesignPoints) {
    test::headlessView(Size(640, 960), Size(320, 480), ResolutionPolicy::SHOW_ALL);
    Vec2 seen;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch* t, Event*) {
        seen = t->getLocation();
        return false;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, -1);
    // Frame pixels have their origin at the top-left; design points at the bottom-left.
    view->injectTouch(TouchPhase::BEGAN, 0, Vec2(64, 900), true);
    // The frame is twice the design size on both axes, so x is 64 / 2 = 32, and y is measured from
    // the bottom: (960 - 900) / 2 = 30.
    EXPECT_TRUE(seen.fuzzyEquals(Vec2(32, 30), 1e-3f)) << seen.x << "," << seen.y;
    // This listener hangs on no node, and its lambda refers to the local variable seen, so it has
    // to go before the test returns.
    Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
}

TEST_F(TouchDispatchTest, ListenerRemovedDuringDispatchIsNotCalledAgain) {
    Node* victim = listening(scene, "victim", 0, true, false);
    Node* killer = Node::create();
    scene->addChild(killer, 1);
    auto* listener = EventListenerTouchOneByOne::create();
    // Returning false leaves the touch unclaimed and free to travel on, so the victim's silence
    // comes from its removal alone.
    listener->onTouchBegan = [&](Touch*, Event*) {
        calls.push_back("killer");
        victim->removeFromParent();
        return false;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, killer);
    view->injectTap(Vec2(1, 1));
    // The victim is out of the running scene: it hears nothing.
    EXPECT_EQ(calls, (std::vector<std::string>{"killer"}));
}

TEST_F(TouchDispatchTest, HandlerThatRemovesItsOwnNodeMayStillUseIt) {
    struct Popup : Node {
        int closed = 0;
    };
    auto* popup = new Popup();
    scene->addChild(popup);
    popup->release(); // the scene holds the only reference
    auto* listener = EventListenerTouchOneByOne::create();
    std::string seenName;
    // removeFromParent gives up the scene's reference, the last one the test knows of, so the
    // dispatcher has to keep the target alive during the call. Writing to closed and the name
    // afterwards relies on that.
    listener->onTouchBegan = [&](Touch*, Event* event) {
        Node* self = event->getCurrentTarget();
        self->removeFromParent();
        static_cast<Popup*>(self)->closed++; // still alive until the handler returns
        self->setName("closed");
        seenName = self->getName();
        return true;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, popup);
    view->injectTap(Vec2(1, 1));
    EXPECT_EQ(seenName, "closed");
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(TouchDispatchTest, ListenersOfNodesOutsideTheRunningSceneAreSilent) {
    Node* loose = Node::create();
    auto* listener = EventListenerTouchOneByOne::create();
    bool heard = false;
    // The assignment both records the call and claims the touch.
    listener->onTouchBegan = [&](Touch*, Event*) { return heard = true; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, loose);
    view->injectTap(Vec2(1, 1));
    EXPECT_FALSE(heard);
}

TEST_F(TouchDispatchTest, BackKeyReachesKeyboardListenersFrontMostFirst) {
    std::vector<std::string> keys;
    for (const char* name : {"first", "second"}) {
        Node* node = Node::create();
        scene->addChild(node, name == std::string("first") ? 0 : 1);
        auto* listener = EventListenerKeyboard::create();
        // The name is a pointer to a string literal, so copying it into the lambda is enough. keys
        // is captured by reference and filled while the test is still running.
        listener->onKeyReleased = [&keys, name](KeyCode key, Event*) {
            if (key == KeyCode::KEY_BACK)
                keys.push_back(name);
        };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    }
    view->injectKeyPress(KeyCode::KEY_BACK);
    EXPECT_EQ(keys, (std::vector<std::string>{"second", "first"}));
}

TEST_F(TouchDispatchTest, SceneChangeCancelsTheFingersHeldInTheOldScene) {
    listening(scene, "old", 0, true, true);
    view->injectTouch(TouchPhase::BEGAN, 0, Vec2(5, 5));
    Director::getInstance()->replaceScene(Scene::create());
    // The cancel comes with the frame that swaps the scenes. No ended is injected, so this is the
    // old listener's one chance to drop what it began.
    Director::getInstance()->mainLoop(0.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"old.began0", "old.cancelled0"}));
    EXPECT_EQ(Director::getInstance()->getEventDispatcher()->getActiveTouchCount(), 0u);
}

TEST_F(TouchDispatchTest, AFingerClaimedByANodeThatLeftTheSceneIsNotHeardThereAgain) {
    // The node holding finger 0 leaves the scene during the touch; later it comes back hidden while a new
    // finger 0 is down elsewhere. The new finger's end is none of its business.
    Node* popup = listening(scene, "popup", 1, true, true);
    // The extra reference carries popup over the time it has no parent, until it is added again.
    popup->retain();
    listening(scene, "below", 0, true, true);
    view->injectTouch(TouchPhase::BEGAN, 0, Vec2(5, 5));
    popup->removeFromParentAndCleanup(false);
    // Nobody hears this end: popup has left the scene, and "below" was never offered the finger
    // because popup swallowed its began.
    view->injectTouch(TouchPhase::ENDED, 0, Vec2(5, 5));
    view->injectTouch(TouchPhase::BEGAN, 0, Vec2(6, 6));
    popup->setVisible(false);
    scene->addChild(popup, 1);
    // The new finger reuses id 0. A claim kept by id alone would show up here as "popup.ended0".
    view->injectTouch(TouchPhase::ENDED, 0, Vec2(6, 6));
    EXPECT_EQ(calls, (std::vector<std::string>{"popup.began0", "below.began0", "below.ended0"}));
    popup->release();
}

} // namespace

// Siblings of one z order hear in reverse order of arrival, and a z order changed since the last frame counts at
// once, deep in the tree as at its top.
TEST_F(TouchDispatchTest, SiblingOrderAndAChangedZOrderDecideWhoHearsFirst) {
    Node* group = Node::create();
    scene->addChild(group);
    Node* inner = Node::create();
    group->addChild(inner, 3);
    Node* first = listening(inner, "first", 0, false, false);
    listening(inner, "second", 0, false, false);
    listening(group, "groupChild", 1, false, false);
    // inner (z 3) lies above groupChild (z 1), so both of its children hear before groupChild, the
    // later added one first.
    view->injectTap(Vec2(10, 10));
    EXPECT_EQ(calls, (std::vector<std::string>{"second.began0", "first.began0", "groupChild.began0"}));
    calls.clear();
    // No frame runs before the next tap, so the dispatcher has to pick up both changes itself.
    // inner at 0 now lies beneath groupChild at 1, and within inner, first at 1 passes second at
    // 0.
    first->setLocalZOrder(1);
    inner->setLocalZOrder(0);
    view->injectTap(Vec2(10, 10));
    EXPECT_EQ(calls, (std::vector<std::string>{"groupChild.began0", "first.began0", "second.began0"}));
}
