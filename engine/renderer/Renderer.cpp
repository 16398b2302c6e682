// Batching of quads into GL draw calls.
#include "engine/renderer/Renderer.h"

#include "engine/platform/GLContext.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/GlyphAtlas.h"
#include "engine/renderer/Texture2D.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kyr {

namespace {
// Quads per draw call at most: 16-bit indices address 65,536 vertices.
constexpr size_t MAX_QUADS = 16384;
// Bumped whenever GL content that frames name changes; a frame recorded under another generation is drawn.
std::atomic<unsigned long> resourceGeneration{1};
} // namespace

Renderer::Renderer() {
    quads.reserve(1024);
}

Renderer::~Renderer() {
    releaseGLObjects();
}

void Renderer::releaseGLObjects() {
    // Buffer names mean something only in the context that made them. Under another context the
    // same numbers could belong to other objects, so there they are only forgotten.
    if (vertexBuffer != 0 && contextId == glcontext::currentId()) {
        glDeleteBuffers(1, &vertexBuffer);
        glDeleteBuffers(1, &indexBuffer);
    }
    // Zero makes replay() call setupBuffers() again, so drawing can go on in a new context; it
    // also makes a second release harmless.
    vertexBuffer = indexBuffer = 0;
    if (whiteTexture)
        whiteTexture->release();
    whiteTexture = nullptr;
}

void Renderer::setupBuffers() {
    // Each quad uses the same index pattern, so one constant buffer serves all draws. The vertex
    // buffer only gets its name here; submitRuns() fills it.
    std::vector<GLushort> indices(MAX_QUADS * 6);
    for (size_t i = 0; i < MAX_QUADS; ++i) {
        // The last quad starts at 16383 * 4 = 65532 and ends at vertex 65535, the largest 16-bit
        // index; a larger MAX_QUADS would wrap around.
        auto base = static_cast<GLushort>(i * 4);
        // Two triangles that share the edge between vertices 1 and 2: quad 1, for example, gets 4,
        // 5, 6 and 7, 6, 5.
        indices[i * 6 + 0] = base;
        indices[i * 6 + 1] = static_cast<GLushort>(base + 1);
        indices[i * 6 + 2] = static_cast<GLushort>(base + 2);
        indices[i * 6 + 3] = static_cast<GLushort>(base + 3);
        indices[i * 6 + 4] = static_cast<GLushort>(base + 2);
        indices[i * 6 + 5] = static_cast<GLushort>(base + 1);
    }
    glGenBuffers(1, &vertexBuffer);
    glGenBuffers(1, &indexBuffer);
    // Remembered so that releaseGLObjects() and repeatsPictureOnScreen() can tell when another
    // context is current.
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
            // Back to null after a failure, so the next call tries again; until then the caller
            // gets null.
            whiteTexture->release();
            whiteTexture = nullptr;
        }
    }
    return whiteTexture;
}

bool Renderer::Command::operator==(const Command& o) const {
    // The run's box is left out: it only guides mergeRuns() and follows from the quads, which
    // repeatsPictureOnScreen() compares on their own. Textures and states are compared by pointer,
    // so a change of their content has to show through resourceGeneration.
    return kind == o.kind && clip == o.clip && texture == o.texture && state == o.state && blend == o.blend &&
           first == o.first && count == o.count && rect.origin.x == o.rect.origin.x &&
           rect.origin.y == o.rect.origin.y && rect.size.width == o.rect.size.width &&
           rect.size.height == o.rect.size.height;
}

bool Renderer::FrameSetup::operator==(const FrameSetup& o) const {
    // Floats are compared exactly; the smallest difference just costs a redraw.
    return viewport.origin.x == o.viewport.origin.x && viewport.origin.y == o.viewport.origin.y &&
           viewport.size.width == o.viewport.size.width && viewport.size.height == o.viewport.size.height &&
           framebuffer.width == o.framebuffer.width && framebuffer.height == o.framebuffer.height &&
           clearColor.r == o.clearColor.r && clearColor.g == o.clearColor.g && clearColor.b == o.clearColor.b &&
           clearColor.a == o.clearColor.a;
}

void Renderer::noteResourceChanged() {
    // The next endFrame() then finds a generation other than shownGeneration and draws, even if
    // the recorded commands are identical.
    ++resourceGeneration;
}

// --- Recording ---

void Renderer::beginFrame(const Rect& viewportPixels, const Size& framebufferPixels, const Color4F& clearColor) {
    quads.clear();
    commands.clear();
    customCommands.clear();
    scissors.clear();
    runStartQuad = 0;
    setup = {viewportPixels, framebufferPixels, clearColor};
    // Must follow the new setup and the emptied scissor stack, as it reads both; the frame starts
    // with the whole clip square.
    updateCullRect();
}

void Renderer::drawQuad(const Quad& quad, Texture2D* texture, GLProgramState* state, const BlendFunc& blend) {
    // A quad wholly outside the clip rectangle (a list's rows scrolled out of its view, a sprite off screen) would
    // only cost the GL driver its vertices and a draw call: it is left out.
    const float minX = std::min(std::min(quad.bl.x, quad.br.x), std::min(quad.tl.x, quad.tr.x));
    // All four corners are looked at because a rotated or mirrored quad may have any of them
    // outermost.
    const float maxX = std::max(std::max(quad.bl.x, quad.br.x), std::max(quad.tl.x, quad.tr.x));
    const float minY = std::min(std::min(quad.bl.y, quad.br.y), std::min(quad.tl.y, quad.tr.y));
    const float maxY = std::max(std::max(quad.bl.y, quad.br.y), std::max(quad.tl.y, quad.tr.y));
    // Only a box strictly beyond an edge is dropped. With the right edge at 1, a quad from 1.0 to
    // 1.2 is kept and one from 1.01 to 1.2 is not.
    if (maxX < cullRect.getMinX() || minX > cullRect.getMaxX() || maxY < cullRect.getMinY() ||
        minY > cullRect.getMaxY())
        return;
    // Replaced before the run is chosen, so untextured quads share runs with each other. Culled
    // quads never get here and so do not create the texture.
    if (!texture)
        texture = getWhiteTexture();
    // One upload addresses at most MAX_QUADS quads with its 16-bit indices.
    if (quads.size() - runStartQuad >= MAX_QUADS)
        breakRun();
    // Only the newest command can be extended, because a run is one unbroken range of `quads`.
    // After a BREAK, SCISSOR or CUSTOM command a new run starts even with the same texture.
    if (commands.empty() || commands.back().kind != Command::Kind::QUADS || commands.back().texture != texture ||
        commands.back().state != state || commands.back().blend != blend) {
        Command run;
        run.texture = texture;
        run.state = state;
        run.blend = blend;
        // The index the quad pushed below is about to get; count stays at its starting value until
        // then.
        run.first = quads.size();
        run.minX = minX, run.minY = minY, run.maxX = maxX, run.maxY = maxY;
        commands.push_back(run);
    }
    quads.push_back(quad);
    // Taken after the push_back above, which may have moved the vector's storage.
    Command& run = commands.back();
    ++run.count;
    run.minX = std::min(run.minX, minX), run.minY = std::min(run.minY, minY);
    run.maxX = std::max(run.maxX, maxX), run.maxY = std::max(run.maxY, maxY);
}

void Renderer::breakRun() {
    // A BREAK changes no GL state. In replay() it ends one upload and starts the next, and in
    // mergeRuns() it is a border no run crosses.
    Command mark;
    mark.kind = Command::Kind::BREAK;
    commands.push_back(mark);
    runStartQuad = quads.size();
}

void Renderer::flush() {
    // Nothing is sent to GL here: the call only sets a border in the recording, and drawing waits
    // for endFrame().
    breakRun();
}

void Renderer::addCustomCommand(const std::function<void()>& command) {
    if (!command)
        return;
    Command custom;
    custom.kind = Command::Kind::CUSTOM;
    // For a custom command `first` is an index into customCommands, not a quad. The function runs
    // later, in replay(), so what it refers to must live until endFrame(); a frame that has one is
    // drawn even if nothing else changed.
    custom.first = customCommands.size();
    customCommands.push_back(command);
    commands.push_back(custom);
    runStartQuad = quads.size();
}

void Renderer::pushScissor(const Rect& designRect) {
    // Design units become framebuffer pixels: with origin (0, 60) and scale 2, the rectangle at
    // (10, 20) of size 100 x 50 becomes (20, 100) of size 200 x 100.
    Rect pixels(pixelOrigin.x + designRect.origin.x * pixelScale.x, pixelOrigin.y + designRect.origin.y * pixelScale.y,
                designRect.size.width * pixelScale.x, designRect.size.height * pixelScale.y);
    if (!scissors.empty()) {
        const Rect& outer = scissors.back();
        // The outer rectangle was itself cut to those below it when pushed, so cutting against the
        // top of the stack alone gives the intersection of all.
        float minX = std::max(outer.getMinX(), pixels.getMinX());
        float minY = std::max(outer.getMinY(), pixels.getMinY());
        float maxX = std::min(outer.getMaxX(), pixels.getMaxX());
        float maxY = std::min(outer.getMaxY(), pixels.getMaxY());
        // Rectangles that do not meet give size 0 rather than a negative one, which glScissor
        // rejects: 0..100 and 150..200 give a width of max(0, 100 - 150) = 0.
        pixels = Rect(minX, minY, std::max(0.0f, maxX - minX), std::max(0.0f, maxY - minY));
    }
    scissors.push_back(pixels);
    recordScissor();
}

void Renderer::popScissor() {
    if (!scissors.empty())
        scissors.pop_back();
    // Records the outer rectangle again, or the end of clipping when the stack is empty.
    recordScissor();
}

void Renderer::recordScissor() {
    Command clip;
    clip.kind = Command::Kind::SCISSOR;
    clip.clip = !scissors.empty();
    if (clip.clip)
        clip.rect = scissors.back();
    commands.push_back(clip);
    // replay() uploads the quads on each side of a scissor change separately, so the count towards
    // MAX_QUADS starts over.
    runStartQuad = quads.size();
    // Quads recorded from here on are culled against the new rectangle.
    updateCullRect();
}

void Renderer::updateCullRect() {
    // The viewport is clip space's [-1, 1] square; a scissor is the pixel rectangle GL is given (see replay),
    // taken back into clip space.
    cullRect = Rect(-1.0f, -1.0f, 2.0f, 2.0f);
    const Rect& viewport = setup.viewport;
    // Without a scissor the full square stands; a viewport without area would divide by zero
    // below.
    if (scissors.empty() || viewport.size.width <= 0 || viewport.size.height <= 0)
        return;
    const Rect& r = scissors.back();
    // Rounded just as replay() rounds for glScissor, so that no quad is culled which GL would
    // still show in part: x 10.6 with width 20.2 covers pixels 10 to 31.
    const float x0 = std::floor(r.origin.x), y0 = std::floor(r.origin.y);
    const float x1 = x0 + std::ceil(r.size.width), y1 = y0 + std::ceil(r.size.height);
    // Pixels to clip space: in a viewport at x 100 with width 800, pixel 300 is 200 / 800 * 2 - 1
    // = -0.5.
    auto clipX = [&](float x) { return (x - viewport.origin.x) / viewport.size.width * 2.0f - 1.0f; };
    auto clipY = [&](float y) { return (y - viewport.origin.y) / viewport.size.height * 2.0f - 1.0f; };
    const float minX = std::max(-1.0f, clipX(x0)), maxX = std::min(1.0f, clipX(x1));
    const float minY = std::max(-1.0f, clipY(y0)), maxY = std::min(1.0f, clipY(y1));
    // An empty scissor lets nothing through: a rectangle no quad can meet.
    if (maxX <= minX || maxY <= minY) {
        cullRect = Rect(4.0f, 4.0f, 0.0f, 0.0f);
        return;
    }
    cullRect = Rect(minX, minY, maxX - minX, maxY - minY);
}

// --- Sending the frame ---

bool Renderer::repeatsPictureOnScreen() const {
    // A picture drawn in another GL context is not the one on this context's screen.
    return onScreen && contextId == glcontext::currentId() && customCommands.empty() &&
           shownGeneration == resourceGeneration.load() && setup == shownSetup && commands == shownCommands &&
           quads.size() == shownQuads.size() &&
           (quads.empty() || std::memcmp(quads.data(), shownQuads.data(), quads.size() * sizeof(Quad)) == 0);
}

// A run moves back to an earlier run of the same texture, program state and blend function when none of the runs
// between them overlaps it (their quads' boxes in clip space, edges touching counted as overlapping): the pixels
// it covers are drawn in the same order as recorded, so the picture is the same, with one draw call fewer. Runs
// never move across a scissor change, a custom command or a flush, and look back over a few runs at most.
void Renderer::mergeRuns() {
    // Bounds the search to 32 groups per run, so a frame of many small runs does not cost
    // quadratic time.
    constexpr size_t LOOK_BACK = 32;
    size_t runs = 0;
    for (const Command& command : commands)
        runs += command.kind == Command::Kind::QUADS ? 1 : 0;
    // Two runs are either different or have a border between them, so a merge needs at least
    // three.
    if (runs < 3)
        return;
    struct Group {
        size_t command;  // the first run's command, whose state the group draws with
        size_t firstRun; // index in `spans` of its first run; later runs chained through `next`
        size_t lastRun;
        float minX, minY, maxX, maxY;
    };
    struct Span {
        // One recorded run as a range of `quads`; `next` links the runs of a group in recorded
        // order.
        size_t first, count;
        size_t next;
    };
    constexpr size_t NONE = SIZE_MAX;
    std::vector<Group> groups;
    std::vector<Span> spans;
    mergedCommands.clear();
    mergedQuads.clear();
    // Writes out the groups in the order they were opened, copying each one's quads together so
    // that one draw call covers them. If A holds quads 0-1, B 2-4 and a second A quad 5, the new
    // order is 0, 1, 5, 2, 3, 4, with A at 0 (count 3) and B at 3 (count 3).
    auto endStretch = [&] {
        for (const Group& group : groups) {
            Command run = commands[group.command];
            run.first = mergedQuads.size();
            // The copied command still has its own count, but the chain below includes that first
            // run, so counting starts at zero.
            run.count = 0;
            for (size_t s = group.firstRun; s != NONE; s = spans[s].next) {
                mergedQuads.insert(mergedQuads.end(), quads.begin() + static_cast<long>(spans[s].first),
                                   quads.begin() + static_cast<long>(spans[s].first + spans[s].count));
                run.count += spans[s].count;
            }
            run.minX = group.minX, run.minY = group.minY, run.maxX = group.maxX, run.maxY = group.maxY;
            mergedCommands.push_back(run);
        }
        groups.clear();
        spans.clear();
    };
    for (size_t i = 0; i < commands.size(); ++i) {
        const Command& command = commands[i];
        if (command.kind != Command::Kind::QUADS) {
            // The groups so far must be written before this command, and clearing them keeps later
            // runs from joining across it.
            endStretch();
            mergedCommands.push_back(command);
            continue;
        }
        if (command.count == 0)
            continue;
        size_t target = NONE;
        // Searches from the newest group back. The match is tested before the overlap: a run may
        // overlap the group it joins, since its quads are still drawn after that group's.
        for (size_t k = groups.size(); k-- > 0 && groups.size() - k <= LOOK_BACK;) {
            const Group& group = groups[k];
            const Command& head = commands[group.command];
            if (head.texture == command.texture && head.state == command.state && head.blend == command.blend) {
                target = k;
                break;
            }
            // Passing an overlapped group would put this run beneath quads it was recorded above,
            // so the search ends. The box covers the whole group, gaps included, so it can prevent
            // a possible merge but never allow a wrong one.
            if (!(group.maxX < command.minX || command.maxX < group.minX || group.maxY < command.minY ||
                  command.maxY < group.minY))
                break;
        }
        spans.push_back({command.first, command.count, NONE});
        if (target == NONE) {
            groups.push_back(
                {i, spans.size() - 1, spans.size() - 1, command.minX, command.minY, command.maxX, command.maxY});
            continue;
        }
        Group& group = groups[target];
        // The old tail is linked before lastRun moves on; the other way round the new span would
        // point to itself and endStretch would never finish.
        spans[group.lastRun].next = spans.size() - 1;
        group.lastRun = spans.size() - 1;
        // The box has to grow with the group, or a later run could pass over the quads just added.
        group.minX = std::min(group.minX, command.minX), group.minY = std::min(group.minY, command.minY);
        group.maxX = std::max(group.maxX, command.maxX), group.maxY = std::max(group.maxY, command.maxY);
    }
    // The last stretch has no command after it to close it.
    endStretch();
    // Quads change places only within their stretch, so no upload grows beyond MAX_QUADS. The swap
    // leaves the recorded buffers as work space for the next merge.
    commands.swap(mergedCommands);
    quads.swap(mergedQuads);
}

bool Renderer::endFrame(bool force) {
    // Glyphs placed while the frame was recorded reach their pages first (a change makes the frame new).
    GlyphAtlas::getInstance()->flushUploads();
    scissors.clear();
    // Must come before the comparison, because shownCommands and shownQuads hold a frame that has
    // been through the same merging.
    mergeRuns();
    if (!force && repeatsPictureOnScreen())
        return false;
    replay();
    // Copied only after a real replay, so a skipped frame leaves the figures of the last one
    // drawn.
    lastDrawCalls = drawCalls;
    lastQuads = quadCount;
    ++drawnFrames;
    // The frame just sent is the picture on screen now; the recording buffers are reused for the next one.
    quads.swap(shownQuads);
    // commands and quads now hold the older frame until beginFrame() clears them; only the shown
    // pair describes the screen.
    commands.swap(shownCommands);
    shownSetup = setup;
    shownGeneration = resourceGeneration.load();
    onScreen = true;
    return true;
}

Renderer::DrawList Renderer::getShownDrawList() const {
    DrawList list;
    // Before the first drawn frame there is nothing to describe, and the list stays empty.
    if (!onScreen)
        return list;
    list.viewport = shownSetup.viewport;
    list.framebuffer = shownSetup.framebuffer;
    list.clearColor = shownSetup.clearColor;
    list.quads = shownQuads;
    GLProgram* standard =
        GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    for (const Command& command : shownCommands) {
        DrawList::Step step;
        switch (command.kind) {
        case Command::Kind::BREAK:
            // Borders only matter for uploads, so they give no step.
            continue;
        case Command::Kind::CUSTOM:
            // Only the place of the custom command is listed, not what it does.
            step.kind = DrawList::Step::Kind::CUSTOM;
            break;
        case Command::Kind::SCISSOR:
            step.kind = command.clip ? DrawList::Step::Kind::SCISSOR_ON : DrawList::Step::Kind::SCISSOR_OFF;
            step.scissor[0] = static_cast<int>(std::floor(command.rect.origin.x));
            step.scissor[1] = static_cast<int>(std::floor(command.rect.origin.y));
            step.scissor[2] = static_cast<int>(std::ceil(command.rect.size.width));
            step.scissor[3] = static_cast<int>(std::ceil(command.rect.size.height));
            break;
        case Command::Kind::QUADS: {
            // A run without a state uses the built-in program, the same choice as in submitRuns().
            GLProgram* program = command.state ? command.state->getGLProgram() : standard;
            if (command.count == 0 || !program)
                continue;
            step.texture = command.texture ? command.texture->getName() : 0;
            step.program = program->getProgram();
            step.textureUniform = program->getTextureUniform();
            if (command.state)
                step.uniforms = command.state->getUniformValues();
            step.blend = command.blend;
            // Still valid as an index, because list.quads is a full copy in the same order.
            step.firstQuad = command.first;
            step.quadCount = command.count;
            break;
        }
        }
        list.steps.push_back(std::move(step));
    }
    return list;
}

void Renderer::replay() {
    // Buffers are made on the first drawn frame and again after releaseGLObjects().
    if (vertexBuffer == 0)
        setupBuffers();
    drawCalls = 0;
    quadCount = 0;
    // Must be off before the clear, since glClear obeys the scissor and would leave the rest of
    // the framebuffer as it was.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // Clear the whole framebuffer (letterbox bands included), then draw inside the viewport.
    glViewport(0, 0, static_cast<GLsizei>(setup.framebuffer.width), static_cast<GLsizei>(setup.framebuffer.height));
    glClearColor(setup.clearColor.r, setup.clearColor.g, setup.clearColor.b, setup.clearColor.a);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glViewport(static_cast<GLint>(setup.viewport.origin.x), static_cast<GLint>(setup.viewport.origin.y),
               static_cast<GLsizei>(setup.viewport.size.width), static_cast<GLsizei>(setup.viewport.size.height));
    glEnable(GL_BLEND);
    size_t runsFrom = 0;
    for (size_t i = 0; i < commands.size(); ++i) {
        const Command& command = commands[i];
        if (command.kind == Command::Kind::QUADS)
            continue;
        // Runs recorded before this command are drawn before it takes effect. For run, run,
        // scissor, run the calls are submitRuns(0, 2), the scissor, then submitRuns(3, 4).
        submitRuns(runsFrom, i);
        runsFrom = i + 1;
        if (command.kind == Command::Kind::SCISSOR) {
            if (!command.clip) {
                glDisable(GL_SCISSOR_TEST);
                continue;
            }
            const Rect& r = command.rect;
            glEnable(GL_SCISSOR_TEST);
            glScissor(static_cast<GLint>(std::floor(r.origin.x)), static_cast<GLint>(std::floor(r.origin.y)),
                      static_cast<GLsizei>(std::ceil(r.size.width)), static_cast<GLsizei>(std::ceil(r.size.height)));
        } else if (command.kind == Command::Kind::CUSTOM) {
            customCommands[command.first]();
            // The command may have changed any GL state the runs rely on.
            glEnable(GL_BLEND);
        }
    }
    // Draws the runs after the last border, or all of them in a frame without one.
    submitRuns(runsFrom, commands.size());
    glDisable(GL_SCISSOR_TEST);
}

void Renderer::submitRuns(size_t from, size_t to) {
    // Finds the range of quads these runs span: runs at 100 (count 50) and 150 (count 10) give 100
    // to 160, so 60 quads are uploaded.
    size_t firstQuad = SIZE_MAX, endQuad = 0;
    for (size_t i = from; i < to; ++i) {
        if (commands[i].count == 0)
            continue;
        firstQuad = std::min(firstQuad, commands[i].first);
        endQuad = std::max(endQuad, commands[i].first + commands[i].count);
    }
    // Two borders in a row leave no runs; firstQuad is then still SIZE_MAX and nothing is sent.
    if (firstQuad >= endQuad)
        return;
    // Bound before the attribute pointers are set, since each pointer refers to the buffer bound
    // at that moment. All of this is set for each stretch because a custom command may have
    // changed it.
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    // One upload for these runs; a fresh store each time so the driver need not wait for earlier draws.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>((endQuad - firstQuad) * sizeof(Quad)),
                 quads.data() + firstQuad, GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glEnableVertexAttribArray(GLProgram::ATTRIB_POSITION);
    glEnableVertexAttribArray(GLProgram::ATTRIB_TEX_COORD);
    glEnableVertexAttribArray(GLProgram::ATTRIB_COLOR);
    glVertexAttribPointer(GLProgram::ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                          reinterpret_cast<void*>(offsetof(QuadVertex, x)));
    glVertexAttribPointer(GLProgram::ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                          reinterpret_cast<void*>(offsetof(QuadVertex, u)));
    // GL_TRUE scales the colour bytes to 0..1, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(GLProgram::ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(QuadVertex),
                          reinterpret_cast<void*>(offsetof(QuadVertex, r)));
    glActiveTexture(GL_TEXTURE0);
    GLProgram* standard =
        GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    // No program counts as in use at the start, so the first run of a stretch sets its own; after
    // that only changes reach GL.
    const GLProgramState* appliedState = nullptr;
    bool standardInUse = false;
    const Texture2D* boundTexture = nullptr;
    BlendFunc appliedBlend{0, 0};
    for (size_t i = from; i < to; ++i) {
        const Command& run = commands[i];
        if (run.count == 0)
            continue;
        if (run.state) {
            if (run.state != appliedState) {
                run.state->apply();
                // The sampler reads texture unit 0, the unit made active above, where each run's
                // texture is bound.
                glUniform1i(run.state->getGLProgram()->getTextureUniform(), 0);
                appliedState = run.state;
                // A state and the built-in program replace each other, so taking one up forgets
                // the other; otherwise a run that returns to the earlier one would draw with the
                // wrong program.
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
        if (run.texture != boundTexture) {
            glBindTexture(GL_TEXTURE_2D, run.texture ? run.texture->getName() : 0);
            boundTexture = run.texture;
        }
        if (run.blend != appliedBlend) {
            glBlendFunc(run.blend.src, run.blend.dst);
            appliedBlend = run.blend;
        }
        // The offset is in bytes and counts from the start of this upload: a run at quad 150 with
        // firstQuad 100 begins at 50 * 6 * 2 = 600.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.count * 6), GL_UNSIGNED_SHORT,
                       reinterpret_cast<void*>((run.first - firstQuad) * 6 * sizeof(GLushort)));
        ++drawCalls;
        quadCount += static_cast<unsigned int>(run.count);
    }
}

} // namespace kyr
