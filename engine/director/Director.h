// The director: runs the frame, owns the scheduler, the action manager, the event dispatcher and the renderer,
// and changes scenes between frames.
#pragma once

#include "engine/base/Types.h"

#include <memory>

namespace kyr {

class ActionManager;
class EventDispatcher;
class GLView;
class Renderer;
class Scene;
class Scheduler;
class StatsDisplay;

// One per process (main thread). Scene changes asked for at any time (in a touch handler, an action, a timer)
// are remembered and applied between the frame's updates and its drawing, never in the middle of a walk over
// the tree. The director retains the running scene and the scene waiting to replace it.
class Director final {
public:
    static Director* getInstance();
    // The director when it exists (null after destroyInstance); nodes use it in their destructors.
    static Director* peekInstance();
    // Ends the running scene, drops the view and every manager (tests, process exit).
    static void destroyInstance();

    void setOpenGLView(GLView* view);
    [[nodiscard]] GLView* getOpenGLView() const { return view; }

    // --- Scenes ---
    // The first scene; it enters at the next frame.
    void runWithScene(Scene* scene);
    // Replaces the running scene at the next frame (a TransitionFade runs its fade first). Once the new scene
    // runs on its own, the textures nobody uses any more leave the texture cache.
    void replaceScene(Scene* scene);
    [[nodiscard]] Scene* getRunningScene() const { return runningScene; }
    [[nodiscard]] bool isSceneChangePending() const { return nextScene != nullptr; }
    // The scene that replaces the running one at the next frame, or null.
    [[nodiscard]] Scene* getNextScene() const { return nextScene; }
    // True while a transition scene runs; touches are not dispatched meanwhile.
    [[nodiscard]] bool isInTransition() const;

    // --- The frame ---
    // One frame of dt seconds: the wall clock, timers and per-frame updates, actions, work handed over from
    // other threads, the pending scene change, drawing, the autorelease pool. While the animation is stopped
    // only the pool is cleared. A frame whose picture is the one already on screen (nothing moved, changed or
    // was touched) is neither drawn nor presented again, unless a screen capture waits for it.
    void mainLoop(float dt);
    // Draws the running scene into the back buffer without presenting it, whether or not it changed (also
    // used by screen capture).
    void drawScene();
    // The picture on screen is lost (the window was exposed or resized, something else drew into the
    // framebuffer): the next frame is drawn and presented.
    void setNeedsRedraw();
    // Steps that update without drawing: for headless runs that only look at the scene graph. Each frame is still
    // recorded (the scene visited as for drawing, so that lazy layouts, texts and the order of children are what a
    // drawn frame would leave) but not sent to the GL; a frame with a screen capture pending is drawn. Off by
    // default.
    void setDrawingSkipped(bool skipped) { drawingSkipped = skipped; }
    [[nodiscard]] bool isDrawingSkipped() const { return drawingSkipped; }
    // Frames drawn and presented (frames that repeated the picture on screen are not counted).
    [[nodiscard]] unsigned long getDrawnFrames() const;
    void setAnimationInterval(double seconds);
    [[nodiscard]] double getAnimationInterval() const { return animationInterval; }
    // Stops and restarts the frame loop (the application in the background).
    void stopAnimation() { animating = false; }
    void startAnimation() { animating = true; }
    [[nodiscard]] bool isAnimating() const { return animating; }
    // Holds timers and actions but keeps drawing.
    void pause() { paused = true; }
    void resume() { paused = false; }
    [[nodiscard]] bool isPaused() const { return paused; }
    // Asks the host to quit after this frame.
    void end() { endRequested = true; }
    [[nodiscard]] bool isEndRequested() const { return endRequested; }

    void setDisplayStats(bool value);
    [[nodiscard]] bool isDisplayStats() const { return displayStats; }
    void setClearColor(const Color4F& color) { clearColor = color; }

    [[nodiscard]] unsigned long getTotalFrames() const { return totalFrames; }
    // Scene changes applied since the director was made (a fade counts once when it starts and once when its
    // incoming scene takes over).
    [[nodiscard]] unsigned long getSceneChanges() const { return sceneChanges; }
    [[nodiscard]] float getDeltaTime() const { return deltaTime; }
    // The frame rate measured over the last half second.
    [[nodiscard]] float getFrameRate() const { return frameRate; }

    // --- Sizes (design points) ---
    // The design resolution as the view's policy made it (the whole drawing area).
    [[nodiscard]] Size getWinSize() const;
    [[nodiscard]] Size getWinSizeInPixels() const;
    [[nodiscard]] Size getVisibleSize() const;
    [[nodiscard]] Vec2 getVisibleOrigin() const;

    [[nodiscard]] Scheduler* getScheduler() const { return scheduler.get(); }
    [[nodiscard]] ActionManager* getActionManager() const { return actionManager.get(); }
    [[nodiscard]] EventDispatcher* getEventDispatcher() const { return eventDispatcher.get(); }
    [[nodiscard]] Renderer* getRenderer() const { return renderer.get(); }

    ~Director();

private:
    Director();
    void applyNextScene();
    void updateStats(float dt);
    // Visits the running scene and, when `send`, lets the renderer send it; true when it was drawn.
    bool renderScene(bool force, bool send);

    std::unique_ptr<Scheduler> scheduler;
    std::unique_ptr<ActionManager> actionManager;
    std::unique_ptr<EventDispatcher> eventDispatcher;
    std::unique_ptr<Renderer> renderer;
    GLView* view = nullptr;        // retained
    Scene* runningScene = nullptr; // retained
    Scene* nextScene = nullptr;    // retained
    double animationInterval = 1.0 / 60.0;
    bool animating = true;
    bool paused = false;
    bool drawingSkipped = false;
    bool endRequested = false;
    bool displayStats = false;
    StatsDisplay* statsDisplay = nullptr; // retained
    float statsElapsed = 0.0f;
    unsigned int statsFrames = 0;
    float frameRate = 0.0f;
    Color4F clearColor{0.0f, 0.0f, 0.0f, 1.0f};
    unsigned long totalFrames = 0;
    unsigned long sceneChanges = 0;
    // Texture uploads made by the end of the last frame (Texture2D::getUploadCount).
    unsigned long uploadsByLastFrame = 0;
    int framesAtRest = 0;    // frames in a row that uploaded nothing, the last one included
    bool sceneEnded = false; // a scene was replaced in this frame (its objects go with the frame's end)
    float deltaTime = 0.0f;
};

} // namespace kyr
