// The tutorial's bobbing arrow that points up or down at a control.
#pragma once

#include "engine/scene/Sprite.h"

// A sprite that draws nothing itself and holds two bobbing arrow sprites, of which one shows: the up arrow
// hangs below the node's position and points up at what is above it; the down arrow stands above the
// position and points down.
class TapImage final : public kyr::Sprite {
public:
    static constexpr const char* UP_ARROW_FRAME = "tutorial_arrow_up.png";
    static constexpr const char* DOWN_ARROW_FRAME = "tutorial_arrow_under.png";

    // An arrow showing only the up arrow (createUpArrow) or only the down arrow (createDownArrow); null when
    // set-up fails. Autoreleased.
    static TapImage* createUpArrow();
    static TapImage* createDownArrow();

    // Shows the up arrow when true, the down arrow otherwise.
    void setIsUpArrow(bool up);
    [[nodiscard]] bool isUpArrow() const;

    [[nodiscard]] kyr::Sprite* getUpArrow() const { return upArrow; }
    [[nodiscard]] kyr::Sprite* getDownArrow() const { return downArrow; }

private:
    TapImage() = default;
    static TapImage* create(bool up);
    bool setup();

    kyr::Sprite* upArrow = nullptr; // children of the node
    kyr::Sprite* downArrow = nullptr;
};
