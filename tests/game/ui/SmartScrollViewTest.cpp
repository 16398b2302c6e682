// SmartScrollView: its offset bounds at any zoom, the drag threshold, damping past the bounds, and the glide.
#include "src/ui/SmartScrollView.h"

#include "engine/platform/Device.h"
#include "tests/game/ui/UiKitFixture.h"

using namespace kyr;

namespace {

class SmartScrollViewTest : public test::UiKitFixture {
protected:
    // A 200 x 200 view at (100, 100) over a 200 x 1000 container.
    SmartScrollView* make(ui::ExtensionScrollView::Direction direction) {
        auto* view = SmartScrollView::create(Size(200, 200));
        view->setContentSize(Size(200, 1000));
        view->setDirection(direction);
        view->setPosition(100, 100);
        scene->addChild(view);
        frame();
        return view;
    }
    // The points a finger must move before a drag starts.
    static float threshold() {
        GLView* glView = Director::getInstance()->getOpenGLView();
        return SmartScrollView::MOVE_INCH * Device::getDPI() / ((glView->getScaleX() + glView->getScaleY()) / 2);
    }
};

} // namespace

TEST_F(SmartScrollViewTest, BoundsCentreAZoomedContainer) {
    auto* view = SmartScrollView::create();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getViewSize(), Size(200, 200));
    EXPECT_EQ(view->getDirection(), ui::ExtensionScrollView::Direction::BOTH);
    EXPECT_FLOAT_EQ(view->getMinScale(), 0.5f);
    EXPECT_FLOAT_EQ(view->getMaxScale(), 1.5f);
    view->setContentSize(Size(300, 1000));
    const struct {
        float scale;
        Vec2 max, min;
    } cases[] = {
        {1.0f, {0, 0}, {-100, -800}},
        {1.5f, {75, 250}, {200 - 450 + 75, 200 - 1500 + 250}},
        {0.5f, {-75, -250}, {200 - 150 - 75, 200 - 500 - 250}},
    };
    for (const auto& c : cases) {
        view->getContainer()->setScale(c.scale);
        EXPECT_EQ(view->maxContainerOffset(), c.max) << c.scale;
        EXPECT_EQ(view->minContainerOffset(), c.min) << c.scale;
    }
}

TEST_F(SmartScrollViewTest, DragStartsPastTheThresholdAndSlowsPastTheBounds) {
    SmartScrollView* view = make(ui::ExtensionScrollView::Direction::VERTICAL);
    Node* container = view->getContainer();
    view->setContentOffset(Vec2(0, -400));
    const float t = threshold();
    Vec2 start(200, 200);
    touch(TouchPhase::BEGAN, start);
    // Below the threshold nothing moves; the move that passes it only starts the drag.
    touch(TouchPhase::MOVED, start + Vec2(0, t * 0.5f));
    EXPECT_FALSE(view->isTouchMoved());
    touch(TouchPhase::MOVED, start + Vec2(0, t * 1.5f));
    EXPECT_TRUE(view->isTouchMoved());
    EXPECT_EQ(container->getPosition(), Vec2(0, -400));
    // Inside the bounds the container follows the finger, vertically only.
    const struct {
        Vec2 step;
        float y;
    } moves[] = {{{30, 100}, -300}, {{0, 300}, 0}, {{0, 100}, 100}, {{0, 100}, 135}, {{0, -200}, 65}};
    Vec2 finger = start + Vec2(0, t * 1.5f);
    for (const auto& m : moves) {
        finger = finger + m.step;
        touch(TouchPhase::MOVED, finger);
        EXPECT_FLOAT_EQ(container->getPositionX(), 0.0f);
        EXPECT_FLOAT_EQ(container->getPositionY(), m.y) << m.step.y;
    }
    touch(TouchPhase::ENDED, finger);
    EXPECT_FALSE(view->isDragging());
    // Released moving down at 70 points a frame: the glide runs into the bottom bound's inset, stops there, and
    // the container is put back at its bottom bound.
    frames(60);
    EXPECT_EQ(container->getPosition(), Vec2(0, -800));
}

TEST_F(SmartScrollViewTest, ReleasedDragGlidesAndSlowsDown) {
    SmartScrollView* view = make(ui::ExtensionScrollView::Direction::VERTICAL);
    Node* container = view->getContainer();
    view->setContentOffset(Vec2(0, -800));
    Vec2 finger(200, 150);
    touch(TouchPhase::BEGAN, finger);
    for (int i = 0; i < 4; ++i) {
        finger = finger + Vec2(0, 20);
        touch(TouchPhase::MOVED, finger);
        frame();
    }
    float released = container->getPositionY();
    touch(TouchPhase::ENDED, finger);
    EXPECT_FLOAT_EQ(view->getScrollDistance().y, 20.0f);
    frame();
    EXPECT_FLOAT_EQ(container->getPositionY(), released + 20.0f);
    frame();
    EXPECT_FLOAT_EQ(container->getPositionY(), released + 20.0f + 19.0f);
    frames(120);
    // The glide of 20 points shrinking by 5 % a frame covers at most 400 points, and stays inside the bounds.
    EXPECT_GT(container->getPositionY(), released + 300.0f);
    EXPECT_LE(container->getPositionY(), released + 400.0f);
    EXPECT_FALSE(view->isScheduled(ui::ExtensionScrollView::DECELERATE_KEY));
}
