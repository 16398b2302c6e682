// A scroll view with its own offset bounds (centred on a zoomed container), drag damping past the bounds and its
// own inertia. Part of the kit; no screen of the game makes one.
#pragma once

#include "engine/ui/ExtensionScrollView.h"

// Bounds, with (cw, ch) the container's content size, (sx, sy) its scale and (vw, vh) the view size:
// maximum offset ((cw sx - cw) / 2, (ch sy - ch) / 2), minimum offset (vw - cw sx + (cw sx - cw) / 2, ...), so
// (0, 0) and (vw - cw, vh - ch) at scale 1. A drag past a bound moves at DAMPING of the finger's speed.
class SmartScrollView final : public kyr::ui::ExtensionScrollView {
public:
    static constexpr float DAMPING = 0.35f;
    // A finger must move this far (in inches on the device) before a drag starts.
    static constexpr float MOVE_INCH = 0.04375f;
    static constexpr size_t MAX_TOUCHES = 15;
    // A glide stops once both components of its step are at most this many points.
    static constexpr float STOP_DISTANCE = 1.0f;

    static SmartScrollView* create();
    static SmartScrollView* create(const kyr::Size& viewSize, kyr::Node* container = nullptr);
    ~SmartScrollView() override;

    bool init() override;
    bool initWithViewSize(const kyr::Size& viewSize, kyr::Node* container = nullptr) override;

    [[nodiscard]] kyr::Vec2 maxContainerOffset() override;
    [[nodiscard]] kyr::Vec2 minContainerOffset() override;

    void onTouchMoved(kyr::Touch* touch, kyr::Event* event) override;
    void onTouchEnded(kyr::Touch* touch, kyr::Event* event) override;

    [[nodiscard]] kyr::Vec2 getScrollDistance() const { return scrollDistance; }

protected:
    void deaccelerateScrolling(float dt) override;

private:
    SmartScrollView() = default;
    // Points on the screen to inches on the device.
    [[nodiscard]] static float pointsToInches(float points);
};
