// The world both UI kit benchmarks run in: the asset pack, a throw-away store, the shipped catalogue, a headless
// 640 x 1136 view with a running scene, and the comparison of two frame functions taken in turns.
#pragma once

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/director/Director.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Scene.h"
#include "src/data/CardManager.h"
#include "src/data/DataManager.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace uibench {

inline const kyr::Size SCREEN(640, 1136);

class World {
public:
    // False (with a line on stderr) when the pack or a GL view is missing.
    bool start(const char* program) {
        // Mesa's software rasteriser spreads a frame over worker threads, whose scheduling on a busy machine
        // swamps the difference being measured; one rasteriser thread makes both sides pay the same fixed cost.
        setenv("LP_NUM_THREADS", "1", 0);
        const char* env = std::getenv("KYR_ASSETS");
        const std::string assets = env && *env ? env : KYR_DEFAULT_ASSETS;
        if (!std::filesystem::exists(assets + "/data/game_data.json")) {
            std::fprintf(stderr, "%s: no asset pack at %s\n", program, assets.c_str());
            return false;
        }
        kyr::FileUtils::getInstance()->setAssetRoot(assets);
        char pattern[] = "/tmp/kyr-bench-ui-XXXXXX";
        dir = mkdtemp(pattern);
        kyr::setLogSink([](const std::string&) {});
        store = std::make_unique<kyr::UserDefault>((dir / "store.sqlite3").string());
        DataManager::getInstance()->setUserDefault(store.get());
        cards = std::make_unique<CardManager>();
        view = kyr::GLView::createHeadless("bench", SCREEN);
        if (!view) {
            std::fprintf(stderr, "%s: no headless GL view\n", program);
            return false;
        }
        view->setDesignResolutionSize(SCREEN.width, SCREEN.height, kyr::ResolutionPolicy::EXACT_FIT);
        kyr::Director::getInstance()->setOpenGLView(view);
        scene = kyr::Scene::create();
        kyr::Director::getInstance()->runWithScene(scene);
        kyr::Director::getInstance()->mainLoop(0.0f);
        return true;
    }
    ~World() { stop(); }
    // Tears the world down (again: nothing); main calls it so that nothing GL is left to static destruction.
    void stop() {
        kyr::Director::destroyInstance();
        cards.reset();
        DataManager::getInstance()->setUserDefault(nullptr);
        store.reset();
        std::error_code ec;
        if (!dir.empty())
            std::filesystem::remove_all(dir, ec);
        dir.clear();
    }

    std::filesystem::path dir;
    std::unique_ptr<kyr::UserDefault> store;
    std::unique_ptr<CardManager> cards;
    kyr::GLView* view = nullptr;
    kyr::Scene* scene = nullptr;
};

struct Comparison {
    double best = 0, other = 0, bestMedian = 0, otherMedian = 0;
};

// Frames of both sides in turns (so that a change in the machine's load weighs on both alike); the fastest of
// each side (the least disturbed) and the medians.
inline Comparison compareInTurns(int rounds, const std::function<void()>& subject, const std::function<void()>& floor) {
    auto now = [] { return std::chrono::steady_clock::now(); };
    std::vector<double> a, b;
    for (int round = 0; round < rounds; ++round) {
        auto t0 = now();
        subject();
        glFinish();
        auto t1 = now();
        floor();
        glFinish();
        auto t2 = now();
        a.push_back(std::chrono::duration<double>(t1 - t0).count());
        b.push_back(std::chrono::duration<double>(t2 - t1).count());
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    return {*std::min_element(a.begin(), a.end()), *std::min_element(b.begin(), b.end()), median(a), median(b)};
}

} // namespace uibench
