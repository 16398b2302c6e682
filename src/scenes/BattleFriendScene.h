// The friend battle screen: both linked devices run it at once and show the same match from their own side.
// Each side is dealt five cards; every round the loser of the last round chooses a card within 30 seconds
// (the winner keeps its card), the choices and the outcome travel over the link, the fight and the round's
// result are shown, and at three round wins the winner goes to the reward roulette and the loser gets 10 coins.
#pragma once

#include "engine/scene/Scene.h"
#include "src/link/BluetoothListener.h"

#include <array>
#include <string>

class BattleFriendManager;
class BluetoothManager;
class CardImage;
class CardManager;
class GameManager;

namespace kyr {
class Sprite;
class TextLabel;
namespace ui {
class Button;
}
} // namespace kyr

// The device whose link id is the greater is the host: it alone draws each round's outcome and sends it to the
// guest, so both record the same result. The scene is the link's listener from the end of its entry until the
// match ends or the link is lost, and never after it is destroyed. The link is not owned. Main thread only.
class BattleFriendScene final : public kyr::Scene, public BluetoothListener {
public:
    static constexpr float CHOICE_SECONDS = 30.0f;
    static constexpr float RETRY_SECONDS = 2.0f;
    static constexpr int RETRY_ACTION_TAG = 1;
    static constexpr float RESULT_SECONDS = 5.0f;
    static constexpr float RESULT_TAP_AFTER = 2.0f;
    static constexpr float FIGHT_SECONDS = 4.0f;
    static constexpr float START_SECONDS = 2.5f;
    static constexpr float MESSAGE_DELAY = 0.05f;
    static constexpr int LOSER_COINS = 10;
    static constexpr int NO_VOICE = -999;
    static constexpr const char* HEADER_NAME = "friendHeader";
    static constexpr const char* TAP_SOUND = "sounds/NSE-S421-033 1.mp3";
    static constexpr const char* BATTLE_MUSIC = "sounds/kyr_boss.mp3";

    // The screen on the process-wide link (FriendLink::get), or on the given one.
    static BattleFriendScene* create();
    static BattleFriendScene* create(BluetoothManager* link);
    ~BattleFriendScene() override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void update(float dt) override;

    // --- Buttons and actions ---
    void startDoneBtnCallback(kyr::Ref* sender);
    void selectCardBtnCallback(kyr::Ref* sender, int cardIndex);
    void showCardSelectBtnCallback(kyr::Ref* sender);
    void battleBtnCallback(kyr::Ref* sender);
    void battleWinBtnCallback(kyr::Ref* sender);
    void battleLoseBtnCallback(kyr::Ref* sender);
    void shareBtnCallback(kyr::Ref* sender, const std::string& text);
    void endGameDoneBtnCallback(kyr::Ref* sender, bool won);
    void rewardReceiveBtnCallback(kyr::Ref* sender);

    // --- Round steps ---
    void showBattleStartAnimation(const std::string& ownName, int ownProfileCard, const std::string& friendName,
                                  int friendProfileCard);
    void battleStartAnimationDone();
    void createBattleMainNode();
    void autoSelectCard();
    void sendDataToFriend();
    void showBattleFightStartAnimation();
    void showBattleFightAnimation(int ownCard, int friendCard);
    void battleFightAnimationDone();
    void showBattleWinAnimation(int ownCard, int friendCard, const std::string& comment);
    void showBattleLoseAnimation(int ownCard, int friendCard, const std::string& comment);
    void goToNextRound();
    void showEndGameAnimation(const std::string& ownName, int ownProfileCard, const std::string& friendName,
                              int friendProfileCard, bool won);

    // --- Timer ---
    void startTimer() { timerRunning = true; }
    void stopTimer() { timerRunning = false; }
    void resetTimer() { timerSeconds = CHOICE_SECONDS; }

    // --- BluetoothListener ---
    void onBluetoothStarted() override;
    void onBluetoothFailed(BluetoothConnectionState state) override;
    void onBluetoothConnected(const std::string& friendFirstMessage) override;
    void onBluetoothConnectFailed() override;
    void onBluetoothDisconnected() override;
    void onBluetoothDataSendSuccess() override;
    void onBluetoothDataSendFail() override;
    void onBluetoothDataReceived(const std::string& message) override;

    // --- For tests ---
    [[nodiscard]] bool isHost() const;
    [[nodiscard]] bool isMessageInFlight() const { return messageInFlight; }
    [[nodiscard]] bool isTimerRunning() const { return timerRunning; }
    [[nodiscard]] float getTimerSeconds() const { return timerSeconds; }
    [[nodiscard]] kyr::Node* getResultNode() const { return resultNode; }
    [[nodiscard]] kyr::ui::Button* getBattleBtn() const { return battleBtn; }
    [[nodiscard]] kyr::Sprite* getFriendWinFrame() const { return friendWinFrame; }
    [[nodiscard]] kyr::Sprite* getOwnWinFrame() const { return ownWinFrame; }
    [[nodiscard]] kyr::Node* getCardSelectNode() const { return cardSelectNode; }
    [[nodiscard]] const std::array<kyr::ui::Button*, 3>& getSelectCardBtns() const { return selectCardBtns; }
    [[nodiscard]] int getLastWinnerCardIndex() const { return lastWinnerCardIndex; }
    [[nodiscard]] bool isListening() const { return listening; }

private:
    BattleFriendScene() = default;
    bool setup(BluetoothManager* link);
    void dropListener();
    // Leaves for the matching screen 0.05 s later (after a radio failure or a lost link).
    void returnToMatching();
    // A message the match cannot go on from (a card outside the catalogue): the link is treated as broken.
    void breakLink(const char* why);
    void decideRound();
    void receiveChoice(int round, int cardIndex);
    void receiveResult(int round, int cardIndex, bool guestWon);
    // A round this side plays with its kept winning card: the host decides at once when the friend's choice came
    // early, the guest applies a result that came early.
    void playKeptCard();
    // The panel's three places from getBattleCardList().
    void refreshCardPanel();
    void slideInCardPanel(float delay);
    void blockTouches(float seconds);
    void showOwnCard(int cardIndex);
    void stopCardVoice();
    // The fight's and the end display's bands: the friend's above, the player's below, with the VS mark (named
    // BANDS_VS_NAME) between them.
    static constexpr const char* BANDS_VS_NAME = "bandsVs";
    static constexpr float BANDS_VS_Y = 95.0f; // above the centre
    kyr::Node* addBands(kyr::Node* parent, const std::string& friendText, int friendCard, const std::string& ownText,
                        int ownCard, bool profiles);
    void showRoundResult(bool won, int ownCard, int friendCard, const std::string& comment);
    void addMark(bool won, int n);
    void showLosePopup();

    BluetoothManager* bluetoothManager = nullptr; // not owned
    GameManager* gameManager = nullptr;
    BattleFriendManager* battleFriendManager = nullptr;
    CardManager* cardManager = nullptr;
    kyr::ui::Button* touchBlocker = nullptr;          // child
    kyr::Node* battleMainNode = nullptr;              // child, built at the first round
    kyr::ui::Button* battleBtn = nullptr;             // child of battleMainNode
    kyr::ui::Button* showCardSelectBtn = nullptr;     // child of ownCardImage
    CardImage* friendCardImage = nullptr;             // child of battleMainNode
    CardImage* ownCardImage = nullptr;                // child of battleMainNode
    kyr::TextLabel* timerLabel = nullptr;             // child of timerNode
    kyr::Sprite* waitSprite = nullptr;                // child of battleMainNode
    kyr::Sprite* friendWinFrame = nullptr;            // child of battleMainNode
    kyr::Sprite* ownWinFrame = nullptr;               // child of battleMainNode
    kyr::Node* cardSelectNode = nullptr;              // child of battleMainNode
    std::array<kyr::ui::Button*, 3> selectCardBtns{}; // children of cardSelectNode
    std::array<CardImage*, 3> selectCardImages{};     // children of cardSelectNode
    kyr::Node* timerNode = nullptr;                   // child of battleMainNode
    kyr::Node* resultNode = nullptr;                  // child while a round result shows
    int cardVoiceId = NO_VOICE;
    int lastWinnerCardIndex = -1;
    bool lastRoundWon = false;
    bool messageInFlight = false;
    bool timerRunning = false;
    float timerSeconds = CHOICE_SECONDS;

    bool listening = false;
    // The match is over (isEndGame seen): link trouble no longer interrupts the end display.
    bool matchOver = false;
    // The host's result of a round that reached the guest before the guest's round had started (the host is
    // ahead when the guest keeps its winning card): applied when the round starts.
    bool resultPending = false;
    int pendingFriendCard = -1;
    bool pendingGuestWon = false;
    // The card panel's place of each card button (the card each button chooses).
    std::array<int, 3> panelCards{-1, -1, -1};
};
