// The friend matching screen, behind the footer's VS button: one play button that searches for a nearby
// device running the game, the matching dialog with its tips carousel while searching, the exchange of the
// two players' profiles, the friend's profile card and name for one second, then the friend battle screen.
// Failed searches end in the failure dialog; radio failures show the system's message.
#pragma once

#include "engine/scene/Scene.h"
#include "src/link/BluetoothListener.h"

#include <array>
#include <string>

class BattleFriendManager;
class BluetoothManager;
class GameManager;
class SmartButton;
class UIFooterMenuNode;
class UIHeaderCoinNode;
class UIPopupTutorialPage;

namespace kyr {
class Sprite;
namespace ui {
class Button;
class PageView;
} // namespace ui
} // namespace kyr

// A scene and the link's listener while it searches. The link (FriendLink::get) is taken only once the
// one-time help page is closed (first visit) or the entry transition has finished (later visits); the scene
// is the listener from the play button until the friend is found or the search is cancelled, and never after
// it is destroyed. Everything runs on the main thread.
class FriendScene final : public kyr::Scene, public BluetoothListener {
public:
    static constexpr float HELP_CLOSE_DELAY = 0.3f;
    static constexpr float SUCCESS_SECONDS = 1.0f;
    static constexpr float FOUND_DELAY = 0.05f;
    static constexpr float TIPS_SECONDS = 5.0f;
    static constexpr int TIPS_PAGE_COUNT = 5;
    static constexpr const char* MENU_MUSIC = "sounds/NSR-480-13.mp3";
    static constexpr const char* TAP_SOUND = "sounds/NSE-S421-033 1.mp3";
    // The scheduled move to the battle screen at the end of the success display.
    static constexpr const char* BATTLE_KEY = "gotoBattle";

    static FriendScene* create();
    ~FriendScene() override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void update(float dt) override;

    // --- Buttons ---
    void playBtnCallback(kyr::Ref* sender);
    // sender null: called by the screen itself (no sound).
    void matchCancelBtnCallback(kyr::Ref* sender);
    void arrowBtnCallback(kyr::Ref* sender, bool toLeft);
    void tutorialCloseBtnCallback(kyr::Ref* sender);
    void scrollViewCallback(kyr::Ref* sender, int event);

    // --- BluetoothListener ---
    void onBluetoothStarted() override;
    void onBluetoothFailed(BluetoothConnectionState state) override;
    void onBluetoothConnected(const std::string& friendFirstMessage) override;
    void onBluetoothConnectFailed() override;
    void onBluetoothDisconnected() override;

    // --- For tests ---
    [[nodiscard]] BluetoothManager* getBluetoothManager() const { return bluetoothManager; }
    [[nodiscard]] kyr::Node* getMatchNode() const { return matchNode; }
    [[nodiscard]] kyr::Node* getMatchFailNode() const { return matchFailNode; }
    [[nodiscard]] kyr::Node* getPlayNode() const { return playNode; }
    [[nodiscard]] kyr::ui::PageView* getTipsPageView() const { return tipsPageView; }
    [[nodiscard]] UIHeaderCoinNode* getHeaderNode() const { return headerNode; }
    // The player's profile as it goes to the friend.
    [[nodiscard]] std::string getProfileMessage() const;

private:
    FriendScene() = default;
    bool setup();
    void takeLink();
    // The screen is the link's listener no more.
    void dropListener();
    // The scene replaced by a fresh matching screen (after a radio failure or a lost link).
    void rebuild();

    // --- Matching dialog (FriendSceneMatching.cpp) ---
    void createMatchNode();
    void showMatchNode();
    void turnTipsPage(int delta);
    void restartTipsTimer();
    void showMatchSuccessNode();
    void gotoBattle();
    void showMatchFailNode();
    void createMatchFailNode();

    BluetoothManager* bluetoothManager = nullptr; // not owned
    GameManager* gameManager = nullptr;
    BattleFriendManager* battleFriendManager = nullptr;
    UIHeaderCoinNode* headerNode = nullptr;      // child
    UIPopupTutorialPage* tutorialPage = nullptr; // child while open
    UIFooterMenuNode* footerNode = nullptr;      // child
    kyr::Node* matchNode = nullptr;              // child, made on first use
    kyr::ui::Button* touchBlocker = nullptr;     // child of matchNode
    kyr::ui::PageView* tipsPageView = nullptr;   // child of matchNode
    SmartButton* leftArrow = nullptr;            // child of matchNode
    SmartButton* rightArrow = nullptr;           // child of matchNode
    std::array<kyr::Sprite*, 3> pageDots{};      // children of matchNode
    kyr::Node* playNode = nullptr;               // child
    kyr::Node* matchFailNode = nullptr;          // child, made on first use
    bool listening = false;
    bool carouselRested = false;
};
