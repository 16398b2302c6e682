// Picture decoding and PNG writing through SDL2_image.
#include "engine/renderer/Image.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/renderer/PngDecoder.h"
#include "engine/renderer/PngEncoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

namespace kyr {

namespace {
// Takes the pixels of a decoded surface as RGBA bytes in memory order. A PNG with alpha already decodes to that
// layout and is copied once; any other format is converted first.
bool takeSurface(SDL_Surface* surface, std::vector<uint8_t>& out, int& w, int& h) {
    // The surface belongs to this function from here on and is freed on each path, so decode() can
    // pass in the result of IMG_Load_RW untested; null stands for a failed load.
    if (!surface)
        return false;
    SDL_Surface* rgba = surface;
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        // Freed before the conversion's result is tested, so a failed conversion leaks nothing.
        SDL_FreeSurface(surface);
        if (!rgba)
            return false;
    }
    w = rgba->w;
    h = rgba->h;
    const size_t row = static_cast<size_t>(w) * 4;
    out.resize(row * h);
    SDL_LockSurface(rgba);
    const auto* source = static_cast<const uint8_t*>(rgba->pixels);
    if (static_cast<size_t>(rgba->pitch) == row) {
        std::memcpy(out.data(), source, row * h);
    } else {
        // The surface pads its rows, so each is copied on its own, from pitch * y to row * y; this
        // leaves out the padding that getPixelRGBA's indexing does not allow for.
        for (int y = 0; y < h; ++y)
            std::memcpy(out.data() + row * y, source + static_cast<size_t>(rgba->pitch) * y, row);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return w > 0 && h > 0;
}
std::atomic<int> maxSide{Image::DEFAULT_MAX_SIDE};

uint32_t big32(const uint8_t* p) {
    // Each byte is widened before its shift: as an int, a byte of 0x80 or more shifted by 24 would
    // run into the sign bit.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
uint32_t little32(const uint8_t* p) {
    return (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
}

// The size a JPEG declares in its first start-of-frame segment.
bool jpegSize(const uint8_t* data, size_t length, uint32_t& w, uint32_t& h) {
    // Skips the two-byte start marker, which readDeclaredSize has matched already.
    size_t pos = 2;
    while (pos + 4 <= length) {
        if (data[pos] != 0xFF)
            return false;
        const uint8_t marker = data[pos + 1];
        if (marker == 0xFF) { // fill byte
            // Steps one byte only, so the second 0xFF is read again as the possible start of a
            // marker.
            ++pos;
            continue;
        }
        // These markers stand alone with no length after them, so only their two bytes are
        // skipped.
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            pos += 2;
            continue;
        }
        const size_t size = (size_t(data[pos + 2]) << 8) | data[pos + 3];
        // C4, C8 and CC lie inside the range of frame markers but do not start a frame.
        const bool isFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (isFrame) {
            if (pos + 9 > length)
                return false;
            // After the marker come the length (2 bytes), the precision (1), then the height
            // before the width: 00 F0 01 40 is 320 wide and 240 high.
            h = (uint32_t(data[pos + 5]) << 8) | data[pos + 6];
            w = (uint32_t(data[pos + 7]) << 8) | data[pos + 8];
            return true;
        }
        // The length counts its own two bytes, so a smaller value is damage. A segment of length
        // 16 at position 2 leads on to position 20.
        if (size < 2)
            return false;
        pos += 2 + size;
    }
    return false;
}
} // namespace

bool Image::readDeclaredSize(const uint8_t* data, size_t length, uint32_t& w, uint32_t& h) {
    w = h = 0;
    if (!data)
        return false;
    static constexpr uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (length >= 24 && std::memcmp(data, PNG_SIGNATURE, 8) == 0 && std::memcmp(data + 12, "IHDR", 4) == 0) {
        w = big32(data + 16);
        h = big32(data + 20);
    } else if (length >= 4 && data[0] == 0xFF && data[1] == 0xD8) {
        if (!jpegSize(data, length, w, h))
            return false;
    } else if (length >= 10 && (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0)) {
        w = data[6] | (uint32_t(data[7]) << 8);
        h = data[8] | (uint32_t(data[9]) << 8);
    } else if (length >= 26 && data[0] == 'B' && data[1] == 'M') {
        w = little32(data + 18);
        const auto signedHeight = static_cast<int32_t>(little32(data + 22));
        // A negative height marks rows stored top first; only its magnitude counts. It is negated
        // unsigned because the smallest int32_t has no positive counterpart: 0xFFFFFF38 (-200)
        // gives 200.
        h = signedHeight < 0 ? 0u - static_cast<uint32_t>(signedHeight) : static_cast<uint32_t>(signedHeight);
    } else if (length >= 30 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WEBP", 4) == 0) {
        // The 30 bytes tested above reach exactly to chunk[17], the last byte read in the branches
        // below.
        const uint8_t* chunk = data + 12;
        if (std::memcmp(chunk, "VP8X", 4) == 0) {
            // Sides are stored less one in 24 bits, low byte first: 7F 02 00 is 639, so 640
            // pixels.
            w = 1 + (chunk[12] | (uint32_t(chunk[13]) << 8) | (uint32_t(chunk[14]) << 16));
            h = 1 + (chunk[15] | (uint32_t(chunk[16]) << 8) | (uint32_t(chunk[17]) << 16));
        } else if (std::memcmp(chunk, "VP8L", 4) == 0) {
            // After one signature byte, both sides less one are packed in 14 bits each, the width
            // lowest.
            const uint32_t bits = little32(chunk + 9);
            w = 1 + (bits & 0x3FFF);
            h = 1 + ((bits >> 14) & 0x3FFF);
        } else if (std::memcmp(chunk, "VP8 ", 4) == 0) {
            // Here the low 14 bits hold the side itself; the two bits above are a scaling hint and
            // are masked off.
            w = (chunk[14] | (uint32_t(chunk[15]) << 8)) & 0x3FFF;
            h = (chunk[16] | (uint32_t(chunk[17]) << 8)) & 0x3FFF;
        } else {
            return false;
        }
    } else {
        return false;
    }
    return w > 0 && h > 0;
}

void Image::setMaxSide(int side) {
    // Zero or less restores the default, and a larger value is capped to it: 4096 tightens the
    // limit, 32768 leaves it at 16384.
    maxSide.store(side > 0 ? std::min(side, DEFAULT_MAX_SIDE) : DEFAULT_MAX_SIDE);
}

int Image::getMaxSide() {
    return maxSide.load();
}

bool Image::isSizeAccepted(const uint8_t* data, size_t length) {
    uint32_t w = 0, h = 0;
    // Damage and unknown kinds are the caller's to report, with the name of what it was loading.
    if (!readDeclaredSize(data, length, w, h))
        return false;
    const auto side = static_cast<uint32_t>(getMaxSide());
    // Both limits must hold: 16384 x 4096 is exactly MAX_PIXELS and passes, while 16384 x 4097 is
    // refused although each side is allowed.
    if (w > side || h > side || uint64_t(w) * h > MAX_PIXELS) {
        log("Image: a picture of %ux%u is refused (at most %u pixels a side and %llu pixels)", w, h, side,
            static_cast<unsigned long long>(MAX_PIXELS));
        return false;
    }
    return true;
}

void Image::prepareDecoders() {
    // SDL_image sets up each format's decoder on its first use, which is not guarded against a race.
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG | IMG_INIT_WEBP); });
}

bool Image::initWithImageFile(const std::string& path) {
    auto bytes = FileUtils::getInstance()->getDataFromFile(path);
    if (!bytes || bytes->empty())
        return false;
    return initWithImageData(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
}

bool Image::initWithImageData(const uint8_t* data, size_t length) {
    return decode(data, length, true);
}

bool Image::initWithNetworkData(const uint8_t* data, size_t length) {
    return decode(data, length, false);
}

bool Image::decode(const uint8_t* data, size_t length, bool fastPath) {
    // Emptied first, so each early return below leaves an empty image; clear() keeps the capacity,
    // which PngDecoder reuses.
    pixels.clear();
    width = height = 0;
    if (!data || length == 0 || length > static_cast<size_t>(INT32_MAX))
        return false;
    // The declared size is checked before any decoder allocates for it.
    if (!isSizeAccepted(data, length))
        return false;
    // Sprite atlases (8-bit RGBA or RGB PNGs) take the fast path; every other file, damaged ones included, is
    // decoded by SDL_image.
    if (fastPath && PngDecoder::decode(data, length, pixels, width, height))
        return true;
    // The stream reads `data` in place, without a copy; its int size is why longer input was
    // refused above.
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(length));
    if (!rw)
        return false;
    // The 1 hands the stream over to IMG_Load_RW, which closes it on failure too.
    SDL_Surface* surface = IMG_Load_RW(rw, 1);
    if (!takeSurface(surface, pixels, width, height)) {
        // A failed fast path may have left bytes here, and takeSurface may have set a size; both
        // are reset so that isEmpty() tells the truth.
        pixels.clear();
        width = height = 0;
        return false;
    }
    return true;
}

bool Image::initWithRawData(std::vector<uint8_t> rgba, int w, int h) {
    // Unlike a failed decode, a refusal here keeps the earlier picture. The buffer must match
    // exactly: 2 x 2 pixels need 16 bytes.
    if (w <= 0 || h <= 0 || rgba.size() != static_cast<size_t>(w) * h * 4)
        return false;
    pixels = std::move(rgba);
    width = w;
    height = h;
    return true;
}

bool Image::encodePng(std::string& out) const {
    // PngEncoder appends to its output, so it must start empty.
    out.clear();
    if (pixels.empty())
        return false;
    return PngEncoder::encode(pixels.data(), width, height, out);
}

bool Image::saveToFile(const std::string& path) const {
    std::string png;
    // The file is touched only once encoding has succeeded.
    return encodePng(png) && FileUtils::writeFile(path, png);
}

uint32_t Image::getPixelRGBA(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    const uint8_t* p = pixels.data() + (static_cast<size_t>(y) * width + x) * 4;
    // Red ends up in the top byte and alpha in the lowest: opaque red is 0xFF0000FF.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

} // namespace kyr
