// The Bluetooth link between two devices: discovery of a friend, then short text messages carried
// hex-encoded in 36-character frames shaped like a UUID, each message repeated chunk by chunk until
// the friend acknowledges it, with time-outs that restart the search or end the link.
#pragma once

#include "src/link/BluetoothConnectionState.h"
#include "src/link/BluetoothManagerState.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class BluetoothListener;
class CommonFunction;
class GameRandom;

// The host bridge only carries single frames; everything else (ids, acknowledgements, resending,
// timers) lives here. All calls come from the main thread: update from the owning screen every
// frame, the handlers from the host bridge. Listener operations are called synchronously from inside
// those calls, and a listener may call back into the manager from within an event.
//
// Frames come from any nearby device and are untrusted: receiveMessage drops every frame that is
// not exactly the shape the protocol sends (isValidFrame) before reading any field.
class BluetoothManager final {
public:
    // The process-wide link on the installed host bridge and the game's shared generator. Created
    // on first use (which asks the host to start the radio) and never destroyed.
    static BluetoothManager* getInstance();

    // A link on a bridge of its own (tests, tools). Draws the id from the given generator, installs
    // its handlers on the bridge and runs init. The bridge and the generator must outlive the manager.
    // The salt is mixed into every later id (see redrawId): two processes whose generators were seeded
    // alike (the same second) still draw different ids; by default it comes from the system's entropy.
    BluetoothManager(CommonFunction& bridge, GameRandom& random, uint32_t idSalt = processIdSalt());
    // Removes the handlers from the bridge.
    ~BluetoothManager();
    BluetoothManager(const BluetoothManager&) = delete;
    BluetoothManager& operator=(const BluetoothManager&) = delete;

    // Asks the host, once, to start the radio with the frame prefix.
    void init();

    // Stores the listener (null clears it). A listener is told the radio state at once.
    void setBluetoothListener(BluetoothListener* newListener);

    // Starts or restarts a link that opens with this first message.
    void connect(std::string message);
    // Queues one message (1 to 45 bytes) for the friend; update sends it. Refused (onBluetoothDataSendFail)
    // while not linked, while another message is in flight, or when the message breaks the limits.
    void sendMessage(const std::string& message);
    // Hands one idle frame (timers and acknowledgement only) to the host.
    void sendIdleMessage();
    // Ends the link: stops the host's radio link, goes idle and tells the listener.
    void disconnect();
    // Timers, pacing and repetition; the owning screen calls it every frame with the frame's time.
    void update(float dt);

    [[nodiscard]] bool isConnected() const;
    // True when this device's id is the greater of the two. Exactly one side of a link is: a device never takes a
    // friend with its own id (it draws a new one instead, see redrawId).
    [[nodiscard]] bool isHostSide() const;
    [[nodiscard]] bool isSendingMesssage() const { return sendingMessage; }
    [[nodiscard]] BluetoothConnectionState getBluetoothConnectionState() const { return connectionState; }
    [[nodiscard]] BluetoothManagerState getBluetoothManagerState() const { return managerState; }
    // Drawn at creation; changes only while looking for a friend, when a device with the same id is heard.
    [[nodiscard]] const std::string& getMyId() const { return myId; }
    [[nodiscard]] const std::string& getFriendId() const { return friendId; }

    // Handles one frame heard from a nearby device.
    void receiveMessage(const std::string& frame);

    // Each byte as two upper-case hex digits (no padding).
    static std::string stringToHex(const std::string& text);
    // Pairs of hex digits (either case) back to bytes; empty text (and a log line) when the digits
    // are of odd number or not hex.
    static std::string stringFromHex(const std::string& text);
    // Exactly 36 printable characters: the prefix, hyphens at 8, 13, 18 and 23, decimal digits in every
    // other place up to 26 and hex digits in the payload (27 to 35).
    static bool isValidFrame(const std::string& frame);

    // --- Handlers installed on the host bridge ---
    void onBluetoothStarted();
    void onBluetoothFailPowerOff();
    void onBluetoothFailUnknown();
    void onBluetoothFailUnsupported();
    void onBluetoothReceivedMessage(const std::string& frame);

    // A value that differs from process to process (the system's entropy, else the clock and an address).
    static uint32_t processIdSalt();

    static constexpr const char* FRAME_PREFIX = "A4DC";
    static constexpr size_t FRAME_LENGTH = 36;
    static constexpr size_t MAX_MESSAGE_BYTES = 45;
    static constexpr int MAX_CHUNKS = 10;
    // Message ids have two digits, so a link carries at most this many messages each way.
    static constexpr int MAX_MESSAGES = 100;
    // Compared as the exact number: the float 0.15f lies above 0.15 and would hold each frame back one
    // update longer (every 10th update at 60 frames a second instead of every 9th).
    static constexpr double SEND_INTERVAL = 0.15;
    static constexpr float RECONNECT_SECONDS = 10.0f;
    static constexpr float TIMEOUT_SECONDS = 30.0f;

private:
    void reportConnectionState(BluetoothConnectionState state);
    // Tells the listener, if any, the radio state: started, or failed with the state.
    void tellRadioState();
    void receiveFromFriend(const std::string& frame);
    void dropMalformedFrame(const std::string& frame);
    [[nodiscard]] std::string buildIdleFrame() const;
    // A device with this device's id was heard while looking for a friend (with equal ids neither side would be
    // the host and a match could never be decided). Draws a new id, mixed with the salt so that the twin,
    // whose generator may be in the same state, draws another one, and announces it with an idle frame.
    void redrawId();

    CommonFunction& bridge;
    GameRandom& random;
    uint32_t idSalt;
    BluetoothListener* listener = nullptr;
    bool initialized = false;
    bool sendingMessage = false;
    int32_t sendMessageId = 0;
    int32_t receiveMessageCount = 0;
    float reconnectTimer = 0.0f;
    float sendTimer = 0.0f;
    float timeoutTimer = 0.0f;
    std::string myId;
    std::string friendId = "0000";
    BluetoothConnectionState connectionState = BLUETOOTH_STATE_UNKNOWN;
    BluetoothManagerState managerState = BLUETOOTH_MANAGER_IDLE;
    std::string friendFirstMessage;
    std::string firstMessage;
    std::array<std::string, MAX_CHUNKS> chunks;
    int32_t lastChunkNumber = -1;
    int32_t sendChunkIndex = 0;
    std::vector<std::string> sendQueue;

    // Changes on every connect and disconnect, so a frame whose listener call restarted or ended the
    // link stops being handled there.
    uint32_t linkGeneration = 0;
    uint64_t droppedFrames = 0;
};
