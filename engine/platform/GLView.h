// The window (or the offscreen surface) with its GL ES 2 context, the design resolution, and input from SDL.
#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/KeyCode.h"

#include <string>
#include <vector>

struct SDL_Window;
union SDL_Event;

namespace kyr {

// Bits of the colour, depth and stencil buffers asked of the GL context.
struct GLContextAttrs {
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 8;
};

// How the design resolution maps onto the frame. FIXED_WIDTH keeps the design width and lets the height follow
// the frame's shape (FIXED_HEIGHT the other way round); SHOW_ALL letterboxes; NO_BORDER crops; EXACT_FIT
// stretches.
enum class ResolutionPolicy { EXACT_FIT, NO_BORDER, SHOW_ALL, FIXED_HEIGHT, FIXED_WIDTH };

// Frame sizes are in framebuffer pixels; design sizes in points. Headless views use SDL's offscreen video driver
// (GL ES through Mesa's EGL, no display needed); the choice is made when the view is created.
class GLView final : public Ref {
public:
    static void setGLContextAttrs(const GLContextAttrs& attrs);
    [[nodiscard]] static GLContextAttrs getGLContextAttrs();

    // A window of that frame, made smaller to fit the monitor when needed (keeping its shape). Until a design
    // resolution is set, the design size is the frame size.
    static GLView* createWithFrameSize(const std::string& viewName, const Size& frameSize, bool resizable = true);
    // An offscreen surface of that size.
    static GLView* createHeadless(const std::string& viewName, const Size& frameSize);
    ~GLView() override;

    [[nodiscard]] bool isOpenGLReady() const { return context != nullptr; }
    // Makes this view's context the current one (the director does so when it is given the view and before each
    // frame). The GL caches hold the objects of one context: when another view's context was current they are
    // emptied first. False, with a log line, when SDL refuses.
    bool makeCurrent();
    [[nodiscard]] bool isCurrent() const;
    [[nodiscard]] bool isHeadless() const { return headless; }
    // Makes this view's GL context the current one (another view may have been current, or destroyed).
    void makeCurrent() const;
    // Binds the framebuffer that frames are drawn into (the window's, or the headless target).
    void bindFramebuffer() const;
    void swapBuffers();
    // Handles every pending SDL event: touches, keys, window changes, quitting.
    void pollEvents();
    [[nodiscard]] bool windowShouldClose() const { return shouldClose; }
    void setWindowShouldClose(bool value) { shouldClose = value; }
    void setFullscreen(bool value);
    [[nodiscard]] bool isFullscreen() const { return fullscreen; }
    void toggleFullscreen() { setFullscreen(!fullscreen); }
    // The window's icon from an image asset; false (logged) when the image cannot be read. Headless views
    // have no icon to show and accept any image.
    bool setWindowIcon(const std::string& imageFile);

    // --- Sizes ---
    [[nodiscard]] const Size& getFrameSize() const { return frameSize; }
    // Resizes the window or the offscreen surface (and re-applies the design resolution).
    void setFrameSize(const Size& size);
    // The frame took a new size from outside (the player resized the window, or full screen was switched):
    // the design area keeps the size it was laid out in and is scaled to fit, centred, with black bands
    // (letter-boxed). Headless, the offscreen surface takes the size.
    void fitDesignToFrame(const Size& size);
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    // The design size as the policy made it: with FIXED_WIDTH the height follows the frame, and so on.
    [[nodiscard]] const Size& getDesignResolutionSize() const { return designSize; }
    [[nodiscard]] ResolutionPolicy getResolutionPolicy() const { return policy; }
    [[nodiscard]] Size getVisibleSize() const;
    [[nodiscard]] Vec2 getVisibleOrigin() const;
    [[nodiscard]] float getScaleX() const { return scaleX; }
    [[nodiscard]] float getScaleY() const { return scaleY; }
    // The area of the frame (pixels, bottom-left origin) that the design area covers.
    [[nodiscard]] const Rect& getViewPortRect() const { return viewport; }
    // Dots per inch of the screen (160 when the system does not say).
    [[nodiscard]] float getDPI() const { return dpi; }

    // Frame pixels (top-left origin, as the window system reports) to design points (bottom-left origin).
    [[nodiscard]] Vec2 frameToDesign(const Vec2& framePoint) const;
    [[nodiscard]] Vec2 designToFrame(const Vec2& designPoint) const;

    // --- Input for tests and scripts ---
    // Touches in design points, or in frame pixels (top-left origin) when `framePixels` is set.
    void injectTouches(TouchPhase phase, const std::vector<TouchPoint>& points, bool framePixels = false);
    void injectTouch(TouchPhase phase, int id, const Vec2& point, bool framePixels = false) {
        injectTouches(phase, {{id, point}}, framePixels);
    }
    // A press and release at one point.
    void injectTap(const Vec2& designPoint);
    void injectKey(KeyCode key, bool pressed);
    // A press and release.
    void injectKeyPress(KeyCode key) {
        injectKey(key, true);
        injectKey(key, false);
    }
    // The lifecycle callbacks as the window system would trigger them.
    void injectEnterBackground();
    void injectEnterForeground();
    [[nodiscard]] bool isInBackground() const { return inBackground; }

private:
    GLView() = default;
    bool initWindow(const std::string& viewName, const Size& frame, bool resizable, bool offscreen);
    void updateFrameSizeFromWindow();
    // Headless frames are drawn into a framebuffer object of the frame size, which (unlike the offscreen
    // driver's surface) can be resized at will.
    bool setupOffscreenTarget();
    void resizeOffscreenTarget();
    // Sends a headless frame to the GL and waits for the one before it to be painted (see swapBuffers).
    void finishHeadlessFrame();
    void deleteFrameFence();
    void applyPolicy();
    // Keeps designSize and fits it into the frame (SHOW_ALL of the design as it stands).
    void applyLetterbox();
    void handleEvent(const SDL_Event& event);
    [[nodiscard]] Vec2 windowToFrame(float x, float y) const;

    SDL_Window* window = nullptr;
    void* context = nullptr;
    unsigned int contextId = 0;
    unsigned int framebuffer = 0;
    unsigned int colorBuffer = 0;
    unsigned int depthStencilBuffer = 0;
    // Headless: the fence after the last frame sent, and the GL ES 3 sync calls when the context has them.
    void* frameFence = nullptr;
    void* (*fenceSync)(unsigned int condition, unsigned int flags) = nullptr;
    unsigned int (*clientWaitSync)(void* sync, unsigned int flags, unsigned long long timeout) = nullptr;
    void (*deleteSync)(void* sync) = nullptr;
    bool headless = false;
    bool shouldClose = false;
    bool fullscreen = false;
    bool inBackground = false;
    bool mouseDown = false;
    Size frameSize;
    Size requestedDesignSize;
    Size designSize;
    ResolutionPolicy policy = ResolutionPolicy::SHOW_ALL;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    Rect viewport;
    float dpi = 160.0f;
};

} // namespace kyr
