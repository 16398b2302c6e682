// Checks that screenshots are real pictures: readable PNG files of a sensible size whose pixels are not
// all one flat colour (at least 1 % of them differ clearly from the most common colour).
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

bool check(const char* path) {
    SDL_Surface* loaded = IMG_Load(path);
    if (!loaded) {
        std::printf("%s: not a readable picture (%s)\n", path, IMG_GetError());
        return false;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba || rgba->w < 16 || rgba->h < 16) {
        std::printf("%s: too small to be a screen\n", path);
        SDL_FreeSurface(rgba);
        return false;
    }
    const int width = rgba->w, height = rgba->h;
    std::map<uint32_t, long> counts;
    const long total = static_cast<long>(rgba->w) * rgba->h;
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            const uint8_t* p = row + x * 4;
            // Quantise a little so that dithering noise does not count as content.
            counts[(p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3)]++;
        }
    }
    SDL_FreeSurface(rgba);
    uint32_t dominant = 0;
    long dominantCount = 0;
    for (auto [colour, n] : counts)
        if (n > dominantCount) {
            dominant = colour;
            dominantCount = n;
        }
    // Pixels far from the dominant colour (more than 2 quantisation steps on a channel).
    long different = 0;
    for (auto [colour, n] : counts) {
        int dr = std::abs(static_cast<int>(colour >> 10) - static_cast<int>(dominant >> 10));
        int dg = std::abs(static_cast<int>((colour >> 5) & 31) - static_cast<int>((dominant >> 5) & 31));
        int db = std::abs(static_cast<int>(colour & 31) - static_cast<int>(dominant & 31));
        if (dr > 2 || dg > 2 || db > 2)
            different += n;
    }
    if (different * 100 < total) {
        std::printf("%s: one flat colour (%ld of %ld pixels differ)\n", path, different, total);
        return false;
    }
    std::printf("%s: %dx%d picture, %ld%% of pixels away from the main colour\n", path, width, height,
                different * 100 / total);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kyr_png_check FILE.png...\n");
        return 2;
    }
    bool ok = true;
    for (int i = 1; i < argc; ++i)
        ok = check(argv[i]) && ok;
    return ok ? 0 : 1;
}
