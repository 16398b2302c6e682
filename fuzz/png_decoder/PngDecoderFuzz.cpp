// Fuzz target: the fast PNG decoder of the game's atlases on arbitrary bytes. It never crashes, never
// allocates for more pixels than its cap whatever a header claims, and a picture it accepts has exactly
// the size its header declares, four bytes a pixel.
#include "engine/renderer/Image.h"
#include "engine/renderer/PngDecoder.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUpOnce();
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    if (!kyr::PngDecoder::decode(data, size, rgba, width, height))
        return 0;
    uint32_t declaredWidth = 0, declaredHeight = 0;
    fuzz::check(kyr::Image::readDeclaredSize(data, size, declaredWidth, declaredHeight));
    fuzz::check(static_cast<uint32_t>(width) == declaredWidth && static_cast<uint32_t>(height) == declaredHeight);
    fuzz::check(static_cast<uint64_t>(width) * height <= kyr::Image::MAX_PIXELS);
    fuzz::check(rgba.size() == static_cast<size_t>(width) * height * 4);
    return 0;
}
