// Small building steps the settings, help, review and ranking popups and the profile editor share: sprite-sheet
// buttons with a click handler, labels in the game's fonts, localized texts and the popups' sounds.
#pragma once

#include "engine/base/Types.h"

#include <functional>
#include <string>

namespace kyr {
class Node;
class Ref;
class TextLabel;
namespace ui {
class Button;
}
} // namespace kyr

namespace PopupParts {

inline constexpr const char* SOUND_TAP = "sounds/NSE-S421-033 1.mp3";
inline constexpr const char* SOUND_CLOSE = "sounds/NSE-S391-042.mp3";

// A button of sprite-sheet frames (normal and pressed) named `name`, at `position` in `parent` at z-order `z`,
// calling `onClick` when clicked. Null when a frame is missing (nothing is added then).
kyr::ui::Button* addButton(kyr::Node* parent, const char* name, const char* normal, const char* pressed,
                           const kyr::Vec2& position, int z, std::function<void(kyr::Ref*)> onClick);
// A label of the font at the size and colour, anchored in the middle unless `anchor` says otherwise.
kyr::TextLabel* makeLabel(const std::string& text, const char* font, float size, const kyr::Color4B& color,
                          const kyr::Vec2& anchor = kyr::Vec2(0.5f, 0.5f));
// The integer in decimal ("%d").
[[nodiscard]] std::string number(int value);
// A frame name built from a pattern holding one "%d" or "%03d".
[[nodiscard]] std::string frameName(const char* pattern, int value);
// The localized text, or its key when it is missing.
[[nodiscard]] std::string localized(const char* key);
void playSound(const char* file);

} // namespace PopupParts
