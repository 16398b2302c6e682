// Page view: page layout, settling on a page and the page marks.
#include "engine/ui/PageView.h"

#include "engine/scene/Sprite.h"
#include "engine/ui/TextureLoading.h"

#include <algorithm>
#include <cmath>

namespace kyr::ui {

namespace {
// A drag turns the page when it went this share of the view's width, or moved this fast at release.
constexpr float TURN_DISTANCE = 0.15f;
// Points per second. In handleRelease a negative speed leads to the next page and a positive one
// to the previous page.
constexpr float TURN_SPEED = 500.0f;
} // namespace

PageView::PageView() = default;

PageView* PageView::create() {
    auto* view = new PageView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool PageView::init() {
    if (!ScrollView::init())
        return false;
    setDirection(Direction::HORIZONTAL);
    // Settling belongs to handleRelease here, which picks a page instead of letting the list glide
    // on.
    setInertiaScrollEnabled(false);
    setBounceEnabled(true);
    setScrollBarEnabled(false);
    indicatorNode = Node::create();
    indicatorNode->setVisible(false);
    // Attached through Layout, because the scroll view's own addChild would put the marks into the
    // moving container. Order 3 draws them above the pages (1) and the scroll bar (2).
    Layout::addChild(indicatorNode, 3);
    return true;
}

// --- Pages ---

void PageView::addPage(Widget* page) {
    insertPage(page, static_cast<int>(pages.size()));
}

void PageView::insertPage(Widget* page, int index) {
    // A null page or one already in the list is ignored, so a page has one slot at most.
    if (!page || std::find(pages.begin(), pages.end(), page) != pages.end())
        return;
    // An index equal to the page count is valid and appends, which is what addPage relies on.
    index = std::clamp(index, 0, static_cast<int>(pages.size()));
    pages.insert(pages.begin() + index, page);
    innerContainer->addChild(page);
    layoutPages();
}

void PageView::removePage(Widget* page) {
    auto it = std::find(pages.begin(), pages.end(), page);
    if (it == pages.end())
        return;
    // The entry goes first, since removing the child may drop the last reference to the page.
    pages.erase(it);
    innerContainer->removeChild(page);
    // With three pages and the last one current, removing a page moves the index from 2 to 1. An
    // empty list gives 0.
    currentPage = std::clamp(currentPage, 0, std::max(0, static_cast<int>(pages.size()) - 1));
    layoutPages();
}

void PageView::removePageAtIndex(int index) {
    if (index >= 0 && index < static_cast<int>(pages.size()))
        removePage(pages[static_cast<size_t>(index)]);
}

void PageView::removeAllPages() {
    for (Widget* page : pages)
        innerContainer->removeChild(page);
    pages.clear();
    currentPage = 0;
    layoutPages();
}

Widget* PageView::getPage(int index) const {
    return index >= 0 && index < static_cast<int>(pages.size()) ? pages[static_cast<size_t>(index)] : nullptr;
}

void PageView::onSizeChanged() {
    // The base class puts the container back at its start, so the pages are laid out afterwards to
    // return to the current page.
    ScrollView::onSizeChanged();
    layoutPages();
}

void PageView::layoutPages() {
    if (!innerContainer)
        return;
    const float w = contentSize.width, h = contentSize.height;
    for (size_t i = 0; i < pages.size(); ++i) {
        Widget* page = pages[i];
        page->setContentSize(Size(w, h));
        Vec2 anchor = page->isIgnoreAnchorPointForPosition() ? Vec2::ZERO : page->getAnchorPoint();
        // The anchor is added back so that the page's left edge falls on i * w. In a 300 wide
        // view, page 2 with a centred anchor goes to x = 600 + 150 = 750.
        page->setPosition(static_cast<float>(i) * w + anchor.x * w, anchor.y * h);
    }
    innerContainer->setContentSize(Size(std::max(w, w * static_cast<float>(pages.size())), h));
    // Placed directly first, so moveContainerTo sees no change: it refreshes the scroll bar and
    // the end flags but sends no events.
    innerContainer->setPosition(Vec2(-static_cast<float>(currentPage) * w, 0));
    moveContainerTo(innerContainer->getPosition());
    refreshIndicator();
}

void PageView::setCurrentPageIndex(int index) {
    if (pages.empty())
        return;
    // Stopping does not run onAutoScrollEnded, so a jump sends no TURNING.
    stopAutoScroll();
    currentPage = std::clamp(index, 0, static_cast<int>(pages.size()) - 1);
    moveContainerTo(Vec2(-static_cast<float>(currentPage) * contentSize.width, 0));
    refreshIndicator();
}

void PageView::scrollToPage(int index) {
    scrollToPage(index, autoScrollSeconds);
}

void PageView::scrollToPage(int index, float seconds) {
    if (pages.empty())
        return;
    // The target has to be stored before the scroll starts: with a duration of 0 the scroll ends
    // inside startAutoScroll, and onAutoScrollEnded reads it there.
    targetPage = std::clamp(index, 0, static_cast<int>(pages.size()) - 1);
    startAutoScroll(Vec2(-static_cast<float>(targetPage) * contentSize.width, 0), seconds, true);
}

void PageView::handleRelease(const Vec2&) {
    if (!pressed)
        return;
    pressed = false;
    idleTime = 0;
    if (!scrolling || pages.empty() || contentSize.width <= 0)
        return;
    // How far and how fast the drag went, measured from the current page.
    float offset = innerContainer->getPositionX() + static_cast<float>(currentPage) * contentSize.width;
    float speed = 0;
    // Newest moves come first, so the loop can stop at the first one older than 0.1 s. Moves of
    // -20, -20 and -20 give -60 / 0.1 = -600, fast enough for the next page.
    for (auto it = recentMoves.rbegin(); it != recentMoves.rend() && clock - it->first <= 0.1; ++it)
        speed += it->second.x;
    speed /= 0.1f;
    int page = currentPage;
    // Either test is enough. In a 300 wide view the distance limit is 45, so a slow drag of -50
    // turns the page and one of -40 returns to the current page.
    if (offset < -contentSize.width * TURN_DISTANCE || speed < -TURN_SPEED)
        page = currentPage + 1;
    else if (offset > contentSize.width * TURN_DISTANCE || speed > TURN_SPEED)
        page = currentPage - 1;
    // The page may be -1 or one past the last here; scrollToPage clamps it, and the view then
    // springs back to the end page.
    scrollToPage(page);
}

void PageView::onAutoScrollEnded() {
    if (targetPage >= 0) {
        // The page index is updated and the target cleared before listeners run, so they read the
        // new page and may start another scroll without its target being wiped.
        currentPage = targetPage;
        targetPage = -1;
        refreshIndicator();
        ScrollView::onAutoScrollEnded();
        if (pageCallback) {
            // A copy is called, so the listener may replace pageCallback while it runs.
            PageViewCallback callback = pageCallback;
            callback(this, EventType::TURNING);
        }
        return;
    }
    ScrollView::onAutoScrollEnded();
}

// --- Page marks ---

void PageView::setIndicatorEnabled(bool value) {
    indicatorEnabled = value;
    indicatorNode->setVisible(value);
    refreshIndicator();
}

void PageView::setIndicatorPosition(const Vec2& position) {
    indicatorNode->setPosition(position);
}

Vec2 PageView::getIndicatorPosition() const {
    return indicatorNode->getPosition();
}

void PageView::setIndicatorPositionAsAnchorPoint(const Vec2& anchor) {
    // Worked out from the present size: (0.5, 0.1) in a 300 x 200 view gives (150, 20). A later
    // resize leaves the marks at that point.
    setIndicatorPosition(Vec2(contentSize.width * anchor.x, contentSize.height * anchor.y));
}

void PageView::setIndicatorSpaceBetweenIndexNodes(float space) {
    indicatorSpacing = space;
    refreshIndicator();
}

void PageView::setIndicatorIndexNodesTexture(const std::string& name, TextureResType type) {
    // Kept for marks that refreshIndicator creates later; the loop below changes the existing
    // ones.
    markName = name;
    markType = type;
    for (Sprite* mark : marks)
        loadSpriteTexture(mark, name, type);
    refreshIndicator();
}

void PageView::setIndicatorSelectedIndexColor(const Color3B& color) {
    selectedColor = color;
    refreshIndicator();
}

void PageView::setIndicatorIndexNodesColor(const Color3B& color) {
    markColor = color;
    refreshIndicator();
}

void PageView::setIndicatorIndexNodesOpacity(uint8_t opacity) {
    markOpacity = opacity;
    refreshIndicator();
}

void PageView::setIndicatorIndexNodesScale(float scale) {
    markScale = scale;
    refreshIndicator();
}

void PageView::refreshIndicator() {
    if (!indicatorNode)
        return;
    // The number of marks is matched to the pages first, then every mark is placed and styled
    // again, so the setters need only store a value and call this.
    while (marks.size() < pages.size()) {
        Sprite* mark = Sprite::create();
        loadSpriteTexture(mark, markName, markType);
        indicatorNode->addChild(mark);
        marks.push_back(mark);
    }
    while (marks.size() > pages.size()) {
        marks.back()->removeFromParent();
        marks.pop_back();
    }
    // Centred on the indicator's position.
    float first = -indicatorSpacing * (static_cast<float>(marks.size()) - 1) / 2;
    // Three marks at spacing 23 stand at -23, 0 and 23.
    for (size_t i = 0; i < marks.size(); ++i) {
        Sprite* mark = marks[i];
        mark->setPosition(first + indicatorSpacing * static_cast<float>(i), 0);
        mark->setScale(markScale);
        bool selected = static_cast<int>(i) == currentPage;
        mark->setColor(selected ? selectedColor : markColor);
        // The selected mark stays fully opaque whatever opacity is set for the others.
        mark->setOpacity(selected ? 255 : markOpacity);
    }
}

} // namespace kyr::ui
