// A headless world running one menu screen (album or shop) over the game's asset pack with a fresh store: the
// player's coins and tutorial position are set before the screen is made, and the menu screens' factories are
// the game's own again after each test.
#pragma once

#include "engine/director/Director.h"
#include "src/data/GameManager.h"
#include "src/ui/MenuNavigator.h"
#include "tests/game/ui/UiTestWorld.h"

class MenuSceneWorld : public UiTestWorld {
protected:
    void TearDown() override {
        MenuNavigator::restoreDefaultFactories();
        UiTestWorld::TearDown();
    }

    static GameManager* manager() { return Game::getInstance()->getGameManager(); }
    static void setCoins(int coins) { manager()->addCoin(coins - manager()->getCoin()); }

    // Makes the screen the running scene at once (no transition) and lets it settle.
    template <typename SceneType> SceneType* show(SceneType* screen) {
        EXPECT_NE(screen, nullptr);
        if (screen)
            kyr::Director::getInstance()->replaceScene(screen);
        frames(2);
        return screen;
    }
    static kyr::Scene* running() { return kyr::Director::getInstance()->getRunningScene(); }
    // The running scene's name once a 0.3-s fade is over.
    static std::string sceneAfterFade() {
        frames(30);
        return running() ? running()->getName() : "";
    }
};

// Lays the screens out for another usable height (the metrics the facade computed from the view), for the test's
// scope.
class ScreenHeightGuard {
public:
    explicit ScreenHeightGuard(float height) : size(Game::SCREEN_SIZE), centre(Game::SCREEN_CENTER) {
        Game::SCREEN_SIZE.height = height;
        Game::SCREEN_CENTER.y = height / 2;
    }
    ~ScreenHeightGuard() {
        Game::SCREEN_SIZE = size;
        Game::SCREEN_CENTER = centre;
    }
    ScreenHeightGuard(const ScreenHeightGuard&) = delete;
    ScreenHeightGuard& operator=(const ScreenHeightGuard&) = delete;

private:
    kyr::Size size;
    kyr::Vec2 centre;
};
