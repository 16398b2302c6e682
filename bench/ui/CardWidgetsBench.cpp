// 30 card pictures of every rarity with outlines and their summon effects playing (replayed as they end), drawn
// by the engine (update, actions, tree walk, batching, glFinish), against hand-written GL ES issuing the same draw
// calls from a snapshot of one frame: the same programs with the outline's uniforms, the same textures and the
// same quads, transformed and uploaded every frame.
#include "bench/ui/UiBenchWorld.h"

#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "src/app/Game.h"
#include "src/data/Card.h"
#include "src/ui/CardImage.h"

#include <benchmark/benchmark.h>

#include <map>

using namespace kyr;

namespace {

constexpr int WIDGETS = 30;
constexpr int COLUMNS = 6;
constexpr float WIDGET_SCALE = 0.35f;
constexpr float EFFECT_REPLAY_SECONDS = 0.3f;
constexpr float SNAPSHOT_SECONDS = 0.2f; // into the effect: background and burst both showing
constexpr double TARGET_RATIO = 1.3;
constexpr int INTERLEAVED_ROUNDS = 15;
const Color3B PLAYER_OUTLINE(13, 67, 255);

uibench::World world;
std::vector<CardImage*> widgets;

void playEffects() {
    for (CardImage* widget : widgets)
        widget->playCardEffectAnimation();
}

void buildScene() {
    SpriteFrameCache::getInstance()->addSpriteFramesWithFiles({"artworks/Game/plist/effect_summon-1.plist",
                                                               "artworks/Game/plist/effect_summon-2.plist",
                                                               "artworks/Game/plist/effect_summon-3.plist"});
    std::map<int, size_t> used;
    for (int i = 0; i < WIDGETS; ++i) {
        const auto rarity = static_cast<GameConstant::CardRarity>(i % 7);
        const std::vector<int> list = world.cards->getCardIndexList(rarity);
        const int index = list.empty() ? 1 : list[used[rarity]++ % list.size()];
        CardImage* widget = CardImage::create(world.cards->getCard(index));
        widget->setScale(WIDGET_SCALE);
        widget->setPosition(60.0f + 104.0f * static_cast<float>(i % COLUMNS),
                            130.0f + 215.0f * static_cast<float>(i / COLUMNS));
        widget->setOutlineColor(i % 2 ? PLAYER_OUTLINE : Color3B::RED);
        world.scene->addChild(widget);
        widgets.push_back(widget);
    }
    playEffects();
    world.scene->schedule([](float) { playEffects(); }, EFFECT_REPLAY_SECONDS, "replay");
}

void engineFrame() {
    Director::getInstance()->mainLoop(1.0f / 60.0f);
}

// --- The hand-written GL ES side ---

struct RawVertex {
    float x, y, u, v;
    uint8_t r, g, b, a;
};

struct RawSprite {
    Quad local;
    AffineTransform toWorld;
    GLuint texture = 0;
    const GLProgramState* state = nullptr; // identity only: a run ends where it changes, as in the engine
    GLProgram* program = nullptr;
    bool outline = false;
    float outlineColor[3] = {0, 0, 0};
    float textureSize[2] = {0, 0};
};

class RawCards {
public:
    RawCards() {
        builtin = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
        collect(world.scene);
        for (GLProgram* program : {builtin, GLProgramCache::getInstance()->getGLProgram(Game::SHADER_OUTLINE_STROKE)}) {
            if (!program)
                continue;
            Locations& l = locations[program];
            l.texture = program->getTextureUniform();
            l.size = glGetUniformLocation(program->getProgram(), "outlineSize");
            l.color = glGetUniformLocation(program->getProgram(), "outlineColor");
            l.textureSize = glGetUniformLocation(program->getProgram(), "textureSize");
            l.foreground = glGetUniformLocation(program->getProgram(), "foregroundColor");
        }
        vertices.resize(sprites.size() * 4);
        std::vector<GLushort> indices(sprites.size() * 6);
        for (size_t i = 0; i < sprites.size(); ++i) {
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
    ~RawCards() {
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ibo);
    }

    void draw() {
        const float sx = 2.0f / uibench::SCREEN.width, sy = 2.0f / uibench::SCREEN.height;
        for (size_t i = 0; i < sprites.size(); ++i) {
            const RawSprite& s = sprites[i];
            const QuadVertex* corners[4] = {&s.local.bl, &s.local.br, &s.local.tl, &s.local.tr};
            for (size_t k = 0; k < 4; ++k) {
                const QuadVertex& c = *corners[k];
                RawVertex& v = vertices[i * 4 + k];
                const Vec2 p = s.toWorld.apply(Vec2(c.x, c.y));
                v = {p.x * sx - 1.0f, p.y * sy - 1.0f, c.u, c.v, c.r, c.g, c.b, c.a};
            }
        }
        GLView* view = world.view;
        view->bindFramebuffer();
        const Size frame = view->getFrameSize();
        glViewport(0, 0, static_cast<GLsizei>(frame.width), static_cast<GLsizei>(frame.height));
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glActiveTexture(GL_TEXTURE0);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(RawVertex)), vertices.data(),
                     GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        glEnableVertexAttribArray(GLProgram::ATTRIB_POSITION);
        glEnableVertexAttribArray(GLProgram::ATTRIB_TEX_COORD);
        glEnableVertexAttribArray(GLProgram::ATTRIB_COLOR);
        glVertexAttribPointer(GLProgram::ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, sizeof(RawVertex), nullptr);
        glVertexAttribPointer(GLProgram::ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, sizeof(RawVertex),
                              reinterpret_cast<void*>(8));
        glVertexAttribPointer(GLProgram::ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(RawVertex),
                              reinterpret_cast<void*>(16));
        draws = 0;
        size_t start = 0;
        for (size_t i = 1; i <= sprites.size(); ++i) {
            if (i < sprites.size() && sprites[i].texture == sprites[start].texture &&
                sprites[i].state == sprites[start].state)
                continue;
            const RawSprite& s = sprites[start];
            const Locations& l = locations[s.program];
            glUseProgram(s.program->getProgram());
            glUniform1i(l.texture, 0);
            if (s.outline) {
                glUniform1f(l.size, 10.0f);
                glUniform3f(l.color, s.outlineColor[0], s.outlineColor[1], s.outlineColor[2]);
                glUniform2f(l.textureSize, s.textureSize[0], s.textureSize[1]);
                glUniform3f(l.foreground, 1.0f, 1.0f, 1.0f);
            }
            glBindTexture(GL_TEXTURE_2D, s.texture);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((i - start) * 6), GL_UNSIGNED_SHORT,
                           reinterpret_cast<void*>(start * 6 * sizeof(GLushort)));
            ++draws;
            start = i;
        }
    }

    unsigned int draws = 0;
    [[nodiscard]] size_t quadCount() const { return sprites.size(); }

private:
    struct Locations {
        GLint texture = -1, size = -1, color = -1, textureSize = -1, foreground = -1;
    };

    // The drawn sprites in drawing order (children below zero, the node, the other children).
    void collect(Node* node) {
        if (!node->isVisible())
            return;
        node->sortAllChildren();
        const auto& children = node->getChildren();
        size_t i = 0;
        for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
            collect(children[i]);
        if (auto* sprite = dynamic_cast<Sprite*>(node); sprite && sprite->getTexture() &&
                                                        sprite->getDisplayedOpacity() > 0 &&
                                                        sprite->getTextureRect().size.width > 0) {
            RawSprite s;
            s.local = sprite->getLocalQuad();
            s.toWorld = sprite->getNodeToWorldTransform();
            s.texture = sprite->getTexture()->getName();
            s.state = sprite->getGLProgramState();
            s.program = s.state ? s.state->getGLProgram() : builtin;
            if (s.state) {
                s.outline = true;
                auto* widget =
                    dynamic_cast<CardImage*>(sprite->getParent() ? sprite->getParent()->getParent() : nullptr);
                const Color3B colour = widget ? widget->getOutlineColor() : Color3B::RED;
                s.outlineColor[0] = colour.r / 255.0f;
                s.outlineColor[1] = colour.g / 255.0f;
                s.outlineColor[2] = colour.b / 255.0f;
                s.textureSize[0] = sprite->getContentSize().width;
                s.textureSize[1] = sprite->getContentSize().height;
            }
            sprites.push_back(s);
        }
        for (; i < children.size(); ++i)
            collect(children[i]);
    }

    std::vector<RawSprite> sprites;
    std::vector<RawVertex> vertices;
    std::map<GLProgram*, Locations> locations;
    GLProgram* builtin = nullptr;
    GLuint vbo = 0, ibo = 0;
};

RawCards* raw = nullptr;

void BM_CardWidgetsEngine(benchmark::State& state) {
    for (auto _ : state) {
        engineFrame();
        glFinish();
    }
}

void BM_CardWidgetsRawGL(benchmark::State& state) {
    for (auto _ : state) {
        raw->draw();
        glFinish();
    }
}

BENCHMARK(BM_CardWidgetsEngine)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_CardWidgetsRawGL)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!world.start("bench_card_widgets"))
        return 1;
    buildScene();
    // Run into the effect, take the snapshot of that frame, and count the engine's draw calls for it.
    for (float t = 0; t < SNAPSHOT_SECONDS; t += 1.0f / 60.0f)
        engineFrame();
    const unsigned int snapshotDraws = Director::getInstance()->getRenderer()->getDrawCalls();
    raw = new RawCards();
    raw->draw();
    glFinish();

    benchmark::RunSpecifiedBenchmarks();

    unsigned int minDraws = ~0u, maxDraws = 0;
    const uibench::Comparison c = uibench::compareInTurns(
        INTERLEAVED_ROUNDS, [] { engineFrame(); }, [] { raw->draw(); });
    for (int i = 0; i < 36; ++i) { // a whole replay cycle of the effects
        engineFrame();
        const unsigned int draws = Director::getInstance()->getRenderer()->getDrawCalls();
        minDraws = std::min(minDraws, draws);
        maxDraws = std::max(maxDraws, draws);
    }
    std::printf(
        "bench card-widgets-engine-frame: %.3f ms (target report only; %d card pictures, %u to %u draw calls)\n",
        c.best * 1000.0, WIDGETS, minDraws, maxDraws);
    std::printf("bench card-widgets-raw-gl-frame: %.3f ms (target report only; %u draw calls, %zu quads)\n",
                c.other * 1000.0, raw->draws, raw->quadCount());
    std::printf("bench card-widgets-vs-gl-median: %.3f ratio (target report only)\n",
                c.otherMedian > 0 ? c.bestMedian / c.otherMedian : 0.0);
    std::printf("bench card-widgets-draw-calls: %u calls (target == %u hand-written calls of the same frame)\n",
                snapshotDraws, raw->draws);
    std::printf("bench card-widgets-vs-gl: %.3f ratio (target <= %.2f)\n", c.other > 0 ? c.best / c.other : 0.0,
                TARGET_RATIO);
    delete raw;
    std::fflush(stdout);
    world.stop();
    return 0;
}
