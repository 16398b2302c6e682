// The standard scroll list and its ScrollBar: the thumb at the top at rest and at the bottom exactly at the end,
// dragging and tapping the bar, touches passing beside it, and lists shorter than their view.
#include "src/ui/StandardScrollList.h"

#include "engine/ui/ScrollView.h"
#include "src/ui/ScrollBar.h"
#include "tests/game/ui/UiKitFixture.h"

using namespace kyr;

namespace {

const Size VIEW(400, 600);
const Vec2 POSITION(100, 200);
// The bar's usual place: x = 100 + 400 - 10, y = 200 + 600 / 2; its track runs from y 800 (top) to 200.
const Vec2 BAR(490, 500);

class StandardScrollListTest : public test::UiKitFixture {
protected:
    void SetUp() override {
        UiKitFixture::SetUp();
        makeFrame("slidbar.png", 12, 100);
        makeFrame("slidball.png", 28, 48);
        holder = Node::create();
        scene->addChild(holder, 1);
    }
    StandardScrollList make(float innerHeight) {
        StandardScrollList list = StandardScrollList::createScrollView(holder, VIEW, Size(400, innerHeight), POSITION);
        frame();
        return list;
    }
    // The thumb's centre in world coordinates.
    static float thumbY(const StandardScrollList& list) {
        return list.scrollBar->convertToWorldSpace(list.scrollBar->getThumb()->getPosition()).y;
    }
    Node* holder = nullptr;
};

} // namespace

TEST_F(StandardScrollListTest, ListTallerThanItsViewCarriesABarWhoseThumbFollowsIt) {
    StandardScrollList list = make(2000);
    ASSERT_NE(list.scrollView, nullptr);
    ASSERT_NE(list.scrollBar, nullptr);
    EXPECT_EQ(list.scrollView->getParent(), holder);
    EXPECT_EQ(list.scrollView->getLocalZOrder(), 2000);
    EXPECT_EQ(list.scrollBar->getLocalZOrder(), 2005);
    EXPECT_EQ(list.scrollBar->getPosition(), BAR);
    EXPECT_FLOAT_EQ(list.scrollBar->trackSize().height, 600.0f);
    EXPECT_TRUE(list.scrollView->isTouchEnabled());
    EXPECT_EQ(list.scrollView->getScrollBarOpacity(), 0);

    // At rest at the top, the thumb is at the top end of the track.
    EXPECT_FLOAT_EQ(thumbY(list), 800.0f);
    frames(30);
    EXPECT_FLOAT_EQ(thumbY(list), 800.0f);
    const struct { float percent, thumb; } cases[] = {{50, 500}, {25, 650}, {100, 200}, {0, 800}};
    for (const auto& c : cases) {
        list.scrollView->jumpToPercentVertical(c.percent);
        frame();
        EXPECT_FLOAT_EQ(thumbY(list), c.thumb) << c.percent;
    }

    // Flung to its end by the finger, past it and back with the bounce: the thumb ends exactly at the bottom,
    // and not before the list does.
    drag({300, 300}, {300, 1000}, 10);
    drag({300, 300}, {300, 1000}, 10);
    drag({300, 300}, {300, 1000}, 10);
    for (int i = 0; i < 240; ++i) {
        frame();
        if (list.scrollView->getScrolledPercentVertical() < 100.0f)
            EXPECT_GT(thumbY(list), 200.0f);
    }
    EXPECT_FLOAT_EQ(list.scrollView->getScrolledPercentVertical(), 100.0f);
    EXPECT_FLOAT_EQ(thumbY(list), 200.0f);
}

TEST_F(StandardScrollListTest, BarTakesTouchesOnItsThumbAndTrackAndLetsOthersThrough) {
    int below = 0;
    makeScreenButton(below);
    StandardScrollList list = make(2000);
    ui::ScrollView* view = list.scrollView;

    // A tap on the track away from the thumb jumps the list there at once.
    tap({BAR.x, 500});
    EXPECT_FLOAT_EQ(view->getScrolledPercentVertical(), 50.0f);
    tap({BAR.x, 350});
    EXPECT_FLOAT_EQ(view->getScrolledPercentVertical(), 75.0f);
    EXPECT_EQ(below, 0);

    // The thumb dragged beyond either end keeps the list at 0 % or 100 %.
    view->jumpToTop();
    frame();
    touch(TouchPhase::BEGAN, {BAR.x, 800});
    EXPECT_TRUE(list.scrollBar->isDragging());
    const struct { float y, percent; } moves[] = {{650, 25}, {1000, 0}, {500, 50}, {-200, 100}, {200, 100}, {800, 0}};
    for (const auto& m : moves) {
        touch(TouchPhase::MOVED, {BAR.x, m.y});
        frame();
        EXPECT_FLOAT_EQ(view->getScrolledPercentVertical(), m.percent) << m.y;
    }
    touch(TouchPhase::ENDED, {BAR.x, 800});
    EXPECT_FALSE(list.scrollBar->isDragging());
    EXPECT_EQ(below, 0);

    // Beside the bar, above the list: the tap passes through to what lies below.
    tap({BAR.x, 900});
    tap({40, 500});
    EXPECT_EQ(below, 2);
}

// A list whose content is not taller than its view: no bar, no touches, content shown from its top.
TEST_F(StandardScrollListTest, ShortListHasNoBarAndShowsItsTop) {
    const struct {
        float innerHeight;
        bool scrolls;
    } cases[] = {{300, false}, {599, false}, {600, false}, {601, true}};
    for (const auto& c : cases) {
        holder->removeAllChildren();
        StandardScrollList list = make(c.innerHeight);
        EXPECT_EQ(list.scrollBar != nullptr, c.scrolls) << c.innerHeight;
        EXPECT_EQ(holder->getChildrenCount(), c.scrolls ? 2u : 1u) << c.innerHeight;
        EXPECT_EQ(list.scrollView->isTouchEnabled(), c.scrolls) << c.innerHeight;
    }

    holder->removeAllChildren();
    StandardScrollList list = make(300);
    // A 100-high row laid out from the top of the 300-high content.
    auto* row = ui::Button::create(makeImage("row.png", 400, 100));
    row->setPosition(200, 300 - 50);
    list.scrollView->addChild(row);
    frame();
    auto topOfRow = [&] { return row->convertToWorldSpace(Vec2(0, 100)).y; };
    EXPECT_FLOAT_EQ(topOfRow(), POSITION.y + VIEW.height);
    drag({300, 500}, {300, 300}, 10);
    drag({300, 500}, {300, 800}, 10);
    frames(60);
    EXPECT_FLOAT_EQ(topOfRow(), POSITION.y + VIEW.height);
}

TEST_F(StandardScrollListTest, BoundedValueClampsToPercentages) {
    const struct { float in, out; } cases[] = {{-5, 0}, {0, 0}, {42.5f, 42.5f}, {100, 100}, {130, 100}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(ScrollBar::getBoundedValue(c.in), c.out) << c.in;
}
