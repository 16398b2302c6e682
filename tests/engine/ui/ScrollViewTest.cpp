// ui scroll view: percentages, drags over buttons, automatic scrolls, bounce, inertia and clipping of touches.
#include "engine/ui/ScrollView.h"
#include "engine/ui/Button.h"
#include "tests/engine/ui/UiFixture.h"

using namespace kyr;
using namespace kyr::ui;

namespace {

class ScrollViewTest : public test::UiFixture {
protected:
    // A vertical list 400 x 600 at (100, 200) with an inner container 400 x 2000.
    ScrollView* makeList(float innerHeight = 2000) {
        auto* list = ScrollView::create();
        list->setContentSize(Size(400, 600));
        list->setInnerContainerSize(Size(400, innerHeight));
        list->setPosition(100, 200);
        list->addEventListener([this](Ref*, ScrollView::EventType type) { events.push_back(type); });
        scene->addChild(list);
        frame();
        return list;
    }
    bool saw(ScrollView::EventType type) const { return std::find(events.begin(), events.end(), type) != events.end(); }
    std::vector<ScrollView::EventType> events;
};

} // namespace

TEST_F(ScrollViewTest, PercentagesRunFromTopToBottomAndLeftToRight) {
    ScrollView* list = makeList();
    EXPECT_EQ(list->getInnerContainerPosition(), Vec2(0, -1400));
    EXPECT_FLOAT_EQ(list->getScrolledPercentVertical(), 0.0f);
    struct Case {
        float percent, y;
    } cases[] = {{50, -700}, {100, 0}, {0, -1400}, {25, -1050}};
    for (const auto& c : cases) {
        list->jumpToPercentVertical(c.percent);
        EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, c.y) << c.percent;
        EXPECT_FLOAT_EQ(list->getScrolledPercentVertical(), c.percent);
    }
    list->setDirection(ScrollView::Direction::HORIZONTAL);
    list->setInnerContainerSize(Size(1000, 600));
    list->jumpToPercentHorizontal(25);
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().x, -150.0f);
    EXPECT_FLOAT_EQ(list->getScrolledPercentHorizontal(), 25.0f);

    // A short list: the container is as tall as the view, at the top, and scrolls nowhere.
    ScrollView* shortList = makeList(300);
    EXPECT_EQ(shortList->getInnerContainerSize(), Size(400, 600));
    EXPECT_EQ(shortList->getInnerContainerPosition(), Vec2(0, 0));
    EXPECT_FLOAT_EQ(shortList->getScrolledPercentVertical(), 0.0f);
}

TEST_F(ScrollViewTest, DragStartingOnAButtonScrollsTheListAndCancelsThePress) {
    ScrollView* list = makeList();
    std::string card = makeImage("card.png", 120, 160);
    auto* button = Button::create(card);
    // Inner y 1500 is at world 200 + (-1400 + 1500) = 300, near the bottom of the view.
    button->setPosition(200, 1500);
    list->addChild(button);
    ASSERT_EQ(button->getParent(), list->getInnerContainer());
    int clicks = 0;
    std::vector<Widget::TouchEventType> touches;
    button->addClickEventListener([&](Ref*) { ++clicks; });
    button->addTouchEventListener([&](Ref*, Widget::TouchEventType t) { touches.push_back(t); });
    frame();

    // A tap clicks.
    touch(TouchPhase::BEGAN, {300, 300});
    touch(TouchPhase::ENDED, {300, 300});
    EXPECT_EQ(clicks, 1);

    // A drag upwards that starts on the button moves the list and gives no click.
    touches.clear();
    drag({300, 300}, {300, 600}, 10);
    EXPECT_EQ(clicks, 1);
    ASSERT_FALSE(touches.empty());
    EXPECT_EQ(touches.front(), Widget::TouchEventType::BEGAN);
    EXPECT_EQ(touches.back(), Widget::TouchEventType::CANCELED);
    EXPECT_FALSE(button->isHighlighted());
    float moved = list->getInnerContainerPosition().y + 1400;
    EXPECT_GT(moved, 250.0f);
    EXPECT_LE(moved, 300.0f);
    EXPECT_GT(list->getScrolledPercentVertical(), 0.0f);
    EXPECT_TRUE(saw(ScrollView::EventType::SCROLLING_BEGAN));
    EXPECT_TRUE(saw(ScrollView::EventType::SCROLLING));
}

TEST_F(ScrollViewTest, ScrollToPercentEndsWithAnEventAndTheIndicatorFollows) {
    ScrollView* list = makeList();
    list->setScrollBarOpacity(0);
    list->scrollToPercentVertical(100, 0.5f);
    EXPECT_TRUE(list->isAutoScrolling());
    frames(20);
    EXPECT_LT(list->getScrolledPercentVertical(), 100.0f);
    frames(20);
    EXPECT_FLOAT_EQ(list->getScrolledPercentVertical(), 100.0f);
    EXPECT_TRUE(saw(ScrollView::EventType::AUTOSCROLL_ENDED));
    EXPECT_TRUE(saw(ScrollView::EventType::SCROLL_TO_BOTTOM));
    EXPECT_EQ(list->getScrollBarOpacity(), 0);
}

TEST_F(ScrollViewTest, BounceSpringsBackAndInertiaGlides) {
    ScrollView* list = makeList();
    list->setBounceEnabled(true);
    // Pull the top of the list down past its end.
    drag({300, 400}, {300, 200}, 8);
    EXPECT_LT(list->getInnerContainerPosition().y, -1400.0f);
    frames(60);
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, -1400.0f);
    EXPECT_TRUE(saw(ScrollView::EventType::AUTOSCROLL_ENDED));

    // Without bounce the list stops at its end.
    list->setBounceEnabled(false);
    drag({300, 400}, {300, 200}, 8);
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, -1400.0f);

    // A quick flick keeps the list moving after the finger lifts, then it comes to rest.
    drag({300, 300}, {300, 500}, 4);
    float atRelease = list->getInnerContainerPosition().y;
    frames(10);
    float later = list->getInnerContainerPosition().y;
    EXPECT_GT(later, atRelease + 20);
    frames(240);
    EXPECT_FALSE(list->isAutoScrolling());
    list->setInertiaScrollEnabled(false);
    drag({300, 300}, {300, 500}, 4);
    float stopped = list->getInnerContainerPosition().y;
    frames(10);
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, stopped);
}

TEST_F(ScrollViewTest, ButtonsScrolledOutOfTheViewTakeNoTouches) {
    ScrollView* list = makeList();
    auto* row = Button::create(makeImage("row.png", 300, 100));
    row->setPosition(200, 1300); // world y 200 - 1400 + 1300 = 100: below the view, which starts at 200
    list->addChild(row);
    int clicks = 0;
    row->addClickEventListener([&](Ref*) { ++clicks; });
    frame();
    touch(TouchPhase::BEGAN, {300, 120});
    touch(TouchPhase::ENDED, {300, 120});
    EXPECT_EQ(clicks, 0);
    list->jumpToPercentVertical(25); // the row moves up by 350 points into the view
    frame();
    Vec2 world = row->convertToWorldSpace(Vec2(150, 50));
    ASSERT_GT(world.y, 200.0f);
    ASSERT_LT(world.y, 800.0f);
    touch(TouchPhase::BEGAN, world);
    touch(TouchPhase::ENDED, world);
    EXPECT_EQ(clicks, 1);
}
