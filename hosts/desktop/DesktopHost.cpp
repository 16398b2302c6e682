// The desktop application loop.
#include "hosts/desktop/DesktopHost.h"

#include "engine/audio/AudioPlayer.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/Settings.h"
#include "engine/director/Director.h"
#include "engine/network/HttpClient.h"
#include "engine/platform/Device.h"
#include "engine/platform/GLView.h"
#include "engine/renderer/ScreenCapture.h"
#include "engine/renderer/TextureCache.h"
#include "hosts/desktop/HostRecord.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace desktop {
namespace {
std::atomic<bool> quitRequested{false};
const char* VIEW_NAME = "KYRCard";
// The window's icon in the asset pack (also installed as the desktop icon).
const char* WINDOW_ICON = "app_icon.png";
} // namespace

DesktopHost::DesktopHost(LaunchOptions options_, std::optional<Script> script) : options(std::move(options_)) {
    if (script)
        runner = std::make_unique<ScriptRunner>(std::move(*script));
}

DesktopHost::~DesktopHost() {
    GameServicesPlugin::setInstance(nullptr);
    StoreReviewPlugin::setInstance(nullptr);
    SocialLoginPlugin::setInstance(nullptr);
    kyr::HttpClient::destroyInstance();
    // The player's loader thread may still be opening the mixer or decoding: it ends before the process does.
    kyr::AudioPlayer::destroyInstance();
    kyr::Device::setUrlOpener(nullptr);
    kyr::Device::setMessageBoxHandler(nullptr);
    CommonFunction::setInstance(nullptr);
}

void DesktopHost::requestQuit() {
    quitRequested = true;
}

int DesktopHost::run() {
    if (!launch())
        return 1;
    runLoop();
    return finish();
}

bool DesktopHost::launch() {
    if (const std::string statsFile = kyr::Settings::getInstance()->get(SessionStats::FILE_SETTING); !statsFile.empty())
        stats.open(statsFile);
    if (runner)
        runner->setSessionStats(&stats);
    bridge = std::make_unique<DesktopCommonFunction>(options.headless, options.dataDir);
    CommonFunction::setInstance(bridge.get());
    bridge->attachRadio(&radio);
    installEngineServices();
    installPlugins();

    app = std::make_unique<AppDelegate>();
    app->initGLContextAttrs();
    chooseDrawing();
    app->applicationWillLaunch();
    if (!createView())
        return false;
    app->applicationDidFinishLaunching();
    return true;
}

// The view is made here, before launch, so that it has the frame size asked for on the command line;
// the launch sequence then finds it and only sets its design resolution.
bool DesktopHost::createView() {
    const kyr::Size frame(static_cast<float>(options.frameWidth), static_cast<float>(options.frameHeight));
    kyr::GLView* view = nullptr;
    if (options.headless)
        view = kyr::GLView::createHeadless(VIEW_NAME, frame);
    else
        view = kyr::GLView::createWithFrameSize(VIEW_NAME, frame);
    if (!view) {
        std::fprintf(stderr, "kyrcard: cannot open the game's view: %s\n", SDL_GetError());
        return false;
    }
    if (!options.headless)
        view->setWindowIcon(WINDOW_ICON);
    kyr::Director::getInstance()->setOpenGLView(view);
    return true;
}

void DesktopHost::chooseDrawing() {
    // Headless, nobody sees the frames: unless host.draw says "all", only the frames that become pictures
    // (screenshots, the screen captures of shares) are drawn, and each sprite sheet is decoded when such a frame
    // first shows it. The scene graph, which scripts tap and dump, is the same either way. Chosen before the
    // launch begins decoding anything.
    const bool capturesOnly = options.headless && drawsOnlyCaptures(kyr::Settings::getInstance()->get(DRAW_SETTING));
    kyr::Director::getInstance()->setDrawingSkipped(capturesOnly);
    kyr::TextureCache::getInstance()->setDecodingDeferred(capturesOnly);
}

bool DesktopHost::drawsOnlyCaptures(const std::string& value) {
    if (value == "all")
        return false;
    if (!value.empty() && value != "captures")
        kyr::log("Host: %s takes all or captures, not \"%s\"; only the pictures' frames are drawn", DRAW_SETTING,
                 value.c_str());
    return true;
}

void DesktopHost::installEngineServices() {
    DesktopCommonFunction* host = bridge.get();
    kyr::Device::setUrlOpener([host](const std::string& url) { return host->openInBrowser(url); });
    const bool headless = options.headless;
    kyr::Device::setMessageBoxHandler([headless](const std::string& title, const std::string& message) {
        if (headless || !SDL_WasInit(SDL_INIT_VIDEO)) {
            HostRecord::getInstance()->add("message box", title + " | " + message + " -> dismissed");
            return;
        }
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), message.c_str(), SDL_GL_GetCurrentWindow());
    });
}

// The platform plugins the game reaches through its facade: local game services, the review prompt
// and a social login that stays logged out.
void DesktopHost::installPlugins() {
    gameServices = std::make_unique<DesktopGameServices>(options.dataDir);
    storeReview = std::make_unique<DesktopStoreReview>(options.headless);
    GameServicesPlugin::setInstance(gameServices.get());
    StoreReviewPlugin::setInstance(storeReview.get());
    SocialLoginPlugin::setInstance(&socialLogin);
}

// --- The loop ---

void DesktopHost::step(float dt) {
    if (!stats.isOpen()) {
        runFrame(dt);
        return;
    }
    FrameWatch watch;
    watch.start(runner ? runner->getRecordsTaken() : 0);
    stats.beginFrame();
    runFrame(dt);
    stats.endFrame(watch.finish(runner ? runner->getRecordsTaken() : 0));
}

void DesktopHost::runFrame(float dt) {
    // Frames from the other device reach the game before its frame runs.
    radio.poll(dt);
    kyr::Director::getInstance()->mainLoop(dt);
    gameSeconds += dt;
    if (runner && !runner->isFinished())
        runner->update(dt);
}

bool DesktopHost::shouldStop() const {
    auto* director = kyr::Director::getInstance();
    if (quitRequested || director->isEndRequested())
        return true;
    if (auto* view = director->getOpenGLView(); !view || view->windowShouldClose())
        return true;
    if (runner && runner->isFinished())
        return true;
    return options.runSeconds && gameSeconds + 1e-9 >= *options.runSeconds;
}

// Headless: fixed 1/60-s steps, as fast as the machine allows or (--pace realtime) each one when the
// wall clock reaches it, so that game time keeps up with real time (two linked processes then agree on
// the link's time-outs). In a window: real time, paced to the frame interval, and idle while the game is
// in the background.
void DesktopHost::runLoop() {
    using clock = std::chrono::steady_clock;
    auto* director = kyr::Director::getInstance();
    auto last = clock::now();
    const auto headlessStep = std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(HEADLESS_STEP));
    auto nextStep = last;
    while (!shouldStop()) {
        director->getOpenGLView()->pollEvents();
        if (shouldStop())
            break;
        if (options.headless) {
            if (options.realtimePace) {
                const auto now = clock::now();
                if (now < nextStep)
                    std::this_thread::sleep_until(nextStep);
                else if (now - nextStep > std::chrono::duration<double>(MAX_PACE_LAG_SECONDS))
                    nextStep = now; // a stall is not caught up in a burst of steps
                nextStep += headlessStep;
            }
            step(static_cast<float>(HEADLESS_STEP));
            // Network answers come in real time: while some are awaited, game time runs no faster than the
            // wall clock, so a script's waits leave them the time they would have on a device.
            if (isAwaitingNetwork())
                std::this_thread::sleep_until(
                    last + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(HEADLESS_STEP)));
            last = clock::now();
            continue;
        }
        auto now = clock::now();
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        // A long stall (a dialog, a debugger) must not make the game jump ahead.
        if (dt > 0.25)
            dt = director->getAnimationInterval();
        step(static_cast<float>(dt));
        if (!director->isAnimating()) {
            SDL_WaitEventTimeout(nullptr, 100);
            continue;
        }
        auto frameEnd = now + std::chrono::duration_cast<clock::duration>(
                                  std::chrono::duration<double>(director->getAnimationInterval()));
        if (clock::now() < frameEnd)
            std::this_thread::sleep_until(frameEnd);
    }
    if (!runner || runner->getExitCode() == 0)
        waitForWorkInFlight();
}

bool DesktopHost::isAwaitingNetwork() {
    // A run that never used the network has no client to wait for (and starts none).
    auto* http = kyr::HttpClient::getInstanceIfCreated();
    return http && http->getRequestsInFlight() > 0;
}

void DesktopHost::waitForWorkInFlight() {
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + std::chrono::duration<double>(WORK_IN_FLIGHT_GRACE_SECONDS);
    auto* director = kyr::Director::getInstance();
    auto busy = [] { return isAwaitingNetwork() || kyr::MainThreadQueue::getInstance()->pending() > 0; };
    while (busy()) {
        if (clock::now() >= deadline) {
            kyr::log("Host: quitting with work still in flight");
            return;
        }
        // Frames go on so that answers reach the game the usual way.
        director->mainLoop(static_cast<float>(HEADLESS_STEP));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

int DesktopHost::finish() {
    int code = runner ? runner->getExitCode() : 0;
    if (!options.screenshot.empty() && code == 0) {
        if (kyr::ScreenCapture::captureNow(options.screenshot).empty()) {
            std::fprintf(stderr, "kyrcard: the screenshot %s could not be written\n", options.screenshot.c_str());
            code = 1;
        }
    }
    stats.close();
    return code;
}

} // namespace desktop
