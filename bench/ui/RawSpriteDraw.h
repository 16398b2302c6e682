// The hand-written GL ES side of the UI benchmarks: a snapshot of one engine frame's sprites (programs with the
// outline's uniforms, textures, quads), drawn again every frame with the same draw calls the engine's batching
// issues, each quad transformed and uploaded every frame.
#pragma once

#include "bench/ui/UiBenchWorld.h"

#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Sprite.h"
#include "src/app/Game.h"
#include "src/ui/CardImage.h"

#include <map>

namespace uibench {

using namespace kyr;

// Walks a node tree once, in the constructor, and copies the quad, transform, texture name and
// program of each sprite that would be drawn; draw() then replays that list with plain GL calls.
// The index buffer is filled once, while the vertices are transformed on the CPU and uploaded
// again in each draw(). Neighbouring sprites with the same texture and program state share one
// draw call. Later changes to the nodes are not followed, and textures and programs are held only
// by name or raw pointer, so they must outlive this object. A GL context must be current from
// construction to destruction.
struct RawVertex {
    float x, y, u, v;
    uint8_t r, g, b, a;
};

// The quad stays in the sprite's own space and is combined with toWorld in every draw. The outline
// colour and texture size are filled in only when state is not null.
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
    explicit RawCards(Node* root, GLView* target) : view(target) {
        // This has to be set before collect() runs, which gives it to sprites without a program
        // state of their own.
        builtin = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
        collect(root);
        for (GLProgram* program : {builtin, GLProgramCache::getInstance()->getGLProgram(Game::SHADER_OUTLINE_STROKE)}) {
            if (!program)
                continue;
            Locations& l = locations[program];
            l.texture = program->getTextureUniform();
            // A uniform that the program lacks gives location -1, which the glUniform calls
            // silently ignore, so both programs can go through the same lookups.
            l.size = glGetUniformLocation(program->getProgram(), "outlineSize");
            l.color = glGetUniformLocation(program->getProgram(), "outlineColor");
            l.textureSize = glGetUniformLocation(program->getProgram(), "textureSize");
            l.foreground = glGetUniformLocation(program->getProgram(), "foregroundColor");
        }
        // The buffers are sized from the collected list, four vertices and six indices per sprite,
        // so collect() must have finished by here.
        vertices.resize(sprites.size() * 4);
        std::vector<GLushort> indices(sprites.size() * 6);
        for (size_t i = 0; i < sprites.size(); ++i) {
            // Indices are 16 bits wide, which limits the list to 16384 sprites (65536 vertices).
            // Sprite 2 starts at vertex 8 and gets 8, 9, 10 and 11, 10, 9: two triangles sharing
            // the edge between bottom right and top left.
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
        // Maps world units straight to clip space, so no matrix is uploaded: on the 640 wide
        // screen x = 0 gives -1, 320 gives 0 and 640 gives 1.
        const float sx = 2.0f / uibench::SCREEN.width, sy = 2.0f / uibench::SCREEN.height;
        for (size_t i = 0; i < sprites.size(); ++i) {
            const RawSprite& s = sprites[i];
            // This corner order must match the index pattern built in the constructor.
            const QuadVertex* corners[4] = {&s.local.bl, &s.local.br, &s.local.tl, &s.local.tr};
            for (size_t k = 0; k < 4; ++k) {
                const QuadVertex& c = *corners[k];
                RawVertex& v = vertices[i * 4 + k];
                const Vec2 p = s.toWorld.apply(Vec2(c.x, c.y));
                v = {p.x * sx - 1.0f, p.y * sy - 1.0f, c.u, c.v, c.r, c.g, c.b, c.a};
            }
        }
        // Target, viewport, blending and buffer bindings are all set again in each call, because
        // other GL code may have changed them since the last one.
        view->bindFramebuffer();
        const Size frame = view->getFrameSize();
        glViewport(0, 0, static_cast<GLsizei>(frame.width), static_cast<GLsizei>(frame.height));
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_BLEND);
        // This blend function expects colours already multiplied by their alpha.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glActiveTexture(GL_TEXTURE0);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        // Passing the whole array gives the buffer new storage each time, so the driver need not
        // wait for an earlier draw that still reads the old contents.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(RawVertex)), vertices.data(),
                     GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        glEnableVertexAttribArray(GLProgram::ATTRIB_POSITION);
        glEnableVertexAttribArray(GLProgram::ATTRIB_TEX_COORD);
        glEnableVertexAttribArray(GLProgram::ATTRIB_COLOR);
        // With vbo bound, the last argument is a byte offset into the 20-byte RawVertex: position
        // at 0, texture coordinates at 8, colour at 16. Reordering the struct's fields means
        // changing these numbers too.
        glVertexAttribPointer(GLProgram::ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, sizeof(RawVertex), nullptr);
        glVertexAttribPointer(GLProgram::ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, sizeof(RawVertex),
                              reinterpret_cast<void*>(8));
        glVertexAttribPointer(GLProgram::ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(RawVertex),
                              reinterpret_cast<void*>(16));
        draws = 0;
        size_t start = 0;
        // Goes one step past the end so that the last run is drawn as well; the size test comes
        // first to keep that step from reading outside the list. For textures A, A, B with one
        // state, i = 2 draws 12 indices from offset 0 and i = 3 draws 6 from byte 24. An empty
        // list draws nothing.
        for (size_t i = 1; i <= sprites.size(); ++i) {
            if (i < sprites.size() && sprites[i].texture == sprites[start].texture &&
                sprites[i].state == sprites[start].state)
                continue;
            // The run's first sprite supplies the uniforms for the whole run, so sprites sharing a
            // state are taken to share their outline values.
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

    // Counts the draw calls of the latest draw() only, as each call starts again from zero.
    unsigned int draws = 0;
    [[nodiscard]] size_t quadCount() const { return sprites.size(); }

private:
    struct Locations {
        GLint texture = -1, size = -1, color = -1, textureSize = -1, foreground = -1;
    };

    // The drawn sprites in drawing order (children below zero, the node, the other children).
    void collect(Node* node) {
        // An invisible node hides its whole subtree.
        if (!node->isVisible())
            return;
        // The split below relies on children being in z order, with the negative ones at the
        // front.
        node->sortAllChildren();
        const auto& children = node->getChildren();
        size_t i = 0;
        for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
            collect(children[i]);
        // A sprite that fails these tests adds no quad, but its other children are still visited
        // below.
        if (auto* sprite = dynamic_cast<Sprite*>(node); sprite && sprite->getTexture() &&
                                                        sprite->getDisplayedOpacity() > 0 &&
                                                        sprite->getTextureRect().size.width > 0) {
            RawSprite s;
            s.local = sprite->getLocalQuad();
            s.toWorld = sprite->getNodeToWorldTransform();
            s.texture = sprite->getTexture()->getName();
            s.state = sprite->getGLProgramState();
            s.program = s.state ? s.state->getGLProgram() : builtin;
            // Having a program state of its own is what marks a sprite as outlined here.
            if (s.state) {
                s.outline = true;
                // The outline colour belongs to the CardImage two levels above the sprite; red is
                // used when there is none.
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

    GLView* view = nullptr;
    std::vector<RawSprite> sprites;
    std::vector<RawVertex> vertices;
    std::map<GLProgram*, Locations> locations;
    GLProgram* builtin = nullptr;
    GLuint vbo = 0, ibo = 0;
};

} // namespace uibench
