// Paints the frame sequences of the effects: summon glow and burst per rarity, skill effects per skill type,
// revive, coin conversion, boss flames and the friend battle's win marks. Each frame is one step of the motion.
#pragma once

#include <string_view>

#include "tools/assetgen/Canvas.h"

namespace assetgen {

class EffectPainter final {
public:
    // False when the name is not an effect frame.
    static bool paint(std::string_view name, Canvas& c);
};

} // namespace assetgen
