// The link protocol seen from one device: frames in, frames out, events and time-outs.
#include "engine/base/Log.h"
#include "src/app/GameRandom.h"
#include "tests/game/link/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using linktest::EventLog;
using linktest::idleFrame;
using linktest::makeFrame;
using linktest::RecordingBridge;

namespace {

// Seeds whose first draw gives the ids of the documented examples.
constexpr long SEED_ID_0417 = 927;
// The higher of the two ids, used as a real second device in the host test. Elsewhere the friend
// is played by hand-made frames.
constexpr long SEED_ID_2958 = 24617;
constexpr float STEP = 1.0f / 60.0f;
const std::string ME = "0417";
const std::string FRIEND = "2958";

// The fields of one data frame that the chunk tests compare. Equality is needed for comparing
// whole vectors, and PrintTo lets gtest show a readable frame on a mismatch.
struct DataFrame {
    int messageId;
    int last;
    int chunk;
    int length;
    std::string payload;
    bool operator==(const DataFrame&) const = default;
    friend void PrintTo(const DataFrame& f, std::ostream* out) {
        *out << "{id " << f.messageId << " last " << f.last << " chunk " << f.chunk << " length " << f.length << " "
             << f.payload << "}";
    }
};

// Reads fixed positions of the 36-character frame. In "A4DC0417-2958-1001-8001-014414200000"
// position 20 gives message id 00, position 22 the last flag 1, position 24 chunk 01, position 26
// length 4, and the final nine digits are the payload "414200000". The caller must pass a frame of
// full length, since nothing is checked here.
DataFrame parse(const std::string& frame) {
    return {std::stoi(frame.substr(20, 2)), frame[22] - '0', std::stoi(frame.substr(24, 2)), frame[26] - '0',
            frame.substr(27, 9)};
}

// The frames the friend sends for a message: hex, padded to whole chunks of 9 digits.
std::vector<std::string> friendFrames(const std::string& text, int messageId, int ack) {
    std::string digits = BluetoothManager::stringToHex(text);
    // The outer remainder keeps a full chunk from gaining nine extra zeros. "YOU" has 6 digits and
    // gets 3 zeros; "123456789" has 18 and gets none.
    size_t padding = (9 - digits.size() % 9) % 9;
    digits.append(padding, '0');
    std::vector<std::string> frames;
    int chunks = static_cast<int>(digits.size() / 9);
    // Chunks count from 1, because chunk 00 marks an idle frame. Only the last one has a shorter
    // length, which tells the receiver how many digits are real: "0123456789" gives 20 digits, so
    // lengths 9, 9 and 2. An empty text gives no frames.
    for (int k = 1; k <= chunks; ++k) {
        bool last = k == chunks;
        frames.push_back(makeFrame(FRIEND, ME, ack, messageId, last, k, last ? 9 - static_cast<int>(padding) : 9,
                                   digits.substr((k - 1) * 9, 9)));
    }
    return frames;
}

class BluetoothManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink captures this fixture, so TearDown has to remove it before the fixture is gone.
        kyr::setLogSink([this](const std::string& line) { logLines.push_back(line); });
        manager = std::make_unique<BluetoothManager>(bridge, random);
    }
    void TearDown() override {
        // The manager goes first, while the events and log lines it may still write to exist. Left
        // to the destructor, those two would be destroyed before it, as they are declared after
        // it.
        manager.reset();
        kyr::setLogSink(nullptr);
    }

    void run(float seconds, float dt = STEP) {
        // Adding a half rounds to the nearest step. Plain truncation could lose one update when
        // the float division lands just under a whole number, and the time-out tests work close to
        // their limits.
        int steps = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < steps; ++i)
            manager->update(dt);
    }

    void receive(const std::vector<std::string>& frames) {
        for (const auto& frame : frames)
            manager->receiveMessage(frame);
    }

    // A link with the friend 2958 whose first messages are both through.
    void link(const std::string& mine = "ME", const std::string& theirs = "YOU") {
        // The order follows a real meeting: connect announces this device, the friend's idle frame
        // makes it known, and its message 0 with acknowledgement 1 also confirms ours. That uses
        // up id 0 in both directions, so a test's next message has id 1.
        manager->setBluetoothListener(&events);
        manager->connect(mine);
        manager->receiveMessage(idleFrame(FRIEND, "0000", 0));
        receive(friendFrames(theirs, 0, 1));
        // A failed ASSERT leaves just this helper, not the calling test. Clearing afterwards lets
        // tests compare the complete event list and sent frames from here on.
        ASSERT_EQ(events.count("connected " + theirs), 1u);
        events.events.clear();
        bridge.sent.clear();
    }

    // A fresh manager with the same id on the same bridge.
    void restart() {
        manager.reset();
        // The id is drawn from the random source at construction, so the source must be set back
        // to the seed before the new manager is made, or it would not be 0417 again.
        random.seed48(SEED_ID_0417);
        bridge.sent.clear();
        events.events.clear();
        manager = std::make_unique<BluetoothManager>(bridge, random);
    }

    // The first data frames sent from now on.
    std::vector<DataFrame> firstDataFrames(size_t count) {
        bridge.sent.clear();
        std::vector<DataFrame> frames;
        // The limit keeps a manager that sends nothing from looping forever; the caller then sees
        // too few frames. Idle frames, with chunk 00, are passed over.
        for (int i = 0; i < 10000 && frames.size() < count; ++i) {
            size_t before = bridge.sent.size();
            manager->update(STEP);
            for (size_t j = before; j < bridge.sent.size(); ++j) {
                if (bridge.sent[j].substr(24, 2) != "00")
                    frames.push_back(parse(bridge.sent[j]));
            }
        }
        return frames;
    }

    // The data frames sent over the given time.
    std::vector<DataFrame> sentDataFrames(float seconds) {
        // Unlike firstDataFrames this runs a fixed time, so an empty result shows that no data
        // frame left in that span.
        bridge.sent.clear();
        run(seconds);
        std::vector<DataFrame> frames;
        for (const auto& frame : bridge.sent) {
            if (frame.substr(24, 2) != "00")
                frames.push_back(parse(frame));
        }
        return frames;
    }

    bool logged(const std::string& part) const {
        for (const auto& line : logLines) {
            if (line.find(part) != std::string::npos)
                return true;
        }
        return false;
    }

    RecordingBridge bridge;
    // The bridge and the random source are handed to the manager's constructor, so they are
    // declared before it.
    GameRandom random{SEED_ID_0417};
    std::unique_ptr<BluetoothManager> manager;
    EventLog events;
    std::vector<std::string> logLines;
};

// --- Creation and radio state ---

TEST_F(BluetoothManagerTest, CreationDrawsTheIdAndStartsTheRadioOnce) {
    EXPECT_EQ(manager->getMyId(), ME);
    EXPECT_EQ(manager->getFriendId(), "0000");
    // A second init must not start the radio again: the bridge still holds one prefix afterwards.
    manager->init();
    EXPECT_EQ(bridge.initPrefixes, std::vector<std::string>{"A4DC"});
    EXPECT_EQ(manager->getBluetoothConnectionState(), BLUETOOTH_STATE_STARTED);
    EXPECT_EQ(manager->getBluetoothManagerState(), BLUETOOTH_MANAGER_IDLE);
}

TEST(BluetoothManagerRadio, ListenerLearnsEveryRadioStateAndConnectNeedsAStartedRadio) {
    RecordingBridge bridge;
    // Keeps the bridge from reporting a started radio by itself, so the test decides what the
    // radio reports and when.
    bridge.startOnInit = false;
    GameRandom random(SEED_ID_0417);
    BluetoothManager manager(bridge, random);
    EventLog events;
    manager.setBluetoothListener(&events);
    // Setting a listener reports the present state at once. Before the radio has reported
    // anything, that is the unknown failure, "failed 0".
    EXPECT_EQ(events.events, std::vector<std::string>{"failed 0"});

    struct Case {
        void (CommonFunction::*report)();
        BluetoothConnectionState state;
        const char* event;
    };
    for (const Case& c : {Case{&CommonFunction::onBluetoothFailPowerOff, BLUETOOTH_STATE_POWER_OFF, "failed 2"},
                          Case{&CommonFunction::onBluetoothFailUnsupported, BLUETOOTH_STATE_UNSUPPORTED, "failed 1"},
                          Case{&CommonFunction::onBluetoothFailUnknown, BLUETOOTH_STATE_UNKNOWN, "failed 0"}}) {
        events.events.clear();
        (bridge.*c.report)();
        manager.connect("ME");
        // The event comes twice: once when the radio reports its state and once more from connect,
        // which is turned down without reaching the bridge.
        EXPECT_EQ(events.events, (std::vector<std::string>{c.event, c.event})) << c.event;
        EXPECT_EQ(manager.getBluetoothConnectionState(), c.state);
        EXPECT_EQ(manager.getBluetoothManagerState(), BLUETOOTH_MANAGER_IDLE);
    }
    EXPECT_EQ(bridge.connectCalls, 0);
    EXPECT_TRUE(bridge.sent.empty());

    events.events.clear();
    bridge.onBluetoothStarted();
    manager.setBluetoothListener(&events);
    // Again two events, one from the radio's report and one from setting the listener anew.
    EXPECT_EQ(events.events, (std::vector<std::string>{"started", "started"}));
}

// --- Finding a friend ---

TEST_F(BluetoothManagerTest, ConnectSendsOneIdleFrameAndTimesOutWithoutAFriend) {
    manager->setBluetoothListener(&events);
    manager->connect("ME");
    EXPECT_EQ(bridge.sent, std::vector<std::string>{"A4DC0417-0000-1000-8000-000000000000"});
    EXPECT_EQ(bridge.connectCalls, 1);
    // This stops at 29.9 s, just inside the 30-second limit for finding a friend, and the next run
    // goes to 30.1 s.
    run(29.9f);
    EXPECT_EQ(bridge.sent.size(), 1u) << "no repetition of its own while nobody answers";
    EXPECT_EQ(manager->getBluetoothManagerState(), BLUETOOTH_MANAGER_RUNNING);
    run(0.2f);
    EXPECT_EQ(events.events, (std::vector<std::string>{"started", "disconnected"}));
    EXPECT_EQ(bridge.disconnectCalls, 1);
    EXPECT_EQ(manager->getBluetoothManagerState(), BLUETOOTH_MANAGER_IDLE);
}

TEST_F(BluetoothManagerTest, DataFrameMatchesTheDocumentedExample) {
    manager->connect("AB");
    // The receiver "0000" means the sender has no friend yet. Such a frame is enough for the
    // manager to take the sender as its friend.
    manager->receiveMessage(idleFrame(FRIEND, "0000", 0));
    EXPECT_EQ(manager->getFriendId(), FRIEND);
    // The text given to connect is message 0 and counts as being sent until the friend
    // acknowledges it.
    EXPECT_TRUE(manager->isSendingMesssage());
    // Acknowledgement 0 leaves our message unconfirmed, so it keeps being repeated, while
    // receiving theirs raises the acknowledgement we send from 0 to 1.
    receive(friendFrames("YOU", 0, 0));
    bridge.sent.clear();
    run(0.2f);
    // With an interval of 0.15 s, the 12 updates have room for one frame and not for a second.
    ASSERT_EQ(bridge.sent.size(), 1u);
    // Sender 0417, receiver 2958, acknowledgement 1, message 00 with the last flag set, chunk 01
    // with 4 digits: "AB" is 4142, filled up with zeros to nine.
    EXPECT_EQ(bridge.sent[0], "A4DC0417-2958-1001-8001-014414200000");
}

TEST_F(BluetoothManagerTest, BothFirstMessagesRaiseConnectedOnceWhicheverComesFirst) {
    manager->setBluetoothListener(&events);
    manager->connect("ME");
    manager->receiveMessage(idleFrame(FRIEND, ME, 0));
    // The friend acknowledges our first message before its own arrives.
    manager->receiveMessage(idleFrame(FRIEND, ME, 1));
    EXPECT_EQ(events.count("connected YOU"), 0u);
    receive(friendFrames("YOU", 0, 1));
    // A repetition of the first message. It must not raise a second "connected".
    receive(friendFrames("YOU", 0, 1));
    EXPECT_EQ(events.events, (std::vector<std::string>{"started", "connected YOU"}));
    EXPECT_TRUE(manager->isConnected());
}

TEST_F(BluetoothManagerTest, TheFriendsFirstMessageIsKeptWhenItArrivesWithoutAListener) {
    manager->connect("ME");
    manager->receiveMessage(idleFrame(FRIEND, "0000", 0));
    receive(friendFrames("YOU", 0, 0));
    // The screen that takes over the link sets itself as listener before our first message is through.
    manager->setBluetoothListener(&events);
    // An acknowledgement is one more than the highest message id received, so 1 confirms our
    // message 0. With both first messages through, the kept text "YOU" is delivered now.
    manager->receiveMessage(idleFrame(FRIEND, ME, 1));
    EXPECT_EQ(events.events, (std::vector<std::string>{"started", "connected YOU"}));
    // Once linked, silence ends the link instead of restarting the search.
    run(10.5f);
    EXPECT_EQ(events.events.back(), "disconnected");
}

// --- Encoding and chunks ---

TEST(BluetoothManagerEncoding, HexBothWays) {
    std::vector<std::string> lines;
    kyr::setLogSink([&](const std::string& line) { lines.push_back(line); });
    // The literal is split after \xFF because a hex escape takes in as many hex digits as follow,
    // and would swallow the letters A and B.
    EXPECT_EQ(BluetoothManager::stringToHex(std::string("\x0A\xFF"
                                                        "AB",
                                                        4)),
              "0AFF4142");
    EXPECT_EQ(BluetoothManager::stringFromHex("0aFf4142"), std::string("\x0A\xFF"
                                                                       "AB",
                                                                       4));
    // An odd number of digits gives an empty string and one log line. The log is compared before
    // the next call, so this check covers the length error alone.
    EXPECT_EQ(BluetoothManager::stringFromHex("414"), "");
    EXPECT_EQ(lines, std::vector<std::string>{"BluetoothManager: stringFromHex: string is not valid length"});
    EXPECT_EQ(BluetoothManager::stringFromHex("4G"), "");
    // The sink holds a reference to the local vector and must be gone before the test returns.
    kyr::setLogSink(nullptr);
}

TEST_F(BluetoothManagerTest, MessagesAreCutIntoChunksAndRepeatedInOrder) {
    struct Case {
        std::string message;
        std::vector<DataFrame> frames;
    };
    std::vector<DataFrame> fortyFive;
    // The letter x is hex 78, so 45 of them make 90 digits, ten full chunks. Nine is odd, so the
    // cut falls inside a byte and the chunks start in turn with 7 and 8.
    for (int k = 1; k <= 10; ++k)
        fortyFive.push_back({1, k == 10, k, 9, k % 2 ? "787878787" : "878787878"});
    // Messages have id 1 because link() used 0. In the fourth case, 20 digits are cut as
    // 303132333, 435363738 and 39, the last with length 2 and seven filler zeros. The second case
    // checks bytes outside plain text.
    const std::vector<Case> cases = {
        {"AB", {{1, 1, 1, 4, "414200000"}}},
        {std::string("\x0A\xFF", 2), {{1, 1, 1, 4, "0AFF00000"}}},
        {"123456789", {{1, 0, 1, 9, "313233343"}, {1, 1, 2, 9, "536373839"}}},
        {"0123456789", {{1, 0, 1, 9, "303132333"}, {1, 0, 2, 9, "435363738"}, {1, 1, 3, 2, "390000000"}}},
        {std::string(45, 'x'), fortyFive},
    };
    for (const auto& c : cases) {
        restart();
        link();
        manager->sendMessage(c.message);
        std::vector<DataFrame> expected = c.frames;
        // The frames are expected twice in a row: nothing acknowledges the message here, so after
        // the last chunk the manager begins again with the first.
        expected.insert(expected.end(), c.frames.begin(), c.frames.end());
        EXPECT_EQ(firstDataFrames(expected.size()), expected) << c.message;
    }
}

TEST_F(BluetoothManagerTest, AtMostOneFrameLeavesPerUpdateAndNeverSoonerThanTheInterval) {
    link();
    manager->sendMessage(std::string(45, 'x'));
    std::vector<float> sendTimes;
    float now = 0.0f;
    for (int i = 0; i < 300; ++i) {
        size_t before = bridge.sent.size();
        manager->update(STEP);
        now += STEP;
        ASSERT_LE(bridge.sent.size() - before, 1u);
        if (bridge.sent.size() > before)
            sendTimes.push_back(now);
    }
    ASSERT_GT(sendTimes.size(), 20u);
    // The small tolerance covers the rounding in adding up 1/60 s steps in float, where nine of
    // them come to 0.15 s.
    for (size_t i = 1; i < sendTimes.size(); ++i)
        EXPECT_GT(sendTimes[i] - sendTimes[i - 1], 0.15f - 1e-4f);
    // A long frame time still sends one frame only.
    size_t before = bridge.sent.size();
    // One second holds more than six intervals, but missed frames are not made up for in a burst.
    manager->update(1.0f);
    EXPECT_EQ(bridge.sent.size() - before, 1u);
}

TEST_F(BluetoothManagerTest, AFrameLeavesOnTheFirstUpdateThatPassesTheInterval) {
    // Updates from one frame to the next: the first whose summed frame times lie above 0.15 s.
    struct Case {
        int framesPerSecond;
        int updatesPerFrame;
    };
    // At 30 updates a second, four add up to 0.133 s and five to 0.167 s, so the fifth sends.
    // Three steps at 20 and nine at 60 are nominally 0.15 s exactly, so those two cases depend on
    // how the float sum rounds. Changing how the timer adds up can move them by one update.
    for (const Case& c : {Case{20, 3}, Case{30, 5}, Case{60, 9}}) {
        restart();
        link();
        manager->sendMessage(std::string(45, 'x'));
        const float dt = 1.0f / static_cast<float>(c.framesPerSecond);
        std::vector<int> gaps;
        int sinceLast = 0;
        // Runs for 40 frames, at most 6.7 s, which stays below the 10 seconds of silence that
        // would end the link.
        for (int i = 0; i < 40 * c.updatesPerFrame; ++i) {
            size_t before = bridge.sent.size();
            manager->update(dt);
            ++sinceLast;
            if (bridge.sent.size() > before) {
                gaps.push_back(sinceLast);
                sinceLast = 0;
            }
        }
        // The first gap counts from sendMessage, so the first frame also waits a full interval.
        EXPECT_EQ(gaps, std::vector<int>(40, c.updatesPerFrame)) << c.framesPerSecond << " frames a second";
    }
}

// --- Receiving ---

TEST_F(BluetoothManagerTest, ChunksBeforeTheLastOneAreDiscardedUntilTheLastIsKnown) {
    link();
    const auto frames = friendFrames("0123456789", 1, 1); // three chunks
    receive({frames[0], frames[1]});
    EXPECT_TRUE(events.events.empty());
    // Just the last chunk tells how many there are. It is kept, and the friend's repetition then
    // fills in chunks 1 and 2, with the message delivered as soon as the set is complete.
    manager->receiveMessage(frames[2]);
    EXPECT_TRUE(events.events.empty()) << "chunks 1 and 2 came before the last one and were dropped";
    manager->receiveMessage(frames[0]);
    EXPECT_TRUE(events.events.empty());
    manager->receiveMessage(frames[1]);
    EXPECT_EQ(events.events, std::vector<std::string>{"received 0123456789"});
}

TEST_F(BluetoothManagerTest, RepeatedFramesChangeOnlyTimersAndTheAcknowledgement) {
    link();
    const auto frames = friendFrames("hi", 1, 1);
    manager->receiveMessage(frames[0]);
    EXPECT_EQ(events.events, std::vector<std::string>{"received hi"});
    manager->sendMessage("ok");
    // The friend keeps repeating its message; the repetition carries the acknowledgement of ours.
    manager->receiveMessage(frames[0]);
    EXPECT_EQ(events.events, std::vector<std::string>{"received hi"});
    // The same message 1 again, now with acknowledgement 2, which confirms our message 1. The text
    // is not delivered a second time, yet the acknowledgement is still read.
    manager->receiveMessage(friendFrames("hi", 1, 2)[0]);
    EXPECT_EQ(events.events, (std::vector<std::string>{"received hi", "send-ok"}));
    EXPECT_FALSE(manager->isSendingMesssage());
    // Repetitions keep the link alive.
    for (int i = 0; i < 6; ++i) {
        run(5.0f);
        manager->receiveMessage(frames[0]);
    }
    EXPECT_EQ(manager->getBluetoothManagerState(), BLUETOOTH_MANAGER_RUNNING);
}

TEST_F(BluetoothManagerTest, FramesFromOtherDevicesOrForOthersAreIgnored) {
    link();
    // After this the friend's next message has id 2. The foreign frames below use that id, so they
    // would be delivered if the sender and receiver ids were not checked.
    receive(friendFrames("hi", 1, 1));
    events.events.clear();
    for (int i = 0; i < 9; ++i) {
        // A third device talking to us, and our friend talking to a third device.
        manager->receiveMessage(makeFrame("5555", ME, 1, 2, 1, 1, 2, "410000000"));
        manager->receiveMessage(makeFrame(FRIEND, "5555", 1, 2, 1, 1, 2, "410000000"));
        run(1.0f);
    }
    EXPECT_TRUE(events.events.empty());
    // Together with the nine rounds this makes 10.5 s since the friend's last real frame, just
    // past the limit.
    run(1.5f);
    EXPECT_EQ(events.events, std::vector<std::string>{"disconnected"}) << "neither kept the link alive";
}

TEST_F(BluetoothManagerTest, ASecondSendWhileOneIsInFlightFails) {
    link();
    manager->sendMessage("one");
    manager->sendMessage("two");
    // The second text is refused, not queued: after the acknowledgement it has to be sent again by
    // the caller.
    EXPECT_EQ(events.events, std::vector<std::string>{"send-fail"});
    manager->receiveMessage(idleFrame(FRIEND, ME, 2));
    manager->sendMessage("two");
    EXPECT_EQ(events.events, (std::vector<std::string>{"send-fail", "send-ok"}));
    EXPECT_TRUE(manager->isSendingMesssage());
}

TEST_F(BluetoothManagerTest, MessagesOutsideTheLimitsAreRefused) {
    manager->setBluetoothListener(&events);
    manager->sendMessage("not linked");
    EXPECT_EQ(events.events, (std::vector<std::string>{"started", "send-fail"}));
    link();
    // Just outside both ends of the allowed length. Ten chunks of nine digits hold 90 digits, so
    // 45 bytes is the longest message.
    for (const std::string& message : {std::string(), std::string(46, 'x')}) {
        events.events.clear();
        manager->sendMessage(message);
        EXPECT_EQ(events.events, std::vector<std::string>{"send-fail"}) << message.size();
        EXPECT_FALSE(manager->isSendingMesssage());
    }
    // A refused message must not leave data frames behind either.
    EXPECT_TRUE(sentDataFrames(1.0f).empty());
    // A link carries at most 100 messages each way (ids 00 to 99).
    events.events.clear();
    // Starts at 1 because link() used id 0. Acknowledging id + 1 after each send frees the manager
    // for the next one, which gives 99 confirmed messages. The one after that would need id 100,
    // which does not fit the two digits.
    for (int id = 1; id < BluetoothManager::MAX_MESSAGES; ++id) {
        manager->sendMessage("m");
        manager->receiveMessage(idleFrame(FRIEND, ME, id + 1));
    }
    EXPECT_EQ(events.count("send-ok"), 99u);
    manager->sendMessage("m");
    EXPECT_EQ(events.events.back(), "send-fail");
}

TEST_F(BluetoothManagerTest, AChunkNumberAboveTenIsNotStoredButItsAcknowledgementCounts) {
    link();
    manager->sendMessage("x");
    // The chunk field has two digits and can say up to 99, but a message has ten chunks at most.
    // Numbers above that must not be used as a place to store data.
    manager->receiveMessage(makeFrame(FRIEND, ME, 2, 1, 1, 11, 2, "410000000"));
    manager->receiveMessage(makeFrame(FRIEND, ME, 2, 1, 1, 99, 2, "410000000"));
    // Both frames carry acknowledgement 2, yet the send is confirmed once: the second finds
    // nothing left in flight.
    EXPECT_EQ(events.events, std::vector<std::string>{"send-ok"});
}

TEST_F(BluetoothManagerTest, AnOddNumberOfHexDigitsIsLoggedAndDropped) {
    link();
    manager->sendMessage("x");
    // Length 3 leaves "414", one and a half bytes. Acknowledgement 2 would have confirmed our
    // message, so the send that is still in flight shows that processing stopped at the decoding
    // error.
    manager->receiveMessage(makeFrame(FRIEND, ME, 2, 1, 1, 1, 3, "414000000"));
    EXPECT_TRUE(events.events.empty()) << "nothing received and the acknowledgement not examined";
    EXPECT_TRUE(logged("stringFromHex: string is not valid length"));
    EXPECT_TRUE(manager->isSendingMesssage());
}

TEST_F(BluetoothManagerTest, MalformedFramesAreDroppedBeforeAnyFieldIsRead) {
    manager->setBluetoothListener(&events);
    manager->connect("ME");
    // This frame would make the manager take the sender as its friend. Each bad variant is
    // measured against that: an unchanged friend id of "0000" means the frame was dropped.
    const std::string valid = idleFrame(FRIEND, "0000", 0);
    auto with = [&](size_t at, char c) {
        std::string frame = valid;
        frame[at] = c;
        return frame;
    };
    // Wrong lengths first, then one changed character at a time: the prefix, the four dashes, and
    // a wrong character in the ids, the acknowledgement, the message id, the length and the
    // payload. The last ones are a control byte, a byte above 127 and a zero byte inside a string
    // that still has 36 characters.
    const std::vector<std::string> bad = {
        "",
        "A4DC",
        valid.substr(0, 35),
        valid + "0",
        with(0, 'B'),
        with(8, '0'),
        with(13, '0'),
        with(18, '0'),
        with(23, '0'),
        with(5, 'x'),
        with(10, ' '),
        with(16, 'A'),
        with(21, '-'),
        with(26, 'F'),
        with(30, 'G'),
        with(35, '\x01'),
        with(35, '\xC3'),
        with(31, '\0'),
    };
    for (const auto& frame : bad) {
        manager->receiveMessage(frame);
        EXPECT_EQ(manager->getFriendId(), "0000") << frame;
    }
    EXPECT_EQ(events.events, std::vector<std::string>{"started"});
    EXPECT_TRUE(logged("malformed frame"));
    // Lower-case hex in the payload is valid.
    manager->receiveMessage(with(30, 'a'));
    // Also shows that the earlier frames were refused for their changed character and not because
    // the manager had stopped listening.
    EXPECT_EQ(manager->getFriendId(), FRIEND);
}

TEST_F(BluetoothManagerTest, AListenerMayEndTheLinkFromInsideAnEvent) {
    link();
    manager->sendMessage("x");
    // Ends the link while the manager is still inside receiveMessage. After calling a listener,
    // the manager has to expect that its link is gone.
    events.onEvent = [this](const std::string& line) {
        if (line.rfind("received", 0) == 0)
            manager->disconnect();
    };
    // This frame carries a message and the acknowledgement of ours; the link ends on the first.
    receive(friendFrames("bye", 1, 2));
    // There is no "send-ok": the acknowledgement in the same frame belongs to a link that ended
    // during the first event.
    EXPECT_EQ(events.events, (std::vector<std::string>{"received bye", "disconnected"}));
    manager->connect("again");
    EXPECT_EQ(bridge.connectCalls, 2);
}

// --- Time-outs ---

TEST_F(BluetoothManagerTest, TenSecondsOfSilenceAfterTheFirstMessagesEndTheLink) {
    link();
    // The silence is counted from the last frame received in link(). The run stops at 9.9 s and
    // the next one goes on to 10.1 s.
    run(9.9f);
    EXPECT_TRUE(events.events.empty());
    run(0.2f);
    EXPECT_EQ(events.events, std::vector<std::string>{"disconnected"});
    EXPECT_EQ(bridge.disconnectCalls, 1);
    EXPECT_FALSE(manager->isConnected());
    // A further second shows that the time-out fires once and not on each later update.
    run(1.0f);
    EXPECT_EQ(events.events.size(), 1u);
}

TEST_F(BluetoothManagerTest, SilenceBeforeTheFirstMessagesRestartsTheSearchUntilThirtySeconds) {
    manager->setBluetoothListener(&events);
    manager->connect("ME");
    manager->receiveMessage(idleFrame(FRIEND, "0000", 0));
    // Acknowledgement 0 leaves our first message open, and the friend's has not come, so this is
    // still the search and the 10-second rule only forgets the friend.
    manager->receiveMessage(idleFrame(FRIEND, ME, 0));
    bridge.sent.clear();
    run(10.1f);
    EXPECT_EQ(manager->getFriendId(), "0000") << "friend forgotten";
    ASSERT_FALSE(bridge.sent.empty());
    EXPECT_EQ(bridge.sent.back(), "A4DC0417-0000-1000-8000-000000000000");
    EXPECT_EQ(bridge.connectCalls, 1) << "the manager stays running";
    // Found again, silent again: the 30-second rule still counts from the start.
    manager->receiveMessage(idleFrame(FRIEND, "0000", 0));
    // This reaches 29.1 s since connect, and the next run 30.6 s. Finding the friend again must
    // not set the 30-second count back.
    run(19.0f);
    EXPECT_EQ(events.events, std::vector<std::string>{"started"});
    run(1.5f);
    EXPECT_EQ(events.events, (std::vector<std::string>{"started", "disconnected"}));
}

TEST_F(BluetoothManagerTest, ASecondLinkStartsAfreshAfterADisconnect) {
    link();
    // Left in flight on purpose: it must not be repeated or block sending on the next link.
    manager->sendMessage("x");
    manager->disconnect();
    EXPECT_EQ(events.events, std::vector<std::string>{"disconnected"});
    events.events.clear();
    link("ME2", "YOU2");
    EXPECT_EQ(bridge.connectCalls, 2);
    manager->sendMessage("AB");
    auto frames = sentDataFrames(0.2f);
    ASSERT_EQ(frames.size(), 1u);
    // Id 1 again shows that the numbering began anew, with 0 used for "ME2".
    EXPECT_EQ(frames[0], (DataFrame{1, 1, 1, 4, "414200000"}));
}

TEST(BluetoothManagerHostSide, ExactlyOneSideIsTheHostAndAnEqualIdIsNeverTakenAsTheFriend) {
    // Member order matters: the bridge and the random source must be constructed before the
    // manager that is given them.
    struct Side {
        RecordingBridge bridge;
        GameRandom random;
        BluetoothManager manager;
        explicit Side(long seed) : random(seed), manager(bridge, random) {}
    };
    auto linkSides = [](Side& a, Side& b) {
        a.manager.connect("A");
        b.manager.connect("B");
        a.manager.receiveMessage(idleFrame(b.manager.getMyId(), "0000", 0));
        b.manager.receiveMessage(idleFrame(a.manager.getMyId(), "0000", 0));
    };
    Side low(SEED_ID_0417), high(SEED_ID_2958);
    linkSides(low, high);
    // The side with the higher id is the host. Both compare the same two numbers, so they agree
    // without a further message.
    EXPECT_FALSE(low.manager.isHostSide());
    EXPECT_TRUE(high.manager.isHostSide());
    // A twin's frame (or this device's own, heard back): not adopted; a new id is drawn and announced at once in
    // the usual idle frame, and the twin's next frame with the old id is not adopted either.
    Side twin(SEED_ID_0417);
    twin.manager.connect("A");
    twin.bridge.sent.clear();
    twin.manager.receiveMessage(idleFrame("0417", "0000", 0));
    EXPECT_FALSE(twin.manager.isConnected());
    EXPECT_EQ(twin.manager.getFriendId(), "0000");
    const std::string redrawn = twin.manager.getMyId();
    // Equal ids would leave the host rule without an answer, which is why a new one is drawn.
    EXPECT_NE(redrawn, "0417");
    ASSERT_EQ(twin.bridge.sent, std::vector<std::string>{idleFrame(redrawn, "0000", 0)});
    EXPECT_TRUE(BluetoothManager::isValidFrame(twin.bridge.sent[0]));
    twin.manager.receiveMessage(idleFrame("0417", redrawn, 0));
    // Taking a friend is enough for isConnected to be true; the first messages have not been
    // exchanged here.
    EXPECT_TRUE(twin.manager.isConnected()) << "a friend with another id is taken as ever";
    // The new id is random, so the expected side is worked out from it. As a number "0417" is 417.
    EXPECT_EQ(twin.manager.isHostSide(), std::stoi(redrawn) > 417);
}

} // namespace
