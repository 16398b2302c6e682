// Paints the interface art (buttons, captions, panels, frames, icons and bars) by frame or file name.
#pragma once

#include <string_view>

#include "tools/assetgen/ArtText.h"
#include "tools/assetgen/Canvas.h"

namespace assetgen {

enum class ButtonState { NORMAL, PRESSED, DISABLED, SELECTED };

class UiPainter final {
public:
    // Paints the picture of this name onto a canvas of its size; false when the name is not interface art.
    static bool paint(std::string_view name, Canvas& c);

    // Shared pieces, also used by the other painters.
    static void button(Canvas& c, const char* label, Tone tone, ButtonState state, double labelSize = 0);
    static void panel(Canvas& c, const char* title, const Rgba& accent, bool dark = false);
    static void caption(Canvas& c, const char* text, const Rgba& top, const Rgba& bottom, double size = 0);
    static void coin(Canvas& c, double cx, double cy, double r);
    static void cardPack(Canvas& c, double x, double y, double w, double h, int count);
    static ButtonState stateOf(std::string_view name);
};

} // namespace assetgen
