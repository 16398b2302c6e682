// Compares a screenshot with its stored reference: the same size, and every pixel within a small colour
// distance except a few. GL rasterisers (llvmpipe among them) round edges and blends differently by a step
// or two; a moved, missing or recoloured element changes far more pixels by far more than that.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// A channel may differ this much anywhere (rounding of blends and filtering).
constexpr int CHANNEL_TOLERANCE = 12;
// Pixels beyond it (anti-aliased edges shifted by a sub-pixel) may be at most this share, in 1/10000.
constexpr long OUTLIER_PER_10000 = 30;

SDL_Surface* loadRgba(const char* path) {
    SDL_Surface* loaded = IMG_Load(path);
    if (!loaded) {
        std::printf("%s: not a readable picture (%s)\n", path, IMG_GetError());
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    return rgba;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kyr_png_compare REFERENCE.png PICTURE.png\n");
        return 2;
    }
    SDL_Surface* reference = loadRgba(argv[1]);
    SDL_Surface* picture = loadRgba(argv[2]);
    int code = 1;
    if (reference && picture) {
        if (reference->w != picture->w || reference->h != picture->h) {
            std::printf("%s is %dx%d, its reference %dx%d\n", argv[2], picture->w, picture->h, reference->w,
                        reference->h);
        } else {
            long outliers = 0;
            int worst = 0;
            for (int y = 0; y < picture->h; ++y) {
                const auto* a = static_cast<const Uint8*>(reference->pixels) + y * reference->pitch;
                const auto* b = static_cast<const Uint8*>(picture->pixels) + y * picture->pitch;
                for (int x = 0; x < picture->w * 4; x += 4) {
                    int far = 0;
                    for (int c = 0; c < 3; ++c)
                        far = std::max(far, std::abs(a[x + c] - b[x + c]));
                    worst = std::max(worst, far);
                    if (far > CHANNEL_TOLERANCE)
                        ++outliers;
                }
            }
            const long total = static_cast<long>(picture->w) * picture->h;
            std::printf("%s: %ld of %ld pixels beyond %d (largest difference %d)\n", argv[2], outliers, total,
                        CHANNEL_TOLERANCE, worst);
            code = outliers * 10000 <= total * OUTLIER_PER_10000 ? 0 : 1;
        }
    }
    SDL_FreeSurface(reference);
    SDL_FreeSurface(picture);
    return code;
}
