// Extension scroll view: offsets, zoom, drags and the glide.
#include "engine/ui/ExtensionScrollView.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/Touch.h"
#include "engine/renderer/Renderer.h"

#include <algorithm>
#include <cmath>

namespace kyr::ui {

// Scrolls and zooms a container node inside a fixed window by moving and scaling that node.
// Touches arrive through the listener made in setTouchEnabled: one finger changes the container's
// position, two change its scale, and a released drag leaves its last step in scrollDistance for a
// scheduled glide to use up. The bounds follow from the view size and the container's size and
// scale, so the setters for these call updateInset. initWithViewSize has to succeed before the
// offset and zoom methods are used, since they take the container unchecked.
ExtensionScrollView::ExtensionScrollView() = default;

// The listener's callbacks capture a raw this, so the listener has to go before the view does.
ExtensionScrollView::~ExtensionScrollView() {
    setTouchEnabled(false);
}

ExtensionScrollView* ExtensionScrollView::create() {
    auto* view = new ExtensionScrollView();
    // A failed view is deleted directly because it is not in the autorelease pool yet. A good one
    // is returned autoreleased, so the caller keeps it by retaining it or adding it to a parent.
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

ExtensionScrollView* ExtensionScrollView::create(const Size& size, Node* content) {
    auto* view = new ExtensionScrollView();
    if (!view->initWithViewSize(size, content)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool ExtensionScrollView::init() {
    return initWithViewSize(Size(200, 200), nullptr);
}

bool ExtensionScrollView::initWithViewSize(const Size& size, Node* content) {
    if (!Layer::init())
        return false;
    container = content ? content : Layer::create();
    if (!container)
        return false;
    // With the anchor at the bottom-left corner, the container's position is where its lower left
    // corner lies in the view. The bounds arithmetic relies on this.
    container->setIgnoreAnchorPointForPosition(false);
    container->setAnchorPoint(Vec2::ZERO);
    container->setPosition(Vec2::ZERO);
    addChild(container);
    viewSize = size;
    setTouchEnabled(true);
    touches.clear();
    delegate = nullptr;
    bounceable = true;
    clippingToBounds = true;
    direction = Direction::BOTH;
    minScale = 0.5f;
    maxScale = 1.5f;
    // Comes last because it reads the view size and the container set above.
    updateInset();
    return true;
}

// --- Settings ---

void ExtensionScrollView::setTouchEnabled(bool value) {
    // The director may be absent, for example when a view is destroyed late; the listener is then
    // only released, and enabling does nothing.
    Director* director = Director::peekInstance();
    if (!value) {
        if (touchListener) {
            if (director)
                director->getEventDispatcher()->removeEventListener(touchListener);
            touchListener->release();
            touchListener = nullptr;
        }
        // Forgets the fingers held, as no end or cancel will be delivered for them once the
        // listener is gone.
        dragging = false;
        touchMoved = false;
        touches.clear();
        return;
    }
    // A second enable keeps the present listener, so the view is never registered twice.
    if (touchListener || !director)
        return;
    touchListener = EventListenerTouchOneByOne::create();
    touchListener->retain();
    touchListener->setSwallowTouches(true);
    touchListener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    touchListener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    touchListener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    touchListener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touchListener, this);
}

// Changes the current listener only. Turning touch off and on again makes a new one that swallows
// touches.
void ExtensionScrollView::setSwallowTouches(bool value) {
    if (touchListener)
        touchListener->setSwallowTouches(value);
}

void ExtensionScrollView::setViewSize(const Size& size) {
    viewSize = size;
    updateInset();
}

// Swaps the scrolled node. The new node keeps the position it came with, so that position becomes
// the content offset.
void ExtensionScrollView::setContainer(Node* node) {
    if (!node || node == container)
        return;
    if (container)
        container->removeFromParent();
    container = node;
    container->setIgnoreAnchorPointForPosition(false);
    container->setAnchorPoint(Vec2::ZERO);
    addChild(container);
    updateInset();
}

void ExtensionScrollView::setContentSize(const Size& size) {
    Layer::setContentSize(size);
    // The container is null until initWithViewSize makes it; a size set earlier reaches only the
    // view. The visible window, viewSize, is not changed here.
    if (container) {
        container->setContentSize(size);
        updateInset();
    }
}

// --- Bounds and offsets ---

Vec2 ExtensionScrollView::maxContainerOffset() {
    return Vec2::ZERO;
}

// The offset at which the container's top right corner meets the view's. A 200 wide view over
// content 500 wide at scale 1 gives 200 - 500 = -300, so x runs from -300 to 0; at scale 1.5 it
// runs from -550.
Vec2 ExtensionScrollView::minContainerOffset() {
    const Size& s = container->getContentSize();
    return {viewSize.width - s.width * container->getScaleX(), viewSize.height - s.height * container->getScaleY()};
}

// Widens the bounds by a fifth of the view on each side, for the glide when bounce is on. With
// bounds of -300 to 0 and a 200 wide view, the insets are -340 and 40.
void ExtensionScrollView::updateInset() {
    if (!container)
        return;
    Vec2 hi = maxContainerOffset(), lo = minContainerOffset();
    maxInset = Vec2(hi.x + viewSize.width * INSET_RATIO, hi.y + viewSize.height * INSET_RATIO);
    minInset = Vec2(lo.x - viewSize.width * INSET_RATIO, lo.y - viewSize.height * INSET_RATIO);
}

void ExtensionScrollView::setContentOffset(const Vec2& offset, bool animated) {
    // The animated path does not clamp the offset; relocateContainer hands over one that is
    // already inside the bounds.
    if (animated) {
        setContentOffsetInDuration(offset, BOUNCE_SECONDS);
        return;
    }
    Vec2 p = offset;
    if (!bounceable) {
        Vec2 hi = maxContainerOffset(), lo = minContainerOffset();
        // The lower bound is applied last and so wins when the content is smaller than the view.
        // For a view of 200 and content of 100, lo is 100 and hi is 0, and the result is 100.
        // std::clamp would not be defined for such a pair.
        p.x = std::max(lo.x, std::min(hi.x, p.x));
        p.y = std::max(lo.y, std::min(hi.y, p.y));
    }
    container->setPosition(p);
    if (delegate)
        delegate->scrollViewDidScroll(this);
}

void ExtensionScrollView::setContentOffsetInDuration(const Vec2& offset, float seconds) {
    // Ends an earlier move so that two do not pull at the position. It also ends a zoom started by
    // setZoomScaleInDuration, which runs on the same node.
    container->stopAllActions();
    // The callback holds this reference, so the view outlives the action that is going to call it.
    RefPtr<ExtensionScrollView> keep(this);
    container->runAction(
        Sequence::create(MoveTo::create(seconds, offset), CallFunc::create([keep] { keep->stoppedAnimatedScroll(); })));
    // Report the moves while the animation runs.
    schedule(
        [this](float) {
            if (delegate)
                delegate->scrollViewDidScroll(this);
        },
        "ExtensionScrollView.animatedScroll");
}

// Ends the per-frame reports and sends one more, so the delegate also hears of the final offset.
void ExtensionScrollView::stoppedAnimatedScroll() {
    unschedule("ExtensionScrollView.animatedScroll");
    if (delegate)
        delegate->scrollViewDidScroll(this);
}

Vec2 ExtensionScrollView::getContentOffset() const {
    return container->getPosition();
}

// Corrects only the axes the direction lets the view scroll along: a VERTICAL view keeps its x
// even when that is out of bounds. A container already in place starts no action and sends no
// report.
void ExtensionScrollView::relocateContainer(bool animated) {
    Vec2 old = container->getPosition();
    Vec2 hi = maxContainerOffset(), lo = minContainerOffset();
    Vec2 p = old;
    if (direction != Direction::VERTICAL)
        p.x = std::max(lo.x, std::min(hi.x, p.x));
    if (direction != Direction::HORIZONTAL)
        p.y = std::max(lo.y, std::min(hi.y, p.y));
    if (p != old)
        setContentOffset(p, animated);
}

// --- Zoom ---

float ExtensionScrollView::getZoomScale() const {
    return container->getScale();
}

void ExtensionScrollView::setZoomScale(float scale) {
    if (container->getScale() == scale)
        return;
    // std::clamp needs minScale to be no greater than maxScale, and the setters do not check this.
    scale = std::clamp(scale, minScale, maxScale);
    // Zoom about the pinch centre (or the view's centre), which keeps its place on the screen.
    Vec2 centre = touchLength == 0.0f ? Vec2(viewSize.width / 2, viewSize.height / 2) : touchPoint;
    // Remembers which content point lies under the centre, then finds where scaling has put it and
    // shifts the container back by the difference. From scale 1 to 1.5 about (100, 100) with the
    // container at the origin, the point lands on (150, 150), so the container moves by (-50,
    // -50).
    Vec2 before = container->convertToNodeSpace(convertToWorldSpace(centre));
    container->setScale(scale);
    Vec2 after = convertToNodeSpace(container->convertToWorldSpace(before));
    // Has to follow setScale, as the lower bound depends on the new scale.
    updateInset();
    if (delegate)
        delegate->scrollViewDidZoom(this);
    setContentOffset(container->getPosition() + (centre - after));
}

void ExtensionScrollView::setZoomScale(float scale, bool animated) {
    if (animated)
        setZoomScaleInDuration(scale, BOUNCE_SECONDS);
    else
        setZoomScale(scale);
}

void ExtensionScrollView::setZoomScaleInDuration(float scale, float seconds) {
    // Without a duration there is nothing to animate, so the zoom is applied at once.
    if (seconds <= 0) {
        setZoomScale(scale);
        return;
    }
    container->runAction(ScaleTo::create(seconds, std::clamp(scale, minScale, maxScale)));
}

// --- Visibility and clipping ---

Rect ExtensionScrollView::getViewRect() const {
    return worldBox(this, Rect(Vec2::ZERO, viewSize));
}

// Writes to out only when it returns true.
bool ExtensionScrollView::getClippingWorldRect(Rect& out) const {
    if (!clippingToBounds)
        return false;
    out = getViewRect();
    return true;
}

// Brings two opposite corners of the node's box through world space into the view's space and
// tests for overlap, so a partly visible node counts. A node without a parent has its box taken as
// world coordinates. The node must not be null.
bool ExtensionScrollView::isNodeVisible(Node* node) const {
    Rect view(Vec2::ZERO, viewSize);
    Rect box = node->getBoundingBox();
    Vec2 a = convertToNodeSpace(node->getParent() ? node->getParent()->convertToWorldSpace(box.origin) : box.origin);
    Vec2 b = convertToNodeSpace(node->getParent()
                                    ? node->getParent()->convertToWorldSpace(Vec2(box.getMaxX(), box.getMaxY()))
                                    : Vec2(box.getMaxX(), box.getMaxY()));
    // A negative scale on the way can swap the corners, hence the minimum and the absolute
    // differences.
    Rect local(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
    return view.intersectsRect(local);
}

void ExtensionScrollView::visit(Renderer* renderer, const AffineTransform& parentToClip) {
    if (!visible)
        return;
    visitClipped(renderer, [&] { Layer::visit(renderer, parentToClip); });
}

// --- Touches ---

bool ExtensionScrollView::hasTouch(const Touch* touch) const {
    return std::find(touches.begin(), touches.end(), touch) != touches.end();
}

void ExtensionScrollView::removeTouch(const Touch* touch) {
    touches.erase(std::remove(touches.begin(), touches.end(), touch), touches.end());
}

bool ExtensionScrollView::onTouchBegan(Touch* touch, Event*) {
    if (!isVisible())
        return false;
    // A hidden ancestor hides this view too, though its own flag still says visible.
    for (Node* n = getParent(); n; n = n->getParent())
        if (!n->isVisible())
            return false;
    // Once a drag has passed the threshold, further fingers are refused, so a drag cannot turn
    // into a pinch halfway.
    if (touches.size() >= maxTouches || touchMoved || !getViewRect().containsPoint(touch->getLocation()))
        return false;
    if (!hasTouch(touch))
        touches.push_back(touch);
    if (touches.size() == 1) {
        touchPoint = convertTouchToNodeSpace(touch);
        touchMoved = false;
        // Also stops a glide still running: its next step sees the flag and unschedules itself.
        dragging = true;
        scrollDistance = Vec2::ZERO;
        touchLength = 0;
    } else if (touches.size() == 2) {
        // The finger distance is kept in the container's space, but the centre in the view's,
        // because setZoomScale converts it from there.
        Vec2 a = container->convertTouchToNodeSpace(touches[0]);
        Vec2 b = container->convertTouchToNodeSpace(touches[1]);
        touchPoint = (convertTouchToNodeSpace(touches[0]) + convertTouchToNodeSpace(touches[1])) * 0.5f;
        touchLength = a.distance(b);
        // Stays false when one of the two fingers lifts, so the remaining finger does not drag;
        // dragging takes a fresh first touch.
        dragging = false;
    }
    return true;
}

void ExtensionScrollView::onTouchMoved(Touch* touch, Event*) {
    if (!isVisible() || !hasTouch(touch))
        return;
    if (touches.size() == 1 && dragging) {
        Vec2 now = convertTouchToNodeSpace(touch);
        Vec2 move = now - touchPoint;
        if (!touchMoved) {
            // touchPoint stays put below the threshold, so small moves add up: two of 4 in the
            // same direction make 8, which passes 7.
            if (move.length() < MOVE_THRESHOLD)
                return;
            // The threshold itself moves nothing.
            touchMoved = true;
            touchPoint = now;
            return;
        }
        touchPoint = now;
        if (direction == Direction::VERTICAL)
            move.x = 0;
        else if (direction == Direction::HORIZONTAL)
            move.y = 0;
        else if (direction == Direction::NONE)
            move = Vec2::ZERO;
        // Only the latest move is kept; it is the glide's first step. A locked axis has been
        // zeroed above and so does not glide.
        scrollDistance = move;
        setContentOffset(container->getPosition() + move);
    } else if (touches.size() == 2 && !dragging) {
        Vec2 a = container->convertTouchToNodeSpace(touches[0]);
        Vec2 b = container->convertTouchToNodeSpace(touches[1]);
        float length = a.distance(b);
        // The length is in container space and shrinks as the scale grows, so multiplying by the
        // current scale does not compound. Fingers starting 100 apart at scale 1 and now 132 apart
        // measure 110 at scale 1.2, and 1.2 * 110 / 100 gives 1.32.
        if (touchLength > 0)
            setZoomScale(getZoomScale() * length / touchLength);
    }
}

void ExtensionScrollView::onTouchEnded(Touch* touch, Event*) {
    if (!isVisible() || !hasTouch(touch))
        return;
    // Checked before the finger is removed and the flags are cleared, since both parts of the test
    // would fail afterwards. A pinch never sets touchMoved, so it starts no glide.
    if (touches.size() == 1 && touchMoved)
        schedule([this](float dt) { deaccelerateScrolling(dt); }, DECELERATE_KEY);
    removeTouch(touch);
    if (touches.empty()) {
        dragging = false;
        touchMoved = false;
    }
}

void ExtensionScrollView::onTouchCancelled(Touch* touch, Event*) {
    if (!isVisible() || !hasTouch(touch))
        return;
    removeTouch(touch);
    if (touches.empty()) {
        dragging = false;
        touchMoved = false;
        // A cancelled drag does not glide; the container goes straight back inside its bounds.
        relocateContainer(true);
    }
}

void ExtensionScrollView::deaccelerateScrolling(float) {
    if (dragging) {
        unschedule(DECELERATE_KEY);
        return;
    }
    Vec2 p = container->getPosition() + scrollDistance;
    Vec2 hi = bounceable ? maxInset : maxContainerOffset();
    Vec2 lo = bounceable ? minInset : minContainerOffset();
    p.x = std::max(lo.x, std::min(hi.x, p.x));
    p.y = std::max(lo.y, std::min(hi.y, p.y));
    // A first step of 10 falls to 1 or less after 45 frames, which ends the glide.
    scrollDistance = scrollDistance * DECELERATION;
    setContentOffset(p);
    // Stops when slow, or at a bound of an axis the view scrolls along.
    bool alongX = direction == Direction::HORIZONTAL || direction == Direction::BOTH;
    bool alongY = direction == Direction::VERTICAL || direction == Direction::BOTH;
    bool atBound = (alongX && (p.x <= lo.x || p.x >= hi.x)) || (alongY && (p.y <= lo.y || p.y >= hi.y));
    if ((std::fabs(scrollDistance.x) <= 1 && std::fabs(scrollDistance.y) <= 1) || atBound) {
        // Unscheduled before the move back starts, so the glide does not fight that animation.
        // With bounce, a container stopped at the inset of 40 returns to 0 from here.
        unschedule(DECELERATE_KEY);
        relocateContainer(true);
    }
}

} // namespace kyr::ui
