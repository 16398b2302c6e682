// The GL ES 2 quad batcher: every sprite, label and colour layer is drawn through it.
#pragma once

#include "engine/base/Types.h"
#include "engine/renderer/BlendFunc.h"
#include "engine/renderer/GLProgramState.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace kyr {

class GLProgram;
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
// run. Before a frame is sent, a run is drawn together with an earlier one of the same state when nothing recorded
// between them overlaps it (a grid of cells that each show a picture of one sheet and a label of its own: the
// pictures become one draw call). Owned by the director; it draws into the current GL context.
//
// A frame is recorded while the scene is visited and sent to GL at its end. A frame that repeats the one on
// screen exactly (the same quads, runs, scissors and frame size, and no texture or uniform changed in between)
// is not sent again: the picture already shown is that frame. A frame with a custom command is always sent,
// since its GL calls cannot be compared. Whoever makes the picture on screen stale (a new view, an exposed or
// resized window, raw GL drawn into the same framebuffer) calls invalidate.
class Renderer final {
public:
    // A sent frame as plain data, for code that replays it with GL calls of its own (the screen benchmarks).
    // Steps run in order: DRAW draws quads [firstQuad, firstQuad + quadCount) with the texture and program
    // (GL names; the program's uniforms set to `uniforms`, its sampler to unit 0) and the blend function;
    // SCISSOR_ON / SCISSOR_OFF set clipping (rectangle in framebuffer pixels); CUSTOM stands for raw GL of
    // the frame that cannot be replayed from data.
    struct DrawList {
        struct Step {
            enum class Kind : uint8_t { DRAW, SCISSOR_ON, SCISSOR_OFF, CUSTOM };
            Kind kind = Kind::DRAW;
            unsigned int texture = 0;
            unsigned int program = 0;
            int textureUniform = -1;
            std::vector<GLProgramState::UniformValue> uniforms;
            BlendFunc blend;
            size_t firstQuad = 0;
            size_t quadCount = 0;
            int scissor[4] = {0, 0, 0, 0}; // x, y, width, height
        };
        Rect viewport;
        Size framebuffer;
        Color4F clearColor;
        std::vector<Quad> quads;
        std::vector<Step> steps;
    };

    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Starts recording a frame: viewport (in framebuffer pixels), clear colour.
    void beginFrame(const Rect& viewportPixels, const Size& framebufferPixels, const Color4F& clearColor);
    // Sends the recorded frame to GL, unless it repeats the picture on screen and `force` is false. Returns
    // whether it was drawn; the draw-call and quad counts of the last drawn frame become readable.
    bool endFrame(bool force = false);
    // Ends the recorded frame without sending it: the picture on screen stays the last one sent.
    void discardFrame() { scissors.clear(); }
    // The picture on screen can no longer be trusted: the next frame is drawn whatever it holds.
    void invalidate() { onScreen = false; }
    // GL content that frames refer to by name has changed (a texture's pixels, a program, a uniform value).
    static void noteResourceChanged();

    // Queues a quad. A null state means the built-in program; a null texture draws plain colour. A quad wholly
    // outside the viewport or the current scissor rectangle is dropped: it would draw nothing.
    void drawQuad(const Quad& quad, Texture2D* texture, GLProgramState* state, const BlendFunc& blend);
    // Ends the current run of quads: the next quad starts a new draw call.
    void flush();
    // Runs a piece of raw GL between two runs of quads, when the frame is sent.
    void addCustomCommand(const std::function<void()>& command);

    // Scissor clipping in design coordinates (bottom-left origin); nested rectangles intersect.
    void pushScissor(const Rect& designRect);
    void popScissor();
    [[nodiscard]] bool isScissorEnabled() const { return !scissors.empty(); }
    // The part of clip space that the viewport and the current scissor let through ([-1, 1] on both axes
    // without a scissor).
    [[nodiscard]] const Rect& getCullRect() const { return cullRect; }

    // Maps design points to framebuffer pixels for scissor rectangles: pixel = origin + point * scale.
    void setDesignToPixel(const Vec2& origin, const Vec2& scale) {
        pixelOrigin = origin;
        pixelScale = scale;
    }

    // Draw calls and quads of the last drawn frame, and of the frame being sent.
    [[nodiscard]] unsigned int getDrawCalls() const { return lastDrawCalls; }
    [[nodiscard]] unsigned int getQuadCount() const { return lastQuads; }
    [[nodiscard]] unsigned int getCurrentDrawCalls() const { return drawCalls; }
    // Frames sent to GL since the renderer was made (frames that repeated the picture on screen not counted).
    [[nodiscard]] unsigned long getDrawnFrames() const { return drawnFrames; }

    // The frame on screen (the last one sent) as a draw list; empty before the first frame is sent.
    [[nodiscard]] DrawList getShownDrawList() const;

    // A 2x2 white texture used for plain-colour quads (so that they batch with the standard program).
    [[nodiscard]] Texture2D* getWhiteTexture();

private:
    // One step of a recorded frame. QUADS is a run of quads sharing texture, state and blend function (one
    // draw call); BREAK ends the run; SCISSOR sets the clip rectangle (pixels) or, when `clip` is false,
    // turns clipping off; CUSTOM runs customCommands[first].
    struct Command {
        enum class Kind : uint8_t { QUADS, BREAK, SCISSOR, CUSTOM };
        Kind kind = Kind::QUADS;
        bool clip = false;
        Texture2D* texture = nullptr;
        GLProgramState* state = nullptr;
        BlendFunc blend;
        size_t first = 0;
        size_t count = 0;
        Rect rect;
        // QUADS: the box of its quads in clip space (for merging runs; not part of the comparison).
        float minX = 0, minY = 0, maxX = 0, maxY = 0;
        bool operator==(const Command& other) const;
    };
    // What a frame looks like apart from its commands.
    struct FrameSetup {
        Rect viewport;
        Size framebuffer;
        Color4F clearColor;
        bool operator==(const FrameSetup& other) const;
    };
    void setupBuffers();
    void releaseGLObjects();
    void recordScissor();
    // The part of clip space that the viewport and the current scissor let through.
    void updateCullRect();
    void breakRun();
    [[nodiscard]] bool repeatsPictureOnScreen() const;
    // Draws apart runs of the same state as one where that changes no pixel (see the .cpp).
    void mergeRuns();
    // Sends the recorded frame to GL.
    void replay();
    // Uploads the quads of commands [from, to) (runs of one GL upload) and draws them.
    void submitRuns(size_t from, size_t to);

    std::vector<Quad> quads;
    std::vector<Command> commands;
    // mergeRuns' output, kept to reuse its memory.
    std::vector<Quad> mergedQuads;
    std::vector<Command> mergedCommands;
    std::vector<std::function<void()>> customCommands;
    FrameSetup setup;
    size_t runStartQuad = 0; // first quad of the current upload
    // The frame on screen, kept to compare the next one with.
    std::vector<Quad> shownQuads;
    std::vector<Command> shownCommands;
    FrameSetup shownSetup;
    unsigned long shownGeneration = 0;
    bool onScreen = false;

    unsigned int vertexBuffer = 0;
    unsigned int indexBuffer = 0;
    unsigned int contextId = 0; // the GL context of the buffers and the white texture
    Texture2D* whiteTexture = nullptr;
    std::vector<Rect> scissors;              // in pixels
    Rect cullRect{-1.0f, -1.0f, 2.0f, 2.0f}; // quads wholly outside it are not recorded
    Vec2 pixelOrigin;
    Vec2 pixelScale{1.0f, 1.0f};
    unsigned int drawCalls = 0;
    unsigned int quadCount = 0;
    unsigned int lastDrawCalls = 0;
    unsigned int lastQuads = 0;
    unsigned long drawnFrames = 0;
};

} // namespace kyr
