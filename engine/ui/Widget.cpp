// Widget base: touch claims, press states and listeners.
#include "engine/ui/Widget.h"

#include "engine/director/Director.h"
#include "engine/input/Event.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/Touch.h"
#include "engine/ui/ClippingArea.h"

namespace kyr::ui {

// Turns raw finger events into press looks, touch events and clicks. A touch listener exists only
// while touch is enabled, and it forwards to the four onTouch methods. These update `highlighted`,
// tell the widget ancestors first and the widget's own callback second, and end a press with
// either ENDED plus a click or CANCELED. `pressCancelled` marks a press that an ancestor has taken
// over, so that the rest of the finger's events stay silent here. Looks change through hooks,
// driven by `bright`, `highlighted` and `brightStyle`.
Widget::Widget() = default;

Widget::~Widget() {
    unregisterTouchListener();
}

Widget* Widget::create() {
    auto* widget = new Widget();
    if (!widget->init()) {
        delete widget;
        return nullptr;
    }
    widget->autorelease();
    return widget;
}

bool Widget::init() {
    if (!Node::init())
        return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    // `bright` starts true but the style starts as NONE, so this call still moves it to NORMAL and
    // fires the normal hook. In a subclass the hook therefore runs inside Widget::init.
    setBright(true);
    return true;
}

void Widget::onEnter() {
    Node::onEnter();
}

void Widget::onExit() {
    // A widget leaving the scene in the middle of a press looks normal when it comes back.
    if (highlighted)
        setHighlighted(false);
    Node::onExit();
}

void Widget::setContentSize(const Size& size) {
    Node::setContentSize(size);
    // Runs even when the new size equals the old one.
    onSizeChanged();
}

// --- Touch listener ---

void Widget::registerTouchListener() {
    if (touchListener)
        return;
    touchListener = EventListenerTouchOneByOne::create();
    touchListener->retain();
    touchListener->setSwallowTouches(swallowTouches);
    // The lambdas hold a bare `this`, so the listener must not outlive the widget; the destructor
    // unregisters it for that reason.
    touchListener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    touchListener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    touchListener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    touchListener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touchListener, this);
}

void Widget::unregisterTouchListener() {
    if (!touchListener)
        return;
    // With no director left there is nothing to remove the listener from, but the reference taken
    // at registration is still given back.
    if (Director* director = Director::peekInstance())
        director->getEventDispatcher()->removeEventListener(touchListener);
    touchListener->release();
    touchListener = nullptr;
}

void Widget::setTouchEnabled(bool value) {
    if (value == touchEnabled)
        return;
    touchEnabled = value;
    if (value) {
        registerTouchListener();
        return;
    }
    unregisterTouchListener();
    // The finger that holds the widget will not be heard again: its press ends here, without a click.
    if (highlighted) {
        // The CANCELED callback may drop the last outside reference to the widget.
        RefPtr<Widget> keep(this);
        setHighlighted(false);
        cancelUpEvent();
    }
}

void Widget::setSwallowTouches(bool value) {
    // Stored even without a listener, because registerTouchListener reads it when touch is enabled
    // later.
    swallowTouches = value;
    if (touchListener)
        touchListener->setSwallowTouches(value);
}

bool Widget::coversArea(const Node* node) {
    AffineTransform t = node->getNodeToWorldTransform();
    // This is the determinant of the transform. A scale of 0 on x makes a and b 0, so the result
    // is 0; a mirrored node (scale -1, 1) gives -1 and still covers an area.
    return t.a * t.d - t.b * t.c != 0.0f;
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    // A node shrunk to nothing has no inverse transform, so its own space says nothing about the point.
    if (!coversArea(this))
        return false;
    Vec2 p = convertToNodeSpace(worldPoint);
    return Rect(0, 0, contentSize.width, contentSize.height).containsPoint(p);
}

bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint) const {
    for (Node* n = getParent(); n; n = n->getParent()) {
        if (auto* clip = dynamic_cast<ClippingArea*>(n)) {
            Rect r;
            // Nested clips all have to contain the point, so the walk goes on to the root. A clip
            // that reports no rectangle sets no limit.
            if (clip->getClippingWorldRect(r) && !r.containsPoint(worldPoint))
                return false;
        }
    }
    return true;
}

Widget* Widget::getWidgetParent() const {
    for (Node* n = getParent(); n; n = n->getParent())
        if (auto* w = dynamic_cast<Widget*>(n))
            return w;
    return nullptr;
}

// --- States ---

void Widget::setEnabled(bool value) {
    // Touches test `enabled`, while `bright` governs only the look: setBright(false) alone leaves
    // the widget clickable.
    enabled = value;
    setBright(value);
}

// The hooks hear changes only: a widget that is bright already (or disabled already) hears nothing again, since
// a game widget keeps state across its hooks (the scale it had when the press began).
void Widget::setBright(bool value) {
    if (value) {
        // setBrightStyle may have been called while the widget was not bright. Going back to NONE
        // makes the style set below a real change, so its hook fires.
        if (!bright)
            brightStyle = BrightStyle::NONE;
        bright = true;
        setBrightStyle(highlighted ? BrightStyle::HIGHLIGHT : BrightStyle::NORMAL);
    } else if (bright || brightStyle != BrightStyle::NONE) {
        bright = false;
        brightStyle = BrightStyle::NONE;
        onPressStateChangedToDisabled();
    }
}

void Widget::setBrightStyle(BrightStyle style) {
    if (brightStyle == style)
        return;
    brightStyle = style;
    if (style == BrightStyle::NORMAL)
        onPressStateChangedToNormal();
    else if (style == BrightStyle::HIGHLIGHT)
        onPressStateChangedToPressed();
}

void Widget::setHighlighted(bool value) {
    if (value == highlighted)
        return;
    highlighted = value;
    // While the widget is not bright only the flag is kept; setBright(true) picks the matching
    // style from it later.
    if (bright)
        setBrightStyle(value ? BrightStyle::HIGHLIGHT : BrightStyle::NORMAL);
}

void Widget::applyBrightLook() {
    if (!bright) {
        onPressStateChangedToDisabled();
        return;
    }
    // The look is applied even when the style stays (the pictures behind it may have changed).
    brightStyle = highlighted ? BrightStyle::HIGHLIGHT : BrightStyle::NORMAL;
    // The hooks are called directly, since setBrightStyle would skip an unchanged style.
    if (highlighted)
        onPressStateChangedToPressed();
    else
        onPressStateChangedToNormal();
}

// --- Touch handling ---

bool Widget::onTouchBegan(Touch* touch, Event*) {
    Vec2 p = touch->getLocation();
    if (!enabled || !touchEnabled || !hitTest(p) || !isClippingParentContainsPoint(p))
        return false;
    RefPtr<Widget> keep(this); // a listener may remove the widget
    touchBeganPosition = p;
    // A cancellation left from an earlier press must not silence this one.
    pressCancelled = false;
    setHighlighted(true);
    propagate(TouchEventType::BEGAN, touch);
    sendTouchEvent(TouchEventType::BEGAN);
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
    RefPtr<Widget> keep(this);
    touchMovePosition = touch->getLocation();
    // The highlight follows the finger: on a widget 100 wide, moving from x = 50 to 120 turns it
    // off, and coming back to 80 turns it on again.
    if (!pressCancelled)
        setHighlighted(hitTest(touchMovePosition));
    // An ancestor may call cancelPress during this call, so the flag is tested again afterwards;
    // otherwise MOVED would follow the CANCELED already sent.
    propagate(TouchEventType::MOVED, touch);
    if (!pressCancelled)
        sendTouchEvent(TouchEventType::MOVED);
}

void Widget::onTouchEnded(Touch* touch, Event*) {
    RefPtr<Widget> keep(this);
    touchEndPosition = touch->getLocation();
    propagate(TouchEventType::ENDED, touch);
    if (pressCancelled) {
        // cancelPress has already sent CANCELED, so this press reports neither ENDED nor a click.
        pressCancelled = false;
        return;
    }
    // A widget disabled while it was held gives no click.
    bool inside = highlighted && enabled;
    // Clears the flag that `inside` was read from, so it has to come second. The click depends on
    // the highlight left by the last event, not on a hit test at the end position.
    setHighlighted(false);
    if (inside)
        releaseUpEvent();
    else
        cancelUpEvent();
}

void Widget::onTouchCancelled(Touch* touch, Event*) {
    RefPtr<Widget> keep(this);
    propagate(TouchEventType::CANCELED, touch);
    setHighlighted(false);
    if (!pressCancelled)
        cancelUpEvent();
    pressCancelled = false;
}

void Widget::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    // The sender stays the widget that was touched, however many ancestors pass the event on. An
    // override that does not call this version ends the trip.
    if (Widget* parent = getWidgetParent())
        parent->interceptTouchEvent(type, sender, touch);
}

void Widget::propagate(TouchEventType type, Touch* touch) {
    if (!propagateTouchEvents)
        return;
    // Only the touched widget's propagate setting counts; ancestors on the way up are not asked
    // for theirs.
    if (Widget* parent = getWidgetParent())
        parent->interceptTouchEvent(type, this, touch);
}

void Widget::cancelPress() {
    if (pressCancelled)
        return;
    // Set before CANCELED goes out, so a callback that calls cancelPress again returns at once.
    pressCancelled = true;
    setHighlighted(false);
    cancelUpEvent();
}

void Widget::sendTouchEvent(TouchEventType type) {
    if (touchCallback) {
        TouchCallback callback = touchCallback; // the callback may replace itself
        callback(this, type);
    }
}

void Widget::releaseUpEvent() {
    sendTouchEvent(TouchEventType::ENDED);
    // Tested after ENDED was sent, so a click listener that the touch callback has just set or
    // cleared already counts for this click.
    if (clickCallback) {
        ClickCallback callback = clickCallback;
        callback(this);
    }
}

void Widget::cancelUpEvent() {
    sendTouchEvent(TouchEventType::CANCELED);
}

void Widget::appendLookupNames(std::vector<std::string>&) const {}

} // namespace kyr::ui
