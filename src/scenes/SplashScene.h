// The first screen: preloads the sprite sheets every later screen takes its frames from, shows the
// splash picture for 3 seconds and fades to the home screen.
#pragma once

#include "engine/scene/Scene.h"

class SplashScene final : public kyr::Scene {
public:
    static constexpr float SPLASH_SECONDS = 3.0f;
    static constexpr float FADE_SECONDS = 0.3f;

    // The scene, set up (sheets loaded, picture placed), or null when set-up fails.
    static SplashScene* create();
    // The sprite-sheet descriptions loaded at creation, in loading order.
    [[nodiscard]] static std::vector<std::string> getSpriteSheetList();
    // Starts decoding the sheets' atlases on worker threads (before the GL context exists, at the launch), so that
    // the loading at creation finds the first ones decoded.
    static void prefetchSpriteSheets();

    void onEnter() override;
    void onExit() override;
    // Replaces the running scene by a new TitleScene with a 0.3-second fade.
    void gotoTitle();

private:
    bool setup();
    void prepareFirstFrames();
    void loadSpriteSheets();
};
