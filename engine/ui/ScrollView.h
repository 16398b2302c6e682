// The ui scroll view: a clipping box over a larger inner container that the finger drags, with bounce, inertia,
// scrolling to percentages, a scroll indicator and events.
#pragma once

#include "engine/ui/Layout.h"

#include <deque>
#include <functional>

namespace kyr::ui {

class ScrollIndicator;

// Nodes added to the scroll view go into its inner container (anchor bottom-left). The inner container is at
// least as large as the view; a new one, or one resized, has its top-left corner at the view's top-left.
// The container's position runs from (view width - inner width, view height - inner height) to (0, 0); the
// vertical scrolled percentage is 0 when the list shows its top and 100 at its bottom, the horizontal one 0 at
// the left end and 100 at the right end.
//
// Drags: a finger that moves more than a few points scrolls the list, also when it went down on a button inside
// it: the button's press is then cancelled (it gives no click). With bounce, the list follows the finger past its
// ends with resistance and springs back; with inertia, a released list glides on and slows down.
// All of this runs in the per-frame update while the view is in the running scene.
class ScrollView : public Layout {
public:
    enum class Direction { NONE = 0, VERTICAL = 1, HORIZONTAL = 2, BOTH = 3 };
    enum class EventType {
        SCROLL_TO_TOP,
        SCROLL_TO_BOTTOM,
        SCROLL_TO_LEFT,
        SCROLL_TO_RIGHT,
        SCROLLING,
        BOUNCE_TOP,
        BOUNCE_BOTTOM,
        BOUNCE_LEFT,
        BOUNCE_RIGHT,
        CONTAINER_MOVED,
        SCROLLING_BEGAN,
        SCROLLING_ENDED,
        AUTOSCROLL_ENDED,
    };
    using ScrollViewCallback = std::function<void(Ref* sender, EventType type)>;

    // Points a finger must move before a drag scrolls (and takes over from a button).
    static constexpr float DRAG_THRESHOLD = 8.0f;

    static ScrollView* create();
    ~ScrollView() override;
    bool init() override;

    void setDirection(Direction value);
    [[nodiscard]] Direction getDirection() const { return direction; }
    [[nodiscard]] Layout* getInnerContainer() const { return innerContainer; }
    void setInnerContainerSize(const Size& size);
    [[nodiscard]] const Size& getInnerContainerSize() const;
    void setInnerContainerPosition(const Vec2& position);
    [[nodiscard]] const Vec2& getInnerContainerPosition() const;

    void setBounceEnabled(bool value) { bounceEnabled = value; }
    [[nodiscard]] bool isBounceEnabled() const { return bounceEnabled; }
    void setInertiaScrollEnabled(bool value) { inertiaEnabled = value; }
    [[nodiscard]] bool isInertiaScrollEnabled() const { return inertiaEnabled; }

    // --- Moving the list ---
    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);
    void jumpToPercentBothDirection(const Vec2& percent);
    // An automatic scroll over `seconds`; attenuated scrolls slow down towards the end.
    void scrollToTop(float seconds, bool attenuated = true);
    void scrollToBottom(float seconds, bool attenuated = true);
    void scrollToPercentVertical(float percent, float seconds, bool attenuated = true);
    void scrollToPercentHorizontal(float percent, float seconds, bool attenuated = true);
    void scrollToPercentBothDirection(const Vec2& percent, float seconds, bool attenuated = true);
    void stopAutoScroll();
    [[nodiscard]] bool isAutoScrolling() const { return autoScrolling; }
    [[nodiscard]] bool isScrolling() const { return scrolling; }
    [[nodiscard]] float getScrolledPercentVertical() const;
    [[nodiscard]] float getScrolledPercentHorizontal() const;

    // --- Indicator ---
    void setScrollBarEnabled(bool value);
    [[nodiscard]] bool isScrollBarEnabled() const { return scrollBarEnabled; }
    void setScrollBarOpacity(uint8_t opacity);
    [[nodiscard]] uint8_t getScrollBarOpacity() const { return scrollBarOpacity; }
    void setScrollBarColor(const Color3B& color);
    void setScrollBarWidth(float width);
    void setScrollBarAutoHideEnabled(bool value) { scrollBarAutoHide = value; }

    void addEventListener(const ScrollViewCallback& callback) { eventCallback = callback; }

    // --- Children go to the inner container ---
    using Layout::addChild;
    void addChild(Node* child, int localZOrder) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;

    void onEnter() override;
    void update(float dt) override;

protected:
    ScrollView();
    void onSizeChanged() override;

    // Drag handling, also for drags that began on a child.
    virtual void handlePress(const Vec2& worldPoint);
    virtual void handleMove(const Vec2& worldPoint);
    virtual void handleRelease(const Vec2& worldPoint);
    // The container's allowed range.
    [[nodiscard]] Vec2 minPosition() const;
    [[nodiscard]] Vec2 maxPosition() const { return Vec2::ZERO; }
    [[nodiscard]] Vec2 clampToBounds(const Vec2& position) const;
    // Moves the container, reporting the moves and the ends that are reached.
    void moveContainerTo(const Vec2& position);
    void startAutoScroll(const Vec2& target, float seconds, bool attenuated);
    virtual void onAutoScrollEnded();
    void dispatch(EventType type);
    [[nodiscard]] Vec2 restrict(const Vec2& delta) const;

    Layout* innerContainer = nullptr; // child
    Direction direction = Direction::VERTICAL;
    bool bounceEnabled = false;
    bool inertiaEnabled = true;

    // Drag state.
    bool pressed = false;
    bool scrolling = false;
    Vec2 pressPoint;
    Vec2 lastPoint;
    double clock = 0;
    std::deque<std::pair<double, Vec2>> recentMoves; // (time, displacement in the view's space)

    // Automatic scrolling.
    bool autoScrolling = false;
    bool gliding = false; // inertia
    Vec2 velocity;
    Vec2 autoStart, autoTarget;
    float autoDuration = 0, autoElapsed = 0;
    bool autoAttenuated = true;

    // Indicator.
    ScrollIndicator* indicator = nullptr; // child
    bool scrollBarEnabled = true;
    uint8_t scrollBarOpacity = 100;
    bool scrollBarAutoHide = true;
    float idleTime = 0;

    ScrollViewCallback eventCallback;
    bool atTop = false, atBottom = false, atLeft = false, atRight = false;

private:
    void updateIndicator();
};

} // namespace kyr::ui
