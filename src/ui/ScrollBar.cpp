// ScrollBar: set-up, touches on the thumb and the track, and the thumb following the list.
#include "src/ui/ScrollBar.h"

#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/Touch.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ScrollView.h"

#include <algorithm>

using namespace kyr;

// Couples a thumb and a scroll view in a loop: touches only tell the view which percentage to jump
// to, and the per-frame update reads the view's percentage back and places the thumb. The thumb
// therefore also follows scrolling that did not start here. Both directions use the track's drawn
// size as the scale between points and percent, so setup stretches the track before anything is
// measured.
ScrollBar::~ScrollBar() {
    if (touchListener) {
        // Without a director there is no dispatcher to leave, but the reference taken in setup
        // must still be given back.
        if (Director* director = Director::peekInstance())
            director->getEventDispatcher()->removeEventListener(touchListener);
        touchListener->release();
    }
}

ScrollBar* ScrollBar::create(const std::string& trackFrame, const std::string& thumbFrame, ui::ScrollView* view,
                             int dir) {
    auto* bar = new ScrollBar();
    if (!bar->init() || !bar->setup(trackFrame, thumbFrame, view, dir)) {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

float ScrollBar::getBoundedValue(float x) {
    return std::clamp(x, 0.0f, 100.0f);
}

bool ScrollBar::setup(const std::string& trackFrame, const std::string& thumbFrame, ui::ScrollView* view, int dir) {
    dragging = false;
    scrollView = view;
    direction = dir;
    track = Sprite::createWithSpriteFrameName(trackFrame);
    thumb = Sprite::createWithSpriteFrameName(thumbFrame);
    if (!track || !thumb)
        return false;
    addChild(track, TRACK_Z);
    addChild(thumb, THUMB_Z);

    if (scrollView && isVertical()) {
        // The frame is stretched (not merely given a taller box, which a sprite would draw at the picture's size).
        if (track->getContentSize().height > 0)
            track->setScaleY(scrollView->getContentSize().height / track->getContentSize().height);
        // The thumb starts at 0 %, which is the top because y grows upwards. trackSize already
        // includes the stretch set just above: a 400-point view with the track at y 0 puts the
        // thumb at y 200.
        thumb->setPosition(track->getPositionX(), track->getPositionY() + trackSize().height / 2);
    } else if (scrollView && isHorizontal()) {
        if (track->getContentSize().width > 0)
            track->setScaleX(scrollView->getContentSize().width / track->getContentSize().width);
        thumb->setPosition(track->getPositionX() - trackSize().width / 2, track->getPositionY());
    }

    Director* director = Director::peekInstance();
    // The caller deletes the bar on failure; the listener is still null here, so the destructor
    // skips it.
    if (!director)
        return false;
    touchListener = EventListenerTouchOneByOne::create();
    touchListener->retain();
    // A finger claimed by onTouchBegan is kept from listeners behind the bar, so the same drag
    // does not also reach controls there.
    touchListener->setSwallowTouches(true);
    touchListener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    touchListener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    touchListener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    // A cancelled finger lets go of the thumb as a lifted one does.
    touchListener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touchListener, this);
    scheduleUpdate();
    return true;
}

Size ScrollBar::trackSize() const {
    // The bounding box includes the scale; the content size would give the picture's unstretched
    // length.
    return track->getBoundingBox().size;
}

// --- Touches ---

float ScrollBar::percentAt(const Vec2& p) const {
    // With a vertical track 400 points high and centred at y 0, the top is 200, so a point at y
    // 100 gives 25 and one at y 220 gives -5. A track without length gives 0 instead of dividing
    // by zero.
    const Size size = trackSize();
    if (isVertical()) {
        float top = track->getPositionY() + size.height / 2;
        return size.height > 0 ? (top - p.y) * 100.0f / size.height : 0.0f;
    }
    float left = track->getPositionX() - size.width / 2;
    return size.width > 0 ? (p.x - left) * 100.0f / size.width : 0.0f;
}

void ScrollBar::jumpTo(float percent) {
    if (isVertical())
        scrollView->jumpToPercentVertical(percent);
    else
        scrollView->jumpToPercentHorizontal(percent);
}

bool ScrollBar::onTouchBegan(Touch* touch, Event*) {
    if (!scrollView || (!isVertical() && !isHorizontal()))
        return false;
    Vec2 p = convertTouchToNodeSpace(touch);
    // The thumb lies over the track, so it is tested first; otherwise grabbing it would count as a
    // tap on the track and make the list jump.
    if (thumb->getBoundingBox().containsPoint(p)) {
        dragging = true;
        return true;
    }
    if (track->getBoundingBox().containsPoint(p)) {
        // The point is inside the track's box, so the percentage needs no clamping. The finger is
        // claimed but dragging stays false, so its later moves are ignored.
        jumpTo(percentAt(p));
        return true;
    }
    return false;
}

void ScrollBar::onTouchMoved(Touch* touch, Event*) {
    if (!dragging)
        return;
    // A dragging finger may leave the track, so its percentage is held to 0..100.
    jumpTo(getBoundedValue(percentAt(convertTouchToNodeSpace(touch))));
}

void ScrollBar::onTouchEnded(Touch*, Event*) {
    dragging = false;
}

// --- Following the list ---

void ScrollBar::update(float) {
    if (!scrollView)
        return;
    const Size size = trackSize();
    if (isVertical()) {
        float p = getBoundedValue(scrollView->getScrolledPercentVertical());
        float top = track->getPositionY() + size.height / 2;
        // This is the inverse of percentAt: 25 % of a 400-point track centred at y 0 puts the
        // thumb at y 100. The clamp above keeps it on the track when the view reports a value
        // outside the range.
        thumb->setPositionY(top - p * size.height / 100.0f);
    } else if (isHorizontal()) {
        float p = getBoundedValue(scrollView->getScrolledPercentHorizontal());
        float left = track->getPositionX() - size.width / 2;
        thumb->setPositionX(left + p * size.width / 100.0f);
    }
}
