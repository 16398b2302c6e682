// SDL2 window and GL ES context, resolution policies, SDL events to engine input.
#include "engine/platform/GLView.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/TextInput.h"
#include "engine/platform/Application.h"
#include "engine/platform/GLContext.h"
#include "engine/renderer/FontCache.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GlyphAtlas.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/GlyphCache.h"
#include "engine/scene/SpriteFrameCache.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kyr {

namespace {
// Stored here until a view is created: initWindow reads these bits once, before it makes its
// window, so a change affects only views created afterwards.
GLContextAttrs contextAttrs;
// The context current now, the last id given out, and the context the caches' objects were made in.
unsigned int currentContext = 0;
unsigned int lastContextId = 0;
unsigned int cachesContext = 0;

// The caches hold objects of one context; before another becomes current they are emptied (while theirs still
// is, when it is).
void releaseCachesUnlessOf(unsigned int contextId) {
    // With the caches filled under context 1 and context 2 about to take over, this empties them
    // and records 2; a repeated call with 2 does nothing. Zero as the recorded id means the caches
    // belong to no context, so there is nothing to empty. Zero as the argument empties whatever is
    // held and leaves the caches unclaimed, which initWindow relies on.
    if (cachesContext != 0 && cachesContext != contextId)
        glcontext::releaseCachedObjects();
    cachesContext = contextId;
}

// Several SDL keys can share one engine key, such as Escape and the Android back button. A key
// without a case becomes KEY_OTHER rather than being dropped, so listeners are still told that
// something was pressed.
KeyCode keyFromSdl(SDL_Keycode key) {
    switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        return KeyCode::KEY_BACK;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return KeyCode::KEY_ENTER;
    case SDLK_SPACE:
        return KeyCode::KEY_SPACE;
    case SDLK_LEFT:
        return KeyCode::KEY_LEFT_ARROW;
    case SDLK_RIGHT:
        return KeyCode::KEY_RIGHT_ARROW;
    case SDLK_UP:
        return KeyCode::KEY_UP_ARROW;
    case SDLK_DOWN:
        return KeyCode::KEY_DOWN_ARROW;
    case SDLK_F11:
        return KeyCode::KEY_F11;
    default:
        return KeyCode::KEY_OTHER;
    }
}
} // namespace

namespace glcontext {
unsigned int currentId() {
    return currentContext;
}
void releaseCachedObjects() {
    // Frames retain their atlases: drop them before the textures.
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    TextureCache::getInstance()->removeAllTextures();
    GLProgramCache::getInstance()->removeAll();
    GlyphCache::getInstance()->clear();
    GlyphAtlas::getInstance()->clear();
    FontCache::getInstance()->clear();
}
} // namespace glcontext

void GLView::setGLContextAttrs(const GLContextAttrs& attrs) {
    contextAttrs = attrs;
}

GLContextAttrs GLView::getGLContextAttrs() {
    return contextAttrs;
}

GLView* GLView::createWithFrameSize(const std::string& viewName, const Size& size, bool resizable) {
    auto* view = new GLView();
    if (!view->initWindow(viewName, size, resizable, false)) {
        // The destructor runs on a half-made view here. Each failing path of initWindow leaves
        // window and context null, so the destructor finds nothing to release and nothing is
        // destroyed twice.
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

GLView* GLView::createHeadless(const std::string& viewName, const Size& size) {
    auto* view = new GLView();
    if (!view->initWindow(viewName, size, false, true)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

GLView::~GLView() {
    // A view without a context skips all GL work, since the deletions below need a current
    // context. Where another view's context is current, its window, SDL context and id are
    // remembered first, because switching to this one would lose them.
    if (context) {
        // This context's objects are deleted while it is current; then the context that was current before
        // (another view's) is made current again.
        SDL_Window* otherWindow = currentContext != contextId ? SDL_GL_GetCurrentWindow() : nullptr;
        SDL_GLContext otherContext = currentContext != contextId ? SDL_GL_GetCurrentContext() : nullptr;
        unsigned int otherId = currentContext != contextId ? currentContext : 0;
        if (currentContext != contextId && SDL_GL_MakeCurrent(window, context) != 0)
            log("GLView: the context cannot be made current to release it: %s", SDL_GetError());
        currentContext = contextId;
        // The caches are emptied only when they hold this context's objects. If they were filled
        // under another view's context they stay as they are, and that view goes on using them
        // after it is made current again.
        if (cachesContext == contextId) {
            glcontext::releaseCachedObjects();
            cachesContext = 0;
        }
        // The fence and the offscreen buffers are GL objects of this context, so they must go
        // before SDL_GL_DeleteContext.
        deleteFrameFence();
        if (framebuffer != 0) {
            glDeleteFramebuffers(1, &framebuffer);
            glDeleteRenderbuffers(1, &colorBuffer);
            glDeleteRenderbuffers(1, &depthStencilBuffer);
        }
        SDL_GL_DeleteContext(context);
        // The deleted context can no longer be current, so the id drops to 0 and stays there
        // unless the other view's context is restored below. A stale id would let makeCurrent
        // return early without asking SDL.
        currentContext = 0;
        if (otherContext && otherWindow) {
            if (SDL_GL_MakeCurrent(otherWindow, otherContext) == 0)
                currentContext = otherId;
            else
                log("GLView: the previous context cannot be made current again: %s", SDL_GetError());
        }
    }
    if (window)
        SDL_DestroyWindow(window);
}

// Builds the view in a fixed order: video subsystem, GL attributes, window, context, limits and
// sizes, then for headless views the framebuffer object. A failure undoes the window and context
// made so far and returns false, which the two create functions turn into nullptr.
bool GLView::initWindow(const std::string& viewName, const Size& size, bool resizable, bool offscreen) {
    headless = offscreen;
    if (offscreen && !SDL_WasInit(SDL_INIT_VIDEO)) {
        // The offscreen driver must be chosen before the video subsystem starts, whatever the environment says.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    }
    // A video subsystem that is already running is used as it is, so the driver is settled by
    // whoever started it first. A headless view created after that on another driver is still
    // made, with a log line.
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log("GLView: video does not start: %s", SDL_GetError());
        return false;
    }
    if (offscreen) {
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!driver || std::string(driver) != "offscreen")
            log("GLView: headless view on the \"%s\" video driver", driver ? driver : "?");
    }
    // SDL reads these attributes when the window and its context are created, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, contextAttrs.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, contextAttrs.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, contextAttrs.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, contextAttrs.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, contextAttrs.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, contextAttrs.stencilBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    // Rounded to whole pixels and kept at 1 or more, so that a zero or negative size still gives a
    // window or framebuffer that can be created.
    int w = std::max(1, static_cast<int>(std::lround(size.width)));
    int h = std::max(1, static_cast<int>(std::lround(size.height)));
    if (!offscreen) {
        // Fit the portrait window into the usable area of the monitor, keeping its shape.
        SDL_Rect usable;
        // The factor never exceeds 1, so a window is only ever shrunk. For 1080 x 1920 on a usable
        // area of 1920 x 1040 the candidates are 1, 1824 / 1080 = 1.69 and 956.8 / 1920 = 0.498;
        // the smallest wins and the window becomes 538 x 956. Using one factor for both sides
        // keeps the shape.
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
            float fit = std::min({1.0f, usable.w * 0.95f / w, usable.h * 0.92f / h});
            w = std::max(1, static_cast<int>(w * fit));
            h = std::max(1, static_cast<int>(h * fit));
        }
        float ddpi = 0, hdpi = 0, vdpi = 0;
        // When SDL has no answer, dpi keeps its default of 160.
        if (SDL_GetDisplayDPI(0, &ddpi, &hdpi, &vdpi) == 0 && ddpi > 0)
            dpi = ddpi;
    }
    Uint32 flags = SDL_WINDOW_OPENGL | (offscreen ? 0u : (SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI));
    if (resizable && !offscreen)
        flags |= SDL_WINDOW_RESIZABLE;
    // Headless frames go to a framebuffer object; the offscreen window only carries the context.
    int windowW = offscreen ? 16 : w, windowH = offscreen ? 16 : h;
    window =
        SDL_CreateWindow(viewName.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowW, windowH, flags);
    if (!window) {
        log("GLView: window cannot be created: %s", SDL_GetError());
        return false;
    }
    // The caches' objects belong to the context current until now; the new one starts without them.
    releaseCachesUnlessOf(0);
    // SDL also makes the new context current here, which is why the caches had to be emptied
    // before this call: afterwards their GL names would be deleted in the wrong context.
    context = SDL_GL_CreateContext(window);
    if (!context) {
        log("GLView: GL ES 2 context cannot be created: %s", SDL_GetError());
        SDL_DestroyWindow(window);
        window = nullptr;
        return false;
    }
    // Incremented before use, so the first context gets id 1 and 0 stays free to mean "none".
    contextId = ++lastContextId;
    // SDL already has the context current, but this call is still needed: it records the id in
    // currentContext and claims the emptied caches for this context.
    if (!makeCurrent()) {
        SDL_GL_DeleteContext(context);
        context = nullptr;
        SDL_DestroyWindow(window);
        window = nullptr;
        return false;
    }
    // Windows wait for the display's refresh; headless frames never wait. A driver that cannot keep the refresh
    // rate leaves the director's own frame pacing in charge.
    if (SDL_GL_SetSwapInterval(offscreen ? 0 : 1) != 0)
        log("GLView: swap interval %d refused: %s", offscreen ? 0 : 1, SDL_GetError());
    // Pictures larger than a texture can hold are refused by their decoders before any memory goes to them.
    GLint maxTextureSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSide);
    Image::setMaxSide(maxTextureSide);
    updateFrameSizeFromWindow();
    if (offscreen) {
        // Sync objects are GL ES 3's; an ES 2 context (which may still name the calls) finishes each frame instead.
        const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        // The character at index 10 is the major version: "OpenGL ES 3.2" has '3' there and loads
        // the sync calls, "OpenGL ES 2.0" has '2' and leaves the three pointers null, which
        // finishHeadlessFrame takes as its cue to use glFinish.
        if (version && std::strncmp(version, "OpenGL ES ", 10) == 0 && version[10] >= '3' && version[10] <= '9') {
            fenceSync = reinterpret_cast<decltype(fenceSync)>(SDL_GL_GetProcAddress("glFenceSync"));
            clientWaitSync = reinterpret_cast<decltype(clientWaitSync)>(SDL_GL_GetProcAddress("glClientWaitSync"));
            deleteSync = reinterpret_cast<decltype(deleteSync)>(SDL_GL_GetProcAddress("glDeleteSync"));
        }
        // Replaces the size just read from the window, which for a headless view is only the 16 x
        // 16 carrier. It must be set before setupOffscreenTarget, which sizes its buffers from
        // frameSize.
        frameSize = Size(static_cast<float>(w), static_cast<float>(h));
        if (!setupOffscreenTarget()) {
            log("GLView: the offscreen framebuffer cannot be made");
            SDL_GL_DeleteContext(context);
            context = nullptr;
            SDL_DestroyWindow(window);
            window = nullptr;
            return false;
        }
    }
    // With the design equal to the frame and the default SHOW_ALL policy, applyPolicy gives scale
    // 1 and a viewport covering the whole frame.
    requestedDesignSize = frameSize;
    designSize = frameSize;
    applyPolicy();
    return true;
}

// Compares ids first, so calling it every frame costs no SDL call while the view is already
// current. The caches are emptied before the switch, because their objects can be deleted only
// while their own context is current.
bool GLView::makeCurrent() {
    if (!context)
        return false;
    if (currentContext == contextId)
        return true;
    releaseCachesUnlessOf(contextId);
    if (SDL_GL_MakeCurrent(window, static_cast<SDL_GLContext>(context)) != 0) {
        log("GLView: the GL context cannot be made current: %s", SDL_GetError());
        // After a refusal no context is taken as current, so the next call asks SDL again instead
        // of returning early.
        currentContext = 0;
        return false;
    }
    currentContext = contextId;
    return true;
}

bool GLView::isCurrent() const {
    return context && currentContext == contextId;
}

void GLView::swapBuffers() {
    if (!window || !context)
        return;
    if (headless)
        finishHeadlessFrame(); // nothing to present; the frame stays readable in the target
    else
        SDL_GL_SwapWindow(window);
}

void GLView::finishHeadlessFrame() {
    // A window's swap waits for the frame it shows. A headless frame has nobody waiting for it: sent with a plain
    // flush, the software rasteriser would queue it behind the frames it is still painting while the next one is
    // built, and every frame queued keeps its binned drawing commands (a megabyte or more) and its textures alive
    // in the driver, dozens of frames deep when the rasteriser falls behind: the memory of a session then depends
    // on how busy the machine is. Each frame is sent and the one before it waited for, so that one frame is
    // painted while the next is built and no more are ever queued.
    constexpr unsigned int SYNC_GPU_COMMANDS_COMPLETE = 0x9117;
    constexpr unsigned int SYNC_FLUSH_COMMANDS_BIT = 0x1;
    constexpr unsigned int TIMEOUT_EXPIRED = 0x911B;
    constexpr unsigned int WAIT_FAILED = 0x911D;
    constexpr unsigned long long WAIT_NANOSECONDS = 10'000'000'000ull;
    // All three calls are needed, since a fence that could not be waited for or deleted would be
    // of no use. The fence goes in before the flush below, so that it is sent along with the
    // frame's commands.
    void* sent = fenceSync && clientWaitSync && deleteSync ? fenceSync(SYNC_GPU_COMMANDS_COMPLETE, 0) : nullptr;
    // Without a fence the older one is dropped and glFinish waits for everything sent so far, this
    // frame included. That costs the overlap between frames but keeps the queue empty.
    if (!sent) {
        deleteFrameFence();
        glFinish();
        return;
    }
    glFlush();
    if (frameFence) {
        // Frame 1 finds no earlier fence and does not wait; frame 2 waits for frame 1, frame 3 for
        // frame 2. The wait is capped at ten seconds, and a timeout or failure falls back to
        // glFinish, so the older frame is finished either way.
        const unsigned int waited = clientWaitSync(frameFence, SYNC_FLUSH_COMMANDS_BIT, WAIT_NANOSECONDS);
        deleteSync(frameFence);
        if (waited == TIMEOUT_EXPIRED || waited == WAIT_FAILED)
            glFinish();
    }
    frameFence = sent;
}

// Needs this view's context to be current when a fence is held. A fence exists only if deleteSync
// was loaded, so clearing the pointer afterwards loses nothing.
void GLView::deleteFrameFence() {
    if (frameFence && deleteSync)
        deleteSync(frameFence);
    frameFence = nullptr;
}

void GLView::makeCurrent() const {
    if (window && context && SDL_GL_GetCurrentContext() != context && SDL_GL_MakeCurrent(window, context) != 0)
        log("GLView: the GL context cannot be made current: %s", SDL_GetError());
}

void GLView::bindFramebuffer() const {
    // For a window view framebuffer stays 0, which is the window's own framebuffer in GL; a
    // headless view has its object's name here.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

// The status check asks about whichever framebuffer is bound, and relies on resizeOffscreenTarget
// leaving this one bound.
bool GLView::setupOffscreenTarget() {
    glGenFramebuffers(1, &framebuffer);
    glGenRenderbuffers(1, &colorBuffer);
    glGenRenderbuffers(1, &depthStencilBuffer);
    resizeOffscreenTarget();
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// Gives the existing renderbuffers new storage, so the GL names stay valid but the last frame's
// pixels are lost. The names must have been generated already and this view's context must be
// current. The framebuffer and the depth-stencil renderbuffer are left bound.
void GLView::resizeOffscreenTarget() {
    auto w = static_cast<GLsizei>(std::max(1.0f, frameSize.width));
    auto h = static_cast<GLsizei>(std::max(1.0f, frameSize.height));
    glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, depthStencilBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer);
    // One packed buffer serves both depth and stencil. Core GL ES 2 has no combined attachment
    // point, so it is attached twice.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthStencilBuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencilBuffer);
}

void GLView::setFullscreen(bool value) {
    if (!window || headless || value == fullscreen)
        return;
    if (SDL_SetWindowFullscreen(window, value ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log("GLView: fullscreen switch failed: %s", SDL_GetError());
        return;
    }
    // Recorded only after SDL agreed, so isFullscreen and toggleFullscreen keep matching the
    // window when a switch fails.
    fullscreen = value;
    int w = 0, h = 0;
    // The drawable size is in pixels; on a high-DPI screen the window size is in smaller units and
    // would give too small a frame.
    SDL_GL_GetDrawableSize(window, &w, &h);
    fitDesignToFrame(Size(static_cast<float>(w), static_cast<float>(h)));
}

bool GLView::setWindowIcon(const std::string& imageFile) {
    auto* image = new Image();
    const bool read = image->initWithImageFile(imageFile);
    if (read && window && !headless) {
        std::vector<uint8_t>& pixels = image->getData();
        // The surface borrows the image's pixels without copying them, so the image must be
        // released after the surface is freed, as below. Rows are 4 bytes a pixel: an icon 64 wide
        // has a pitch of 256.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), image->getWidth(), image->getHeight(),
                                                                  32, image->getWidth() * 4, SDL_PIXELFORMAT_RGBA32);
        if (surface) {
            SDL_SetWindowIcon(window, surface);
            SDL_FreeSurface(surface);
        }
    }
    image->release();
    if (!read)
        log("GLView: no window icon in \"%s\"", imageFile.c_str());
    return read;
}

// --- Sizes ---

void GLView::updateFrameSizeFromWindow() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    if (w <= 0 || h <= 0)
        SDL_GetWindowSize(window, &w, &h);
    frameSize = Size(static_cast<float>(w), static_cast<float>(h));
}

void GLView::setFrameSize(const Size& size) {
    // Without a real window to ask, the size is taken as given, rounded and at least 1: 719.6
    // becomes 720. The GL buffers are resized only when they exist, and this view's context must
    // then be current.
    if (!window || headless) {
        frameSize = Size(std::max(1.0f, std::round(size.width)), std::max(1.0f, std::round(size.height)));
        if (framebuffer != 0)
            resizeOffscreenTarget();
        applyPolicy();
        return;
    }
    SDL_SetWindowSize(window, std::max(1, static_cast<int>(std::lround(size.width))),
                      std::max(1, static_cast<int>(std::lround(size.height))));
    // The size is read back instead of trusting the request, because the window system may grant
    // another one and the drawable may have more pixels than the window has units.
    updateFrameSizeFromWindow();
    applyPolicy();
}

// Unlike setFrameSize, this keeps designSize and does not run the policy again, so a scene that is
// already laid out stays valid and only its scale and position change. An empty size is ignored
// and the last good frame is kept.
void GLView::fitDesignToFrame(const Size& size) {
    if (size.width <= 0 || size.height <= 0)
        return;
    frameSize = Size(std::round(size.width), std::round(size.height));
    if (headless && framebuffer != 0)
        resizeOffscreenTarget();
    applyLetterbox();
    Director::getInstance()->setNeedsRedraw();
}

void GLView::applyLetterbox() {
    if (designSize.width <= 0 || designSize.height <= 0 || frameSize.width <= 0 || frameSize.height <= 0)
        return;
    // The smaller ratio makes the whole design fit. A design of 720 x 1280 in a frame of 1920 x
    // 1080 gives min(2.667, 0.84375) = 0.84375, so the viewport is 607.5 x 1080, starting at x =
    // 656.25 with a band on each side.
    scaleX = scaleY = std::min(frameSize.width / designSize.width, frameSize.height / designSize.height);
    float viewW = designSize.width * scaleX;
    float viewH = designSize.height * scaleY;
    viewport = Rect((frameSize.width - viewW) / 2.0f, (frameSize.height - viewH) / 2.0f, viewW, viewH);
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy value) {
    if (width <= 0 || height <= 0)
        return;
    // The request is kept apart from designSize because the FIXED policies overwrite one side of
    // designSize; the original is needed each time the policy is applied again.
    requestedDesignSize = Size(width, height);
    policy = value;
    applyPolicy();
}

void GLView::applyPolicy() {
    // Starts from the request each time, so repeated frame changes do not build on a side that an
    // earlier call derived.
    designSize = requestedDesignSize;
    if (frameSize.width <= 0 || frameSize.height <= 0 || designSize.width <= 0 || designSize.height <= 0) {
        // A scale of 1 keeps the divisions in frameToDesign and getVisibleSize defined while a
        // size is still empty.
        scaleX = scaleY = 1.0f;
        viewport = Rect(0, 0, frameSize.width, frameSize.height);
        return;
    }
    scaleX = frameSize.width / designSize.width;
    scaleY = frameSize.height / designSize.height;
    switch (policy) {
    case ResolutionPolicy::EXACT_FIT:
        break;
    // The larger ratio fills the frame and lets the design overflow. For 720 x 1280 in 1080 x 2400
    // the ratios are 1.5 and 1.875; 1.875 is used, the viewport is 1350 wide and starts at x =
    // -135.
    case ResolutionPolicy::NO_BORDER:
        scaleX = scaleY = std::max(scaleX, scaleY);
        break;
    case ResolutionPolicy::SHOW_ALL:
        scaleX = scaleY = std::min(scaleX, scaleY);
        break;
    // The height sets the scale and the width is derived from it: 720 x 1280 in 1080 x 2400 gives
    // scale 1.875 and a design width of 576.
    case ResolutionPolicy::FIXED_HEIGHT:
        scaleX = scaleY;
        designSize.width = frameSize.width / scaleX;
        break;
    // The width sets the scale and the height is derived from it: 720 x 1280 in 1080 x 2400 gives
    // scale 1.5 and a design height of 1600.
    case ResolutionPolicy::FIXED_WIDTH:
        scaleY = scaleX;
        designSize.height = frameSize.height / scaleY;
        break;
    }
    float viewW = designSize.width * scaleX;
    float viewH = designSize.height * scaleY;
    // Centred in the frame. The offsets are zero where the design fills a side exactly, positive
    // for bands and negative where NO_BORDER cuts the design off.
    viewport = Rect((frameSize.width - viewW) / 2.0f, (frameSize.height - viewH) / 2.0f, viewW, viewH);
}

// Only NO_BORDER pushes part of the design outside the frame. With the scale 1.875 that
// applyPolicy gives 720 x 1280 in 1080 x 2400, the visible part is 576 x 1280 points.
Size GLView::getVisibleSize() const {
    if (policy == ResolutionPolicy::NO_BORDER)
        return Size(frameSize.width / scaleX, frameSize.height / scaleY);
    return designSize;
}

// The crop is the same on both sides, so the visible part starts at half the difference: (720 -
// 576) / 2 = 72 points from the left in that example, and 0 from the bottom.
Vec2 GLView::getVisibleOrigin() const {
    if (policy == ResolutionPolicy::NO_BORDER) {
        Size visible = getVisibleSize();
        return Vec2((designSize.width - visible.width) / 2.0f, (designSize.height - visible.height) / 2.0f);
    }
    return Vec2::ZERO;
}

// Flips y first, because the viewport is measured from the bottom. With a frame of 1920 x 1080,
// scale 0.84375 and the viewport at x = 656.25, the pixel (960, 270) is 810 from the bottom and
// becomes the design point (360, 960). Points on the bands come out outside the design area and
// are not clamped.
Vec2 GLView::frameToDesign(const Vec2& p) const {
    float fromBottom = frameSize.height - p.y;
    return Vec2((p.x - viewport.origin.x) / scaleX, (fromBottom - viewport.origin.y) / scaleY);
}

// The exact inverse of frameToDesign: scale, add the viewport's offset, then flip y. A change to
// one has to be made in the other.
Vec2 GLView::designToFrame(const Vec2& p) const {
    float fromBottom = p.y * scaleY + viewport.origin.y;
    return Vec2(p.x * scaleX + viewport.origin.x, frameSize.height - fromBottom);
}

// SDL gives mouse positions in window units, which differ from pixels on a high-DPI screen: in an
// 800 x 600 window with a 1600 x 1200 frame, (100, 50) becomes (200, 100). An empty window size
// would divide by zero, so the point is then passed through.
Vec2 GLView::windowToFrame(float x, float y) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    if (ww <= 0 || wh <= 0)
        return Vec2(x, y);
    return Vec2(x * frameSize.width / static_cast<float>(ww), y * frameSize.height / static_cast<float>(wh));
}

// --- Input ---

void GLView::injectTouches(TouchPhase phase, const std::vector<TouchPoint>& points, bool framePixels) {
    // Works on a copy, since the caller's points are const and may need converting. Mouse and
    // finger events come through here as well, so injected touches take the same path as real
    // ones.
    std::vector<TouchPoint> design = points;
    if (framePixels)
        for (TouchPoint& p : design)
            p.location = frameToDesign(p.location);
    Director::getInstance()->getEventDispatcher()->dispatchTouches(phase, design);
}

void GLView::injectTap(const Vec2& designPoint) {
    // Uses finger 0, the id the mouse has too, and sends both phases before returning.
    injectTouch(TouchPhase::BEGAN, 0, designPoint);
    injectTouch(TouchPhase::ENDED, 0, designPoint);
}

void GLView::injectKey(KeyCode key, bool pressed) {
    Director::getInstance()->getEventDispatcher()->dispatchKey(key, pressed);
}

void GLView::injectEnterBackground() {
    // Repeated events, such as minimised followed by hidden, reach the application as a single
    // callback.
    if (inBackground)
        return;
    inBackground = true;
    // Touches are cancelled before the application is told, and mouseDown is cleared, so that
    // moving or releasing a button held from before does not send MOVED or ENDED for a touch that
    // has already been cancelled.
    Director::getInstance()->getEventDispatcher()->cancelAllTouches();
    mouseDown = false;
    if (Application* app = Application::getInstance())
        app->applicationDidEnterBackground();
}

void GLView::injectEnterForeground() {
    // Only a view that went to the background can come back, so the shown event of a newly opened
    // window triggers no callback.
    if (!inBackground)
        return;
    inBackground = false;
    if (Application* app = Application::getInstance())
        app->applicationWillEnterForeground();
}

void GLView::pollEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event))
        handleEvent(event);
}

void GLView::handleEvent(const SDL_Event& event) {
    // Text typed into the field being edited (and its backspace and return keys) goes to that field.
    if (TextInput::getInstance()->handleEvent(event))
        return;
    switch (event.type) {
    case SDL_QUIT:
        shouldClose = true;
        break;
    case SDL_MOUSEBUTTONDOWN:
        // SDL can also report a finger as mouse events with the id SDL_TOUCH_MOUSEID. They are
        // skipped here and in the two cases below, because the finger events already deliver that
        // touch and it would otherwise arrive twice.
        if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
            mouseDown = true;
            injectTouch(TouchPhase::BEGAN, 0,
                        windowToFrame(static_cast<float>(event.button.x), static_cast<float>(event.button.y)), true);
        }
        break;
    case SDL_MOUSEMOTION:
        // Mouse movement counts as a touch only while the left button is held; hovering sends
        // nothing.
        if (mouseDown && event.motion.which != SDL_TOUCH_MOUSEID)
            injectTouch(TouchPhase::MOVED, 0,
                        windowToFrame(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)), true);
        break;
    case SDL_MOUSEBUTTONUP:
        // Requires a press seen earlier, so an ENDED is not sent without its BEGAN, for example
        // after the background cleared mouseDown.
        if (event.button.button == SDL_BUTTON_LEFT && mouseDown && event.button.which != SDL_TOUCH_MOUSEID) {
            mouseDown = false;
            injectTouch(TouchPhase::ENDED, 0,
                        windowToFrame(static_cast<float>(event.button.x), static_cast<float>(event.button.y)), true);
        }
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        TouchPhase phase = event.type == SDL_FINGERDOWN ? TouchPhase::BEGAN
                           : event.type == SDL_FINGERUP ? TouchPhase::ENDED
                                                        : TouchPhase::MOVED;
        // Finger ids start at 1; the mouse is finger 0.
        int id = 1 + static_cast<int>(event.tfinger.fingerId & 0x3FFFFFFF);
        // SDL gives finger positions as fractions of the window, so they scale straight to frame
        // pixels without windowToFrame: (0.5, 0.25) in a frame of 1080 x 1920 is (540, 480).
        Vec2 p(event.tfinger.x * frameSize.width, event.tfinger.y * frameSize.height);
        injectTouch(phase, id, p, true);
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // A held key is reported once. Without this, holding F11 would keep switching full screen
        // back and forth.
        if (event.key.repeat)
            break;
        KeyCode key = keyFromSdl(event.key.keysym.sym);
        bool pressed = event.type == SDL_KEYDOWN;
        bool altEnter = key == KeyCode::KEY_ENTER && (event.key.keysym.mod & KMOD_ALT);
        // Full screen switches on the press only, and the key is still dispatched to the listeners
        // afterwards.
        if (pressed && (key == KeyCode::KEY_F11 || altEnter))
            toggleFullscreen();
        injectKey(key, pressed);
        break;
    }
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        // Minimised or hidden is the background; a window that merely lost the focus stays in the
        // foreground (it is still seen, and a friend match against a second window goes on).
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            injectEnterBackground();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            injectEnterForeground();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // A headless view's window is only the small carrier of its context, so its size must
            // not replace the frame size.
            if (!headless) {
                int w = 0, h = 0;
                SDL_GL_GetDrawableSize(window, &w, &h);
                if (w <= 0 || h <= 0)
                    SDL_GetWindowSize(window, &w, &h);
                fitDesignToFrame(Size(static_cast<float>(w), static_cast<float>(h)));
            }
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            // The window system may have lost what was shown, so the scene is drawn again even if
            // nothing in it changed.
            Director::getInstance()->setNeedsRedraw();
            break;
        case SDL_WINDOWEVENT_CLOSE:
            // Only raises the flag; the window stays until the view is destroyed, and
            // setWindowShouldClose(false) can withdraw the request.
            shouldClose = true;
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
}

} // namespace kyr
