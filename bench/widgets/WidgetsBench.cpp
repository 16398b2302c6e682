// Widget and network benchmarks, each against its floor in the same run:
//  - frame-with-http-vs-idle: the frame of a scrolling card list while 10 HTTP requests hang on a slow local server,
//    against the same frame with no request in flight (the client must not slow the main thread);
//  - scroll-list-vs-gl: a scroll list of 158 card-sized image buttons with name labels, scrolled every frame,
//    against plain GL ES drawing the same visible quads with the same textures (one draw per texture run).
// Headless (SDL's offscreen driver); each frame ends with glFinish so that the drawing is counted. A software GL
// (Mesa's llvmpipe) rasterizes on the calling thread (LP_NUM_THREADS=0 unless set), so that the other processes of
// a busy machine do not decide the figures through its worker threads.
#include "bench/support/HeadlessBenchScene.h"
#include "engine/base/FileUtils.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/director/Director.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "engine/platform/GLView.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"

#include <GLES2/gl2.h>
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

using namespace kyr;

namespace {

constexpr int CARDS = 158;
constexpr float CARD_W = 140, CARD_H = 190;
constexpr float VIEW_W = 600, VIEW_H = 800;
constexpr int COLUMNS = 4;

// --- A server that accepts connections and never answers ---

class HangingServer {
public:
    HangingServer() {
        listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(listener, 64);
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        worker = std::thread([this] {
            std::vector<int> held;
            while (!stopping) {
                pollfd p{listener, POLLIN, 0};
                if (poll(&p, 1, 50) > 0) {
                    int client = accept(listener, nullptr, nullptr);
                    if (client >= 0)
                        held.push_back(client);
                }
            }
            for (int fd : held)
                close(fd);
        });
    }
    ~HangingServer() {
        stopping = true;
        worker.join();
        close(listener);
    }
    int port = 0;

private:
    int listener = -1;
    std::atomic<bool> stopping{false};
    std::thread worker;
};

// --- The card list ---

struct World {
    GLView* view = nullptr;
    Scene* scene = nullptr;
    ui::ScrollView* list = nullptr;
    std::vector<ui::Button*> buttons;
    std::vector<TextLabel*> labels;
    float percent = 0;

    World() {
        scene = bench::startHeadlessScene("widgets");
        view = Director::getInstance()->getOpenGLView();

        // One sheet of 20 card pictures; the 158 frames share it (as the game's sheets do).
        Texture2D* texture = bench::addPatternSheet("bench-sheet");
        for (int i = 0; i < CARDS; ++i) {
            int cell = i % 20;
            Rect r((cell % 5) * CARD_W, (cell / 5) * CARD_H, CARD_W, CARD_H);
            char name[32];
            std::snprintf(name, sizeof name, "c_%03d.png", i + 1);
            SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::createWithTexture(texture, r), name);
        }

        list = ui::ScrollView::create();
        list->setContentSize(Size(VIEW_W, VIEW_H));
        int rows = (CARDS + COLUMNS - 1) / COLUMNS;
        float innerH = rows * (CARD_H + 10);
        list->setInnerContainerSize(Size(VIEW_W, innerH));
        list->setPosition(20, 100);
        list->setScrollBarOpacity(0);
        for (int i = 0; i < CARDS; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "c_%03d.png", i + 1);
            auto* button = ui::Button::create(name, name, "", ui::TextureResType::PLIST);
            button->setPosition(CARD_W / 2 + (i % COLUMNS) * (CARD_W + 10),
                                innerH - CARD_H / 2 - (i / COLUMNS) * (CARD_H + 10));
            char text[32];
            std::snprintf(text, sizeof text, "カード %03d", i + 1);
            auto* label = TextLabel::create(text, "Thonburi", 20);
            label->setPosition(CARD_W / 2, 20);
            button->addChild(label, 1);
            list->addChild(button);
            buttons.push_back(button);
            labels.push_back(label);
        }
        scene->addChild(list);
        frame();
    }
    ~World() {
        Director::destroyInstance();
        MainThreadQueue::getInstance()->drain();
    }

    void scroll() {
        percent += 0.4f;
        if (percent > 100)
            percent = 0;
        list->jumpToPercentVertical(percent);
    }
    void frame() { bench::runFrame(); }
};

World& world() {
    static World w;
    return w;
}

// --- Frame while requests hang ---

// Blocks of frames with 10 hanging requests and without, in turns. Between blocks (not timed) the client is made,
// sent its requests and given a moment to connect, or shut down.
double httpRatio = 0;

void BM_FrameWithHttpInTurns(benchmark::State& state) {
    World& w = world();
    static HangingServer server;
    constexpr int FRAMES = 20;
    double busy = 0, idle = 0;
    int inFlight = 0;
    auto block = [&] {
        return bench::timeFrames(FRAMES, [&] {
            w.scroll();
            w.frame();
        });
    };
    for (auto _ : state) {
        state.PauseTiming();
        HttpClient* client = HttpClient::getInstance();
        client->setTimeoutForRead(600);
        for (int i = 0; i < 10; ++i) {
            HttpRequest* request = HttpRequest::create();
            request->setUrl("http://127.0.0.1:" + std::to_string(server.port) + "/slow");
            request->setResponseCallback([](HttpClient*, HttpResponse*) {});
            client->send(request);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        state.ResumeTiming();
        busy += block();
        inFlight = client->getRequestsInFlight();
        state.PauseTiming();
        HttpClient::destroyInstance(std::chrono::milliseconds(0));
        std::this_thread::sleep_for(std::chrono::milliseconds(20)); // the same pause before both blocks
        state.ResumeTiming();
        idle += block();
    }
    state.counters["in_flight"] = inFlight;
    state.counters["busy_frame_us"] = busy / (static_cast<double>(state.iterations()) * FRAMES) * 1e6;
    state.counters["idle_frame_us"] = idle / (static_cast<double>(state.iterations()) * FRAMES) * 1e6;
    if (idle > 0)
        httpRatio = busy / idle;
}

// --- The same visible quads through plain GL ES ---

struct PlainBatch {
    GLProgram* program = nullptr;
    GLuint vbo = 0, ibo = 0;
    std::vector<QuadVertex> vertices;
    std::vector<GLushort> indices;

    PlainBatch() {
        program = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
        glGenBuffers(1, &vbo);
        glGenBuffers(1, &ibo);
        std::vector<GLushort> idx;
        for (GLushort q = 0; q < 4096 / 4; ++q)
            for (GLushort k : {0, 1, 2, 2, 1, 3})
                idx.push_back(static_cast<GLushort>(q * 4 + k));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(GLushort)), idx.data(),
                     GL_STATIC_DRAW);
    }

    // Quads in drawing order (card, then its label), those wholly outside the view left out, each with its texture.
    void draw(World& w) {
        struct Item {
            Quad quad;
            GLuint texture;
        };
        std::vector<Item> items;
        std::vector<std::pair<Quad, Texture2D*>> labelQuads;
        const float sx = 2.0f / 640, sy = 2.0f / 1024;
        Vec2 inner = w.list->getInnerContainerPosition() + w.list->getPosition();
        Rect visible(20, 100, VIEW_W, VIEW_H);
        auto add = [&](float x, float y, float wdt, float hgt, GLuint tex, float u0, float v0, float u1, float v1) {
            if (!visible.intersectsRect(Rect(x, y, wdt, hgt)))
                return;
            Quad q;
            auto corner = [&](QuadVertex& v, float px, float py, float u, float vv) {
                v.x = px * sx - 1;
                v.y = py * sy - 1;
                v.u = u;
                v.v = vv;
            };
            corner(q.bl, x, y, u0, v1);
            corner(q.br, x + wdt, y, u1, v1);
            corner(q.tl, x, y + hgt, u0, v0);
            corner(q.tr, x + wdt, y + hgt, u1, v0);
            items.push_back({q, tex});
        };
        for (size_t i = 0; i < w.buttons.size(); ++i) {
            ui::Button* b = w.buttons[i];
            Sprite* card = b->getRendererNormal();
            Texture2D* t = card->getTexture();
            const Rect& r = card->getTextureRect();
            float tw = static_cast<float>(t->getPixelsWide()), th = static_cast<float>(t->getPixelsHigh());
            Vec2 c = inner + b->getPosition();
            add(c.x - CARD_W / 2, c.y - CARD_H / 2, CARD_W, CARD_H, t->getName(), r.getMinX() / tw, r.getMinY() / th,
                r.getMaxX() / tw, r.getMaxY() / th);
            // The label's own quads (its glyphs, or its picture), placed where its card puts it.
            TextLabel* label = w.labels[i];
            const Size s = label->getContentSize();
            const Vec2 corner = c + Vec2(-CARD_W / 2 - s.width / 2, -CARD_H / 2 - s.height / 2) + label->getPosition();
            if (visible.intersectsRect(Rect(corner.x, corner.y, s.width, s.height))) {
                labelQuads.clear();
                label->appendQuads(AffineTransform{sx, 0, 0, sy, corner.x * sx - 1, corner.y * sy - 1}, labelQuads);
                for (const auto& [quad, texture] : labelQuads)
                    items.push_back({quad, texture->getName()});
            }
        }
        vertices.clear();
        for (const Item& item : items)
            for (const QuadVertex* v : {&item.quad.bl, &item.quad.br, &item.quad.tl, &item.quad.tr})
                vertices.push_back(*v);

        glViewport(0, 0, 640, 1024);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(20, 100, static_cast<GLsizei>(VIEW_W), static_cast<GLsizei>(VIEW_H));
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        program->use();
        glUniform1i(program->getTextureUniform(), 0);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(QuadVertex)), vertices.data(),
                     GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        glEnableVertexAttribArray(GLProgram::ATTRIB_POSITION);
        glEnableVertexAttribArray(GLProgram::ATTRIB_TEX_COORD);
        glEnableVertexAttribArray(GLProgram::ATTRIB_COLOR);
        glVertexAttribPointer(GLProgram::ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                              reinterpret_cast<void*>(offsetof(QuadVertex, x)));
        glVertexAttribPointer(GLProgram::ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                              reinterpret_cast<void*>(offsetof(QuadVertex, u)));
        glVertexAttribPointer(GLProgram::ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(QuadVertex),
                              reinterpret_cast<void*>(offsetof(QuadVertex, r)));
        glActiveTexture(GL_TEXTURE0);
        // One draw per run of quads sharing a texture.
        size_t start = 0;
        for (size_t i = 1; i <= items.size(); ++i) {
            if (i == items.size() || items[i].texture != items[start].texture) {
                glBindTexture(GL_TEXTURE_2D, items[start].texture);
                glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((i - start) * 6), GL_UNSIGNED_SHORT,
                               reinterpret_cast<void*>(start * 6 * sizeof(GLushort)));
                start = i;
            }
        }
        glDisable(GL_SCISSOR_TEST);
        glFinish();
    }
};

// The engine's frame and the plain one, taken in turns so that a change in the machine's load hits both alike.
double scrollRatio = 0;

void BM_ScrollListInTurns(benchmark::State& state) {
    World& w = world();
    static PlainBatch batch;
    double engine = 0, plain = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        w.scroll();
        w.frame();
        auto t1 = std::chrono::steady_clock::now();
        w.scroll();
        batch.draw(w);
        auto t2 = std::chrono::steady_clock::now();
        engine += std::chrono::duration<double>(t1 - t0).count();
        plain += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["engine_us"] = engine / static_cast<double>(state.iterations()) * 1e6;
    state.counters["plain_us"] = plain / static_cast<double>(state.iterations()) * 1e6;
    state.counters["draw_calls"] = Director::getInstance()->getRenderer()->getDrawCalls();
    if (plain > 0)
        scrollRatio = engine / plain;
}

BENCHMARK(BM_FrameWithHttpInTurns)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ScrollListInTurns)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    setenv("LP_NUM_THREADS", "0", 0);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (httpRatio > 0)
        std::printf("bench frame-with-http-vs-idle: %.2f ratio (target <= 1.1)\n", httpRatio);
    if (scrollRatio > 0)
        std::printf("bench scroll-list-vs-gl: %.2f ratio (target <= 1.3)\n", scrollRatio);
    benchmark::Shutdown();
    return 0;
}
