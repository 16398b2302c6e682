// Small building steps shared by the card pack panel and the card information, reward, login bonus and
// special-card popups: sprite-sheet buttons with a click handler, labels in the game's fonts, frame names with a
// number, string-file texts filled safely, the pulsing new badge and the popups' sounds.
#pragma once

#include "engine/base/Types.h"

#include <functional>
#include <string>
#include <vector>

namespace kyr {
class Node;
class Ref;
class Sprite;
class TextLabel;
namespace ui {
class Button;
}
} // namespace kyr

namespace PanelParts {

inline constexpr const char* SOUND_TAP = "sounds/NSE-S421-033 1.mp3";
inline constexpr const char* SOUND_CLOSE = "sounds/NSE-S391-042.mp3";
inline constexpr const char* SOUND_OPEN_PACK = "sounds/NSE-S421-098.mp3";
inline constexpr const char* NEW_BADGE_FRAME = "icon_New_.png";
inline constexpr const char* NEW_BADGE_NAME = "newBadge";

// A button of sprite-sheet frames (normal and pressed) named `name`, at `position` in `parent` at z-order `z`,
// calling `onClick` when clicked. Null when a frame is missing (nothing is added then).
kyr::ui::Button* addButton(kyr::Node* parent, const char* name, const char* normal, const char* pressed,
                           const kyr::Vec2& position, int z, std::function<void(kyr::Ref*)> onClick);
// A label of the font at the size and colour, anchored at `anchor` (the middle unless given).
kyr::TextLabel* makeLabel(const std::string& text, const char* font, float size, const kyr::Color4B& color,
                          const kyr::Vec2& anchor = kyr::Vec2(0.5f, 0.5f));
// A name built from a pattern holding one integer conversion ("c_%03d.png", "/ %d").
[[nodiscard]] std::string format(const char* pattern, int value);
// The localized text, or its key when it is missing.
[[nodiscard]] std::string localized(const char* key);
// A text of the string file with its "%s" filled by the strings in order and its "%d" by the integers in order
// ("%%" gives "%"); nothing else is read as a conversion, so no text can act as a format of its own.
[[nodiscard]] std::string fill(const std::string& text, const std::vector<std::string>& strings,
                               const std::vector<int>& integers = {});
// The new badge at the position in the parent, pulsing forever (1.1 and back to 1.0 every 0.5 s). Null without
// the frame.
kyr::Sprite* addNewBadge(kyr::Node* parent, const kyr::Vec2& position, int z);
// A button of an image file with no action that swallows every touch, named `name`.
kyr::ui::Button* makeTouchBlocker(const char* file, const char* name);
void playSound(const char* file);

} // namespace PanelParts
