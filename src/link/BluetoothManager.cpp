// The Bluetooth link's message protocol on top of the host bridge's single frames.
#include "src/link/BluetoothManager.h"

#include "engine/base/Log.h"
#include "src/app/GameRandom.h"
#include "src/link/BluetoothListener.h"
#include "src/platform/CommonFunction.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <random>

namespace {

// Field positions of a frame (counted from 0).
constexpr size_t SENDER_AT = 4, RECEIVER_AT = 9, ACK_AT = 15, MESSAGE_ID_AT = 20, LAST_FLAG_AT = 22, CHUNK_AT = 24,
                 LENGTH_AT = 26, PAYLOAD_AT = 27;
// Nine hex digits are four and a half bytes, so a byte can be split between two chunks. The
// receiver therefore joins all the chunks before it decodes.
constexpr size_t ID_LENGTH = 4, PAYLOAD_LENGTH = 9;
constexpr const char* NO_FRIEND = "0000";
// Where a data frame's template keeps the place of the acknowledgement.
constexpr const char* ACK_PLACEHOLDER = "%03d";

// Plain comparisons do not depend on the locale and accept a negative char, which std::isdigit
// does not.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isHexDigit(char c) {
    return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
// Any character that is neither a digit nor A to F is taken as a to f, so callers must check
// isHexDigit first.
int hexValue(char c) {
    if (isDigit(c))
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return c - 'a' + 10;
}

// A validated frame's fields. Only built from frames that passed isValidFrame.
struct FrameFields {
    std::string sender;
    std::string receiver;
    int ack = 0;
    int messageId = 0;
    bool last = false;
    int chunkNumber = 0;
    int length = 0;
    std::string payload;

    // Cuts the fields out by position alone. substr and number rely on the full frame length and
    // on digits in the numeric places.
    explicit FrameFields(const std::string& frame)
        : sender(frame.substr(SENDER_AT, ID_LENGTH)), receiver(frame.substr(RECEIVER_AT, ID_LENGTH)),
          ack(number(frame, ACK_AT, 3)), messageId(number(frame, MESSAGE_ID_AT, 2)),
          last(number(frame, LAST_FLAG_AT, 1) == 1), chunkNumber(number(frame, CHUNK_AT, 2)),
          length(number(frame, LENGTH_AT, 1)), payload(frame.substr(PAYLOAD_AT, PAYLOAD_LENGTH)) {}

    // Reads a fixed-width decimal field without checking it: "042" gives 42.
    static int number(const std::string& frame, size_t at, size_t digits) {
        int value = 0;
        for (size_t i = at; i < at + digits; ++i)
            value = value * 10 + (frame[i] - '0');
        return value;
    }
};

// Ids are 0001 to 9999; 0000 means "no friend".
constexpr long ID_RANGE = 9999;

std::string formatId(int id) {
    char text[8];
    std::snprintf(text, sizeof(text), "%04d", id);
    return text;
}

// Drop logs: the first few in full, then one line per thousand, so a flood cannot flood the log.
bool shouldLogDrop(uint64_t count) {
    return count <= 10 || count % 1000 == 0;
}

} // namespace

// --- Creation ---

BluetoothManager* BluetoothManager::getInstance() {
    static BluetoothManager* instance = new BluetoothManager(*CommonFunction::getInstance(), GameRandom::shared());
    return instance;
}

// Serves as the constructor's default argument, so each manager made without a salt of its own
// draws a new one.
uint32_t BluetoothManager::processIdSalt() {
    try {
        std::random_device entropy;
        return entropy();
    } catch (const std::exception&) {
        // No entropy source: the clock's nanoseconds and where this process keeps its code differ as well.
        const auto now = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        const auto place = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&processIdSalt));
        // Folds both 64-bit values to 32 bits, so that their upper halves count as well.
        return static_cast<uint32_t>(now ^ (now >> 32) ^ place ^ (place >> 32));
    }
}

BluetoothManager::BluetoothManager(CommonFunction& bridge, GameRandom& random, uint32_t idSalt)
    : bridge(bridge), random(random), idSalt(idSalt) {
    // Adding 1 keeps the id away from 0000, which stands for no friend.
    myId = formatId(static_cast<int>(random.nextMod(ID_RANGE) + 1));
    // The handlers go in before init starts the radio, so a state reported during that call is not
    // lost.
    bridge.setBluetoothCallback([this] { onBluetoothStarted(); }, [this] { onBluetoothFailPowerOff(); },
                                [this] { onBluetoothFailUnknown(); }, [this] { onBluetoothFailUnsupported(); },
                                [this](const std::string& frame) { onBluetoothReceivedMessage(frame); });
    init();
}

BluetoothManager::~BluetoothManager() {
    // The installed handlers hold this, so they must not outlive the manager.
    bridge.setBluetoothCallback(nullptr, nullptr, nullptr, nullptr, nullptr);
}

void BluetoothManager::init() {
    if (initialized)
        return;
    // Set before the bridge call, so a handler that runs inside it and calls init again does not
    // start the radio twice.
    initialized = true;
    bridge.initBluetooth(FRAME_PREFIX);
}

// --- Listener and radio state ---

void BluetoothManager::setBluetoothListener(BluetoothListener* newListener) {
    // A listener that arrives after the radio's report still learns the state. Before any report
    // the state is unknown, so it gets onBluetoothFailed.
    listener = newListener;
    tellRadioState();
}

void BluetoothManager::reportConnectionState(BluetoothConnectionState state) {
    // Stored before the listener is told, because onBluetoothStarted may call connect, which
    // checks this state.
    connectionState = state;
    tellRadioState();
}

void BluetoothManager::tellRadioState() {
    if (!listener)
        return;
    if (connectionState == BLUETOOTH_STATE_STARTED)
        listener->onBluetoothStarted();
    else
        listener->onBluetoothFailed(connectionState);
}

void BluetoothManager::onBluetoothStarted() {
    reportConnectionState(BLUETOOTH_STATE_STARTED);
}
void BluetoothManager::onBluetoothFailPowerOff() {
    reportConnectionState(BLUETOOTH_STATE_POWER_OFF);
}
void BluetoothManager::onBluetoothFailUnknown() {
    reportConnectionState(BLUETOOTH_STATE_UNKNOWN);
}
void BluetoothManager::onBluetoothFailUnsupported() {
    reportConnectionState(BLUETOOTH_STATE_UNSUPPORTED);
}
void BluetoothManager::onBluetoothReceivedMessage(const std::string& frame) {
    receiveMessage(frame);
}

// --- Link ---

void BluetoothManager::connect(std::string message) {
    if (connectionState != BLUETOOTH_STATE_STARTED) {
        if (listener)
            listener->onBluetoothFailed(connectionState);
        return;
    }
    // Tells receiveFromFriend, which may be further up the call stack, that the counters below
    // belong to a new link.
    ++linkGeneration;
    sendingMessage = false;
    sendMessageId = 0;
    receiveMessageCount = 0;
    // A restart while running keeps the timers. After 10 silent seconds update calls connect
    // again, and the time-out goes on from 10, leaving about 20 seconds to hear a friend before
    // the link ends.
    if (managerState == BLUETOOTH_MANAGER_IDLE) {
        reconnectTimer = 0.0f;
        sendTimer = 0.0f;
        timeoutTimer = 0.0f;
    }
    friendId = NO_FRIEND;
    friendFirstMessage.clear();
    // The parameter is a copy, so update can pass firstMessage itself as the argument.
    firstMessage = std::move(message);
    for (auto& chunk : chunks)
        chunk.clear();
    lastChunkNumber = -1;
    sendChunkIndex = 0;
    sendQueue.clear();
    // A restart keeps the host's radio link open and only resets the protocol on top of it.
    if (managerState == BLUETOOTH_MANAGER_IDLE)
        bridge.connectBluetooth();
    managerState = BLUETOOTH_MANAGER_RUNNING;
    // The host repeats this frame while nobody answers; the manager sends nothing more until it has a friend.
    sendIdleMessage();
}

void BluetoothManager::disconnect() {
    ++linkGeneration;
    bridge.disconnectBluetooth();
    // Idle before the listener is told, so a connect from within onBluetoothDisconnected starts
    // from scratch. The friend's id and the counters keep their old values until that connect.
    managerState = BLUETOOTH_MANAGER_IDLE;
    if (listener)
        listener->onBluetoothDisconnected();
}

// True as soon as a friend is adopted, which is before onBluetoothConnected: the first messages
// still have to cross.
bool BluetoothManager::isConnected() const {
    return managerState == BLUETOOTH_MANAGER_RUNNING && friendId != NO_FRIEND;
}

bool BluetoothManager::isHostSide() const {
    // Compares the ids as numbers: 0731 is the host against 0412. Without a friend the other side
    // counts as 0, so the answer is true and says nothing yet.
    return std::atoi(myId.c_str()) > std::atoi(friendId.c_str());
}

// --- Sending ---

void BluetoothManager::sendMessage(const std::string& message) {
    // Only one message is in flight at a time, since the acknowledgement is a plain count. The
    // next one has to wait for onBluetoothDataSendSuccess.
    if (!isConnected() || sendingMessage) {
        if (listener)
            listener->onBluetoothDataSendFail();
        return;
    }
    // Outside these limits a frame would lose its fixed width, so such a message is refused like any other.
    if (message.empty() || message.size() > MAX_MESSAGE_BYTES || sendMessageId >= MAX_MESSAGES) {
        kyr::log("BluetoothManager: sendMessage: refused a message of %zu bytes (message %d of the link)",
                 message.size(), sendMessageId);
        if (listener)
            listener->onBluetoothDataSendFail();
        return;
    }
    kyr::log("BluetoothManager: sendMessage: %s", kyr::logSafe(message).c_str());
    sendingMessage = true;
    sendChunkIndex = 0;
    sendQueue.clear();
    // Nothing is sent here. update sends the first chunk once a full interval has passed.
    sendTimer = 0.0f;

    std::string digits = stringToHex(message);
    // Fills the last chunk with zeros. "hello" is 68656C6C6F, 10 digits, so 8 zeros are added and
    // two chunks result: 68656C6C6 and F00000000. The longest message, 45 bytes, gives 90 digits
    // and exactly MAX_CHUNKS chunks.
    size_t padding = (PAYLOAD_LENGTH - digits.size() % PAYLOAD_LENGTH) % PAYLOAD_LENGTH;
    digits.append(padding, '0');
    int chunkCount = static_cast<int>(digits.size() / PAYLOAD_LENGTH);
    for (int k = 1; k <= chunkCount; ++k) {
        bool last = k == chunkCount;
        // Tells the receiver how many digits are real: 9 for a full chunk, 1 for the last chunk of
        // "hello".
        int length = last ? static_cast<int>(PAYLOAD_LENGTH - padding) : static_cast<int>(PAYLOAD_LENGTH);
        std::string payload = digits.substr((k - 1) * PAYLOAD_LENGTH, PAYLOAD_LENGTH);
        char frame[64];
        // The acknowledgement stays a placeholder because receiveMessageCount can grow while the
        // chunks are being repeated. With it the template has 37 characters. Once filled in, the
        // first chunk of "hello" from 0731 to 0412 reads A4DC0731-0412-1000-8000-01968656C6C6.
        std::snprintf(frame, sizeof(frame), "%s%s-%s-1%s-8%02d%d-%02d%d%s", FRAME_PREFIX, myId.c_str(),
                      friendId.c_str(), ACK_PLACEHOLDER, sendMessageId, last ? 1 : 0, k, length, payload.c_str());
        kyr::log("BluetoothManager: %d: %s", k - 1, frame);
        sendQueue.emplace_back(frame);
    }
}

std::string BluetoothManager::buildIdleFrame() const {
    char frame[64];
    // Chunk number 00 marks the frame as carrying no text, so the receiver reads only its
    // acknowledgement. While searching, the receiver field is 0000, which invites any device to
    // answer.
    std::snprintf(frame, sizeof(frame), "%s%s-%s-1%03d-8000-000000000000", FRAME_PREFIX, myId.c_str(), friendId.c_str(),
                  receiveMessageCount);
    return frame;
}

void BluetoothManager::redrawId() {
    const std::string previous = myId;
    // Adding the salt modulo the range keeps the result within 1 to 9999.
    int id = static_cast<int>((random.nextMod(ID_RANGE) + idSalt % ID_RANGE) % ID_RANGE) + 1;
    // A draw that hits the old id moves on to the next one, and 9999 wraps round to 1, so the id
    // is certain to change.
    if (formatId(id) == previous)
        id = id % static_cast<int>(ID_RANGE) + 1;
    myId = formatId(id);
    kyr::log("BluetoothManager: heard a device with this device's id %s; now %s", previous.c_str(), myId.c_str());
    if (managerState == BLUETOOTH_MANAGER_RUNNING)
        sendIdleMessage();
}

void BluetoothManager::sendIdleMessage() {
    bridge.sendBluetoothData(buildIdleFrame());
}

// --- Timers ---

void BluetoothManager::update(float dt) {
    if (managerState != BLUETOOTH_MANAGER_RUNNING)
        return;
    // Runs while searching as well, and adopting a friend does not reset it. After a search of 25
    // seconds, a friend that then stays silent for 5 ends the link.
    timeoutTimer += dt;
    if (!isConnected()) {
        if (timeoutTimer >= TIMEOUT_SECONDS)
            disconnect();
        return;
    }
    reconnectTimer += dt;
    if (timeoutTimer >= TIMEOUT_SECONDS) {
        disconnect();
        return;
    }
    if (reconnectTimer >= RECONNECT_SECONDS) {
        // True once the friend has acknowledged the first message and its own has arrived.
        // Restarting then would lose a conversation under way, so the link ends instead.
        if (sendMessageId != 0 && !friendFirstMessage.empty()) {
            disconnect();
        } else {
            // The friend fell silent before both first messages were through: search again.
            kyr::log("BluetoothManager: reconnect");
            // connect leaves the timers alone while running, so this one must be cleared here or
            // it would fire again as soon as a friend is found.
            reconnectTimer = 0.0f;
            connect(firstMessage);
        }
        return;
    }
    sendTimer += dt;
    if (sendTimer <= SEND_INTERVAL)
        return;
    if (sendingMessage && !sendQueue.empty()) {
        // Sends one chunk per interval and starts over after the last, until the acknowledgement
        // clears sendingMessage. A chunk lost on the way comes round again.
        std::string frame = sendQueue[static_cast<size_t>(sendChunkIndex)];
        ++sendChunkIndex;
        if (sendChunkIndex >= static_cast<int32_t>(sendQueue.size()))
            sendChunkIndex = 0;
        char ack[8];
        std::snprintf(ack, sizeof(ack), "%03d", receiveMessageCount);
        // Replaces the four placeholder characters with three digits, which brings the frame to
        // its 36 characters. The count stops at 100, as message ids end at 99, so three digits are
        // enough.
        frame.replace(frame.find(ACK_PLACEHOLDER), 4, ack);
        bridge.sendBluetoothData(frame);
    } else {
        // With nothing in flight, idle frames still carry the acknowledgement and keep the
        // friend's time-outs from running down.
        sendIdleMessage();
    }
    sendTimer = 0.0f;
}

// --- Receiving ---

bool BluetoothManager::isValidFrame(const std::string& frame) {
    // The length is checked first, so every index below lies within the frame.
    if (frame.size() != FRAME_LENGTH || frame.compare(0, 4, FRAME_PREFIX) != 0)
        return false;
    for (size_t i = 4; i < FRAME_LENGTH; ++i) {
        char c = frame[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-')
                return false;
        } else if (i < PAYLOAD_AT) {
            if (!isDigit(c))
                return false;
        } else if (!isHexDigit(c)) {
            return false;
        }
    }
    return true;
}

void BluetoothManager::dropMalformedFrame(const std::string& frame) {
    ++droppedFrames;
    if (shouldLogDrop(droppedFrames))
        kyr::log("BluetoothManager: dropped a malformed frame of %zu characters (%llu so far)", frame.size(),
                 static_cast<unsigned long long>(droppedFrames));
}

void BluetoothManager::receiveMessage(const std::string& frame) {
    if (!isValidFrame(frame)) {
        dropMalformedFrame(frame);
        return;
    }
    if (!isConnected()) {
        FrameFields fields(frame);
        if (fields.sender == myId) {
            // Never adopted: a twin (or this device's own frame heard back) would leave neither side the host.
            redrawId();
            return;
        }
        // Takes a device that is still searching or one that has already chosen this device.
        // Frames between two other devices are ignored. A chunk in the adopting frame is not read;
        // the friend's repetition brings it again.
        if (fields.receiver == myId || fields.receiver == NO_FRIEND) {
            friendId = fields.sender;
            // A copy, because sendMessage can call the listener, and a connect from there would
            // overwrite firstMessage.
            std::string message = firstMessage;
            sendMessage(message);
        }
        return;
    }
    receiveFromFriend(frame);
}

void BluetoothManager::receiveFromFriend(const std::string& frame) {
    FrameFields fields(frame);
    // Other devices' frames must not keep the link alive. A friend that has restarted its search
    // addresses 0000, so its frames are ignored here too and the timers run on.
    if (fields.sender != friendId || fields.receiver != myId)
        return;
    const uint32_t generation = linkGeneration;
    // Any frame from the friend, idle ones included, shows that it is still there.
    reconnectTimer = 0.0f;
    timeoutTimer = 0.0f;

    // Only the next expected message is collected. After message 0 the count is 1, so late repeats
    // of message 0 are skipped, while their acknowledgement is still read below.
    if (fields.chunkNumber >= 1 && fields.chunkNumber <= MAX_CHUNKS && fields.messageId == receiveMessageCount) {
        // Cutting to the length removes the padding. A repeated chunk just overwrites its slot.
        chunks[static_cast<size_t>(fields.chunkNumber - 1)] =
            fields.payload.substr(0, static_cast<size_t>(fields.length));
        if (fields.last)
            lastChunkNumber = fields.chunkNumber;
        // A two-chunk message heard from its start takes three frames: chunk 1 is discarded, chunk
        // 2 brings the last flag and is kept, and the repeated chunk 1 completes it.
        if (lastChunkNumber < 1) {
            // Chunks count only once the last one is known; the friend's repetition brings them again.
            for (auto& chunk : chunks)
                chunk.clear();
            lastChunkNumber = -1;
            return;
        }
        bool complete = true;
        for (int k = 1; k <= lastChunkNumber; ++k)
            complete = complete && !chunks[static_cast<size_t>(k - 1)].empty();
        if (complete) {
            std::string joined;
            for (int k = 1; k <= lastChunkNumber; ++k)
                joined += chunks[static_cast<size_t>(k - 1)];
            // Emptied before decoding and before the listener runs, so no old chunk can mix into
            // the next message.
            for (auto& chunk : chunks)
                chunk.clear();
            lastChunkNumber = -1;
            std::string message = stringFromHex(joined);
            // A message that does not decode is not counted. It therefore stays unacknowledged and
            // the friend goes on repeating it.
            if (message.empty())
                return;
            kyr::log("BluetoothManager: received message:%s", kyr::logSafe(message).c_str());
            if (receiveMessageCount != 0) {
                if (listener)
                    listener->onBluetoothDataReceived(message);
            } else {
                friendFirstMessage = message;
                // onBluetoothConnected needs both halves, and whichever comes last raises it. If
                // the own first message is not acknowledged yet, the acknowledgement branch below
                // does so, possibly for this same frame.
                if (listener && sendMessageId == 1)
                    listener->onBluetoothConnected(friendFirstMessage);
            }
            // The listener has restarted or ended the link. Counting on would acknowledge a
            // message the new link never received.
            if (generation != linkGeneration)
                return;
            ++receiveMessageCount;
        }
    }

    // The acknowledgement is the number of messages the friend has received, so message 0 is
    // confirmed by 1. Older counts in late frames do not match and change nothing.
    if (fields.ack == sendMessageId + 1) {
        const int acknowledged = sendMessageId;
        kyr::log("BluetoothManager: msg sent id: %d", acknowledged);
        ++sendMessageId;
        // Cleared before the listener is called, so it can send the next message from within the
        // event.
        sendingMessage = false;
        if (!listener)
            return;
        if (acknowledged != 0)
            listener->onBluetoothDataSendSuccess();
        else if (!friendFirstMessage.empty())
            listener->onBluetoothConnected(friendFirstMessage);
    }
}

// --- Encoding ---

std::string BluetoothManager::stringToHex(const std::string& text) {
    static const char* DIGITS = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(text.size() * 2);
    // unsigned char keeps bytes from 0x80 up from becoming negative indices: 0xC3 gives "C3".
    for (unsigned char byte : text) {
        hex += DIGITS[byte >> 4];
        hex += DIGITS[byte & 0x0F];
    }
    return hex;
}

std::string BluetoothManager::stringFromHex(const std::string& text) {
    if (text.size() % 2 != 0) {
        kyr::log("BluetoothManager: stringFromHex: string is not valid length");
        return {};
    }
    std::string bytes;
    bytes.reserve(text.size() / 2);
    for (size_t i = 0; i < text.size(); i += 2) {
        if (!isHexDigit(text[i]) || !isHexDigit(text[i + 1])) {
            kyr::log("BluetoothManager: stringFromHex: string is not hex digits");
            return {};
        }
        // "C3" gives 12 * 16 + 3 = 195.
        bytes += static_cast<char>(hexValue(text[i]) * 16 + hexValue(text[i + 1]));
    }
    return bytes;
}
