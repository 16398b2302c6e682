// The hand-written GL ES side of the frame benchmarks: a frame the engine sent, taken as plain data
// (Renderer::DrawList), drawn again with GL calls written by hand: the same quads uploaded in one buffer, the
// same programs, uniforms, textures, blend functions and scissors, one glDrawElements per run.
//
// Two forms. draw(list) sends the recorded vertices as they are (the floor of what GL costs for that picture).
// keep(list) + drawFilled() also fills the vertices every frame the way hand-written code fills its sprites':
// each quad is kept as an object (its centre in design points, its corners around it), and every frame each
// object's transform is combined with the projection and applied to its four corners, before the same calls.
#pragma once

#include "engine/base/AffineTransform.h"
#include "engine/director/Director.h"
#include "engine/platform/GLView.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Renderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kyr::bench {

// The indices of `quads` quads of four corners each (bottom-left, bottom-right, top-left, top-right) as two
// triangles, for glDrawElements with GL_UNSIGNED_SHORT (past 16,384 quads they start again at 0).
inline std::vector<GLushort> quadIndexList(size_t quads) {
    std::vector<GLushort> indices(quads * 6);
    for (size_t i = 0; i < quads; ++i) {
        const auto b = static_cast<GLushort>((i * 4) & 0xFFFF);
        const GLushort quad[6] = {
            b, GLushort(b + 1), GLushort(b + 2), GLushort(b + 3), GLushort(b + 2), GLushort(b + 1)};
        std::copy(quad, quad + 6, indices.begin() + static_cast<long>(i * 6));
    }
    return indices;
}

class DrawListReplay {
public:
    DrawListReplay() {
        const std::vector<GLushort> indices = quadIndexList(MAX_QUADS);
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

    // Sends the list as recorded.
    void draw(const Renderer::DrawList& list) { send(list, list.quads); }

    // Keeps a copy of the list, its quads turned into objects, for drawFilled.
    void keep(const Renderer::DrawList& list) {
        kept = list;
        const Size win = Director::getInstance()->getWinSize();
        projection =
            AffineTransform::translation(-1.0f, -1.0f) * AffineTransform::scaling(2.0f / win.width, 2.0f / win.height);
        const AffineTransform toDesign = projection.inverse();
        objects.clear();
        objects.reserve(list.quads.size());
        for (const Quad& q : list.quads) {
            Object o;
            o.corners = q;
            const QuadVertex* from[4] = {&q.bl, &q.br, &q.tl, &q.tr};
            QuadVertex* to[4] = {&o.corners.bl, &o.corners.br, &o.corners.tl, &o.corners.tr};
            Vec2 centre;
            for (const QuadVertex* v : from)
                centre = centre + toDesign.apply(Vec2(v->x, v->y)) * 0.25f;
            for (int k = 0; k < 4; ++k) {
                const Vec2 p = toDesign.apply(Vec2(from[k]->x, from[k]->y)) - centre;
                to[k]->x = p.x;
                to[k]->y = p.y;
            }
            o.transform = AffineTransform::translation(centre.x, centre.y);
            objects.push_back(o);
        }
        filled.resize(objects.size());
    }

    // Fills the kept list's vertices from its objects and sends them with its steps.
    void drawFilled() {
        for (size_t i = 0; i < objects.size(); ++i) {
            const Object& o = objects[i];
            const AffineTransform t = projection * o.transform;
            const QuadVertex* from[4] = {&o.corners.bl, &o.corners.br, &o.corners.tl, &o.corners.tr};
            Quad& q = filled[i];
            QuadVertex* to[4] = {&q.bl, &q.br, &q.tl, &q.tr};
            for (int k = 0; k < 4; ++k) {
                *to[k] = *from[k];
                to[k]->x = t.a * from[k]->x + t.c * from[k]->y + t.tx;
                to[k]->y = t.b * from[k]->x + t.d * from[k]->y + t.ty;
            }
        }
        send(kept, filled);
    }

    // Of the last frame sent: draw calls, and steps of raw GL left out (they cannot be replayed from data).
    unsigned int draws = 0;
    unsigned int skipped = 0;
    [[nodiscard]] size_t keptQuads() const { return objects.size(); }
    // The filled vertices of the last drawFilled (the same as the kept list's, up to rounding).
    [[nodiscard]] const std::vector<Quad>& filledQuads() const { return filled; }

private:
    // 16-bit indices address this many quads from one attribute base.
    static constexpr size_t MAX_QUADS = 16384;

    struct Object {
        AffineTransform transform;
        Quad corners; // positions around the centre, in design points; texture coordinates and colours
    };

    void send(const Renderer::DrawList& list, const std::vector<Quad>& quads) {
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
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.size() * sizeof(Quad)), quads.data(),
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
                    GLProgramState::sendUniform(u);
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

    GLuint vbo = 0, ibo = 0;
    Renderer::DrawList kept;
    std::vector<Object> objects;
    std::vector<Quad> filled;
    AffineTransform projection;
};

} // namespace kyr::bench
