// Whole frames of the game's screens (update, scene graph walk, recording, sending) against replaying the same
// frame's recorded draw list with hand-written GL ES: the same quads uploaded in one buffer, the same programs,
// uniforms, textures, blend functions and scissors, one glDrawElements per run. The frames run on the real
// asset pack, catalogue and game facade in a headless 640 x 1136 view laid out as the game lays it out.
#include "bench/screens/ScreenFrames.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/director/Director.h"
#include "engine/platform/GLView.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "src/app/AppDelegate.h"
#include "src/app/Game.h"
#include "src/scenes/SplashScene.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace kyr;

namespace screenbench {

std::vector<ScreenCase>& screenCases() {
    static std::vector<ScreenCase> cases;
    return cases;
}

} // namespace screenbench

namespace {

constexpr double TARGET_RATIO = 1.25;
constexpr int ROUNDS = 120;
constexpr float FRAME_SECONDS = 1.0f / 60.0f;
const Size FRAME_SIZE(640, 1136);
// 16-bit indices address this many quads from one attribute base.
constexpr size_t MAX_QUADS = 16384;

// --- The hand-written GL ES side ---

class DrawListReplay {
public:
    DrawListReplay() {
        std::vector<GLushort> indices(MAX_QUADS * 6);
        for (size_t i = 0; i < MAX_QUADS; ++i) {
            const auto b = static_cast<GLushort>(i * 4);
            const GLushort quad[6] = {
                b, GLushort(b + 1), GLushort(b + 2), GLushort(b + 3), GLushort(b + 2), GLushort(b + 1)};
            std::copy(quad, quad + 6, indices.begin() + static_cast<long>(i * 6));
        }
        glGenBuffers(1, &vbo);
        glGenBuffers(1, &ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)),
                     indices.data(), GL_STATIC_DRAW);
    }
    ~DrawListReplay() {
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ibo);
    }
    DrawListReplay(const DrawListReplay&) = delete;
    DrawListReplay& operator=(const DrawListReplay&) = delete;

    void draw(const Renderer::DrawList& list) {
        Director::getInstance()->getOpenGLView()->bindFramebuffer();
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, static_cast<GLsizei>(list.framebuffer.width), static_cast<GLsizei>(list.framebuffer.height));
        glClearColor(list.clearColor.r, list.clearColor.g, list.clearColor.b, list.clearColor.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glViewport(static_cast<GLint>(list.viewport.origin.x), static_cast<GLint>(list.viewport.origin.y),
                   static_cast<GLsizei>(list.viewport.size.width), static_cast<GLsizei>(list.viewport.size.height));
        glEnable(GL_BLEND);
        glActiveTexture(GL_TEXTURE0);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.quads.size() * sizeof(Quad)), list.quads.data(),
                     GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        glEnableVertexAttribArray(GLProgram::ATTRIB_POSITION);
        glEnableVertexAttribArray(GLProgram::ATTRIB_TEX_COORD);
        glEnableVertexAttribArray(GLProgram::ATTRIB_COLOR);
        size_t base = SIZE_MAX;
        GLuint program = 0, texture = 0;
        GLenum src = 0, dst = 0;
        draws = 0;
        skipped = 0;
        for (const Renderer::DrawList::Step& step : list.steps) {
            switch (step.kind) {
            case Renderer::DrawList::Step::Kind::SCISSOR_ON:
                glEnable(GL_SCISSOR_TEST);
                glScissor(step.scissor[0], step.scissor[1], step.scissor[2], step.scissor[3]);
                continue;
            case Renderer::DrawList::Step::Kind::SCISSOR_OFF:
                glDisable(GL_SCISSOR_TEST);
                continue;
            case Renderer::DrawList::Step::Kind::CUSTOM:
                ++skipped;
                continue;
            case Renderer::DrawList::Step::Kind::DRAW:
                break;
            }
            // The attribute base moves only when a run lies beyond what 16-bit indices reach from it.
            if (base == SIZE_MAX || step.firstQuad < base || step.firstQuad + step.quadCount > base + MAX_QUADS) {
                base = step.firstQuad;
                const auto offset = [&](size_t field) {
                    return reinterpret_cast<const void*>(base * sizeof(Quad) + field);
                };
                glVertexAttribPointer(GLProgram::ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                                      offset(offsetof(QuadVertex, x)));
                glVertexAttribPointer(GLProgram::ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                                      offset(offsetof(QuadVertex, u)));
                glVertexAttribPointer(GLProgram::ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(QuadVertex),
                                      offset(offsetof(QuadVertex, r)));
            }
            if (step.program != program || !step.uniforms.empty()) {
                if (step.program != program)
                    glUseProgram(step.program);
                for (const GLProgramState::UniformValue& u : step.uniforms)
                    setUniform(u);
                glUniform1i(step.textureUniform, 0);
                program = step.program;
            }
            if (step.texture != texture) {
                glBindTexture(GL_TEXTURE_2D, step.texture);
                texture = step.texture;
            }
            if (step.blend.src != src || step.blend.dst != dst) {
                glBlendFunc(step.blend.src, step.blend.dst);
                src = step.blend.src;
                dst = step.blend.dst;
            }
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(step.quadCount * 6), GL_UNSIGNED_SHORT,
                           reinterpret_cast<const void*>((step.firstQuad - base) * 6 * sizeof(GLushort)));
            ++draws;
        }
        glDisable(GL_SCISSOR_TEST);
        // The engine may no longer trust what it last sent.
        Director::getInstance()->getRenderer()->invalidate();
    }

    unsigned int draws = 0;
    unsigned int skipped = 0;

private:
    static void setUniform(const GLProgramState::UniformValue& u) {
        switch (u.components) {
        case 0:
            glUniform1i(u.location, u.intValue);
            break;
        case 1:
            glUniform1f(u.location, u.values[0]);
            break;
        case 2:
            glUniform2f(u.location, u.values[0], u.values[1]);
            break;
        case 3:
            glUniform3f(u.location, u.values[0], u.values[1], u.values[2]);
            break;
        default:
            glUniform4f(u.location, u.values[0], u.values[1], u.values[2], u.values[3]);
            break;
        }
    }

    GLuint vbo = 0, ibo = 0;
};

// --- The world: asset pack, a throw-away store, the game facade, a headless view ---

class World {
public:
    bool start() {
        // Mesa's software rasteriser spreads a frame over worker threads, whose scheduling on a busy machine
        // swamps the difference being measured; one rasteriser thread makes both sides pay the same fixed cost.
        setenv("LP_NUM_THREADS", "1", 0);
        const char* env = std::getenv("KYR_ASSETS");
        const std::string assets = env && *env ? env : KYR_DEFAULT_ASSETS;
        if (!std::filesystem::exists(assets + "/data/game_data.json")) {
            std::fprintf(stderr, "bench_screen_frames: no asset pack at %s\n", assets.c_str());
            return false;
        }
        FileUtils::getInstance()->setAssetRoot(assets);
        char pattern[] = "/tmp/kyr-bench-screens-XXXXXX";
        dir = mkdtemp(pattern);
        FileUtils::getInstance()->setWritablePath(dir.string());
        setLogSink([](const std::string&) {});
        view = GLView::createHeadless("bench", FRAME_SIZE);
        if (!view) {
            std::fprintf(stderr, "bench_screen_frames: no headless GL view\n");
            return false;
        }
        view->setDesignResolutionSize(Game::DESIGN_WIDTH, Game::DESIGN_HEIGHT,
                                      AppDelegate::resolutionPolicyFor(FRAME_SIZE));
        Director::getInstance()->setOpenGLView(view);
        Game::getInstance();
        SpriteFrameCache::getInstance()->addSpriteFramesWithFiles(SplashScene::getSpriteSheetList());
        Director::getInstance()->runWithScene(Scene::create());
        Director::getInstance()->mainLoop(0.0f);
        return true;
    }
    // Tears the world down in main, so that nothing GL is left to static destruction.
    void stop() {
        Game::destroyInstance();
        Director::destroyInstance();
        UserDefault::destroyInstance();
        std::error_code ec;
        if (!dir.empty())
            std::filesystem::remove_all(dir, ec);
        dir.clear();
    }

private:
    std::filesystem::path dir;
    GLView* view = nullptr;
};

World world;
DrawListReplay* replay = nullptr;
const screenbench::ScreenCase* current = nullptr;
int frameNumber = 0;

// One whole frame of the running screen. The picture on screen is declared stale first: a still screen would
// otherwise not be sent again, and the frame is measured with its sending.
void engineFrame() {
    if (current->beforeFrame)
        current->beforeFrame(frameNumber);
    ++frameNumber;
    Director::getInstance()->getRenderer()->invalidate();
    Director::getInstance()->mainLoop(FRAME_SECONDS);
}

bool showScreen(const screenbench::ScreenCase& screen) {
    if (screen.preparePlayer)
        screen.preparePlayer();
    Scene* scene = screen.makeScene ? screen.makeScene() : nullptr;
    if (!scene)
        return false;
    Director::getInstance()->replaceScene(scene);
    current = &screen;
    frameNumber = 0;
    for (int i = 0; i < screen.settleFrames; ++i)
        Director::getInstance()->mainLoop(FRAME_SECONDS);
    return true;
}

struct Result {
    double engineBest = 0, replayBest = 0, engineMedian = 0, replayMedian = 0;
    unsigned int engineDraws = 0, replayDraws = 0, skipped = 0;
    size_t quads = 0;
};

// Frames of both sides in turns, so that a change in the machine's load weighs on both alike; each replay
// draws the list of the engine frame just before it (taken outside the timing).
Result compareInTurns(int rounds) {
    auto now = [] { return std::chrono::steady_clock::now(); };
    std::vector<double> a, b;
    Result result;
    for (int round = 0; round < rounds; ++round) {
        const auto t0 = now();
        engineFrame();
        glFinish();
        const auto t1 = now();
        Renderer* renderer = Director::getInstance()->getRenderer();
        result.engineDraws = renderer->getDrawCalls();
        const Renderer::DrawList list = renderer->getShownDrawList();
        const auto t2 = now();
        replay->draw(list);
        glFinish();
        const auto t3 = now();
        result.replayDraws = replay->draws;
        result.skipped = replay->skipped;
        result.quads = list.quads.size();
        a.push_back(std::chrono::duration<double>(t1 - t0).count());
        b.push_back(std::chrono::duration<double>(t3 - t2).count());
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    result.engineBest = *std::min_element(a.begin(), a.end());
    result.replayBest = *std::min_element(b.begin(), b.end());
    result.engineMedian = median(a);
    result.replayMedian = median(b);
    return result;
}

void BM_ScreenFrame(benchmark::State& state, const screenbench::ScreenCase* screen) {
    if (!showScreen(*screen)) {
        state.SkipWithError("the screen could not be made");
        return;
    }
    for (auto _ : state) {
        engineFrame();
        glFinish();
    }
}

void BM_ScreenReplay(benchmark::State& state, const screenbench::ScreenCase* screen) {
    if (!showScreen(*screen)) {
        state.SkipWithError("the screen could not be made");
        return;
    }
    engineFrame();
    const Renderer::DrawList list = Director::getInstance()->getRenderer()->getShownDrawList();
    for (auto _ : state) {
        replay->draw(list);
        glFinish();
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!world.start())
        return 1;
    replay = new DrawListReplay();
    auto& cases = screenbench::screenCases();
    std::sort(cases.begin(), cases.end(), [](const auto& x, const auto& y) { return x.name < y.name; });
    for (const screenbench::ScreenCase& screen : cases) {
        benchmark::RegisterBenchmark(("BM_ScreenFrame/" + screen.name).c_str(), BM_ScreenFrame, &screen)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.5)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("BM_ScreenReplay/" + screen.name).c_str(), BM_ScreenReplay, &screen)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.5)
            ->UseRealTime();
    }
    benchmark::RunSpecifiedBenchmarks();

    int failed = 0;
    for (const screenbench::ScreenCase& screen : cases) {
        if (!showScreen(screen)) {
            std::printf("bench screen-frames-vs-replay/%s: failed (the screen could not be made)\n",
                        screen.name.c_str());
            ++failed;
            continue;
        }
        const Result r = compareInTurns(ROUNDS);
        std::printf("bench screen-frame/%s: %.3f ms (target report only; median %.3f ms, %u draw calls, %zu quads)\n",
                    screen.name.c_str(), r.engineBest * 1000.0, r.engineMedian * 1000.0, r.engineDraws, r.quads);
        std::printf("bench screen-replay/%s: %.3f ms (target report only; median %.3f ms, %u draw calls%s)\n",
                    screen.name.c_str(), r.replayBest * 1000.0, r.replayMedian * 1000.0, r.replayDraws,
                    r.skipped ? ", raw GL steps left out" : "");
        std::printf("bench screen-frames-vs-replay/%s: %.3f ratio (target <= %.2f)\n", screen.name.c_str(),
                    r.replayBest > 0 ? r.engineBest / r.replayBest : 0.0, TARGET_RATIO);
    }
    delete replay;
    std::fflush(stdout);
    world.stop();
    return failed ? 1 : 0;
}
