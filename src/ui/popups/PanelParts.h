// Building steps of the card pack panel and the popups around it beyond PopupParts: the pulsing new badge,
// a touch-swallowing image button and the pack sound.
#pragma once

#include "engine/base/Types.h"

namespace kyr {
class Node;
class Sprite;
namespace ui {
class Button;
}
} // namespace kyr

namespace PanelParts {

inline constexpr const char* SOUND_OPEN_PACK = "sounds/NSE-S421-098.mp3";
inline constexpr const char* NEW_BADGE_FRAME = "icon_New_.png";
inline constexpr const char* NEW_BADGE_NAME = "newBadge";

// The new badge at the position in the parent, pulsing forever (1.1 and back to 1.0 every 0.5 s). Null without
// the frame.
kyr::Sprite* addNewBadge(kyr::Node* parent, const kyr::Vec2& position, int z);
// A button of an image file with no action that swallows every touch, named `name`.
kyr::ui::Button* makeTouchBlocker(const char* file, const char* name);

} // namespace PanelParts
