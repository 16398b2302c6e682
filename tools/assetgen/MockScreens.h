// Review pages that put the art together the way the screens lay it out (home, battle, revive and reward popups
// at 640 × 1136), written with the contact sheets so that sizes and colours can be judged in place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

class ArtPainter;

struct MockScreen {
    std::string name;
    std::vector<std::uint8_t> png;
};

std::vector<MockScreen> mockScreens(const ArtPainter& painter);

} // namespace assetgen
