// The director and the frame.
#include "engine/director/Director.h"

#include "engine/actions/ActionManager.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/Ref.h"
#include "engine/base/WallClock.h"
#include "engine/director/Scheduler.h"
#include "engine/director/StatsDisplay.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/GLView.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/ScreenCapture.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"

#include <cstdio>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace kyr {

namespace {
Director* instance = nullptr;

void releaseFreedMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

constexpr float STATS_INTERVAL = 0.5f;
} // namespace

Director* Director::getInstance() {
    if (!instance)
        instance = new Director();
    return instance;
}

Director* Director::peekInstance() {
    return instance;
}

void Director::destroyInstance() {
    if (!instance)
        return;
    Director* d = instance;
    if (d->runningScene) {
        if (d->runningScene->isRunning()) {
            d->runningScene->onExitTransitionDidStart();
            d->runningScene->onExit();
        }
        d->runningScene->cleanup();
        d->runningScene->release();
        d->runningScene = nullptr;
    }
    if (d->nextScene) {
        d->nextScene->release();
        d->nextScene = nullptr;
    }
    if (d->statsDisplay) {
        d->statsDisplay->release();
        d->statsDisplay = nullptr;
    }
    d->actionManager->removeAllActions();
    d->scheduler->unscheduleAll();
    d->eventDispatcher->removeAllEventListeners();
    AutoreleasePool::getInstance()->clear();
    delete d;
    instance = nullptr;
}

Director::Director()
    : scheduler(std::make_unique<Scheduler>()), actionManager(std::make_unique<ActionManager>()),
      eventDispatcher(std::make_unique<EventDispatcher>()), renderer(std::make_unique<Renderer>()) {}

Director::~Director() {
    renderer.reset();
    if (view)
        view->release();
}

void Director::setOpenGLView(GLView* glView) {
    if (glView == view)
        return;
    if (glView) {
        glView->retain();
        glView->makeCurrent();
    }
    if (view)
        view->release();
    view = glView;
    if (view)
        view->makeCurrent();
    // Another framebuffer: what the last one showed is not on this one.
    renderer->invalidate();
}

// --- Scenes ---

void Director::runWithScene(Scene* scene) {
    if (!scene)
        return;
    if (runningScene || nextScene) {
        replaceScene(scene);
        return;
    }
    scene->retain();
    nextScene = scene;
}

void Director::replaceScene(Scene* scene) {
    if (!scene)
        return;
    scene->retain();
    if (nextScene)
        nextScene->release();
    nextScene = scene;
}

bool Director::isInTransition() const {
    auto* transition = dynamic_cast<TransitionScene*>(runningScene);
    return transition && !transition->isFinished();
}

void Director::applyNextScene() {
    // Fingers still down belong to the outgoing scene: cancel them while it is the running scene, so that
    // its listeners hear the cancellation.
    eventDispatcher->cancelAllTouches();
    ++sceneChanges;
    Scene* old = runningScene;
    Scene* next = nextScene;
    nextScene = nullptr;
    runningScene = next;
    if (auto* transition = dynamic_cast<TransitionScene*>(next)) {
        // The outgoing scene stays alive inside the transition, which runs its callbacks.
        transition->setOutScene(old == next ? nullptr : old);
        if (old && old != next)
            old->release();
        if (!next->isRunning()) {
            next->onEnter();
            next->onEnterTransitionDidFinish();
        }
        return;
    }
    if (old && old != next) {
        if (old->isRunning()) {
            old->onExitTransitionDidStart();
            old->onExit();
        }
        old->cleanup();
        old->release();
    }
    // A scene handed over by a transition has already entered.
    if (!next->isRunning()) {
        next->onEnter();
        next->onEnterTransitionDidFinish();
    }
    // The screen that ended takes its pictures with it: textures that only it used leave the cache (now, and at
    // the end of the frame once its last objects are released), so that a long session does not gather the
    // artwork of every screen it passed. Sheets stay while their frames are cached.
    if (old && old != next) {
        TextureCache::getInstance()->removeUnusedTextures();
        sceneEnded = true;
    }
}

// --- The frame ---

void Director::mainLoop(float dt) {
    if (animating) {
        deltaTime = dt;
        WallClock::advance(dt);
        if (!paused) {
            scheduler->update(dt);
            actionManager->update(dt);
        }
        MainThreadQueue::getInstance()->drain();
        // A transition that ended asks for its incoming scene; apply chains of requests made while entering.
        for (int guard = 0; nextScene && guard < 4; ++guard)
            applyNextScene();
        const bool capture = ScreenCapture::hasPending();
        const bool drawn = renderScene(capture, !drawingSkipped || capture);
        ScreenCapture::processPending();
        if (drawn && view)
            view->swapBuffers();
        ++totalFrames;
        updateStats(dt);
        // A picture decoded ahead is uploaded once this frame is sent, rather than by the frame that shows it, after
        // a frame that uploaded nothing itself since the last one (no picture loaded, no text painted, also by the
        // input handled in between): one that did has had its share.
        if (Texture2D::getUploadCount() == uploadsByLastFrame)
            TextureCache::getInstance()->uploadPrefetched(++framesAtRest);
        if (Texture2D::getUploadCount() != uploadsByLastFrame)
            framesAtRest = 0; // an upload in the frame, or by uploadPrefetched, ends the rest
        uploadsByLastFrame = Texture2D::getUploadCount();
    }
    AutoreleasePool::getInstance()->clear();
    TextureCache::getInstance()->endFrame();
    if (sceneEnded) {
        // The screen that ended has released its objects and pictures: the memory they took goes back to the
        // system rather than waiting in the heap's free lists, where the next screens' differently sized pieces
        // would leave it scattered and resident (a long session otherwise keeps growing by what every screen freed).
        sceneEnded = false;
        releaseFreedMemory();
    }
}

void Director::drawScene() {
    renderScene(true, true);
}

void Director::setNeedsRedraw() {
    renderer->invalidate();
}

unsigned long Director::getDrawnFrames() const {
    return renderer->getDrawnFrames();
}

bool Director::renderScene(bool force, bool send) {
    if (!view || !view->isOpenGLReady())
        return false;
    // Another view's context may have been made current since the last frame (a second view, a capture).
    if (!view->makeCurrent())
        return false;
    Size win = getWinSize();
    if (win.width <= 0 || win.height <= 0)
        return false;
    view->bindFramebuffer();
    Rect viewport = view->getViewPortRect();
    renderer->setDesignToPixel(viewport.origin, Vec2(view->getScaleX(), view->getScaleY()));
    renderer->beginFrame(viewport, view->getFrameSize(), clearColor);
    // Design points to clip space: the whole design area fills the viewport.
    AffineTransform projection{2.0f / win.width, 0.0f, 0.0f, 2.0f / win.height, -1.0f, -1.0f};
    if (runningScene)
        runningScene->visit(renderer.get(), projection);
    if (displayStats && statsDisplay) {
        statsDisplay->setPosition(getVisibleOrigin() + Vec2(4.0f, 4.0f));
        statsDisplay->visit(renderer.get(), projection);
    }
    if (!send) {
        renderer->discardFrame();
        return false;
    }
    return renderer->endFrame(force);
}

void Director::setAnimationInterval(double seconds) {
    if (seconds > 0.0)
        animationInterval = seconds;
}

void Director::setDisplayStats(bool value) {
    displayStats = value;
    if (value && !statsDisplay) {
        statsDisplay = StatsDisplay::create();
        if (statsDisplay) {
            statsDisplay->retain();
            statsDisplay->setColor(Color3B::YELLOW);
            statsDisplay->setText("FPS");
        }
    }
}

void Director::updateStats(float dt) {
    statsElapsed += dt;
    ++statsFrames;
    if (statsElapsed < STATS_INTERVAL)
        return;
    frameRate = static_cast<float>(statsFrames) / statsElapsed;
    statsElapsed = 0.0f;
    statsFrames = 0;
    if (displayStats && statsDisplay) {
        char text[96];
        std::snprintf(text, sizeof(text), "FPS %.1f\nDRAWS %u\nQUADS %u", frameRate, renderer->getDrawCalls(),
                      renderer->getQuadCount());
        statsDisplay->setText(text);
    }
}

// --- Sizes ---

Size Director::getWinSize() const {
    return view ? view->getDesignResolutionSize() : Size();
}

Size Director::getWinSizeInPixels() const {
    return view ? view->getFrameSize() : getWinSize();
}

Size Director::getVisibleSize() const {
    return view ? view->getVisibleSize() : getWinSize();
}

Vec2 Director::getVisibleOrigin() const {
    return view ? view->getVisibleOrigin() : Vec2::ZERO;
}

} // namespace kyr
