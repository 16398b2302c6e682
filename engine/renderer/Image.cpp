// Picture decoding and PNG writing through SDL2_image.
#include "engine/renderer/Image.h"

#include "engine/base/FileUtils.h"
#include "engine/renderer/PngDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <mutex>

namespace kyr {

namespace {
// Takes the pixels of a decoded surface as RGBA bytes in memory order. A PNG with alpha already decodes to that
// layout and is copied once; any other format is converted first.
bool takeSurface(SDL_Surface* surface, std::vector<uint8_t>& out, int& w, int& h) {
    if (!surface)
        return false;
    SDL_Surface* rgba = surface;
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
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
        for (int y = 0; y < h; ++y)
            std::memcpy(out.data() + row * y, source + static_cast<size_t>(rgba->pitch) * y, row);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return w > 0 && h > 0;
}
} // namespace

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
    pixels.clear();
    width = height = 0;
    if (!data || length == 0)
        return false;
    // Sprite atlases (8-bit RGBA or RGB PNGs) take the fast path; every other file, damaged ones included, is
    // decoded by SDL_image.
    if (PngDecoder::decode(data, length, pixels, width, height))
        return true;
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(length));
    if (!rw)
        return false;
    SDL_Surface* surface = IMG_Load_RW(rw, 1);
    if (!takeSurface(surface, pixels, width, height)) {
        pixels.clear();
        width = height = 0;
        return false;
    }
    return true;
}

bool Image::initWithRawData(std::vector<uint8_t> rgba, int w, int h) {
    if (w <= 0 || h <= 0 || rgba.size() != static_cast<size_t>(w) * h * 4)
        return false;
    pixels = std::move(rgba);
    width = w;
    height = h;
    return true;
}

bool Image::saveToFile(const std::string& path) const {
    if (pixels.empty())
        return false;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels.data()), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        return false;
    bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return ok;
}

uint32_t Image::getPixelRGBA(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    const uint8_t* p = pixels.data() + (static_cast<size_t>(y) * width + x) * 4;
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

} // namespace kyr
