// The screen between the home screen and a new tower run (and between a finished run and its retry): it holds
// the next screen, already built, shows a parade of card pictures and a gauge that fills in 3 to 4 seconds,
// then a go button that moves on to the held screen. Nothing is loaded meanwhile: the wait is fixed.
#pragma once

#include "engine/scene/Scene.h"

namespace kyr {
class ProgressTimer;
class Sprite;
namespace ui {
class Button;
}
} // namespace kyr

class GameManager;

// A scene of the engine; main thread only. The held screen is retained from creation until it is shown (or this
// screen is destroyed without showing it).
class LoadingScene final : public kyr::Scene {
public:
    static constexpr int PANEL_Z = 2000;
    static constexpr float PANEL_Y = 875.0f;
    static constexpr float GAUGE_BELOW_PANEL = 210.0f;
    static constexpr int CARD_COUNT = 4;
    static constexpr float CARD_SCALE = 0.5f;
    static constexpr float CARD_Y_FROM_PANEL_CENTRE = 10.0f;
    static constexpr float CARD_MOVE_SECONDS = 0.8f;
    static constexpr float CARD_REST_SECONDS = 1.2f;
    // How long after a card goes round to the far right its new card is set (still out of sight).
    static constexpr float CARD_SWAP_DELAY_SECONDS = 0.1f;
    static constexpr float MIN_WAIT_SECONDS = 3.0f;
    static constexpr const char* START_BTN_NAME = "startBtn";
    static constexpr const char* GAUGE_NAME = "gauge";
    static constexpr const char* GAUGE_BAR_NAME = "gaugeBar";
    static constexpr const char* PANEL_NAME = "panel";
    static constexpr const char* TAP_SOUND = "sounds/NSE-S421-033 1.mp3";

    // A loading screen leading to nextScene; null when set-up fails (or nextScene is null). Autoreleased.
    static LoadingScene* create(kyr::Scene* nextScene);
    ~LoadingScene() override;

    bool initWithScene(kyr::Scene* nextScene);

    void onExitTransitionDidStart() override;
    void update(float dt) override;
    // The back key asks the advertising subsystem for its alternative dialog; nothing else happens.
    void onKeyReleased();
    // Moves on to the held screen, which the progress notices follow.
    void startBtnCallback(kyr::Ref* sender);

    // The fixed wait, 3.00 to 3.99 s, drawn at set-up.
    [[nodiscard]] float getWaitSeconds() const { return waitSeconds; }
    [[nodiscard]] kyr::Scene* getNextScene() const { return nextScene; }
    [[nodiscard]] kyr::ui::Button* getStartBtn() const { return startBtn; }
    [[nodiscard]] kyr::Sprite* getPanel() const { return panel; }
    [[nodiscard]] kyr::Sprite* getGauge() const { return gauge; }
    [[nodiscard]] kyr::ProgressTimer* getGaugeBar() const { return gaugeBar; }

private:
    LoadingScene() = default;
    void addCardParade();
    // The endless march of the picture tagged 1 to 4 (see the class comment).
    void marchCard(kyr::Node* card);

    GameManager* gameManager = nullptr;
    kyr::Scene* nextScene = nullptr; // retained until shown
    kyr::Sprite* panel = nullptr;    // children
    kyr::Sprite* gauge = nullptr;
    kyr::ProgressTimer* gaugeBar = nullptr;
    kyr::ui::Button* startBtn = nullptr;
    float waitSeconds = MIN_WAIT_SECONDS;
};
