// The application delegate: the game implements these callbacks; the host calls them.
#pragma once

namespace kyr {

// The one instance registers itself when constructed (getInstance). The host calls initGLContextAttrs and
// applicationWillLaunch before the view exists, applicationDidFinishLaunching once, and the two lifecycle callbacks
// when the window is minimised or loses focus and when it comes back. All on the main thread.
class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    [[nodiscard]] static Application* getInstance();

    // Asks for the GL context's buffer sizes (GLView::setGLContextAttrs); the default request is kept otherwise.
    virtual void initGLContextAttrs() {}
    // Called once after initGLContextAttrs, before the view exists: work the launch is sure to need that needs no
    // GL context (decoding the first screen's pictures) may begin here, on worker threads, while the view is made.
    virtual void applicationWillLaunch() {}
    // Returns false when the game cannot start.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // The windowed frame loop: launch, then poll events, run a frame and wait for the next frame interval until
    // the window closes or the director is ended. Returns the process exit code.
    int run();
};

} // namespace kyr
