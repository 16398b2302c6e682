// A draggable bar whose thumb follows a scroll view and drives it.
#pragma once

#include "engine/scene/Layer.h"

#include <string>

namespace kyr {
class Event;
class EventListenerTouchOneByOne;
class Sprite;
class Touch;
namespace ui {
class ScrollView;
}
} // namespace kyr

// The track is as long as the scroll view (its height for a vertical bar, its width for a horizontal one) and
// centred on the bar's position; the thumb runs from the top (left) end at 0 % to the bottom (right) end at
// 100 %. A finger on the thumb drags the list, one on the track away from the thumb jumps it there, and one
// elsewhere passes through. The scroll view is not owned: it shares the bar's holder node, which outlives both.
class ScrollBar final : public kyr::Layer {
public:
    // The scroll view's direction values; any other value leaves the bar inert.
    static constexpr int DIRECTION_VERTICAL = 1;
    static constexpr int DIRECTION_HORIZONTAL = 2;
    static constexpr int TRACK_Z = 1;
    static constexpr int THUMB_Z = 2;

    static ScrollBar* create(const std::string& trackFrame, const std::string& thumbFrame,
                             kyr::ui::ScrollView* scrollView, int direction);
    ~ScrollBar() override;

    // x clamped to 0..100.
    [[nodiscard]] static float getBoundedValue(float x);

    void update(float dt) override;

    [[nodiscard]] kyr::Sprite* getTrack() const { return track; }
    // The track's drawn size (its frame stretched along the list).
    [[nodiscard]] kyr::Size trackSize() const;
    [[nodiscard]] kyr::Sprite* getThumb() const { return thumb; }
    [[nodiscard]] bool isDragging() const { return dragging; }

private:
    ScrollBar() = default;
    bool setup(const std::string& trackFrame, const std::string& thumbFrame, kyr::ui::ScrollView* view, int dir);
    bool onTouchBegan(kyr::Touch* touch, kyr::Event* event);
    void onTouchMoved(kyr::Touch* touch, kyr::Event* event);
    void onTouchEnded(kyr::Touch* touch, kyr::Event* event);
    // The list's percentage under a point of the bar's own space (not clamped).
    [[nodiscard]] float percentAt(const kyr::Vec2& p) const;
    void jumpTo(float percent);
    [[nodiscard]] bool isVertical() const { return direction == DIRECTION_VERTICAL; }
    [[nodiscard]] bool isHorizontal() const { return direction == DIRECTION_HORIZONTAL; }

    kyr::ui::ScrollView* scrollView = nullptr; // not owned
    int direction = 0;
    kyr::Sprite* track = nullptr; // child
    kyr::Sprite* thumb = nullptr; // child
    bool dragging = false;
    kyr::EventListenerTouchOneByOne* touchListener = nullptr; // retained
};
