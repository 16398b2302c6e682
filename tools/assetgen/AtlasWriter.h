// Packs the frames of one sprite sheet into an atlas image and writes the sheet's property list (the format is
// described in tools/assetgen/README.md).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tools/assetgen/Canvas.h"

namespace assetgen {

struct PackedFrame {
    std::string name;
    std::unique_ptr<Canvas> image;
    int x = 0, y = 0; // place in the atlas, set by pack()
};

class AtlasWriter final {
public:
    static constexpr int MAX_WIDTH = 2048;
    static constexpr int PADDING = 2;

    // Places the frames (shelves, tallest first, names breaking ties) and returns the atlas size.
    static void pack(std::vector<PackedFrame>& frames, int& width, int& height);
    // The atlas PNG of packed frames.
    static std::vector<std::uint8_t> atlasPng(const std::vector<PackedFrame>& frames, int width, int height);
    // The property list of packed frames; textureFile is the atlas name relative to the plist.
    static std::string plist(const std::vector<PackedFrame>& frames, int width, int height,
                             const std::string& textureFile);
};

} // namespace assetgen
