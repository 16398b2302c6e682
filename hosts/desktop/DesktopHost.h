// The desktop application: the view (a window, or an offscreen surface headless), the frame loop, the
// services the engine asks of its host (address opener, message box), and the script runner.
#pragma once

#include "hosts/desktop/DesktopCommonFunction.h"
#include "hosts/desktop/DesktopGameServices.h"
#include "hosts/desktop/DesktopRadio.h"
#include "hosts/desktop/DesktopSocialLogin.h"
#include "hosts/desktop/DesktopStoreReview.h"
#include "hosts/desktop/LaunchOptions.h"
#include "hosts/desktop/Script.h"
#include "hosts/desktop/ScriptRunner.h"
#include "hosts/desktop/SessionStats.h"
#include "src/app/AppDelegate.h"

#include <memory>
#include <optional>

namespace desktop {

// Window events (minimised, focus lost or gained, resized, closed), the mouse as the finger, Escape as
// the back key and F11 for full screen are turned into the engine's input and application callbacks by
// the engine's view while the loop polls it.
class DesktopHost final {
public:
    // How long the run keeps stepping frames, at most, for work in flight (HTTP) before it quits.
    static constexpr double WORK_IN_FLIGHT_GRACE_SECONDS = 3.0;
    static constexpr double HEADLESS_STEP = 1.0 / 60.0;
    // With --pace realtime, a run further behind the wall clock than this starts pacing afresh.
    static constexpr double MAX_PACE_LAG_SECONDS = 0.25;
    // The setting of what a headless run draws: "all" every frame, as a window does; "captures" (or empty, the
    // default) only the frames that become pictures.
    static constexpr const char* DRAW_SETTING = "host.draw";
    // Whether a headless run with that value of DRAW_SETTING draws only the pictures' frames (an unknown value is
    // logged and taken as the default).
    [[nodiscard]] static bool drawsOnlyCaptures(const std::string& value);

    DesktopHost(LaunchOptions options, std::optional<Script> script);
    ~DesktopHost();

    // Launches the game and runs it to its end; returns the process exit code.
    int run();
    // The first half of run: the bridge, plugins and view, then the game's launch (its first scene set up);
    // false when no view can be made.
    bool launch();
    // One frame: the director's frame, then the script's commands that its time allows (timed and flagged in the
    // session's figures when the setting SessionStats::FILE_SETTING names their file).
    void step(float dt);
    // Asks the loop to end after the current frame (signals).
    static void requestQuit();

private:
    void runFrame(float dt);
    bool createView();
    // What a headless run draws and decodes (the setting DRAW_SETTING).
    void chooseDrawing();
    void installEngineServices();
    void installPlugins();
    void runLoop();
    [[nodiscard]] bool shouldStop() const;
    // Keeps stepping while HTTP answers or handed-over work are still coming back (bounded).
    void waitForWorkInFlight();
    [[nodiscard]] static bool isAwaitingNetwork();
    int finish();

    LaunchOptions options;
    std::unique_ptr<ScriptRunner> runner;
    std::unique_ptr<DesktopCommonFunction> bridge;
    DesktopRadio radio;
    std::unique_ptr<DesktopGameServices> gameServices;
    std::unique_ptr<DesktopStoreReview> storeReview;
    DesktopSocialLogin socialLogin;
    std::unique_ptr<AppDelegate> app;
    SessionStats stats;
    double gameSeconds = 0;
};

} // namespace desktop
