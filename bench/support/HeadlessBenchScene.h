// Shared set-up of the frame benchmarks: a headless design-sized view with a running scene over a fresh asset
// folder, a patterned sprite-sheet texture, one drawn frame, and the timing of a block of frames.
#pragma once

#include "engine/base/FileUtils.h"
#include "engine/director/Director.h"
#include "engine/platform/GLView.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Scene.h"

#include <GLES2/gl2.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kyr::bench {

// A 640 x 1024 headless view on the director, assets read from a new temporary folder named after `tag` (returned),
// and a running scene.
inline Scene* startHeadlessScene(const std::string& tag, std::filesystem::path* assetDir = nullptr) {
    auto dir = std::filesystem::temp_directory_path() / ("kyr-bench-" + tag + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    FileUtils::getInstance()->setAssetRoot(dir.string());
    if (assetDir)
        *assetDir = dir;
    GLView* view = GLView::createHeadless("bench", Size(640, 1024));
    view->setDesignResolutionSize(640, 1024, ResolutionPolicy::EXACT_FIT);
    Director::getInstance()->setOpenGLView(view);
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    return scene;
}

// A width x height texture of an opaque pattern in the texture cache under `key` (the frames of a sheet cut it).
inline Texture2D* addPatternSheet(const std::string& key, int width = 1024, int height = 1024) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
            p[0] = static_cast<uint8_t>(x * 7);
            p[1] = static_cast<uint8_t>(y * 3);
            p[2] = static_cast<uint8_t>(x ^ y);
            p[3] = 255;
        }
    Image sheet;
    (void)sheet.initWithRawData(std::move(pixels), width, height);
    return TextureCache::getInstance()->addImage(&sheet, key);
}

// One frame of the director at 60 frames a second, drawn even when nothing moved (these benchmarks compare what
// drawing costs; a still frame would otherwise be skipped) and waited for until GL has drawn it.
inline void runFrame() {
    Director::getInstance()->setNeedsRedraw();
    Director::getInstance()->mainLoop(1.0f / 60.0f);
    glFinish();
}

// Seconds taken by `count` calls of `frame`.
template <typename Frame> double timeFrames(int count, Frame&& frame) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i)
        frame();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace kyr::bench
