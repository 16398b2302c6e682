// SmartScrollView: bounds, drags with damping, zoom by two fingers and the glide.
#include "src/ui/SmartScrollView.h"

#include "engine/director/Director.h"
#include "engine/input/Touch.h"
#include "engine/platform/Device.h"
#include "engine/platform/GLView.h"

#include <cmath>

using namespace kyr;

// Turns finger movement into container offsets and zoom. A single finger's drag stores its latest
// step in scrollDistance; lifting the finger schedules a per-frame glide that repeats this step,
// shrinking it each time, until it is slow or meets a bound and the container is relocated. Two
// fingers change the zoom instead. The touch list and the dragging and touchMoved flags decide
// which of these paths runs, so the order in which they are read and cleared matters.
SmartScrollView::~SmartScrollView() = default;

SmartScrollView* SmartScrollView::create() {
    auto* view = new SmartScrollView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

SmartScrollView* SmartScrollView::create(const Size& size, Node* content) {
    auto* view = new SmartScrollView();
    if (!view->initWithViewSize(size, content)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool SmartScrollView::init() {
    return initWithViewSize(Size(200, 200), nullptr);
}

bool SmartScrollView::initWithViewSize(const Size& size, Node* content) {
    // The base makes a new container (a layer honouring its (0, 0) anchor) when none is given, enables touch,
    // and sets bouncing, clipping, both directions and the zoom limits 0.5 to 1.5.
    if (!ExtensionScrollView::initWithViewSize(size, content))
        return false;
    maxTouches = MAX_TOUCHES;
    delegate = nullptr;
    direction = Direction::BOTH;
    container->setPosition(Vec2::ZERO);
    return true;
}

// --- Bounds ---

Vec2 SmartScrollView::maxContainerOffset() {
    // Zooming widens the range equally at both ends. Content 400 wide in a view 200 wide has
    // offsets from -200 to 0 at scale 1; at scale 1.5 this maximum is 100 and the minimum is -300.
    const Size& s = container->getContentSize();
    float sx = container->getScaleX(), sy = container->getScaleY();
    return {(s.width * sx - s.width) / 2, (s.height * sy - s.height) / 2};
}

Vec2 SmartScrollView::minContainerOffset() {
    const Size& s = container->getContentSize();
    float sx = container->getScaleX(), sy = container->getScaleY();
    return {viewSize.width - s.width * sx + (s.width * sx - s.width) / 2,
            viewSize.height - s.height * sy + (s.height * sy - s.height) / 2};
}

// --- Touches ---

float SmartScrollView::pointsToInches(float points) {
    // At 320 dpi and a view scale of 2, MOVE_INCH is about 7 points. If the dpi is unknown (0 or
    // less) the points are returned unchanged, so a far smaller movement starts a drag.
    float dpi = Device::getDPI();
    GLView* view = Director::getInstance()->getOpenGLView();
    float scale = view ? (view->getScaleX() + view->getScaleY()) / 2 : 1.0f;
    return dpi > 0 ? points * scale / dpi : points;
}

void SmartScrollView::onTouchMoved(Touch* touch, Event*) {
    if (!Node::isVisible() || !hasTouch(touch))
        return;
    if (touches.size() == 2 && !dragging) {
        Vec2 a = container->convertTouchToNodeSpace(touches[0]);
        Vec2 b = container->convertTouchToNodeSpace(touches[1]);
        // The distance is measured in the container's own space, which shrinks as the zoom grows:
        // fingers 300 points apart in the view read 200 at zoom 1.5. Zoom times distance is thus
        // 300 at any zoom, and resting fingers do not make it drift. The check avoids dividing by
        // a zero starting length.
        if (touchLength > 0)
            setZoomScale(getZoomScale() * a.distance(b) / touchLength);
        return;
    }
    if (touches.size() != 1 || !dragging)
        return;

    Vec2 now = convertTouchToNodeSpace(touch);
    // Both points are in the view's space, so moving the container does not disturb the
    // difference.
    Vec2 move = now - touchPoint;
    Vec2 pos = container->getPosition();
    Vec2 hi = maxContainerOffset(), lo = minContainerOffset();
    bool outsideX = pos.x < lo.x || pos.x > hi.x;
    bool outsideY = pos.y < lo.y || pos.y > hi.y;
    // Takes the finger's own travel before damping, so that the threshold below is equally far
    // inside and outside the bounds.
    float distance = 0;
    if (direction == Direction::VERTICAL) {
        distance = move.y;
        if (outsideY)
            move.y *= DAMPING;
    } else if (direction == Direction::HORIZONTAL) {
        distance = move.x;
        if (outsideX)
            move.x *= DAMPING;
    } else {
        distance = move.length();
        if (outsideY)
            move.y = 0;
        if (outsideX)
            move.x *= DAMPING;
    }

    if (!touchMoved) {
        // Returning without updating touchPoint lets small movements add up, so a slow finger
        // still reaches the threshold.
        if (std::fabs(pointsToInches(distance)) < MOVE_INCH)
            return;
        // The move that passes the threshold only starts the drag.
        move = Vec2::ZERO;
    }
    touchPoint = now;
    touchMoved = true;
    if (direction == Direction::VERTICAL)
        move.x = 0;
    else if (direction == Direction::HORIZONTAL)
        move.y = 0;
    setContentOffset(container->getPosition() + move);
    // The glide starts from this step, after damping and with the locked axis at zero. If the
    // finger lifts right after the move that started the drag, it is zero and the glide ends on
    // its first frame.
    scrollDistance = move;
}

void SmartScrollView::onTouchEnded(Touch* touch, Event*) {
    if (!Node::isVisible() || !hasTouch(touch))
        return;
    // This must come before removeTouch, because the choice depends on how many fingers were down,
    // including the one being lifted.
    if ((touches.size() == 1 && touchMoved) || (touches.size() == 2 && !dragging))
        schedule([this](float dt) { deaccelerateScrolling(dt); }, DECELERATE_KEY);
    removeTouch(touch);
    if (touches.empty()) {
        // The glide gives up as soon as it sees dragging set, so the flag has to be cleared before
        // its first frame.
        dragging = false;
        touchMoved = false;
    }
}

// --- Glide ---

void SmartScrollView::deaccelerateScrolling(float) {
    if (dragging) {
        unschedule(DECELERATE_KEY);
        return;
    }
    container->setPosition(container->getPosition() + scrollDistance);
    Vec2 hi = bounceable ? maxInset : maxContainerOffset();
    Vec2 lo = bounceable ? minInset : minContainerOffset();
    Vec2 p = container->getPosition();
    // The full step has already been applied, so the first glide frame moves as far as the last
    // drag step did.
    scrollDistance = scrollDistance * DECELERATION;
    setContentOffset(p);
    // Any bound stops the glide, whichever way the view scrolls.
    bool atBound = p.x <= lo.x || p.x >= hi.x || p.y <= lo.y || p.y >= hi.y;
    // Steps may be negative, hence the absolute values. A step of (0.5, -4) goes on because one
    // component is still large.
    bool slow = std::fabs(scrollDistance.x) <= STOP_DISTANCE && std::fabs(scrollDistance.y) <= STOP_DISTANCE;
    if (atBound || slow) {
        // The glide is stopped first so that it adds no more steps while the container is being
        // relocated.
        unschedule(DECELERATE_KEY);
        relocateContainer(true);
    }
}
