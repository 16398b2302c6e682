// The help popup.
#include "src/ui/popups/UIPopupHelpPage.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/PageView.h"
#include "src/app/Game.h"
#include "src/ui/SmartButton.h"
#include "src/ui/popups/PopupParts.h"

using namespace kyr;

namespace {

const float MARK_SPACING = 80.0f;
// The marks sit on the view's bottom edge, raised by half their height so that the view's clipping keeps them whole.
const float MARK_RAISE = 12.0f;
const Vec2 OK_BTN_POSITION(0, -280);

} // namespace

// The lambda borrows this call's parameters by reference, so createHidden has to run it before
// create returns. The callback is moved out of its parameter and can't be read again afterwards.
UIPopupHelpPage* UIPopupHelpPage::create(CloseCallback closeCallback, bool tutorialMode) {
    return createHidden(new UIPopupHelpPage(),
                        [&](UIPopupHelpPage& page) { return page.setup(std::move(closeCallback), tutorialMode); });
}

// The base node comes first because the page view, the arrows and the button are all attached to
// it. The handlers use pageView, both arrows and okBtn without null checks, so a page lacking one
// of them has to fail here.
bool UIPopupHelpPage::setup(CloseCallback callback, bool tutorialMode) {
    if (!setupBaseNode())
        return false;
    closeCallback = std::move(callback);
    if (!addPageView())
        return false;
    leftArrow = addArrow("leftArrow", true);
    rightArrow = addArrow("rightArrow", false);
    okBtn = PopupParts::addButton(getBaseNode(), "okBtn", "btn_check_off.png", "btn_check_on.png", OK_BTN_POSITION,
                                  CONTENT_Z, [this](Ref* sender) { closeBtnCallback(sender); });
    if (!leftArrow || !rightArrow || !okBtn)
        return false;
    // The view opens on page 0, which has nothing to its left. In tutorial mode OK stays hidden
    // until scrollViewCallback sees the last page.
    leftArrow->setVisible(false);
    okBtn->setVisible(!tutorialMode);
    return true;
}

bool UIPopupHelpPage::addPageView() {
    pageView = ui::PageView::create();
    if (!pageView)
        return false;
    const float width = Game::SCREEN_SIZE.width;
    pageView->setName("pageView");
    pageView->setContentSize(Size(width, PAGE_VIEW_HEIGHT));
    pageView->setAnchorPoint(Vec2(0.5f, 0.5f));
    pageView->setPosition(Vec2(0, PAGE_VIEW_Y));
    // Picture names count from 1 and page indexes from 0: topics_1.png is page 0 and topics_3.png
    // is page 2.
    for (int i = 1; i <= PAGE_COUNT; ++i) {
        auto* page = ui::Layout::create();
        page->setContentSize(Size(width, PAGE_VIEW_HEIGHT));
        auto* picture = ui::ImageView::create(PopupParts::frameName("topics_%d.png", i), ui::TextureResType::PLIST);
        // A missing picture leaves its page blank but still added, so the last index stays
        // PAGE_COUNT - 1, which scrollViewCallback relies on.
        if (picture) {
            picture->setName(PopupParts::frameName("topics_%d.png", i));
            picture->setPosition(Vec2(width / 2, PAGE_VIEW_HEIGHT / 2));
            page->addChild(picture);
        }
        pageView->addPage(page);
    }
    pageView->setIndicatorEnabled(true);
    pageView->setIndicatorIndexNodesTexture("point.png", ui::TextureResType::PLIST);
    pageView->setIndicatorSpaceBetweenIndexNodes(MARK_SPACING);
    pageView->setIndicatorPosition(Vec2(width / 2, MARK_RAISE));
    // The qualified call registers for the scroll view's event types, which include the SCROLLING
    // and AUTOSCROLL_ENDED that the handler acts on. The type travels as an int, so the header
    // needs no definition of the nested enum.
    pageView->ScrollView::addEventListener(
        [this](Ref* sender, ui::ScrollView::EventType type) { scrollViewCallback(sender, static_cast<int>(type)); });
    getBaseNode()->addChild(pageView, CONTENT_Z);
    return true;
}

SmartButton* UIPopupHelpPage::addArrow(const char* name, bool toLeft) {
    auto* arrow = SmartButton::create("tips_arrow.png", "tips_arrow.png", "", ui::TextureResType::PLIST);
    if (!arrow)
        return nullptr;
    arrow->setName(name);
    arrow->setFlippedX(toLeft);
    arrow->setPosition(Vec2(toLeft ? -ARROW_X : ARROW_X, PAGE_VIEW_Y));
    // Each arrow bobs towards the side it points to and back.
    const float outward = toLeft ? -ARROW_BOB : ARROW_BOB;
    // The two relative moves cancel out, so the arrow doesn't drift: the left one goes 5 units
    // left, then 5 right, in 0.6 seconds.
    arrow->runAction(RepeatForever::create(Sequence::create(MoveBy::create(ARROW_BOB_SECONDS, Vec2(outward, 0)),
                                                            MoveBy::create(ARROW_BOB_SECONDS, Vec2(-outward, 0)))));
    arrow->addClickEventListener([this, toLeft](Ref* sender) { arrowBtnCallback(sender, toLeft); });
    getBaseNode()->addChild(arrow, CONTENT_Z);
    return arrow;
}

// The target index isn't clamped here; arrow visibility keeps it in range, since the left arrow
// shows only above page 0 and the right one only below the last page. Both are hidden at once and
// return when the scroll ends.
void UIPopupHelpPage::arrowBtnCallback(Ref*, bool toLeft) {
    PopupParts::playSound(PopupParts::SOUND_TAP);
    leftArrow->setVisible(false);
    rightArrow->setVisible(false);
    const int current = pageView->getCurrentPageIndex();
    pageView->scrollToPage(toLeft ? current - 1 : current + 1);
}

void UIPopupHelpPage::scrollViewCallback(Ref*, int event) {
    const auto type = static_cast<ui::ScrollView::EventType>(event);
    if (type == ui::ScrollView::EventType::SCROLLING) {
        leftArrow->setVisible(false);
        rightArrow->setVisible(false);
    } else if (type == ui::ScrollView::EventType::AUTOSCROLL_ENDED) {
        const int current = pageView->getCurrentPageIndex();
        // Page 0 shows only the right arrow, page 1 both, page 2 only the left one.
        leftArrow->setVisible(current > 0);
        rightArrow->setVisible(current < PAGE_COUNT - 1);
        // OK is never hidden again once shown, so a player who swipes back from the last picture
        // can still close the page.
        if (current == PAGE_COUNT - 1 && !okBtn->isVisible())
            okBtn->setVisible(true);
    }
}

void UIPopupHelpPage::closeBtnCallback(Ref* sender) {
    PopupParts::playSound(PopupParts::SOUND_TAP);
    if (closeCallback)
        closeCallback(sender);
}
