// The friend battle screen: the exchange of choices and outcomes with the friend's device, and the link's
// trouble during a match.
#include "src/scenes/BattleFriendScene.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "src/battle/BattleFriendManager.h"
#include "src/battle/FriendBattleMessage.h"
#include "src/link/BluetoothManager.h"
#include "src/scenes/FriendLink.h"
#include "src/scenes/FriendScene.h"

namespace {
constexpr const char* FIGHT_START_KEY = "fightStart";
constexpr const char* RETURN_KEY = "returnToMatching";
} // namespace

// --- Deciding and sending ---

void BattleFriendScene::decideRound() {
    // The host alone works out the winner, from both cards. The guest does not repeat the
    // calculation but records the outcome it is sent, so the two devices cannot disagree.
    const int own = battleFriendManager->getSelectedBattleCardIndex();
    const int friendCard = battleFriendManager->getFriendBattleCardIndex();
    const bool won = battleFriendManager->battle(own, friendCard);
    kyr::log("BattleFriendScene: host decided round %d: card %d against %d, %s",
             battleFriendManager->getCurrRound() - 1, own, friendCard, won ? "won" : "lost");
}

// One message is under way at a time; onBluetoothDataSendSuccess() frees the slot. The text is
// built from the manager's state when it is really sent, so a retry carries the state of that
// moment, not of the first attempt.
void BattleFriendScene::sendDataToFriend() {
    if (messageInFlight) {
        // The friend has not acknowledged the last message yet: try again later (one pending retry at most).
        stopActionByTag(RETRY_ACTION_TAG);
        auto* retry = kyr::Sequence::create(kyr::DelayTime::create(RETRY_SECONDS),
                                            kyr::CallFunc::create([this] { sendDataToFriend(); }));
        // The tag lets the next attempt find and replace this retry.
        retry->setTag(RETRY_ACTION_TAG);
        runAction(retry);
        return;
    }
    messageInFlight = true;
    const int card = battleFriendManager->getSelectedBattleCardIndex();
    // The host sends after battle() has moved its counter on, so it subtracts one; the guest has
    // not counted the round yet. For round 2 the host's counter reads 3 and it sends 2, which
    // matches the guest's counter. The outcome is negated because the message tells whether the
    // guest won.
    if (isHost())
        bluetoothManager->sendMessage(FriendBattleMessage::formatResult(battleFriendManager->getCurrRound() - 1, card,
                                                                        !battleFriendManager->isWinRound()));
    else
        bluetoothManager->sendMessage(FriendBattleMessage::formatChoice(battleFriendManager->getCurrRound(), card));
}

// --- Receiving ---

void BattleFriendScene::onBluetoothDataReceived(const std::string& message) {
    const std::optional<FriendBattleMessage::Round> round = FriendBattleMessage::parseRound(message);
    // Each side accepts one kind: the host choices, the guest results.
    const int expectedKind = isHost() ? FriendBattleMessage::KIND_CHOICE : FriendBattleMessage::KIND_RESULT;
    if (matchOver || !round || round->kind != expectedKind) {
        kyr::log("BattleFriendScene: ignored a message that is not a %s: %zu bytes", isHost() ? "choice" : "result",
                 message.size());
        return;
    }
    // This also drops a repeated message: once a round is recorded the counter has moved on, and
    // the old number no longer matches.
    if (round->round != battleFriendManager->getCurrRound()) {
        kyr::log("BattleFriendScene: ignored a message for round %d in round %d", round->round,
                 battleFriendManager->getCurrRound());
        return;
    }
    // Checked before the index reaches the manager or a card lookup. Unlike a wrong kind or round,
    // which is ignored, this ends the match.
    if (!FriendBattleMessage::isCatalogueCard(round->cardIndex)) {
        breakLink("a round message names no card of the catalogue");
        return;
    }
    if (round->kind == FriendBattleMessage::KIND_CHOICE)
        receiveChoice(round->round, round->cardIndex);
    else
        receiveResult(round->round, round->cardIndex, round->guestWon);
}

void BattleFriendScene::receiveChoice(int round, int cardIndex) {
    // -1 means no choice yet. The same card again is harmless, but a different one must not
    // replace the first.
    if (battleFriendManager->getFriendBattleCardIndex() != -1 &&
        battleFriendManager->getFriendBattleCardIndex() != cardIndex) {
        kyr::log("BattleFriendScene: ignored a second choice (card %d) for round %d", cardIndex, round);
        return;
    }
    battleFriendManager->setFriendBattleCardIndex(cardIndex);
    // A card confirmed by the button, or the winning card kept from the last round.
    if (battleFriendManager->getSelectedBattleCardIndex() != -1) {
        // The decision comes before sending, because the message reports the decided round.
        decideRound();
        sendDataToFriend();
    }
}

// Records the host's verdict and starts the fight, or holds the verdict until playKeptCard() if
// the guest's round has not begun.
void BattleFriendScene::receiveResult(int round, int cardIndex, bool guestWon) {
    const int own = battleFriendManager->getSelectedBattleCardIndex();
    if (own == -1) {
        // Only the guest's kept winning card lets the host decide before the guest's round has started.
        if (!lastRoundWon) {
            kyr::log("BattleFriendScene: ignored the result of round %d before a card was confirmed", round);
            return;
        }
        kyr::log("BattleFriendScene: the result of round %d came before the round started; held", round);
        resultPending = true;
        pendingFriendCard = cardIndex;
        pendingGuestWon = guestWon;
        return;
    }
    // The friend's card must be stored before the fight starts, since the reveal reads it from the
    // manager.
    battleFriendManager->setFriendBattleCardIndex(cardIndex);
    battleFriendManager->battle(own, guestWon);
    kyr::log("BattleFriendScene: guest recorded round %d: card %d against %d, %s", round, own, cardIndex,
             guestWon ? "won" : "lost");
    scheduleOnce([this](float) { showBattleFightStartAnimation(); }, MESSAGE_DELAY, FIGHT_START_KEY);
}

// Catches up on a message that came before the kept card was in play. If the host has no choice
// from the friend yet, receiveChoice() decides when it arrives.
void BattleFriendScene::playKeptCard() {
    if (isHost()) {
        if (battleFriendManager->getFriendBattleCardIndex() != -1) {
            decideRound();
            sendDataToFriend();
        }
        return;
    }
    if (resultPending) {
        // Cleared first, because receiveResult() may set it again when there is still no card.
        resultPending = false;
        receiveResult(battleFriendManager->getCurrRound(), pendingFriendCard, pendingGuestWon);
    }
}

void BattleFriendScene::onBluetoothDataSendSuccess() {
    messageInFlight = false;
    // The host starts its fight when the result has been delivered and the guest when it receives
    // it, after the same delay, so both screens run roughly together. A guest's delivered choice
    // starts nothing.
    if (isHost() && battleFriendManager->getSelectedBattleCardIndex() != -1 &&
        battleFriendManager->getFriendBattleCardIndex() != -1)
        scheduleOnce([this](float) { showBattleFightStartAnimation(); }, MESSAGE_DELAY, FIGHT_START_KEY);
}

void BattleFriendScene::onBluetoothDataSendFail() {}

// --- Link state ---

void BattleFriendScene::onBluetoothStarted() {
    // The link may already be gone when this arrives; it is then handled like any disconnection.
    if (!bluetoothManager->isConnected())
        onBluetoothDisconnected();
}

void BattleFriendScene::onBluetoothConnected(const std::string&) {}

void BattleFriendScene::onBluetoothConnectFailed() {
    dropListener();
}

void BattleFriendScene::onBluetoothFailed(BluetoothConnectionState state) {
    if (matchOver)
        return;
    kyr::log("BattleFriendScene: the radio failed (state %d) during the match", static_cast<int>(state));
    FriendLink::showFailedMessage(state);
    // Dropped before disconnecting, so that the disconnect does not come back here and show a
    // second message.
    dropListener();
    bluetoothManager->disconnect();
    returnToMatching();
}

void BattleFriendScene::onBluetoothDisconnected() {
    // After the match has ended or the way back has begun, a disconnection is expected and needs
    // no message.
    if (matchOver)
        return;
    kyr::log("BattleFriendScene: the link was lost in round %d", battleFriendManager->getCurrRound());
    dropListener();
    FriendLink::showDisconnectMessage();
    returnToMatching();
}

void BattleFriendScene::breakLink(const char* why) {
    kyr::log("BattleFriendScene: %s; the link is treated as broken", why);
    // The disconnect reaches this screen as the listener: the message and the way back follow from there.
    bluetoothManager->disconnect();
}

void BattleFriendScene::returnToMatching() {
    // Set at once, although the scene changes later: callbacks arriving during the delay are then
    // ignored. The delay leaves time to read the message.
    matchOver = true;
    stopTimer();
    scheduleOnce(
        [](float) {
            if (auto* scene = FriendScene::create())
                kyr::Director::getInstance()->replaceScene(scene);
        },
        MESSAGE_DELAY, RETURN_KEY);
}
