// The scene graph: child order, lookup, removal with and without clean-up, geometry, cascading, life cycle.
#include "engine/scene/Node.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Scene.h"
#include "tests/engine/support/LifeCycleRecorder.h"
#include "tests/engine/support/RenderHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace kyr;

namespace {

using Probe = test::LifeCycleRecorder<Node>;

// Gives the child order as a list of tags. No frame is drawn between a change and this call in the
// ordering tests, so the order has to be right as soon as getChildren is read.
std::vector<int> tagsOf(const Node* node) {
    std::vector<int> tags;
    for (const Node* child : node->getChildren())
        tags.push_back(child->getTag());
    return tags;
}

// Nodes from create() sit in the autorelease pool, which is drained at the end of a main loop as
// well as in TearDown. A case that runs frames therefore needs a parent, a retain or a RefPtr to
// keep its nodes.
class NodeTest : public ::testing::Test {
protected:
    void SetUp() override { test::headlessView(Size(64, 64), Size(64, 64)); }
    void TearDown() override { AutoreleasePool::getInstance()->clear(); }
};

// The arguments after the child are z and tag. Sorted by z, the tags come out as 2 (z -1), 4 (z
// 0), then 1 and 3, which share z 1 and stay in the order they were added.
TEST_F(NodeTest, ChildrenSortByZThenArrivalAndReorderCountsAsNewArrival) {
    Node* root = Node::create();
    root->addChild(Node::create(), 1, 1);
    root->addChild(Node::create(), -1, 2);
    root->addChild(Node::create(), 1, 3);
    root->addChild(Node::create(), 0, 4);
    EXPECT_EQ(tagsOf(root), (std::vector<int>{2, 4, 1, 3}));
    root->getChildByTag(1)->setLocalZOrder(1); // same z, but arrives again: now after 3
    EXPECT_EQ(tagsOf(root), (std::vector<int>{2, 4, 3, 1}));
    // Tag 2 goes from the lowest z to the highest, so it moves from the front of the list to its
    // end.
    root->reorderChild(root->getChildByTag(2), 5);
    EXPECT_EQ(tagsOf(root), (std::vector<int>{4, 3, 1, 2}));
}

TEST_F(NodeTest, LookupByTagAndNameAndDoubleParentRefused) {
    Node* root = Node::create();
    Node* a = Node::create();
    root->addChild(a, 0, "card");
    // The tag is set after adding, so the lookup has to read the child's current tag.
    a->setTag(7);
    EXPECT_EQ(root->getChildByName("card"), a);
    EXPECT_EQ(root->getChildByTag(7), a);
    EXPECT_EQ(root->getChildByTag(8), nullptr);
    Node* other = Node::create();
    test::LogCapture logs;
    // The refused call changes nothing on either side: the node stays with its first parent, the
    // second gains no child, and one line is logged.
    other->addChild(a); // already has a parent
    EXPECT_EQ(a->getParent(), root);
    EXPECT_EQ(other->getChildrenCount(), 0u);
    EXPECT_EQ(logs.lines().size(), 1u);
}

TEST_F(NodeTest, RemovalWithCleanupStopsActionsWithoutKeepsThem) {
    Scene* scene = Scene::create();
    Director::getInstance()->replaceScene(scene);
    Director::getInstance()->mainLoop(0.0f);
    Node* kept = Node::create();
    Node* cleaned = Node::create();
    scene->addChild(kept);
    scene->addChild(cleaned);
    kept->runAction(MoveBy::create(1.0f, Vec2(10, 0)));
    cleaned->runAction(MoveBy::create(1.0f, Vec2(10, 0)));
    // Removal drops the parent's reference, and the frame run later drains the pool. The retain
    // keeps the node usable until the matching release at the end.
    kept->retain();
    kept->removeFromParentAndCleanup(false);
    cleaned->retain();
    cleaned->removeFromParent();
    EXPECT_EQ(kept->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(cleaned->getNumberOfRunningActions(), 0u);
    // The action is still attached, but a node outside the running scene is paused, so it makes no
    // progress until the node is back.
    EXPECT_FALSE(kept->isRunning());
    // Added again, the node that kept its action moves on.
    scene->addChild(kept);
    Director::getInstance()->mainLoop(0.5f);
    // Half of a one second move by 10 points.
    EXPECT_NEAR(kept->getPosition().x, 5.0f, 1e-3f);
    kept->release();
    cleaned->release();
}

TEST_F(NodeTest, TransformsBoundingBoxAndConversions) {
    Node* parent = Node::create();
    parent->setPosition(Vec2(100, 50));
    parent->setScale(2.0f);
    Node* child = Node::create();
    child->setContentSize(Size(10, 20));
    child->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    child->setPosition(Vec2(5, 5));
    child->setRotation(90.0f); // clockwise
    parent->addChild(child);

    // The box is in the parent's coordinates, so the parent's scale plays no part. The quarter
    // turn makes 10 x 20 into 20 x 10, centred on the anchor at (5, 5): x -5..15, y 0..10.
    Rect box = child->getBoundingBox();
    EXPECT_NEAR(box.origin.x, -5.0f, 1e-4f);
    EXPECT_NEAR(box.origin.y, 0.0f, 1e-4f);
    EXPECT_NEAR(box.size.width, 20.0f, 1e-4f);
    EXPECT_NEAR(box.size.height, 10.0f, 1e-4f);

    // The child's top-left corner (0, 20) turns to the right of its centre.
    Vec2 world = child->convertToWorldSpace(Vec2(0, 20));
    // Seen from the centre (5, 10), the corner is at (-5, 10), which a clockwise quarter turn
    // takes to (10, 5). Adding the position gives (15, 10) in the parent, then scale and offset
    // give (130, 70).
    EXPECT_NEAR(world.x, 100 + 2 * (5 + 10), 1e-3f);
    EXPECT_NEAR(world.y, 50 + 2 * (5 + 5), 1e-3f);
    Vec2 back = child->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 0.0f, 1e-3f);
    EXPECT_NEAR(back.y, 20.0f, 1e-3f);
    // The AR variants measure from the anchor point instead of the bottom-left corner.
    EXPECT_TRUE(child->convertToNodeSpaceAR(child->convertToWorldSpaceAR(Vec2(3, -4))).fuzzyEquals(Vec2(3, -4), 1e-3f));
    // The anchor lies at (5, 5) in the parent: 100 + 2 * 5 and 50 + 2 * 5.
    EXPECT_TRUE(child->convertToWorldSpaceAR(Vec2::ZERO).fuzzyEquals(Vec2(110, 60), 1e-3f));
}

TEST_F(NodeTest, SetScaleIsVirtualAndSeparateFactorsStay) {
    struct HalfScale : Node {
        void setScale(float s) override { Node::setScale(s / 2); }
    };
    // Made with new and not autoreleased, so the test owns the single reference and releases it at
    // the end.
    auto* node = new HalfScale();
    // Overriding one overload hides the other in HalfScale, so the call with two factors has to go
    // through the base type. It also proves that the uniform setter is dispatched virtually.
    Node* asBase = node;
    asBase->setScale(4.0f);
    EXPECT_FLOAT_EQ(node->getScaleX(), 2.0f);
    // Both factors arrive unhalved, so this overload does not pass through the overridden one.
    asBase->setScale(3.0f, 0.5f);
    EXPECT_FLOAT_EQ(node->getScaleX(), 3.0f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 0.5f);
    node->release();
}

TEST_F(NodeTest, OpacityAndColourCascadeOnlyWhenEnabled) {
    Node* parent = Node::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    parent->addChild(child);
    child->addChild(grandchild);
    parent->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 255);
    parent->setCascadeOpacityEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 255); // the child does not cascade
    child->setCascadeOpacityEnabled(true);
    child->setOpacity(128);
    // The child shows 128 * 128 / 255, about 64, and passes that on to the opaque grandchild.
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 64);
    // The node's own opacity is kept apart from the displayed one, which is 64 by now.
    EXPECT_EQ(child->getOpacity(), 128);

    parent->setCascadeColorEnabled(true);
    parent->setColor(Color3B(255, 0, 128));
    child->setColor(Color3B(128, 255, 255));
    // Channels multiply as parts of 255: 255 * 128 gives 128, 0 * 255 gives 0, 128 * 255 gives
    // 128.
    EXPECT_EQ(child->getDisplayedColor(), Color3B(128, 0, 128));
    // A child added later picks up the cascaded values.
    Node* late = Node::create();
    parent->addChild(late);
    EXPECT_EQ(late->getDisplayedOpacity(), 128);
    EXPECT_EQ(late->getDisplayedColor(), Color3B(255, 0, 128));
}

TEST_F(NodeTest, LifeCycleReachesChildrenAddedToARunningTree) {
    std::vector<std::string> events;
    Scene* scene = Scene::create();
    Probe* a = Probe::create("a", &events);
    scene->addChild(a);
    Director::getInstance()->replaceScene(scene);
    Director::getInstance()->mainLoop(0.0f);
    EXPECT_TRUE(a->isRunning());
    Probe* b = Probe::create("b", &events);
    a->addChild(b);
    // The parent is already running, so addChild itself makes the child enter, with no frame in
    // between.
    EXPECT_TRUE(b->isRunning());
    EXPECT_EQ(b->getScene(), scene);
    a->removeFromParent();
    // On the way out, exitStart reaches the whole subtree before the first exit, parent ahead of
    // child in both rounds.
    EXPECT_EQ(events, (std::vector<std::string>{"a.enter", "a.enterDone", "b.enter", "b.enterDone", "a.exitStart",
                                                "b.exitStart", "a.exit", "b.exit"}));
    EXPECT_FALSE(b->isRunning());
}

TEST_F(NodeTest, TimersRunOnlyWhileRunningAndPauseHoldsThem) {
    Scene* scene = Scene::create();
    Director::getInstance()->replaceScene(scene);
    Director::getInstance()->mainLoop(0.0f);
    RefPtr<Node> node = Node::create(); // kept across frames, whose end drains the autorelease pool
    int ticks = 0;
    // The callback refers to a local counter, so it has to be unscheduled before the test returns.
    // Without an interval it fires once per frame.
    node->schedule([&](float) { ++ticks; }, "tick");
    Director::getInstance()->mainLoop(0.1f);
    EXPECT_EQ(ticks, 0); // not in the tree yet: scheduled paused
    // Entering the running scene is what resumes the timer.
    scene->addChild(node.get());
    Director::getInstance()->mainLoop(0.1f);
    EXPECT_EQ(ticks, 1);
    node->pause();
    Director::getInstance()->mainLoop(0.1f);
    EXPECT_EQ(ticks, 1);
    node->resume();
    Director::getInstance()->mainLoop(0.1f);
    // The frame spent paused is not made up for: resuming adds a single tick.
    EXPECT_EQ(ticks, 2);
    EXPECT_TRUE(node->isScheduled("tick"));
    node->unschedule("tick");
    EXPECT_FALSE(node->isScheduled("tick"));
    Director::getInstance()->mainLoop(0.1f);
    EXPECT_EQ(ticks, 2);
}

TEST_F(NodeTest, ChildWhoseExitChangesItsSiblingsIsRemovedAlone) {
    // A child's exit callback removes a sibling drawn before it, or removes the child itself: the right
    // nodes leave the parent and every node stays valid.
    struct Leaving : Node {
        std::function<void()> onLeave;
        void onExit() override {
            // The base class goes first, so the callback changes the tree when this node has
            // already left the running state.
            Node::onExit();
            if (onLeave)
                onLeave();
        }
    };
    Scene* scene = Scene::create();
    Director::getInstance()->replaceScene(scene);
    Director::getInstance()->mainLoop(0.0f);
    Node* before = Node::create();
    auto* leaving = new Leaving();
    leaving->autorelease();
    Node* after = Node::create();
    scene->addChild(before, 0, 1);
    scene->addChild(leaving, 0, 2);
    scene->addChild(after, 0, 3);
    // Removing this sibling moves the leaving node from index 1 to 0 in the middle of its own
    // removal. An index found before the callback would then point at the node with tag 3.
    leaving->onLeave = [before] { before->removeFromParent(); };
    scene->removeChild(leaving);
    EXPECT_EQ(tagsOf(scene), (std::vector<int>{3}));
    EXPECT_EQ(leaving->getParent(), nullptr);
    EXPECT_EQ(after->getParent(), scene);

    auto* self = new Leaving();
    self->autorelease();
    scene->addChild(self, 0, 4);
    // Here the nested call has already detached the node when the outer removeChild carries on,
    // which must not remove a neighbour instead.
    self->onLeave = [self] { self->removeFromParent(); };
    scene->removeChild(self);
    EXPECT_EQ(tagsOf(scene), (std::vector<int>{3}));
    // Drops the pool's references while still inside the test, so a node released once too often
    // would show up here.
    AutoreleasePool::getInstance()->clear();
}

TEST_F(NodeTest, ANodeShrunkToNothingContainsNoWorldPoint) {
    // A popup kept at scale 0 (closed but visible) must not take taps meant for what lies near the origin.
    Node* page = Node::create();
    Node* button = Node::create();
    button->setContentSize(Size(80, 80));
    page->addChild(button);
    Rect box(0, 0, 80, 80);
    // A zero factor on one axis is enough to flatten the page, and such a transform has no inverse
    // to map the tap back with.
    struct Case {
        float scaleX, scaleY;
    } cases[] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 0.0f}};
    for (const auto& c : cases) {
        page->setScaleX(c.scaleX);
        page->setScaleY(c.scaleY);
        // With both factors zero, the button collapses onto (0, 0), so that tap is the likeliest
        // to be taken for a hit.
        for (Vec2 tap : {Vec2(5, 5), Vec2(40, 40), Vec2(0, 0)})
            EXPECT_FALSE(box.containsPoint(button->convertToNodeSpace(tap)))
                << c.scaleX << "x" << c.scaleY << " at " << tap.x << "," << tap.y;
    }
    // The counter-check: at normal size the same tap does land in the button, so the misses above
    // come from the scale.
    page->setScale(1.0f);
    EXPECT_TRUE(box.containsPoint(button->convertToNodeSpace(Vec2(5, 5))));
}

} // namespace

// A node with its children culled visits, inside a clip, the children whose box widened by its own size meets the
// clip, and not the others; without the flag every child is visited.
TEST_F(NodeTest, CulledChildrenOutsideTheClipAreNotVisited) {
    // Counts calls before passing them on, so a row skipped by its parent stays at zero.
    struct Counted : Node {
        int visits = 0;
        void visit(Renderer* renderer, const AffineTransform& parentToClip) override {
            ++visits;
            Node::visit(renderer, parentToClip);
        }
    };
    struct Clipper : Node {
        void visit(Renderer* renderer, const AffineTransform& parentToClip) override {
            // The scissor has to be in place before the children are visited, since culling tests
            // them against it, and it is popped afterwards to keep the stack balanced.
            renderer->pushScissor(Rect(0, 26, 64, 12)); // a band across the middle of the frame
            Node::visit(renderer, parentToClip);
            renderer->popScissor();
        }
    };
    Scene* scene = Scene::create();
    auto* clip = new Clipper();
    clip->autorelease();
    scene->addChild(clip);
    auto* rows = Node::create();
    clip->addChild(rows);
    // Rows 8 points high at y = 0, 8, ..., 56: the band meets rows 3 and 4; rows 2 and 5 are within the margin.
    std::vector<Counted*> row;
    for (int i = 0; i < 8; ++i) {
        // Built with new because the inherited create() would make a plain Node without the
        // counter.
        auto* r = new Counted();
        r->autorelease();
        r->setContentSize(Size(64, 8));
        r->setPosition(Vec2(0, 8.0f * static_cast<float>(i)));
        rows->addChild(r);
        row.push_back(r);
    }
    auto visitsOf = [&] {
        // Counts are cleared first, so a result tells about this rendering alone.
        for (Counted* r : row)
            r->visits = 0;
        test::renderScene(scene);
        std::vector<int> out;
        for (Counted* r : row)
            out.push_back(r->visits > 0 ? 1 : 0); // the harness may draw the scene more than once
        return out;
    };
    // The baseline: a clip by itself skips no visits.
    EXPECT_EQ(visitsOf(), std::vector<int>(8, 1));
    rows->setChildrenCulled(true);
    // The band spans y 26..38. Row 2 (16..24) widened by its height of 8 reaches 32 and row 5
    // (40..48) reaches down to 32, so both meet it. Row 1 ends at 24 and row 6 starts at 40 even
    // when widened.
    EXPECT_EQ(visitsOf(), (std::vector<int>{0, 0, 1, 1, 1, 1, 0, 0}));
    // Moved by the parent's transform: the rows are tested where they are drawn.
    rows->setPosition(Vec2(0, 24));
    // Shifted by 24, rows 0 and 1 lie at 24..32 and 32..40 across the band. Row 2, at 40..48, is
    // within the margin; row 3 starts at 48, or 40 widened, and misses it.
    EXPECT_EQ(visitsOf(), (std::vector<int>{1, 1, 1, 0, 0, 0, 0, 0}));
}
