// The reward roulette, the prize for winning a friend battle: eight prize cells in two columns of four, a light
// that runs round them clockwise, starts and stops on the player's buttons, slows down and halts four steps
// after the stop; the prize under it (a card pack or coins) is granted, then the matching screen follows.
#pragma once

#include "engine/scene/Scene.h"

#include <array>
#include <vector>

class Card;
class CardManager;
class GameManager;
class UIDrawCardNode;
class UIHeaderCoinNode;
class UIPopupRewardPage;

namespace kyr {
class Sprite;
namespace ui {
class Button;
}
} // namespace kyr

// The light is driven by the per-frame update and counts frames, not seconds. Main thread only.
class RewardRouletteScene final : public kyr::Scene {
public:
    static constexpr int CELL_COUNT = 8;
    // The prize of each cell in catalogue order (row by row, left column first): 1 is a card pack, the rest
    // coins. A cell's value is also its tag.
    static constexpr std::array<int, CELL_COUNT> PRIZE_TABLE = {1, 100, 70, 50, 40, 30, 20, 10};
    // The cells in the light's order (1-based catalogue numbers): clockwise from the top left.
    static constexpr std::array<int, CELL_COUNT> PATH_ORDER = {1, 2, 4, 6, 8, 7, 5, 3};
    static constexpr float START_STEP_FRAMES = 2.5f;
    static constexpr float STOP_STEP_FRAMES = 40.0f;
    static constexpr float PRIZE_DELAY = 0.5f;
    static constexpr const char* TAP_SOUND = "sounds/NSE-S421-033 1.mp3";
    static constexpr const char* PRIZE_SOUND = "sounds/NSE-S421-098.mp3";

    static RewardRouletteScene* create();

    void onExitTransitionDidStart() override;
    void update(float dt) override;

    void startBtnCallback(kyr::Ref* sender);
    void stopBtnCallback(kyr::Ref* sender);
    void confirmBtnCallback(kyr::Ref* sender);
    void drawCardCloseBtnCallback(kyr::Ref* sender);
    void showRewardPage();

    // --- For tests ---
    [[nodiscard]] int getPathIndex() const { return pathIndex; }
    [[nodiscard]] float getStepFrames() const { return stepFrames; }
    // The prize of the lit cell.
    [[nodiscard]] int getLitPrize() const;
    [[nodiscard]] kyr::ui::Button* getStartBtn() const { return startBtn; }
    [[nodiscard]] kyr::ui::Button* getStopBtn() const { return stopBtn; }
    [[nodiscard]] UIPopupRewardPage* getRewardPage() const { return rewardPage; }
    [[nodiscard]] const std::vector<Card*>& getWonCards() const { return wonCards; }
    [[nodiscard]] const std::vector<bool>& getWonNewFlags() const { return wonNewFlags; }
    [[nodiscard]] UIDrawCardNode* getDrawCardNode() const { return drawCardNode; }

private:
    RewardRouletteScene() = default;
    bool setup();
    void gotoMatching();

    CardManager* cardManager = nullptr;
    GameManager* gameManager = nullptr;
    UIDrawCardNode* drawCardNode = nullptr;           // child: the card pack panel while open
    UIHeaderCoinNode* headerNode = nullptr;           // child
    UIPopupRewardPage* rewardPage = nullptr;          // child once the prize is shown
    kyr::ui::Button* startBtn = nullptr;              // child of the board
    kyr::ui::Button* stopBtn = nullptr;               // child of the board
    kyr::Sprite* highlightSprite = nullptr;           // child of the board
    std::array<kyr::Sprite*, CELL_COUNT> pathCells{}; // children of the board, in the light's order
    float stepFrames = START_STEP_FRAMES;
    float frameCounter = 0.0f;
    int pathIndex = 0;
    std::vector<Card*> wonCards;
    std::vector<bool> wonNewFlags;
    bool prizeShown = false;
    bool leaving = false;
};
