// The one place through which the footer moves between the four menu screens (home, friend battle, album,
// shop): each screen's scene is made by a factory registered here, and a move replaces the running scene with
// the game's 0.3-second fade. Every menu screen is registered from the start (tests install their own).
#pragma once

#include <functional>

namespace kyr {
class Scene;
}
class UIFooterMenuNode;

class MenuNavigator final {
public:
    enum class Screen { HOME, FRIEND_BATTLE, ALBUM, SHOP };
    using SceneFactory = std::function<kyr::Scene*()>;

    static constexpr float FADE_SECONDS = 0.3f;

    // Installs (or with an empty factory removes) the scene factory of a screen.
    static void setSceneFactory(Screen screen, SceneFactory factory);
    // Back to the screens built into the game (tests that installed their own factories).
    static void restoreDefaultFactories();
    [[nodiscard]] static bool hasScene(Screen screen);
    // Replaces the running scene by a new scene of the screen with a fade; false (one log line) when the
    // screen has no factory yet or its scene could not be made.
    static bool go(Screen screen);
    // The standard footer of a menu screen: every other screen's button moves there, the screen's own button
    // is selected and untouchable.
    [[nodiscard]] static UIFooterMenuNode* createFooter(Screen current);

private:
    MenuNavigator() = delete;
};
