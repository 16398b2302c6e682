// The engine's whole frame (update, draw, glFinish) for 2,000 atlas sprites and 100 labels, against a plain
// hand-written GL ES batch of the same quads in the same context, and the engine's draw calls against the number
// of texture and program changes in drawing order. Beside it, the main thread's CPU time of both frames without
// the wait for the rasteriser (frame-cpu-vs-raw): what a phone's CPU pays for the engine's update, visit,
// batching and GL calls against filling the same vertices and issuing the same calls by hand.
#include "bench/support/DrawListReplay.h"
#include "bench/support/FrameTiming.h"

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/platform/GLView.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <random>
#include <string>
#include <vector>

using namespace kyr;
using kyr::bench::median;
using kyr::bench::threadCpuSeconds;

namespace {

// RawBatch indexes four vertices per quad with 16-bit numbers, which reach 65,536 vertices or
// 16,384 quads. Sprites and labels together make 2,100 quads, so both counts can grow only within
// that limit.
constexpr int SPRITES = 2000;
constexpr int LABELS = 100;
constexpr int FRAMES_PER_SIDE = 8; // an 8 x 8 grid of 32 x 32 frames in a 272 x 272 atlas (2-pixel gaps)
constexpr int FRAME = 32;
// Both target ratios are only printed next to the results; missing one does not change the exit
// code.
constexpr double TARGET_RATIO = 1.25;
constexpr double CPU_TARGET_RATIO = 1.5;
constexpr int INTERLEAVED_ROUNDS = 200;
// Used for the view and for its design resolution alike, so one scene unit is one pixel and
// RawBatch can map positions to clip space with this size alone.
const Size SCREEN(640, 1136);

// --- The scene ---

std::string makeAtlas(const std::filesystem::path& dir) {
    const int side = FRAMES_PER_SIDE * (FRAME + 2);
    // Everything starts as transparent black, so the gaps between frames need no drawing.
    std::vector<uint8_t> pixels(static_cast<size_t>(side) * side * 4, 0);
    std::string frames;
    for (int fy = 0; fy < FRAMES_PER_SIDE; ++fy) {
        for (int fx = 0; fx < FRAMES_PER_SIDE; ++fx) {
            // Each frame sits in a 34-pixel cell with a one-pixel margin on every side, which
            // keeps texture filtering from picking up a neighbour. Column 2 starts at x = 69, and
            // column 7 covers 239 to 270 in a 272-pixel row.
            int x0 = fx * (FRAME + 2) + 1, y0 = fy * (FRAME + 2) + 1;
            for (int y = 0; y < FRAME; ++y) {
                for (int x = 0; x < FRAME; ++x) {
                    uint8_t* p = pixels.data() + (static_cast<size_t>(y0 + y) * side + x0 + x) * 4;
                    // A disc around (16, 16): at y = 16, x = 2 is inside (196 < 225) and x = 1 is
                    // not (225 < 225 fails). The clear corners make overlapping sprites really
                    // blend.
                    bool inside = (x - 16) * (x - 16) + (y - 16) * (y - 16) < 15 * 15;
                    // Red and green tell column and row apart, and blue falls off along the
                    // diagonal. The extremes are 40 + 7 x 25 = 215 and 200 - 62 x 2 = 76, so no
                    // channel overflows its byte.
                    p[0] = static_cast<uint8_t>(40 + fx * 25);
                    p[1] = static_cast<uint8_t>(40 + fy * 25);
                    p[2] = static_cast<uint8_t>(200 - (x + y) * 2);
                    p[3] = inside ? 255 : 0;
                }
            }
            char entry[256];
            // Frames are numbered row by row: row 2, column 3 is f19.png. buildScene makes its
            // names by the same scheme, f0 to f63.
            std::snprintf(entry, sizeof(entry),
                          "<key>f%d.png</key><dict><key>frame</key><string>{{%d,%d},{%d,%d}}</string>"
                          "<key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                          "<key>sourceSize</key><string>{%d,%d}</string></dict>\n",
                          fy * FRAMES_PER_SIDE + fx, x0, y0, FRAME, FRAME, FRAME, FRAME);
            frames += entry;
        }
    }
    // The pixels are moved into the image, so the vector is not to be used afterwards. Without an
    // atlas there is nothing to measure, hence the abort.
    Image image;
    if (!image.initWithRawData(std::move(pixels), side, side) || !image.saveToFile((dir / "atlas.png").string()))
        std::abort();
    // The sheet refers to its texture by bare file name, as both files are in the same directory.
    // The temporary stream is closed at the end of the statement, before the path is handed back
    // for loading.
    std::ofstream(dir / "atlas.plist") << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>"
                                       << frames
                                       << "</dict><key>metadata</key><dict><key>textureFileName</key>"
                                          "<string>atlas.png</string></dict></dict></plist>";
    return (dir / "atlas.plist").string();
}

// The first font that exists wins; an empty result makes main stop with exit code 1. Machines with
// different fonts draw different label textures, so compare their absolute times with care.
std::string findFont() {
    for (const char* f :
         {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
          "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf"})
        if (std::filesystem::exists(f))
            return f;
    return {};
}

Scene* buildScene(const std::string& sheet, const std::string& font) {
    if (!SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet))
        std::abort();
    Scene* scene = Scene::create();
    // A fixed seed, so the same build lays out the same scene in every run.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(0, SCREEN.width), y(0, SCREEN.height), angle(0, 360), scale(0.6f, 1.4f);
    for (int i = 0; i < SPRITES; ++i) {
        // The index cycles through the 64 frames of one atlas, so neighbouring sprites share their
        // texture and can go into one draw call.
        Sprite* s =
            Sprite::createWithSpriteFrameName("f" + std::to_string(i % (FRAMES_PER_SIDE * FRAMES_PER_SIDE)) + ".png");
        s->setPosition(Vec2(x(random), y(random)));
        s->setRotation(angle(random));
        s->setScale(scale(random));
        // The opacity runs from 160 to 255 and starts over at i = 96. It never reaches 0, so
        // stateChanges leaves out no sprite for being invisible.
        s->setOpacity(static_cast<uint8_t>(160 + i % 96));
        scene->addChild(s, 0);
    }
    // Labels have z-order 1 and come after all the sprites, so they do not break up the sprites'
    // run. Each text is different.
    for (int i = 0; i < LABELS; ++i) {
        Label* label = Label::createWithTTF("Stage " + std::to_string(i + 1) + " カード", font, 20.0f);
        label->setPosition(Vec2(x(random), y(random)));
        scene->addChild(label, 1);
    }
    return scene;
}

// Texture or program changes met when walking the tree in drawing order: the draw calls a perfect batcher makes.
unsigned int stateChanges(Node* node, const void*& lastTexture, const void*& lastState) {
    unsigned int changes = 0;
    // An invisible node hides its whole subtree, so the walk stops here and both trackers keep
    // their values.
    if (!node->isVisible())
        return 0;
    // The order is children with negative z, then the node itself, then the remaining children.
    // The first loop stops at the first child that is not negative, so the list must already be
    // sorted by z-order.
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        changes += stateChanges(children[i], lastTexture, lastState);
    // A node that is no sprite, has no texture or is fully transparent adds nothing itself, but
    // its other children are still walked below.
    if (auto* sprite = dynamic_cast<Sprite*>(node); sprite && sprite->getTexture() && sprite->getDisplayedOpacity()) {
        // The trackers are passed by reference through the recursion, so a sprite is compared with
        // the one drawn just before it anywhere in the tree. With one shared state, textures A, A,
        // B, A count 3 changes.
        if (sprite->getTexture() != lastTexture || sprite->getGLProgramState() != lastState)
            ++changes;
        lastTexture = sprite->getTexture();
        lastState = sprite->getGLProgramState();
    }
    for (; i < children.size(); ++i)
        changes += stateChanges(children[i], lastTexture, lastState);
    return changes;
}

// --- The plain GL ES batch ---

struct RawQuad {
    // Position and size are in scene units, the angle is in degrees as the sprite reports it, and
    // one scale serves both axes.
    float x, y, w, h, angle, scale;
    float u0, v0, u1, v1;
    uint8_t alpha;
    GLuint texture;
};

struct RawVertex {
    // 20 bytes: position at offset 0, texture coordinates at 8, colour at 16. draw passes these
    // offsets as plain numbers, so a change of field order or type has to be carried over there.
    float x, y, u, v;
    uint8_t r, g, b, a;
};

class RawBatch {
public:
    // Copies what it needs from the sprites once; later changes to the scene do not reach the raw
    // side. Needs a current GL context, and a scene whose label textures have been uploaded.
    explicit RawBatch(Scene* scene) {
        for (Node* child : scene->getChildren()) {
            // The cast is unchecked and covers the labels as well. Another kind of child added in
            // buildScene would need its own handling here.
            auto* s = static_cast<Sprite*>(child);
            Texture2D* t = s->getTexture();
            const Rect& r = s->getTextureRect();
            float tw = static_cast<float>(t->getPixelsWide()), th = static_cast<float>(t->getPixelsHigh());
            // Texture coordinates are the rectangle divided by the texture size: f0, at x = 1 and
            // 32 wide, spans u from 1/272 to 33/272. getScaleX is enough because buildScene scales
            // both axes alike.
            quads.push_back({s->getPosition().x, s->getPosition().y, r.size.width, r.size.height, s->getRotation(),
                             s->getScaleX(), r.origin.x / tw, r.origin.y / th, (r.origin.x + r.size.width) / tw,
                             (r.origin.y + r.size.height) / th, s->getDisplayedOpacity(), t->getName()});
        }
        // Draw does the whole transform on the CPU, so the program has to take positions that are
        // in clip space already. It belongs to the cache and is not released by this class.
        program = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
        // Sized once and refilled every frame, so draw does no allocation of its own.
        vertices.resize(quads.size() * 4);
        // The index pattern depends only on the number of quads, so it is uploaded once as static
        // data.
        const std::vector<GLushort> indices = kyr::bench::quadIndexList(quads.size());
        glGenBuffers(1, &vbo);
        glGenBuffers(1, &ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 2), indices.data(),
                     GL_STATIC_DRAW);
    }
    ~RawBatch() {
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ibo);
    }

    // Transforms every quad to clip space, uploads them and draws one call per run of the same texture; with
    // `finish`, waits until GL has drawn them.
    void draw(GLView* view, bool finish = true) {
        // Maps scene units to the range -1 to 1: x = 320 gives 320 x 2/640 - 1 = 0, the middle of
        // the screen.
        const float sx = 2.0f / SCREEN.width, sy = 2.0f / SCREEN.height;
        for (size_t i = 0; i < quads.size(); ++i) {
            const RawQuad& q = quads[i];
            // The sign is turned so that positive angles rotate clockwise with y pointing up: 90
            // degrees at scale 1 takes the point (16, 0) to (0, -16).
            float rad = -q.angle * std::numbers::pi_v<float> / 180.0f;
            float c = std::cos(rad) * q.scale, s = std::sin(rad) * q.scale;
            // Corners run bottom left, bottom right, top left, top right, and the index list has
            // to follow this order. The lower corners take v1 because the image's rows run
            // downwards.
            const float lx[4] = {-q.w / 2, q.w / 2, -q.w / 2, q.w / 2};
            const float ly[4] = {-q.h / 2, -q.h / 2, q.h / 2, q.h / 2};
            const float us[4] = {q.u0, q.u1, q.u0, q.u1};
            const float vs[4] = {q.v1, q.v1, q.v0, q.v0};
            auto a = q.alpha;
            for (int k = 0; k < 4; ++k) {
                RawVertex& v = vertices[i * 4 + static_cast<size_t>(k)];
                v.x = (q.x + c * lx[k] - s * ly[k]) * sx - 1.0f;
                v.y = (q.y + s * lx[k] + c * ly[k]) * sy - 1.0f;
                v.u = us[k];
                v.v = vs[k];
                // White premultiplied by the opacity, so 160 is written to all four channels. This
                // goes with the GL_ONE, GL_ONE_MINUS_SRC_ALPHA blending set below.
                v.r = v.g = v.b = v.a = a;
            }
        }
        // The engine draws in between and leaves its own GL state behind, so framebuffer,
        // viewport, blending, program, buffers and attributes are set again on every call.
        view->bindFramebuffer();
        const Size frame = view->getFrameSize();
        glViewport(0, 0, static_cast<GLsizei>(frame.width), static_cast<GLsizei>(frame.height));
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        program->use();
        glUniform1i(program->getTextureUniform(), 0);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        // Replaces the whole buffer each frame, 2,100 quads x 4 x 20 = 168,000 bytes. Giving it
        // new storage lets the driver avoid waiting for a frame that still reads the old one.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(RawVertex)), vertices.data(),
                     GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        glEnableVertexAttribArray(GLProgram::ATTRIB_POSITION);
        glEnableVertexAttribArray(GLProgram::ATTRIB_TEX_COORD);
        glEnableVertexAttribArray(GLProgram::ATTRIB_COLOR);
        glVertexAttribPointer(GLProgram::ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, sizeof(RawVertex), nullptr);
        glVertexAttribPointer(GLProgram::ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, sizeof(RawVertex),
                              reinterpret_cast<void*>(8));
        // GL_TRUE scales the bytes to 0 to 1, so 255 reaches the shader as 1.0.
        glVertexAttribPointer(GLProgram::ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(RawVertex),
                              reinterpret_cast<void*>(16));
        size_t start = 0;
        draws = 0;
        // The index goes one past the end to flush the last run. For textures A, A, B: at i = 2
        // twelve indices are drawn from offset 0, at i = 3 six from byte 2 x 6 x 2 = 24. With no
        // quads the loop body never runs.
        for (size_t i = 1; i <= quads.size(); ++i) {
            if (i == quads.size() || quads[i].texture != quads[start].texture) {
                glBindTexture(GL_TEXTURE_2D, quads[start].texture);
                glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((i - start) * 6), GL_UNSIGNED_SHORT,
                               reinterpret_cast<void*>(start * 6 * sizeof(GLushort)));
                ++draws;
                start = i;
            }
        }
        if (finish)
            glFinish();
    }

    // Draw calls of the latest draw only; it starts from 0 each time.
    unsigned int draws = 0;

private:
    std::vector<RawQuad> quads;
    std::vector<RawVertex> vertices;
    GLProgram* program = nullptr;
    GLuint vbo = 0, ibo = 0;
};

// --- Benchmarks ---

GLView* view = nullptr;
// The scene, the view and the batch are set up by main before the benchmarks run, since benchmark
// functions receive only their state.
Scene* scene = nullptr;
RawBatch* raw = nullptr;
// Fastest time per frame under the bare function name, filled by Recorder.
std::map<std::string, double> secondsPerFrame;

void BM_EngineFrame(benchmark::State& state) {
    Director* director = Director::getInstance();
    for (auto _ : state) {
        // The scene stands still: without this the director would show the picture it already drew.
        director->setNeedsRedraw();
        director->mainLoop(1.0f / 60.0f);
        // Waits for the pixels, as RawBatch::draw does by default, so that both benchmarks include
        // rasterising.
        glFinish();
    }
}

void BM_RawGLFrame(benchmark::State& state) {
    for (auto _ : state)
        raw->draw(view);
}

// Real time is used because the rasteriser can work on a thread of its own, which the main
// thread's CPU time would miss.
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(3)->UseRealTime();
BENCHMARK(BM_RawGLFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(3)->UseRealTime();

// Keeps the fastest repetition of each benchmark (the least disturbed by the machine).
class Recorder : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // Skips the mean, median and similar summary rows that repetitions add, and runs
            // without iterations, which would divide by zero.
            if (run.run_type != Run::RT_Iteration || run.iterations == 0)
                continue;
            double perFrame = run.real_accumulated_time / static_cast<double>(run.iterations);
            // The registered settings are appended to the name after slashes, so
            // "BM_EngineFrame/min_time:1.000" is cut to "BM_EngineFrame". A name without a slash
            // is kept whole.
            std::string name = run.benchmark_name().substr(0, run.benchmark_name().find('/'));
            auto it = secondsPerFrame.find(name);
            if (it == secondsPerFrame.end() || perFrame < it->second)
                secondsPerFrame[name] = perFrame;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

// The thread count has to be in the environment before the GL view is created, and the last
// argument 0 leaves a value set by the caller in place.
int main(int argc, char** argv) {
    // Mesa's software rasteriser spreads a frame over worker threads, whose scheduling on a busy machine
    // swamps the difference being measured; one rasteriser thread makes both sides pay the same fixed cost.
    setenv("LP_NUM_THREADS", "1", 0);
    benchmark::Initialize(&argc, argv);
    // The process id keeps runs at the same time out of each other's directory.
    auto dir = std::filesystem::temp_directory_path() / ("kyr-bench-engine-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string font = findFont();
    if (font.empty()) {
        std::fprintf(stderr, "bench_engine: no font found for the labels\n");
        return 1;
    }
    view = GLView::createHeadless("bench", SCREEN);
    if (!view) {
        std::fprintf(stderr, "bench_engine: no headless GL view\n");
        return 1;
    }
    view->setDesignResolutionSize(SCREEN.width, SCREEN.height, ResolutionPolicy::SHOW_ALL);
    Director* director = Director::getInstance();
    director->setOpenGLView(view);
    scene = buildScene(makeAtlas(dir), font);
    director->runWithScene(scene);
    director->mainLoop(0.0f); // enter, upload the label textures
    // Has to follow the first frame, because the constructor reads the size and name of each
    // label's texture.
    raw = new RawBatch(scene);
    // Null trackers make the first sprite count as a change, matching the first draw call.
    const void* lastTexture = nullptr;
    const void* lastState = nullptr;
    unsigned int expectedDraws = stateChanges(scene, lastTexture, lastState);

    Recorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    // One more frame of each side, so the draw counts below are filled in even when a filter has
    // left out the benchmarks.
    director->setNeedsRedraw();
    director->mainLoop(1.0f / 60.0f);
    unsigned int engineDraws = director->getRenderer()->getDrawCalls();
    raw->draw(view);

    // The ratio comes from frames taken in turns (engine, raw, engine, ...), so that a change in the machine's
    // load during the run weighs on both sides alike; the fastest frame of each side is compared (the least
    // disturbed by other work), the medians are reported beside it.
    auto now = [] { return std::chrono::steady_clock::now(); };
    std::vector<double> engineTimes, rawTimes;
    for (int round = 0; round < INTERLEAVED_ROUNDS; ++round) {
        // The raw side drew over the engine's picture.
        director->setNeedsRedraw();
        auto t0 = now();
        director->mainLoop(1.0f / 60.0f);
        // Ends the engine's GL work before t1, which is also the start of the raw frame;
        // unfinished work would otherwise be charged to the raw side.
        glFinish();
        auto t1 = now();
        raw->draw(view);
        auto t2 = now();
        engineTimes.push_back(std::chrono::duration<double>(t1 - t0).count());
        rawTimes.push_back(std::chrono::duration<double>(t2 - t1).count());
    }
    // The CPU side alone: each frame's GL work is finished before the next one starts and outside the measure,
    // so neither side waits for the rasteriser inside it.
    std::vector<double> engineCpu, rawCpu;
    for (int round = 0; round < INTERLEAVED_ROUNDS; ++round) {
        director->setNeedsRedraw();
        glFinish();
        double c0 = threadCpuSeconds();
        director->mainLoop(1.0f / 60.0f);
        double c1 = threadCpuSeconds();
        glFinish();
        double c2 = threadCpuSeconds();
        // Passing false leaves out the closing glFinish; with it the raw side alone would pay for
        // the wait, as the engine's glFinish falls after c1.
        raw->draw(view, false);
        double c3 = threadCpuSeconds();
        glFinish();
        engineCpu.push_back(c1 - c0);
        rawCpu.push_back(c3 - c2);
    }
    double engine = *std::min_element(engineTimes.begin(), engineTimes.end());
    double plain = *std::min_element(rawTimes.begin(), rawTimes.end());
    double engineMedian = median(engineTimes);
    double plainMedian = median(rawTimes);
    // The map yields 0 for a benchmark that a filter has left out, so this line then shows 0.000
    // ms.
    std::printf("bench engine-frame-best-run: %.3f ms (target report only; raw %.3f ms, separate runs)\n",
                secondsPerFrame["BM_EngineFrame"] * 1000.0, secondsPerFrame["BM_RawGLFrame"] * 1000.0);
    std::printf("bench engine-frame: %.3f ms (target report only; %d sprites, %d labels)\n", engine * 1000.0, SPRITES,
                LABELS);
    std::printf("bench raw-gl-frame: %.3f ms (target report only; %u draw calls)\n", plain * 1000.0, raw->draws);
    std::printf("bench frame-vs-raw-gl-median: %.3f ratio (target report only)\n",
                plainMedian > 0 ? engineMedian / plainMedian : 0.0);
    // For example, 6.0 ms against 5.0 ms prints 1.200. A raw time of zero prints 0.000 instead of
    // dividing.
    std::printf("bench frame-vs-raw-gl: %.3f ratio (target <= %.2f)\n", plain > 0 ? engine / plain : 0.0, TARGET_RATIO);
    // The CPU ratio is taken from the medians, while the whole-frame ratio above takes the fastest
    // frames.
    const double cpuEngine = median(engineCpu), cpuRaw = median(rawCpu);
    std::printf("bench engine-frame-cpu: %.3f ms (target report only; main thread, no wait for the rasteriser)\n",
                cpuEngine * 1000.0);
    std::printf("bench raw-gl-frame-cpu: %.3f ms (target report only; main thread, same vertices and calls)\n",
                cpuRaw * 1000.0);
    std::printf("bench frame-cpu-vs-raw: %.3f ratio (target <= %.1f)\n", cpuRaw > 0 ? cpuEngine / cpuRaw : 0.0,
                CPU_TARGET_RATIO);
    std::printf("bench engine-draw-calls: %u calls (target == %u texture/shader changes in draw order)\n", engineDraws,
                expectedDraws);
    // The destructor deletes GL buffers, so it must run while the context is still there, before
    // the director is torn down.
    delete raw;
    Director::destroyInstance();
    std::filesystem::remove_all(dir);
    return 0;
}
