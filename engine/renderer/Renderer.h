// The GL ES 2 quad batcher: every sprite, label and colour layer is drawn through it.
#pragma once

#include "engine/base/Types.h"
#include "engine/renderer/BlendFunc.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace kyr {

class GLProgram;
class GLProgramState;
class Texture2D;

// One corner of a quad: position already in clip space, texture coordinate, premultiplied colour.
struct QuadVertex {
    float x = 0.0f, y = 0.0f;
    float u = 0.0f, v = 0.0f;
    uint8_t r = 255, g = 255, b = 255, a = 255;
};

// Corners in the order bottom-left, bottom-right, top-left, top-right.
struct Quad {
    QuadVertex bl, br, tl, tr;
};

// Quads are collected while texture, program (or program state) and blend function stay the same and drawn
// with one glDrawElements per run. A change of any of them, a scissor change or a custom command ends the
// run. Owned by the director; it draws into the current GL context.
class Renderer final {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Starts a frame: viewport (in framebuffer pixels), clear colour, counters.
    void beginFrame(const Rect& viewportPixels, const Size& framebufferPixels, const Color4F& clearColor);
    // Draws what is pending; the frame's draw-call count becomes readable through getDrawCalls.
    void endFrame();

    // Queues a quad. A null state means the built-in program; a null texture draws plain colour.
    void drawQuad(const Quad& quad, Texture2D* texture, GLProgramState* state, const BlendFunc& blend);
    // Ends the current run of quads (the next quad starts a new draw call) and sends everything queued so far
    // to GL.
    void flush();
    // Runs a piece of raw GL between two runs of quads (the batch is flushed first).
    void addCustomCommand(const std::function<void()>& command);

    // Scissor clipping in design coordinates (bottom-left origin); nested rectangles intersect.
    void pushScissor(const Rect& designRect);
    void popScissor();
    [[nodiscard]] bool isScissorEnabled() const { return !scissors.empty(); }

    // Maps design points to framebuffer pixels for scissor rectangles: pixel = origin + point * scale.
    void setDesignToPixel(const Vec2& origin, const Vec2& scale) {
        pixelOrigin = origin;
        pixelScale = scale;
    }

    // Draw calls and quads of the last finished frame, and of the frame being drawn.
    [[nodiscard]] unsigned int getDrawCalls() const { return lastDrawCalls; }
    [[nodiscard]] unsigned int getQuadCount() const { return lastQuads; }
    [[nodiscard]] unsigned int getCurrentDrawCalls() const { return drawCalls; }

    // A 2x2 white texture used for plain-colour quads (so that they batch with the standard program).
    [[nodiscard]] Texture2D* getWhiteTexture();

private:
    // A run of quads sharing texture, state and blend function: one draw call.
    struct Batch {
        Texture2D* texture = nullptr;
        GLProgramState* state = nullptr;
        BlendFunc blend;
        size_t first = 0;
        size_t count = 0;
    };
    void setupBuffers();
    void releaseGLObjects();
    void applyScissor();
    // Uploads the frame's pending quads at once and draws their runs.
    void submit();

    std::vector<Quad> quads;
    std::vector<Batch> batches;
    unsigned int vertexBuffer = 0;
    unsigned int indexBuffer = 0;
    unsigned int contextId = 0; // the GL context of the buffers and the white texture
    Texture2D* whiteTexture = nullptr;
    std::vector<Rect> scissors; // in pixels
    Vec2 pixelOrigin;
    Vec2 pixelScale{1.0f, 1.0f};
    unsigned int drawCalls = 0;
    unsigned int quadCount = 0;
    unsigned int lastDrawCalls = 0;
    unsigned int lastQuads = 0;
};

} // namespace kyr
