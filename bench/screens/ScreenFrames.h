// The screens measured by bench_screen_frames: each case prepares a player, makes its screen and may move it
// before every measured frame (a scroll, a tap). A case registers itself from its own .cpp of this folder:
//
//     static const screenbench::Register home({"home", preparePlayer, [] { return TitleScene::create(); }});
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kyr {
class Scene;
}

namespace screenbench {

struct ScreenCase {
    // The bench line's suffix ("home" gives "bench screen-frames-vs-replay/home: ...").
    std::string name;
    // Sets the player's state through the game's managers before the screen is made. The cases run in name
    // order on one store and one game facade, so each sets everything its screen depends on.
    std::function<void()> preparePlayer;
    // The screen, set up; null fails the case.
    std::function<kyr::Scene*()> makeScene;
    // Called before each measured frame with its number (0, 1, ...); empty for a still screen.
    std::function<void(int frame)> beforeFrame;
    // Frames run after the screen is made and before measuring (arrival animations end).
    int settleFrames = 90;
};

[[nodiscard]] std::vector<ScreenCase>& screenCases();

struct Register {
    explicit Register(ScreenCase screen) { screenCases().push_back(std::move(screen)); }
};

} // namespace screenbench
