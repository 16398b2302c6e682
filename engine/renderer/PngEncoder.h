// PNG encoding of RGBA pictures (screenshots, captures) with libdeflate.
#pragma once

#include <cstdint>
#include <string>

namespace kyr {

// Writes an 8-bit RGBA PNG, not interlaced: each row filtered by the difference to the row above (to the pixel on
// its left for the first row), all rows deflated in one call. Screen pictures of flat colours and gradients pack
// within a few percent of an adaptive choice of filters, in a third to a half of the general encoder's time.
class PngEncoder final {
public:
    // `rgba`: width * height * 4 bytes, top row first, straight alpha. Appends the file to `out`; false (out
    // unchanged) for an empty or oversized picture or when memory runs out.
    [[nodiscard]] static bool encode(const uint8_t* rgba, int width, int height, std::string& out);
};

} // namespace kyr
