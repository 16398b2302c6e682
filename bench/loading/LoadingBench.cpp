// The splash screen's sprite sheets of the real asset pack, loaded the old way (addSpriteFramesWithFile for each
// sheet in turn) against one batch (addSpriteFramesWithFiles, atlases decoded on worker threads), in the same
// headless GL context, with every texture and frame dropped between runs.
#include "engine/base/FileUtils.h"
#include "engine/base/Ref.h"
#include "engine/platform/GLView.h"
#include "engine/renderer/PngDecoder.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/SpriteFrameCache.h"
#include "src/scenes/SplashScene.h"

#include <GLES2/gl2.h>
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sched.h>
#include <string>
#include <vector>

using namespace kyr;

namespace {

constexpr int INTERLEAVED_ROUNDS = 3;

std::vector<std::string> sheets;
size_t expectedFrames = 0;

void clearCaches() {
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    AutoreleasePool::getInstance()->clear();
    TextureCache::getInstance()->removeUnusedTextures();
}

void loadSequentially() {
    for (const std::string& sheet : sheets)
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    glFinish();
}

void loadAsBatch() {
    SpriteFrameCache::getInstance()->addSpriteFramesWithFiles(sheets);
    glFinish();
}

// Both ways must end with every frame of the pack.
void check(const char* way) {
    if (SpriteFrameCache::getInstance()->getSpriteFrameCount() != expectedFrames) {
        std::fprintf(stderr, "bench_loading: %s loaded %zu frames, expected %zu\n", way,
                     SpriteFrameCache::getInstance()->getSpriteFrameCount(), expectedFrames);
        std::exit(1);
    }
}

void timeLoading(benchmark::State& state, void (*load)(), const char* way) {
    for (auto _ : state) {
        load();
        state.PauseTiming();
        check(way);
        clearCaches();
        state.ResumeTiming();
    }
}

void BM_SheetsOneByOne(benchmark::State& state) {
    timeLoading(state, loadSequentially, "one by one");
}

void BM_SheetsAsBatch(benchmark::State& state) {
    timeLoading(state, loadAsBatch, "the batch");
}

BENCHMARK(BM_SheetsOneByOne)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_SheetsAsBatch)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// Whether the atlas decoder gives, byte for byte, what SDL_image gives for the same file.
bool decodesLikeSdlImage(const std::string& file) {
    auto bytes = FileUtils::getInstance()->getDataFromFile(file);
    if (!bytes)
        return false;
    std::vector<uint8_t> fast;
    int w = 0, h = 0;
    if (!PngDecoder::decode(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size(), fast, w, h))
        return false;
    SDL_Surface* loaded = IMG_Load_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1);
    SDL_Surface* rgba = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    bool same = rgba && rgba->w == w && rgba->h == h;
    for (int y = 0; same && y < h; ++y)
        same = std::memcmp(fast.data() + static_cast<size_t>(y) * w * 4,
                           static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                           static_cast<size_t>(w) * 4) == 0;
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(loaded);
    return same;
}

double secondsOf(void (*load)(), const char* way) {
    auto t0 = std::chrono::steady_clock::now();
    load();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    check(way);
    clearCaches();
    return seconds;
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const char* env = std::getenv("KYR_ASSETS");
    FileUtils::getInstance()->setAssetRoot(env && *env ? env : KYR_DEFAULT_ASSETS);
    GLView* view = GLView::createHeadless("bench", Size(640, 1136));
    if (!view) {
        std::fprintf(stderr, "bench_loading: no headless GL view\n");
        return 1;
    }
    sheets = SplashScene::getSpriteSheetList();
    // The files are read once first, so that every run finds them in the page cache.
    for (const std::string& sheet : sheets)
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    expectedFrames = SpriteFrameCache::getInstance()->getSpriteFrameCount();
    clearCaches();
    if (expectedFrames == 0) {
        std::fprintf(stderr, "bench_loading: no sheet of the pack loads (is the asset pack built?)\n");
        return 1;
    }

    int identical = 0;
    for (const std::string& sheet : sheets)
        if (decodesLikeSdlImage(sheet.substr(0, sheet.size() - 6) + ".png"))
            ++identical;

    benchmark::RunSpecifiedBenchmarks();

    // The ratio comes from runs taken in turns, so that a change in the machine's load weighs on both alike.
    std::vector<double> oneByOne, batch;
    for (int round = 0; round < INTERLEAVED_ROUNDS; ++round) {
        oneByOne.push_back(secondsOf(loadSequentially, "one by one"));
        batch.push_back(secondsOf(loadAsBatch, "the batch"));
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const double before = median(oneByOne), after = median(batch);
    // The batch decodes on three threads while the main thread uploads: with 4 cores or more it takes at most half
    // the time of one sheet after another (both use the same decoder); on 2 cores less is left to win.
    cpu_set_t set;
    const int cores = sched_getaffinity(0, sizeof(set), &set) == 0 ? CPU_COUNT(&set) : 1;
    const double target = cores >= 4 ? 0.5 : 0.8;
    std::printf("bench sheet-loading-one-by-one: %.1f ms (target report only; %zu sheets, %zu frames)\n",
                before * 1000.0, sheets.size(), expectedFrames);
    std::printf("bench sheet-loading-batch: %.1f ms (target report only; %d cores)\n", after * 1000.0, cores);
    std::printf("bench atlas-decoding-identical: %d files (target == %zu, the atlases read by SDL_image)\n", identical,
                sheets.size());
    std::printf("bench sheet-loading: %.3f ratio (target <= %.1f)\n", before > 0 ? after / before : 0.0, target);
    return 0;
}
