// The base of the UI widgets: touch handling with hit tests in the widget's own space, enabled and bright
// states, press-state hooks, touch and click listeners.
#pragma once

#include "engine/scene/LookupNamed.h"
#include "engine/scene/Node.h"

#include <functional>
#include <string>
#include <vector>

namespace kyr {
class Event;
class EventListenerTouchOneByOne;
class Touch;
} // namespace kyr

namespace kyr::ui {

// Where a widget's pictures come from: an image file, or a frame of a loaded sprite sheet.
enum class TextureResType { LOCAL = 0, PLIST = 1 };

// A widget with touch enabled claims a finger that goes down inside its content box (and inside every clipping
// ancestor), shows its pressed look while the finger stays inside, and reports a click when the finger lifts
// inside. Swallowing (on by default) keeps a claimed finger from the listeners behind. A finger's events also
// travel up to the nearest widget ancestors (interceptTouchEvent), so that a scrolling list can take over a drag
// that began on one of its buttons; the list then cancels the button's press (cancelPress).
//
// Lookups by name (test scripts, tree dumps): a widget answers to its node name and to the names its
// appendLookupNames adds (Button: the normal image's frame or file name); only an enabled, touch-enabled widget
// counts for taps (isLookupTouchable).
class Widget : public Node, public LookupNamed {
public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    enum class BrightStyle { NONE, NORMAL, HIGHLIGHT };
    using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;
    using ClickCallback = std::function<void(Ref* sender)>;

    static Widget* create();
    ~Widget() override;
    bool init() override;

    // --- Touch ---
    virtual void setTouchEnabled(bool value);
    [[nodiscard]] bool isTouchEnabled() const { return touchEnabled; }
    void setSwallowTouches(bool value);
    [[nodiscard]] bool isSwallowTouches() const { return swallowTouches; }
    // Whether this widget's finger events travel to the widget ancestors (on by default).
    void setPropagateTouchEvents(bool value) { propagateTouchEvents = value; }
    [[nodiscard]] bool isPropagateTouchEvents() const { return propagateTouchEvents; }
    // A point in world coordinates inside the content box (in the widget's own, transformed space).
    [[nodiscard]] virtual bool hitTest(const Vec2& worldPoint) const;
    // Whether every clipping ancestor contains the point.
    [[nodiscard]] bool isClippingParentContainsPoint(const Vec2& worldPoint) const;
    void addTouchEventListener(TouchCallback callback) { touchCallback = std::move(callback); }
    void addClickEventListener(ClickCallback callback) { clickCallback = std::move(callback); }
    [[nodiscard]] const Vec2& getTouchBeganPosition() const { return touchBeganPosition; }
    [[nodiscard]] const Vec2& getTouchMovePosition() const { return touchMovePosition; }
    [[nodiscard]] const Vec2& getTouchEndPosition() const { return touchEndPosition; }

    // --- States ---
    // A disabled widget takes no touches and shows its disabled look (it is not bright).
    virtual void setEnabled(bool value);
    [[nodiscard]] bool isEnabled() const { return enabled; }
    void setBright(bool value);
    [[nodiscard]] bool isBright() const { return bright; }
    void setBrightStyle(BrightStyle style);
    [[nodiscard]] BrightStyle getBrightStyle() const { return brightStyle; }
    void setHighlighted(bool value);
    [[nodiscard]] bool isHighlighted() const { return highlighted; }

    // --- Touch handling (the widget's listener calls these) ---
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    // A descendant's finger event; the default passes it on to the next widget ancestor.
    virtual void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch);
    // Ends the current press without a click (a scrolling ancestor took the drag). The press looks normal
    // again and the touch listener hears CANCELED.
    void cancelPress();
    [[nodiscard]] bool isPressCancelled() const { return pressCancelled; }

    // The nearest ancestor that is a widget (plain nodes in between are skipped), or null.
    [[nodiscard]] Widget* getWidgetParent() const;

    void appendLookupNames(std::vector<std::string>& names) const override;
    [[nodiscard]] bool isLookupTouchable() const override { return enabled && touchEnabled; }

    void onEnter() override;
    void onExit() override;
    void setContentSize(const Size& size) override;

protected:
    Widget();
    // Press-state hooks, called when the look must change. Subclasses override exactly these.
    virtual void onPressStateChangedToNormal() {}
    virtual void onPressStateChangedToPressed() {}
    virtual void onPressStateChangedToDisabled() {}
    // The content size changed.
    virtual void onSizeChanged() {}

    // Whether the node still covers an area on the screen (a scale of 0 on it or an ancestor covers none).
    [[nodiscard]] static bool coversArea(const Node* node);
    void propagate(TouchEventType type, Touch* touch);
    void sendTouchEvent(TouchEventType type);
    void releaseUpEvent();
    void cancelUpEvent();
    void applyBrightLook();
    void registerTouchListener();
    void unregisterTouchListener();

    bool touchEnabled = false;
    bool swallowTouches = true;
    bool propagateTouchEvents = true;
    bool enabled = true;
    bool bright = true;
    bool highlighted = false;
    bool pressCancelled = false;
    BrightStyle brightStyle = BrightStyle::NONE;
    Vec2 touchBeganPosition;
    Vec2 touchMovePosition;
    Vec2 touchEndPosition;
    TouchCallback touchCallback;
    ClickCallback clickCallback;
    EventListenerTouchOneByOne* touchListener = nullptr; // retained
};

} // namespace kyr::ui
