// The extension scroll view: a clipping view of a given size over a movable, zoomable container, driven by one
// or two fingers. Its set-up, bounds, deceleration and touch handling are virtual so that a game view can
// replace them.
#pragma once

#include "engine/scene/Layer.h"
#include "engine/ui/ClippingArea.h"

#include <string>
#include <vector>

namespace kyr {
class Event;
class EventListenerTouchOneByOne;
class Touch;
} // namespace kyr

namespace kyr::ui {

class ExtensionScrollView;

class ExtensionScrollViewDelegate {
public:
    virtual ~ExtensionScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ExtensionScrollView*) {}
    virtual void scrollViewDidZoom(ExtensionScrollView*) {}
};

// The view's own content size is the container's (setContentSize sizes the container); the view size is the
// visible window, at the node's origin. The content offset is the container's position. One finger drags (after
// a small threshold), two fingers zoom between the minimum and maximum scale; a released drag decelerates
// (the scroll distance shrinks by DECELERATION each frame) and the container is then put back inside its bounds.
// With bounce, drags and deceleration may leave the bounds by a fifth of the view (the insets).
class ExtensionScrollView : public Layer, public ClippingArea {
public:
    enum class Direction { NONE = -1, HORIZONTAL = 0, VERTICAL = 1, BOTH = 2 };
    static constexpr float DECELERATION = 0.95f;
    static constexpr float BOUNCE_SECONDS = 0.15f;
    static constexpr float INSET_RATIO = 0.2f;
    static constexpr float MOVE_THRESHOLD = 7.0f;
    static constexpr const char* DECELERATE_KEY = "ExtensionScrollView.decelerate";

    static ExtensionScrollView* create();
    static ExtensionScrollView* create(const Size& viewSize, Node* container = nullptr);
    ~ExtensionScrollView() override;
    bool init() override;
    virtual bool initWithViewSize(const Size& viewSize, Node* container = nullptr);

    // --- Offsets ---
    void setContentOffset(const Vec2& offset, bool animated = false);
    [[nodiscard]] Vec2 getContentOffset() const;
    void setContentOffsetInDuration(const Vec2& offset, float seconds);
    [[nodiscard]] virtual Vec2 maxContainerOffset();
    [[nodiscard]] virtual Vec2 minContainerOffset();
    // Puts the container back inside the bounds.
    void relocateContainer(bool animated);

    // --- Zoom ---
    void setZoomScale(float scale);
    void setZoomScale(float scale, bool animated);
    [[nodiscard]] float getZoomScale() const;
    void setZoomScaleInDuration(float scale, float seconds);
    void setMinScale(float value) { minScale = value; }
    void setMaxScale(float value) { maxScale = value; }
    [[nodiscard]] float getMinScale() const { return minScale; }
    [[nodiscard]] float getMaxScale() const { return maxScale; }

    // --- Settings ---
    void setViewSize(const Size& size);
    [[nodiscard]] const Size& getViewSize() const { return viewSize; }
    void setContainer(Node* node);
    [[nodiscard]] Node* getContainer() const { return container; }
    void setDirection(Direction value) { direction = value; }
    [[nodiscard]] Direction getDirection() const { return direction; }
    void setBounceable(bool value) { bounceable = value; }
    [[nodiscard]] bool isBounceable() const { return bounceable; }
    void setClippingToBounds(bool value) { clippingToBounds = value; }
    [[nodiscard]] bool isClippingToBounds() const { return clippingToBounds; }
    void setTouchEnabled(bool value);
    [[nodiscard]] bool isTouchEnabled() const { return touchListener != nullptr; }
    void setSwallowTouches(bool value);
    void setDelegate(ExtensionScrollViewDelegate* value) { delegate = value; }
    [[nodiscard]] ExtensionScrollViewDelegate* getDelegate() const { return delegate; }
    [[nodiscard]] bool isDragging() const { return dragging; }
    [[nodiscard]] bool isTouchMoved() const { return touchMoved; }
    [[nodiscard]] bool isNodeVisible(Node* node) const;
    [[nodiscard]] const std::vector<Touch*>& getTouches() const { return touches; }

    // The container's content size.
    void setContentSize(const Size& size) override;
    bool getClippingWorldRect(Rect& out) const override;

    // --- Touches (the view's listener calls these) ---
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

    void visit(Renderer* renderer, const AffineTransform& parentToClip) override;

protected:
    ExtensionScrollView();
    // One step of the glide after a released drag (scheduled every frame under DECELERATE_KEY).
    virtual void deaccelerateScrolling(float dt);
    void stoppedAnimatedScroll();
    void updateInset();
    [[nodiscard]] Rect getViewRect() const;
    [[nodiscard]] bool hasTouch(const Touch* touch) const;
    void removeTouch(const Touch* touch);

    Size viewSize;
    Node* container = nullptr; // child
    Direction direction = Direction::BOTH;
    bool bounceable = true;
    bool clippingToBounds = true;
    float minScale = 0.5f;
    float maxScale = 1.5f;
    std::vector<Touch*> touches; // the fingers held (not retained: the dispatcher keeps them while down)
    size_t maxTouches = 2;
    Vec2 touchPoint;
    bool touchMoved = false;
    bool dragging = false;
    Vec2 scrollDistance;
    float touchLength = 0;
    Vec2 minInset, maxInset;
    ExtensionScrollViewDelegate* delegate = nullptr;
    EventListenerTouchOneByOne* touchListener = nullptr; // retained
};

} // namespace kyr::ui
