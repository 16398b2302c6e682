// Batching of quads into GL draw calls.
#include "engine/renderer/Renderer.h"

#include "engine/platform/GLContext.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Texture2D.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstddef>

namespace kyr {

namespace {
// Quads per draw call at most: 16-bit indices address 65,536 vertices.
constexpr size_t MAX_QUADS = 16384;
} // namespace

Renderer::Renderer() {
    quads.reserve(1024);
}

Renderer::~Renderer() {
    releaseGLObjects();
}

void Renderer::releaseGLObjects() {
    if (vertexBuffer != 0 && contextId == glcontext::currentId()) {
        glDeleteBuffers(1, &vertexBuffer);
        glDeleteBuffers(1, &indexBuffer);
    }
    vertexBuffer = indexBuffer = 0;
    if (whiteTexture)
        whiteTexture->release();
    whiteTexture = nullptr;
}

void Renderer::setupBuffers() {
    std::vector<GLushort> indices(MAX_QUADS * 6);
    for (size_t i = 0; i < MAX_QUADS; ++i) {
        auto base = static_cast<GLushort>(i * 4);
        indices[i * 6 + 0] = base;
        indices[i * 6 + 1] = static_cast<GLushort>(base + 1);
        indices[i * 6 + 2] = static_cast<GLushort>(base + 2);
        indices[i * 6 + 3] = static_cast<GLushort>(base + 3);
        indices[i * 6 + 4] = static_cast<GLushort>(base + 2);
        indices[i * 6 + 5] = static_cast<GLushort>(base + 1);
    }
    glGenBuffers(1, &vertexBuffer);
    glGenBuffers(1, &indexBuffer);
    contextId = glcontext::currentId();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)), indices.data(),
                 GL_STATIC_DRAW);
}

Texture2D* Renderer::getWhiteTexture() {
    if (!whiteTexture) {
        const uint8_t white[16] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
        whiteTexture = new Texture2D();
        if (!whiteTexture->initWithData(white, 2, 2)) {
            whiteTexture->release();
            whiteTexture = nullptr;
        }
    }
    return whiteTexture;
}

void Renderer::beginFrame(const Rect& viewportPixels, const Size& framebufferPixels, const Color4F& clearColor) {
    // The buffers and the white texture belong to the context they were made in; another view's context gets
    // its own.
    if (vertexBuffer != 0 && contextId != glcontext::currentId())
        releaseGLObjects();
    if (vertexBuffer == 0)
        setupBuffers();
    quads.clear();
    batches.clear();
    drawCalls = 0;
    quadCount = 0;
    scissors.clear();
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // Clear the whole framebuffer (letterbox bands included), then draw inside the viewport.
    glViewport(0, 0, static_cast<GLsizei>(framebufferPixels.width), static_cast<GLsizei>(framebufferPixels.height));
    glClearColor(clearColor.r, clearColor.g, clearColor.b, clearColor.a);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glViewport(static_cast<GLint>(viewportPixels.origin.x), static_cast<GLint>(viewportPixels.origin.y),
               static_cast<GLsizei>(viewportPixels.size.width), static_cast<GLsizei>(viewportPixels.size.height));
    glEnable(GL_BLEND);
}

void Renderer::endFrame() {
    flush();
    if (!scissors.empty()) {
        scissors.clear();
        glDisable(GL_SCISSOR_TEST);
    }
    lastDrawCalls = drawCalls;
    lastQuads = quadCount;
}

void Renderer::drawQuad(const Quad& quad, Texture2D* texture, GLProgramState* state, const BlendFunc& blend) {
    if (!texture)
        texture = getWhiteTexture();
    if (quads.size() >= MAX_QUADS)
        submit();
    if (batches.empty() || batches.back().texture != texture || batches.back().state != state ||
        batches.back().blend != blend)
        batches.push_back({texture, state, blend, quads.size(), 0});
    quads.push_back(quad);
    ++batches.back().count;
}

void Renderer::flush() {
    submit();
}

void Renderer::submit() {
    if (quads.empty())
        return;
    if (vertexBuffer == 0)
        setupBuffers();
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    // One upload for every run; a fresh store each time so the driver need not wait for earlier draws.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.size() * sizeof(Quad)), quads.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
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
    GLProgram* standard =
        GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    const GLProgramState* appliedState = nullptr;
    bool standardInUse = false;
    const Texture2D* boundTexture = nullptr;
    BlendFunc appliedBlend{0, 0};
    for (const Batch& batch : batches) {
        if (batch.count == 0)
            continue;
        if (batch.state) {
            if (batch.state != appliedState) {
                batch.state->apply();
                glUniform1i(batch.state->getGLProgram()->getTextureUniform(), 0);
                appliedState = batch.state;
                standardInUse = false;
            }
        } else if (!standardInUse) {
            if (!standard)
                continue;
            standard->use();
            glUniform1i(standard->getTextureUniform(), 0);
            standardInUse = true;
            appliedState = nullptr;
        }
        if (batch.texture != boundTexture) {
            glBindTexture(GL_TEXTURE_2D, batch.texture ? batch.texture->getName() : 0);
            boundTexture = batch.texture;
        }
        if (batch.blend != appliedBlend) {
            glBlendFunc(batch.blend.src, batch.blend.dst);
            appliedBlend = batch.blend;
        }
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.count * 6), GL_UNSIGNED_SHORT,
                       reinterpret_cast<void*>(batch.first * 6 * sizeof(GLushort)));
        ++drawCalls;
        quadCount += static_cast<unsigned int>(batch.count);
    }
    quads.clear();
    batches.clear();
}

void Renderer::addCustomCommand(const std::function<void()>& command) {
    submit();
    if (command)
        command();
    // The command may have changed any GL state the batches rely on.
    glEnable(GL_BLEND);
}

void Renderer::pushScissor(const Rect& designRect) {
    flush();
    Rect pixels(pixelOrigin.x + designRect.origin.x * pixelScale.x, pixelOrigin.y + designRect.origin.y * pixelScale.y,
                designRect.size.width * pixelScale.x, designRect.size.height * pixelScale.y);
    if (!scissors.empty()) {
        const Rect& outer = scissors.back();
        float minX = std::max(outer.getMinX(), pixels.getMinX());
        float minY = std::max(outer.getMinY(), pixels.getMinY());
        float maxX = std::min(outer.getMaxX(), pixels.getMaxX());
        float maxY = std::min(outer.getMaxY(), pixels.getMaxY());
        pixels = Rect(minX, minY, std::max(0.0f, maxX - minX), std::max(0.0f, maxY - minY));
    }
    scissors.push_back(pixels);
    applyScissor();
}

void Renderer::popScissor() {
    flush();
    if (!scissors.empty())
        scissors.pop_back();
    applyScissor();
}

void Renderer::applyScissor() {
    if (scissors.empty()) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    const Rect& r = scissors.back();
    glEnable(GL_SCISSOR_TEST);
    glScissor(static_cast<GLint>(std::floor(r.origin.x)), static_cast<GLint>(std::floor(r.origin.y)),
              static_cast<GLsizei>(std::ceil(r.size.width)), static_cast<GLsizei>(std::ceil(r.size.height)));
}

} // namespace kyr
