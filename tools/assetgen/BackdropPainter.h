// Paints the screen-sized pictures read by path: the splash screen, backgrounds with depth, the result and
// popup backgrounds, the dimmers and the one-point images that the code scales.
#pragma once

#include <string_view>

#include "tools/assetgen/Canvas.h"

namespace assetgen {

class BackdropPainter final {
public:
    // False when the name is not one of these pictures.
    static bool paint(std::string_view name, Canvas& c);
};

} // namespace assetgen
