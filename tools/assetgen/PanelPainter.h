// Paints the panels, dialogs, frames, bands and picture pages of the interface by frame name.
#pragma once

#include <string_view>

#include "tools/assetgen/Canvas.h"

namespace assetgen {

class PanelPainter final {
public:
    // False when the name is not a panel of this painter.
    static bool paint(std::string_view name, Canvas& c);
};

} // namespace assetgen
