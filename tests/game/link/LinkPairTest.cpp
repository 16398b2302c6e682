// Two links talking through an in-process radio, in fixed time steps: the whole protocol end to end.
#include "engine/base/Log.h"
#include "src/app/GameRandom.h"
#include "tests/game/link/LinkTestSupport.h"

#include <gtest/gtest.h>

using linktest::EventLog;
using linktest::PairedRadio;

namespace {

constexpr float STEP = 1.0f / 60.0f;

// One device: its link on one side of the radio, sending its queued messages one at a time, each
// once the previous one is acknowledged (as the friend battle does).
struct Device {
    Device(PairedRadio::Side& side, long seed, uint32_t idSalt = 0) : random(seed), manager(side, random, idSalt) {
        events.onEvent = [this](const std::string& event) {
            if (event.rfind("connected ", 0) == 0 || event == "send-ok")
                sendNext();
        };
        manager.setBluetoothListener(&events);
    }
    void sendNext() {
        if (next < toSend.size())
            manager.sendMessage(toSend[next++]);
    }
    std::vector<std::string> received() const {
        std::vector<std::string> messages;
        for (const auto& event : events.events) {
            if (event.rfind("received ", 0) == 0)
                messages.push_back(event.substr(9));
        }
        return messages;
    }

    GameRandom random;
    BluetoothManager manager;
    EventLog events;
    std::vector<std::string> toSend;
    size_t next = 0;
};

class LinkPairTest : public ::testing::Test {
protected:
    void SetUp() override {
        kyr::setLogSink([](const std::string&) {});
    }
    void TearDown() override { kyr::setLogSink(nullptr); }

    // Runs until the condition holds or the time is up; returns the time taken.
    template <typename Done> float runUntil(Done done, float limit) {
        float time = 0.0f;
        while (!done() && time < limit) {
            radio.step(STEP);
            a.manager.update(STEP);
            b.manager.update(STEP);
            time += STEP;
        }
        return time;
    }
    void run(float seconds) {
        runUntil([] { return false; }, seconds);
    }
    bool bothConnected() const { return a.events.count("connected B") == 1 && b.events.count("connected A") == 1; }

    PairedRadio radio;
    Device a{radio.a, 11};
    Device b{radio.b, 22};
};

const std::vector<std::string> MESSAGES_A = {"1", "123456789", std::string(45, 'a')};
const std::vector<std::string> MESSAGES_B = {"Z", "987654321", "The quick brown fox jumps over the lazy dog!!"};

TEST_F(LinkPairTest, MessagesOfOneNineAndFortyFiveBytesCrossInBothDirections) {
    ASSERT_EQ(MESSAGES_B[2].size(), 45u);
    a.toSend = MESSAGES_A;
    b.toSend = MESSAGES_B;
    a.manager.connect("A");
    b.manager.connect("B");
    float taken = runUntil(
        [&] {
            return a.received().size() == 3 && b.received().size() == 3 && a.next == 3 && b.next == 3 &&
                   !a.manager.isSendingMesssage() && !b.manager.isSendingMesssage();
        },
        60.0f);
    EXPECT_TRUE(bothConnected());
    EXPECT_EQ(a.received(), MESSAGES_B);
    EXPECT_EQ(b.received(), MESSAGES_A);
    EXPECT_EQ(a.events.count("send-ok"), 3u);
    EXPECT_EQ(b.events.count("send-ok"), 3u);
    EXPECT_EQ(a.events.count("send-fail") + b.events.count("send-fail"), 0u);
    EXPECT_LT(taken, 15.0f);
    EXPECT_NE(a.manager.isHostSide(), b.manager.isHostSide());
}

TEST_F(LinkPairTest, LostFramesAreMadeGoodByRepetition) {
    size_t counter = 0;
    radio.lose = [&](const PairedRadio::Side&, const std::string&) { return ++counter % 3 == 0; };
    a.toSend = MESSAGES_A;
    b.toSend = MESSAGES_B;
    a.manager.connect("A");
    b.manager.connect("B");
    runUntil([&] { return a.received().size() == 3 && b.received().size() == 3; }, 60.0f);
    EXPECT_TRUE(bothConnected());
    EXPECT_EQ(a.received(), MESSAGES_B);
    EXPECT_EQ(b.received(), MESSAGES_A);
}

TEST_F(LinkPairTest, ADeviceThatStartsListeningLaterStillHearsTheOther) {
    b.manager.connect("B");
    run(5.0f);
    a.manager.connect("A");
    float taken = runUntil([&] { return bothConnected(); }, 20.0f);
    EXPECT_TRUE(bothConnected());
    EXPECT_LT(taken, 5.0f);
}

TEST_F(LinkPairTest, ASilentFriendEndsTheLinkAfterTenSeconds) {
    a.manager.connect("A");
    b.manager.connect("B");
    runUntil([&] { return bothConnected(); }, 20.0f);
    ASSERT_TRUE(bothConnected());
    // B goes out of range: nothing it sends arrives any more.
    radio.b.silent = true;
    float taken = runUntil([&] { return a.events.count("disconnected") == 1; }, 40.0f);
    EXPECT_GE(taken, 9.8f);
    EXPECT_LE(taken, 10.5f);
    EXPECT_EQ(a.manager.getBluetoothManagerState(), BLUETOOTH_MANAGER_IDLE);
    EXPECT_FALSE(radio.a.carrying);
}

TEST_F(LinkPairTest, ASecondLinkFollowsADisconnect) {
    a.manager.connect("A");
    b.manager.connect("B");
    runUntil([&] { return bothConnected(); }, 20.0f);
    ASSERT_TRUE(bothConnected());
    a.manager.disconnect();
    b.manager.disconnect();
    run(1.0f);
    a.events.events.clear();
    b.events.events.clear();

    a.toSend = {"again"};
    b.toSend = {"encore"};
    a.manager.connect("A2");
    b.manager.connect("B2");
    runUntil([&] { return a.received().size() == 1 && b.received().size() == 1; }, 30.0f);
    EXPECT_EQ(a.events.count("connected B2"), 1u);
    EXPECT_EQ(b.events.count("connected A2"), 1u);
    EXPECT_EQ(a.received(), std::vector<std::string>{"encore"});
    EXPECT_EQ(b.received(), std::vector<std::string>{"again"});
}

// Two devices started in the same second draw the same id from generators seeded alike. Neither may take the other
// as a friend with that id (neither would be the host and no round could be decided): both draw again, mixing in
// what differs between the processes, and then link as any two devices do, with exactly one host.
TEST(LinkTwins, DevicesThatDrewTheSameIdDrawAgainAndLinkWithOneHost) {
    kyr::setLogSink([](const std::string&) {});
    PairedRadio radio;
    Device a{radio.a, 11, 1}, b{radio.b, 11, 2};
    ASSERT_EQ(a.manager.getMyId(), b.manager.getMyId());
    a.toSend = {"from a"};
    b.toSend = {"from b"};
    a.manager.connect("A");
    b.manager.connect("B");
    float time = 0.0f;
    for (; time < 20.0f && !(a.received().size() == 1 && b.received().size() == 1); time += STEP) {
        radio.step(STEP);
        a.manager.update(STEP);
        b.manager.update(STEP);
    }
    kyr::setLogSink(nullptr);
    EXPECT_LT(time, 10.0f);
    EXPECT_EQ(a.events.count("connected B"), 1u);
    EXPECT_EQ(b.events.count("connected A"), 1u);
    EXPECT_EQ(a.received(), std::vector<std::string>{"from b"});
    EXPECT_EQ(b.received(), std::vector<std::string>{"from a"});
    EXPECT_NE(a.manager.getMyId(), b.manager.getMyId());
    EXPECT_EQ(a.manager.getFriendId(), b.manager.getMyId());
    EXPECT_EQ(b.manager.getFriendId(), a.manager.getMyId());
    EXPECT_NE(a.manager.isHostSide(), b.manager.isHostSide());
}

} // namespace
