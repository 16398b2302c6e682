// ui scroll view: dragging, bounce, inertia, automatic scrolls, indicator and events.
#include "engine/ui/ScrollView.h"

#include "engine/input/Touch.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/QuadCorners.h"

#include <algorithm>
#include <cmath>

namespace kyr::ui {

namespace {
// Past an end, a drag moves the list by this share of the finger's motion.
constexpr float BOUNCE_RESISTANCE = 0.5f;
// How far past an end a drag may pull the list, as a share of the view.
constexpr float BOUNCE_LIMIT = 0.5f;
// Used both for a drag released past an end and for a glide that came to rest there.
constexpr float BOUNCE_BACK_SECONDS = 0.3f;
// Inertia: the speed falls by this factor per second; a glide stops below MIN_SPEED points per second.
constexpr float GLIDE_DECAY = 3.0f;
// Used past an end. At 60 frames per second a glide keeps about 95 percent of its speed per frame
// inside the bounds and about 66 percent outside.
constexpr float GLIDE_DECAY_OUTSIDE = 25.0f;
// Also the lowest release speed that starts a glide.
constexpr float MIN_SPEED = 20.0f;
// Limits the length of the velocity, so a faster release keeps its direction.
constexpr float MAX_SPEED = 6000.0f;
// Moves older than this do not count towards the release speed.
constexpr double VELOCITY_WINDOW = 0.1;
// Gap between the bar and the view's edge, also kept free at both ends of its travel.
constexpr float INDICATOR_MARGIN = 4.0f;
// Counted from the last touch or movement: the bar begins to fade after 0.4 s and is gone after
// 0.6 s.
constexpr float INDICATOR_HIDE_DELAY = 0.4f;
constexpr float INDICATOR_FADE_SECONDS = 0.2f;
} // namespace

// The scroll indicator: a thin bar along the right (vertical) or bottom (horizontal) edge.
class ScrollIndicator final : public Node {
public:
    static ScrollIndicator* create() {
        auto* node = new ScrollIndicator();
        node->init();
        node->autorelease();
        return node;
    }
    // Thickness in points; updateIndicator turns it into the content size, and twice this value is
    // the shortest bar.
    float barWidth = 4.0f;
    void draw(Renderer* renderer, const AffineTransform& t) override {
        if (displayedOpacity == 0 || contentSize.width <= 0 || contentSize.height <= 0)
            return;
        const QuadVertex c = premultipliedCorner(displayedColor, displayedOpacity);
        Quad q;
        // Every corner samples the middle of the white texture, so the quad shows the plain
        // colour.
        placeCorner(q.bl, c, t, 0, 0, 0.5f, 0.5f);
        placeCorner(q.br, c, t, contentSize.width, 0, 0.5f, 0.5f);
        placeCorner(q.tl, c, t, 0, contentSize.height, 0.5f, 0.5f);
        placeCorner(q.tr, c, t, contentSize.width, contentSize.height, 0.5f, 0.5f);
        renderer->drawQuad(q, renderer->getWhiteTexture(), nullptr, BlendFunc::ALPHA_PREMULTIPLIED);
    }
};

// The inner container: it skips children that lie wholly outside the view. A child's box is taken with a margin
// of its own size on every side, so that what sticks out of it a little (a price, a badge) is still drawn.
class InnerContainer final : public Layout {
public:
    static InnerContainer* create() {
        auto* node = new InnerContainer();
        if (!node->init()) {
            delete node;
            return nullptr;
        }
        node->autorelease();
        return node;
    }
    // Plain back pointer, not retained. Without it no child is skipped.
    ScrollView* owner = nullptr;

    void visit(Renderer* renderer, const AffineTransform& parentToClip) override {
        if (!visible)
            return;
        // The layout has to be settled first, since the test below relies on the children's boxes.
        if (layoutDirty)
            forceDoLayout();
        // The view's box in this container's coordinates.
        Rect view(-position.x, -position.y, owner ? owner->getContentSize().width : 0,
                  owner ? owner->getContentSize().height : 0);
        AffineTransform toClip = parentToClip * getNodeToParentTransform();
        // The loops split the children at order 0, which works only on a sorted list: negative
        // orders are drawn before the container itself, the others after it.
        sortAllChildren();
        auto shown = [&](Node* child) {
            // The view's box above is merely shifted by the container's position, so it holds only
            // while the container is neither scaled nor turned. Otherwise every child is drawn.
            if (!owner || scaleX != 1.0f || scaleY != 1.0f || rotation != 0.0f)
                return true;
            // A child from x = 50 to 150 counts as reaching from -50 to 250.
            Rect box = child->getBoundingBox();
            Rect widened(box.origin.x - box.size.width, box.origin.y - box.size.height, box.size.width * 3,
                         box.size.height * 3);
            return widened.intersectsRect(view);
        };
        size_t i = 0;
        for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
            if (shown(children[i]))
                children[i]->visit(renderer, toClip);
        draw(renderer, toClip);
        for (; i < children.size(); ++i)
            if (shown(children[i]))
                children[i]->visit(renderer, toClip);
    }

protected:
    InnerContainer() = default;
};

// --- Creation ---

ScrollView::ScrollView() = default;
ScrollView::~ScrollView() = default;

ScrollView* ScrollView::create() {
    auto* view = new ScrollView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool ScrollView::init() {
    // The container does not exist yet while the base class initialises, which is why several
    // methods test innerContainer for null.
    if (!Layout::init())
        return false;
    auto* inner = InnerContainer::create();
    if (!inner)
        return false;
    inner->owner = this;
    innerContainer = inner;
    // With this anchor the container's position is the offset of its lower-left corner, which the
    // limits and percentages below are built on.
    innerContainer->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    Layout::addChild(innerContainer, 1);
    indicator = ScrollIndicator::create();
    indicator->setColor(Color3B(52, 65, 87));
    indicator->setOpacity(scrollBarOpacity);
    indicator->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    Layout::addChild(indicator, 2);
    setClippingEnabled(true);
    setTouchEnabled(true);
    return true;
}

void ScrollView::onEnter() {
    Layout::onEnter();
    // update advances the clock, glides, automatic scrolls and the fading of the bar, so nothing
    // moves by itself without it.
    scheduleUpdate();
}

void ScrollView::setDirection(Direction value) {
    direction = value;
    updateIndicator();
}

// --- Children ---

void ScrollView::addChild(Node* child, int localZOrder) {
    // The view's own two parts stay direct children; other nodes go into the container so that
    // they scroll with it.
    if (!innerContainer || child == innerContainer || child == indicator)
        Layout::addChild(child, localZOrder);
    else
        innerContainer->addChild(child, localZOrder);
}

void ScrollView::removeChild(Node* child, bool cleanup) {
    // Content sits one level down, so the actual parent decides where the child is removed.
    if (child && child->getParent() == innerContainer)
        innerContainer->removeChild(child, cleanup);
    else
        Layout::removeChild(child, cleanup);
}

void ScrollView::removeAllChildrenWithCleanup(bool cleanup) {
    // Clears the content; the container and the scroll bar remain.
    if (innerContainer)
        innerContainer->removeAllChildrenWithCleanup(cleanup);
}

// --- Sizes and positions ---

void ScrollView::onSizeChanged() {
    Layout::onSizeChanged();
    if (innerContainer)
        setInnerContainerSize(innerContainer->getContentSize());
}

void ScrollView::setInnerContainerSize(const Size& size) {
    // Never smaller than the view, so short content still fills it and can be placed at the top.
    Size inner(std::max(size.width, contentSize.width), std::max(size.height, contentSize.height));
    innerContainer->setContentSize(inner);
    // Top-left corner at the view's top-left.
    innerContainer->setPosition(Vec2(0, contentSize.height - inner.height));
    // The position was already set, so this sends no events and just refreshes the bar and the end
    // flags.
    moveContainerTo(innerContainer->getPosition());
}

const Size& ScrollView::getInnerContainerSize() const {
    return innerContainer->getContentSize();
}

void ScrollView::setInnerContainerPosition(const Vec2& position) {
    // Taken as given, without clamping to the bounds.
    moveContainerTo(position);
}

const Vec2& ScrollView::getInnerContainerPosition() const {
    return innerContainer->getPosition();
}

Vec2 ScrollView::minPosition() const {
    const Size& inner = innerContainer->getContentSize();
    // A 1000 high container in a 300 high view can go down to y = -700, where its top is shown.
    // The limit of 0 applies when the content fits.
    return {std::min(0.0f, contentSize.width - inner.width), std::min(0.0f, contentSize.height - inner.height)};
}

Vec2 ScrollView::clampToBounds(const Vec2& p) const {
    Vec2 lo = minPosition(), hi = maxPosition();
    return {std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y)};
}

Vec2 ScrollView::restrict(const Vec2& delta) const {
    switch (direction) {
    case Direction::VERTICAL:
        return {0, delta.y};
    case Direction::HORIZONTAL:
        return {delta.x, 0};
    case Direction::BOTH:
        return delta;
    case Direction::NONE:
        break;
    }
    return Vec2::ZERO;
}

float ScrollView::getScrolledPercentVertical() const {
    // The lowest position is the top of the list, so the percentage counts up from there: with a
    // minimum of -700, y = -175 is 75 percent. Content that fits returns 0, which also avoids a
    // division by zero.
    float minY = minPosition().y;
    if (minY >= 0)
        return 0.0f;
    return (innerContainer->getPositionY() - minY) / -minY * 100.0f;
}

float ScrollView::getScrolledPercentHorizontal() const {
    float minX = minPosition().x;
    if (minX >= 0)
        return 0.0f;
    // No flip is needed sideways: x = 0 is the left end and the minimum is the right end, so -150
    // of -600 is 25 percent. Past an end the result leaves 0..100.
    return innerContainer->getPositionX() / minX * 100.0f;
}

void ScrollView::moveContainerTo(const Vec2& position) {
    Vec2 before = innerContainer->getPosition();
    innerContainer->setPosition(position);
    updateIndicator();
    // Setting the same position again is silent and does not restart the bar's fade delay.
    if (position != before) {
        idleTime = 0;
        dispatch(EventType::CONTAINER_MOVED);
        // A plain jump reports CONTAINER_MOVED alone; SCROLLING needs a drag or an automatic
        // scroll under way.
        if (scrolling || autoScrolling)
            dispatch(EventType::SCROLLING);
    }
    // The ends, reported once each time they are reached.
    Vec2 lo = minPosition();
    bool vertical = direction == Direction::VERTICAL || direction == Direction::BOTH;
    bool horizontal = direction == Direction::HORIZONTAL || direction == Direction::BOTH;
    auto edge = [&](bool& state, bool reached, EventType type) {
        if (reached && !state && position != before)
            dispatch(type);
        // The flag follows the position even when no event was sent. The list has to leave an end
        // before that end can be reported again, so a pull further past it stays quiet.
        state = reached;
    };
    // The top is the lowest y. When the content fits, both limits are 0 and the list counts as
    // being at top and bottom together.
    edge(atTop, vertical && position.y <= lo.y, EventType::SCROLL_TO_TOP);
    edge(atBottom, vertical && position.y >= 0, EventType::SCROLL_TO_BOTTOM);
    edge(atLeft, horizontal && position.x >= 0, EventType::SCROLL_TO_LEFT);
    edge(atRight, horizontal && position.x <= lo.x, EventType::SCROLL_TO_RIGHT);
}

// --- Jumps and automatic scrolls ---

void ScrollView::jumpToTop() {
    jumpToPercentVertical(0);
}
void ScrollView::jumpToBottom() {
    jumpToPercentVertical(100);
}
void ScrollView::jumpToLeft() {
    jumpToPercentHorizontal(0);
}
void ScrollView::jumpToRight() {
    jumpToPercentHorizontal(100);
}

void ScrollView::jumpToPercentVertical(float percent) {
    // A running scroll or glide would otherwise move the list away again in the next update.
    stopAutoScroll();
    float minY = minPosition().y;
    // Percentages count from the top, where y is lowest: with a minimum of -700, 25 percent gives
    // -525. The sideways position is kept.
    moveContainerTo(Vec2(innerContainer->getPositionX(), minY * (1.0f - percent / 100.0f)));
}

void ScrollView::jumpToPercentHorizontal(float percent) {
    stopAutoScroll();
    moveContainerTo(Vec2(minPosition().x * percent / 100.0f, innerContainer->getPositionY()));
}

void ScrollView::jumpToPercentBothDirection(const Vec2& percent) {
    stopAutoScroll();
    Vec2 lo = minPosition();
    moveContainerTo(Vec2(lo.x * percent.x / 100.0f, lo.y * (1.0f - percent.y / 100.0f)));
}

void ScrollView::scrollToTop(float seconds, bool attenuated) {
    scrollToPercentVertical(0, seconds, attenuated);
}
void ScrollView::scrollToBottom(float seconds, bool attenuated) {
    scrollToPercentVertical(100, seconds, attenuated);
}

void ScrollView::scrollToPercentVertical(float percent, float seconds, bool attenuated) {
    float minY = minPosition().y;
    // Starts from wherever the list is now, and replaces a running glide or scroll because
    // startAutoScroll resets their state.
    startAutoScroll(Vec2(innerContainer->getPositionX(), minY * (1.0f - percent / 100.0f)), seconds, attenuated);
}

void ScrollView::scrollToPercentHorizontal(float percent, float seconds, bool attenuated) {
    startAutoScroll(Vec2(minPosition().x * percent / 100.0f, innerContainer->getPositionY()), seconds, attenuated);
}

void ScrollView::scrollToPercentBothDirection(const Vec2& percent, float seconds, bool attenuated) {
    Vec2 lo = minPosition();
    startAutoScroll(Vec2(lo.x * percent.x / 100.0f, lo.y * (1.0f - percent.y / 100.0f)), seconds, attenuated);
}

void ScrollView::startAutoScroll(const Vec2& target, float seconds, bool attenuated) {
    // Glides and timed scrolls share autoScrolling, and update looks at gliding first, so a
    // leftover glide would hide the new target.
    gliding = false;
    autoStart = innerContainer->getPosition();
    autoTarget = target;
    autoDuration = std::max(0.0f, seconds);
    autoElapsed = 0;
    autoAttenuated = attenuated;
    autoScrolling = true;
    // Zero or negative seconds finish within this call. The flag stays set during the move so that
    // SCROLLING is sent, and is cleared before the end is reported.
    if (autoDuration <= 0) {
        moveContainerTo(target);
        autoScrolling = false;
        onAutoScrollEnded();
    }
}

void ScrollView::stopAutoScroll() {
    // Sends no events and leaves the drag state alone.
    autoScrolling = false;
    gliding = false;
}

void ScrollView::onAutoScrollEnded() {
    dispatch(EventType::AUTOSCROLL_ENDED);
    // A drag stays open through its glide and bounce, so SCROLLING_ENDED follows when the list
    // finally rests. A scroll started in code without a drag reports AUTOSCROLL_ENDED alone.
    if (scrolling) {
        scrolling = false;
        dispatch(EventType::SCROLLING_ENDED);
    }
}

void ScrollView::update(float dt) {
    // Time base for the stamps in recentMoves; it advances only here, so moves that arrive between
    // two updates share a stamp.
    clock += dt;
    idleTime += dt;
    if (autoScrolling) {
        if (gliding) {
            Vec2 p = innerContainer->getPosition() + velocity * dt;
            bool outside = p != clampToBounds(p);
            if (outside && !bounceEnabled) {
                p = clampToBounds(p);
                // With bounce off the list stops dead at the end; zero speed makes the test below
                // finish the glide in this same frame.
                velocity = Vec2::ZERO;
            } else {
                // Exponential decay depends on elapsed time, so two short frames slow the glide as
                // much as one long frame of the same total.
                velocity *= std::exp(-(outside ? GLIDE_DECAY_OUTSIDE : GLIDE_DECAY) * dt);
            }
            moveContainerTo(p);
            if (velocity.length() < MIN_SPEED) {
                gliding = false;
                autoScrolling = false;
                Vec2 rest = clampToBounds(innerContainer->getPosition());
                if (rest != innerContainer->getPosition()) {
                    // If the resting place is higher than the container, it had sunk past the top:
                    // at -720 with a minimum of -700 this is BOUNCE_TOP. Vertical is tested first,
                    // so a corner reports its vertical side.
                    dispatch(rest.y > innerContainer->getPositionY()   ? EventType::BOUNCE_TOP
                             : rest.y < innerContainer->getPositionY() ? EventType::BOUNCE_BOTTOM
                             : rest.x < innerContainer->getPositionX() ? EventType::BOUNCE_LEFT
                                                                       : EventType::BOUNCE_RIGHT);
                    // Sets autoScrolling again, so the end events wait until the list is back
                    // inside.
                    startAutoScroll(rest, BOUNCE_BACK_SECONDS, true);
                } else {
                    onAutoScrollEnded();
                }
            }
        } else {
            autoElapsed += dt;
            float t = autoDuration > 0 ? std::min(1.0f, autoElapsed / autoDuration) : 1.0f;
            // Starts fast and slows down: at half the time the list has covered 1 - 0.5 cubed =
            // 87.5 percent of the way.
            float eased = autoAttenuated ? 1.0f - std::pow(1.0f - t, 3.0f) : t;
            moveContainerTo(autoStart + (autoTarget - autoStart) * eased);
            if (t >= 1.0f) {
                // Cleared before the hook runs, so a scroll that a listener starts there is not
                // cancelled.
                autoScrolling = false;
                onAutoScrollEnded();
            }
        }
    }
    // The indicator fades out when the list rests.
    if (indicator && scrollBarEnabled && scrollBarAutoHide && !pressed && !autoScrolling) {
        // Negative during the delay, which the clamp below turns into full opacity. After 0.5 s at
        // rest the fade is 0.5 and the bar shows at half its opacity.
        float fade = (idleTime - INDICATOR_HIDE_DELAY) / INDICATOR_FADE_SECONDS;
        float share = std::clamp(1.0f - fade, 0.0f, 1.0f);
        indicator->setOpacity(static_cast<uint8_t>(scrollBarOpacity * share));
    } else if (indicator && scrollBarEnabled) {
        indicator->setOpacity(scrollBarOpacity);
    }
}

// --- Touches ---

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    // A touch the base class refuses does not start a drag.
    if (!Layout::onTouchBegan(touch, event))
        return false;
    handlePress(touch->getLocation());
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
    Layout::onTouchMoved(touch, event);
    handleMove(touch->getLocation());
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
    Layout::onTouchEnded(touch, event);
    handleRelease(touch->getLocation());
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
    Layout::onTouchCancelled(touch, event);
    // Treated like a release, so a list left past an end still returns.
    handleRelease(touch->getLocation());
}

void ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    // A view that takes no touches hands the event to the base class and does not scroll itself.
    if (!touchEnabled || !enabled) {
        Layout::interceptTouchEvent(type, sender, touch);
        return;
    }
    Vec2 p = touch->getLocation();
    switch (type) {
    case TouchEventType::BEGAN:
        // Touches on a child run through the same three handlers as the view's own, so a drag may
        // start on top of a button.
        handlePress(p);
        break;
    case TouchEventType::MOVED:
        handleMove(p);
        // Once the list scrolls, the child's press is over.
        if (scrolling && sender != this && !sender->isPressCancelled())
            sender->cancelPress();
        break;
    case TouchEventType::ENDED:
    case TouchEventType::CANCELED:
        handleRelease(p);
        break;
    }
}

void ScrollView::handlePress(const Vec2& worldPoint) {
    // Touching a moving list halts it where it is.
    stopAutoScroll();
    pressed = true;
    scrolling = false;
    // Points are kept in the view's own space, so a scaled view moves its content by the distance
    // the finger covers in it.
    pressPoint = convertToNodeSpace(worldPoint);
    lastPoint = pressPoint;
    recentMoves.clear();
    idleTime = 0;
}

void ScrollView::handleMove(const Vec2& worldPoint) {
    if (!pressed)
        return;
    Vec2 p = convertToNodeSpace(worldPoint);
    if (!scrolling) {
        // Measured along the permitted direction, so a sideways swipe over a vertical list does
        // not start a scroll.
        if (restrict(p - pressPoint).length() < DRAG_THRESHOLD)
            return;
        scrolling = true;
        lastPoint = p; // the threshold itself does not move the list
        dispatch(EventType::SCROLLING_BEGAN);
        return;
    }
    Vec2 delta = restrict(p - lastPoint);
    lastPoint = p;
    if (delta == Vec2::ZERO)
        return;
    Vec2 current = innerContainer->getPosition();
    Vec2 next = current + delta;
    Vec2 clamped = clampToBounds(next);
    if (next != clamped) {
        if (!bounceEnabled) {
            next = clamped;
        } else {
            // Past an end: resistance, and no further than a share of the view.
            Vec2 over = next - clamped;
            // How far the list was already past the end. Resistance applies just to the added
            // part: 10 past with 20 more of drag gives 10 + 20 * 0.5 = 20.
            Vec2 was = current - clampToBounds(current);
            Vec2 damped = was + (over - was) * BOUNCE_RESISTANCE;
            // In a 300 high view the list can be pulled 150 past an end, however long the drag.
            damped.x = std::clamp(damped.x, -contentSize.width * BOUNCE_LIMIT, contentSize.width * BOUNCE_LIMIT);
            damped.y = std::clamp(damped.y, -contentSize.height * BOUNCE_LIMIT, contentSize.height * BOUNCE_LIMIT);
            next = clamped + damped;
        }
    }
    // The distance really moved is stored, after resistance and clamping, so the release speed
    // matches what the list did.
    recentMoves.emplace_back(clock, next - current);
    while (recentMoves.size() > 10)
        recentMoves.pop_front();
    moveContainerTo(next);
}

void ScrollView::handleRelease(const Vec2&) {
    // Ignores a release without a press, for instance when the same touch is reported twice.
    if (!pressed)
        return;
    pressed = false;
    idleTime = 0;
    // A tap that stayed below the threshold sends no scroll events.
    if (!scrolling)
        return;
    Vec2 rest = clampToBounds(innerContainer->getPosition());
    if (inertiaEnabled) {
        // The speed of the last moves, counted over the last frames.
        Vec2 travelled;
        double since = clock;
        for (auto it = recentMoves.rbegin(); it != recentMoves.rend(); ++it) {
            if (clock - it->first > VELOCITY_WINDOW)
                break;
            travelled += it->second;
            // Ends as the stamp of the oldest counted move, so the speed covers the time from that
            // move to now.
            since = it->first;
        }
        // At least one frame of 1/60 s, since moves stamped with the present clock would divide by
        // zero. A single 10 point move in that frame gives 600 points per second.
        double span = std::max(clock - since, 1.0 / 60.0);
        Vec2 v = restrict(travelled / static_cast<float>(span));
        if (v.length() > MAX_SPEED)
            v = v * (MAX_SPEED / v.length());
        // A glide starts only inside the bounds; past an end the list springs back whatever its
        // speed. scrolling stays true, and onAutoScrollEnded closes the drag later.
        if (v.length() >= MIN_SPEED && rest == innerContainer->getPosition()) {
            velocity = v;
            gliding = true;
            autoScrolling = true;
            return;
        }
    }
    if (rest != innerContainer->getPosition()) {
        startAutoScroll(rest, BOUNCE_BACK_SECONDS, true);
        return;
    }
    // Neither a glide nor a return follows, so the drag ends here.
    scrolling = false;
    dispatch(EventType::SCROLLING_ENDED);
}

// --- Indicator ---

void ScrollView::setScrollBarEnabled(bool value) {
    scrollBarEnabled = value;
    if (indicator)
        indicator->setVisible(value);
}

void ScrollView::setScrollBarOpacity(uint8_t opacity) {
    scrollBarOpacity = opacity;
    if (indicator)
        indicator->setOpacity(opacity);
}

void ScrollView::setScrollBarColor(const Color3B& color) {
    if (indicator)
        indicator->setColor(color);
}

void ScrollView::setScrollBarWidth(float width) {
    if (indicator)
        indicator->barWidth = width;
    updateIndicator();
}

void ScrollView::updateIndicator() {
    if (!indicator || !innerContainer)
        return;
    const Size& inner = innerContainer->getContentSize();
    // There is one bar, and a view that scrolls both ways uses it for the vertical position.
    bool vertical = direction != Direction::HORIZONTAL;
    if (direction == Direction::NONE || (vertical ? inner.height : inner.width) <= 0) {
        indicator->setContentSize(Size::ZERO);
        return;
    }
    float w = indicator->barWidth;
    if (vertical) {
        // The bar takes the share of the view's height that the view takes of the content: 300 of
        // 1000 gives 90. Very long content stops at twice the bar's width.
        float length = std::max(w * 2, contentSize.height * std::min(1.0f, contentSize.height / inner.height));
        float travel = contentSize.height - 2 * INDICATOR_MARGIN - length;
        float share = std::clamp(getScrolledPercentVertical() / 100.0f, 0.0f, 1.0f);
        indicator->setContentSize(Size(w, length));
        // The share is flipped because the top of the list belongs at the high end of y. With a
        // length of 90 the travel is 202, so 25 percent puts the bar at 4 + 202 * 0.75 = 155.5.
        // Content that fits gives a negative travel, taken as 0.
        indicator->setPosition(contentSize.width - INDICATOR_MARGIN - w,
                               INDICATOR_MARGIN + std::max(0.0f, travel) * (1.0f - share));
    } else {
        float length = std::max(w * 2, contentSize.width * std::min(1.0f, contentSize.width / inner.width));
        float travel = contentSize.width - 2 * INDICATOR_MARGIN - length;
        float share = std::clamp(getScrolledPercentHorizontal() / 100.0f, 0.0f, 1.0f);
        indicator->setContentSize(Size(length, w));
        // Not flipped, since x grows to the right like the percentage: the same sizes at 25
        // percent give 4 + 50.5 = 54.5.
        indicator->setPosition(INDICATOR_MARGIN + std::max(0.0f, travel) * share, INDICATOR_MARGIN);
    }
}

void ScrollView::dispatch(EventType type) {
    if (eventCallback) {
        // The copy keeps the function alive if the listener replaces or clears eventCallback
        // during the call.
        ScrollViewCallback callback = eventCallback;
        callback(this, type);
    }
}

} // namespace kyr::ui
