// The standard scroll list.
#include "src/ui/StandardScrollList.h"

#include "engine/ui/ScrollView.h"
#include "src/ui/ScrollBar.h"

using namespace kyr;

// For a view 640 wide and 800 high at (0, 100) this gives (630, 500): 0 + 640 - 10 across, 100 +
// 800 / 2 up.
Vec2 StandardScrollList::getDefaultBarPosition(const Size& viewSize, const Vec2& position) {
    return {position.x + viewSize.width - BAR_INSET, position.y + viewSize.height / 2};
}

StandardScrollList StandardScrollList::createScrollView(Node* holder, const Size& viewSize, const Size& innerSize,
                                                        const Vec2& position) {
    return createScrollView(holder, viewSize, innerSize, position, getDefaultBarPosition(viewSize, position));
}

StandardScrollList StandardScrollList::createScrollView(Node* holder, const Size& viewSize, const Size& innerSize,
                                                        const Vec2& position, const Vec2& barPosition) {
    StandardScrollList list;
    // Failure is reported by a list whose scrollView is null; a null scrollBar alone is not a
    // failure.
    if (!holder)
        return list;
    auto* view = ui::ScrollView::create();
    if (!view)
        return list;
    view->setDirection(ui::ScrollView::Direction::VERTICAL);
    view->setContentSize(viewSize);
    view->setInnerContainerSize(innerSize);
    view->setPosition(position);
    view->setBounceEnabled(true);
    view->setScrollBarOpacity(0);
    list.scrollView = view;

    // The comparison is strict, so content exactly as tall as the view gets neither touch nor a
    // bar.
    bool scrolls = viewSize.height < innerSize.height;
    view->setTouchEnabled(scrolls);
    if (scrolls) {
        list.scrollBar = ScrollBar::create(TRACK_FRAME, THUMB_FRAME, view, ScrollBar::DIRECTION_VERTICAL);
        if (list.scrollBar) {
            list.scrollBar->setPosition(barPosition);
            holder->addChild(list.scrollBar, BAR_Z);
        }
    } else {
        // The container is at least as tall as the view; content laid out from the inner height's top edge is
        // brought up to the view's top edge.
        Vec2 inner = view->getInnerContainerPosition();
        // With a view height of 800, an inner height of 500 and a container at y 0, the container
        // moves to 300, so content whose top was laid out at 500 reaches 800. Equal heights shift
        // it by 0.
        view->setInnerContainerPosition(Vec2(inner.x, viewSize.height - innerSize.height + inner.y));
    }
    // The bar was added earlier, but its higher z order keeps it drawn above the view.
    holder->addChild(view, VIEW_Z);
    return list;
}
