// The tutorial's dark overlay with one rectangular hole: the four bars around the hole swallow every touch,
// so only the control under the hole can be tapped.
#pragma once

#include "engine/base/Types.h"
#include "engine/scene/Node.h"

namespace kyr::ui {
class Button;
}

// A plain node covering the whole usable screen (Game::SCREEN_SIZE) with four bars, its children. The hole is
// given in screen coordinates, so the node belongs at the origin of a full-screen parent. A hole of size (0, 0)
// leaves the screen fully covered.
class HoleButton final : public kyr::Node {
public:
    static constexpr const char* BAR_IMAGE = "Game/bg/bg_black.png";
    static constexpr uint8_t DEFAULT_OPACITY = 150;

    // The overlay with its hole centred at holePosition; null when set-up fails. Autoreleased.
    static HoleButton* create(const kyr::Vec2& holePosition, const kyr::Size& holeSize);

    void setHolePosition(const kyr::Vec2& position);
    // Sets the hole's size (the name is the one the screens use).
    void setHoldSize(const kyr::Size& size);
    [[nodiscard]] const kyr::Vec2& getHolePosition() const { return holePosition; }
    [[nodiscard]] const kyr::Size& getHoleSize() const { return holeSize; }

    // Applies to the four bars.
    void setOpacity(uint8_t alpha) override;
    // Back to the default opacity of 150.
    void resetOpacity();
    // Lays the four bars out around the hole.
    void redraw();

    [[nodiscard]] kyr::ui::Button* getTopBar() const { return topBar; }
    [[nodiscard]] kyr::ui::Button* getBottomBar() const { return bottomBar; }
    [[nodiscard]] kyr::ui::Button* getLeftBar() const { return leftBar; }
    [[nodiscard]] kyr::ui::Button* getRightBar() const { return rightBar; }

private:
    HoleButton() = default;
    bool setup(const kyr::Vec2& position, const kyr::Size& size);

    kyr::ui::Button* topBar = nullptr; // children of the node
    kyr::ui::Button* bottomBar = nullptr;
    kyr::ui::Button* leftBar = nullptr;
    kyr::ui::Button* rightBar = nullptr;
    kyr::Vec2 holePosition;
    kyr::Size holeSize;
};
