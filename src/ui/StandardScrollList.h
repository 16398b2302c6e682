// The game's standard vertical list: the engine's scroll view, with a ScrollBar when the content is taller than
// the view, and the content shown from its top when it is not.
#pragma once

#include "engine/base/Types.h"

namespace kyr {
class Node;
namespace ui {
class ScrollView;
}
} // namespace kyr

class ScrollBar;

// What createScrollView made; both live in the holder node (the bar is null for a list that does not scroll).
struct StandardScrollList {
    static constexpr int VIEW_Z = 2000;
    static constexpr int BAR_Z = 2005;
    static constexpr const char* TRACK_FRAME = "slidbar.png";
    static constexpr const char* THUMB_FRAME = "slidball.png";
    // The usual place of the bar: 10 points inside the view's right edge, at its middle height.
    static constexpr float BAR_INSET = 10.0f;

    kyr::ui::ScrollView* scrollView = nullptr;
    ScrollBar* scrollBar = nullptr;

    // A vertical list of viewSize with its lower-left corner at `position`, over an inner container of innerSize,
    // added to the holder; the bar (when the list scrolls) goes at barPosition.
    static StandardScrollList createScrollView(kyr::Node* holder, const kyr::Size& viewSize, const kyr::Size& innerSize,
                                               const kyr::Vec2& position, const kyr::Vec2& barPosition);
    // The same with the bar at its usual place.
    static StandardScrollList createScrollView(kyr::Node* holder, const kyr::Size& viewSize, const kyr::Size& innerSize,
                                               const kyr::Vec2& position);
    [[nodiscard]] static kyr::Vec2 getDefaultBarPosition(const kyr::Size& viewSize, const kyr::Vec2& position);
};
