// A fast decoder for the common PNG kinds of sprite atlases: 8-bit RGBA or RGB, not interlaced.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kyr {

// Inflates the whole pixel stream in one call (libdeflate) straight into the output buffer and undoes the row
// filters there, with no intermediate surface. It takes only files it reads exactly as SDL_image does: every
// chunk's CRC right, one zlib stream of exactly the picture's size, known filters, IEND last. Anything else
// (other colour types or depths, interlacing, a transparency chunk, damage of any kind) returns false, and the
// caller decodes the file the general way, which gives the usual result or error.
class PngDecoder final {
public:
    // RGBA bytes, top row first, straight alpha. `rgba` is the work space too (its capacity is reused); after a
    // false return its contents are undefined.
    [[nodiscard]] static bool decode(const uint8_t* data, size_t length, std::vector<uint8_t>& rgba, int& width,
                                     int& height);
};

} // namespace kyr
