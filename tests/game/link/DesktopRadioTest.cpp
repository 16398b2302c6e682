// The desktop radio on real UDP sockets over 127.0.0.1 (ports chosen by the system), polled by hand.
#include "hosts/desktop/DesktopRadio.h"
#include "engine/base/Log.h"
#include "engine/base/Settings.h"
#include "hosts/desktop/RadioBridge.h"
#include "src/app/GameRandom.h"
#include "tests/game/link/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <memory>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using linktest::EventLog;
using linktest::idleFrame;

namespace {

constexpr float STEP = 1.0f / 60.0f;
const std::string FRAME = idleFrame("1234", "0000", 0);

std::string loopback(uint16_t port) {
    return "127.0.0.1:" + std::to_string(port);
}

// Waits until every datagram sent on the loopback so far has been delivered: the loopback delivers in the order
// of sending, so once a datagram sent now to a socket of its own has arrived, the earlier ones have too.
// False after two seconds without it.
bool loopbackDelivered() {
    // Binding to port 0 lets the system choose a port, and getsockname writes it back into the
    // same structure, so the probe sends to itself. Any failing step short-circuits the rest and
    // the result is false.
    int probe = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(at);
    bool arrived = probe >= 0 && bind(probe, reinterpret_cast<const sockaddr*>(&at), sizeof(at)) == 0 &&
                   getsockname(probe, reinterpret_cast<sockaddr*>(&at), &length) == 0 &&
                   sendto(probe, "x", 1, 0, reinterpret_cast<const sockaddr*>(&at), sizeof(at)) == 1;
    if (arrived) {
        pollfd readable{probe, POLLIN, 0};
        // Readiness is enough: the byte is never read and goes away with the socket. A timeout
        // gives 0 and an error -1, both of which count as not delivered.
        arrived = ::poll(&readable, 1, 2000) == 1;
    }
    if (probe >= 0)
        close(probe);
    return arrived;
}

// A radio on 127.0.0.1 with a port of the system's choosing, recording the frames it passes on.
struct TestRadio {
    // The handler captures this, so a TestRadio has to stay where it was built; copying or moving
    // it would leave the handler writing to the old object. Peers start out empty and each test
    // adds its own once the ports are known.
    TestRadio() {
        radio.setListenAddress("127.0.0.1:0");
        radio.clearPeerAddresses();
        radio.setFrameHandler([this](const std::string& frame) { heard.push_back(frame); });
        EXPECT_TRUE(radio.init("A4DC"));
    }
    std::string address() const { return loopback(radio.getLocalPort()); }
    // Once the datagrams sent so far have arrived, takes in everything waiting.
    void settle() {
        EXPECT_TRUE(loopbackDelivered());
        // One poll takes in only a limited number of datagrams, hence the loop until it reports
        // none. A step of 0 lets no time pass, so draining does not bring a repeat closer.
        while (radio.poll(0.0f) > 0) {
        }
    }

    DesktopRadio radio;
    std::vector<std::string> heard;
};

// A plain UDP socket to send arbitrary datagrams from.
struct RawSender {
    RawSender() : fd(socket(AF_INET, SOCK_DGRAM, 0)) {}
    ~RawSender() { close(fd); }
    void send(uint16_t port, const std::string& data) const {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // An empty string still goes out, as a valid UDP datagram of length zero.
        sendto(fd, data.data(), data.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof(to));
    }
    int fd;
};

class DesktopRadioTest : public ::testing::Test {
protected:
    void SetUp() override {
        kyr::setLogSink([](const std::string&) {});
    }
    void TearDown() override {
        kyr::setLogSink(nullptr);
        // The settings are one shared instance, so addresses left in it would reach radios opened
        // by later tests.
        kyr::Settings::getInstance()->clear();
    }
};

TEST_F(DesktopRadioTest, TwoLinksOverUdpAndASecondMatchOnTheSameSockets) {
    TestRadio radioA, radioB;
    radioA.radio.addPeerAddress(radioB.address());
    radioB.radio.addPeerAddress(radioA.address());
    RadioBridge bridgeA(radioA.radio), bridgeB(radioB.radio);
    GameRandom randomA(1), randomB(2);
    BluetoothManager managerA(bridgeA, randomA), managerB(bridgeB, randomB);
    EventLog eventsA, eventsB;
    managerA.setBluetoothListener(&eventsA);
    managerB.setBluetoothListener(&eventsB);
    ASSERT_EQ(eventsA.events, std::vector<std::string>{"started"});

    auto runUntil = [&](auto done) {
        // The bound is 3000 steps of 1/60 s, or 50 simulated seconds, so a link that never forms
        // ends in a failed expectation instead of a hang. The short sleep gives the sockets real
        // time to deliver between steps.
        for (int i = 0; i < 3000 && !done(); ++i) {
            radioA.radio.poll(STEP);
            radioB.radio.poll(STEP);
            managerA.update(STEP);
            managerB.update(STEP);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    };
    for (int match = 1; match <= 2; ++match) {
        // Names differ per match ("A1", then "A2"), so a late event of the first match cannot
        // satisfy the second.
        const std::string a = "A" + std::to_string(match), b = "B" + std::to_string(match);
        eventsA.events.clear();
        eventsB.events.clear();
        managerA.connect(a);
        managerB.connect(b);
        runUntil([&] { return eventsA.count("connected " + b) && eventsB.count("connected " + a); });
        // The wait ends at one or more events; this check also rejects a duplicate.
        ASSERT_EQ(eventsA.count("connected " + b), 1u) << "match " << match;
        ASSERT_EQ(eventsB.count("connected " + a), 1u) << "match " << match;
        managerA.sendMessage("hello " + b);
        runUntil([&] { return eventsB.count("received hello " + b) && eventsA.count("send-ok"); });
        EXPECT_EQ(eventsB.count("received hello " + b), 1u);
        managerA.disconnect();
        managerB.disconnect();
        // Disconnecting ends the carrying but keeps the socket open, so the ports stay valid as
        // peer addresses for the next match.
        EXPECT_FALSE(radioA.radio.isCarrying());
        EXPECT_TRUE(radioA.radio.isOpen());
    }
}

TEST_F(DesktopRadioTest, DatagramsFromItsOwnSocketAreDropped) {
    TestRadio self, other;
    // This radio sends to itself and to the other one; it must not hear itself.
    self.radio.addPeerAddress(self.address());
    self.radio.addPeerAddress(other.address());
    other.radio.addPeerAddress(self.address());
    self.radio.connect();
    other.radio.connect();
    self.radio.send(FRAME);
    self.settle();
    other.settle();
    EXPECT_TRUE(self.heard.empty());
    EXPECT_EQ(other.heard, std::vector<std::string>{FRAME});
    // Another socket's datagram carrying the very same frame is heard.
    other.radio.send(FRAME);
    self.settle();
    EXPECT_EQ(self.heard, std::vector<std::string>{FRAME});

    // Bound to every interface, its own datagrams come back from a local address: dropped too.
    DesktopRadio any;
    std::vector<std::string> heard;
    any.setListenAddress("0.0.0.0:0");
    any.clearPeerAddresses();
    any.setFrameHandler([&](const std::string& frame) { heard.push_back(frame); });
    ASSERT_TRUE(any.init("A4DC"));
    any.addPeerAddress(loopback(any.getLocalPort()));
    any.connect();
    any.send(FRAME);
    RawSender().send(any.getLocalPort(), FRAME);
    ASSERT_TRUE(loopbackDelivered());
    while (any.poll(0.0f) > 0) {
    }
    EXPECT_EQ(heard, std::vector<std::string>{FRAME}) << "only the raw sender's copy";
}

TEST_F(DesktopRadioTest, TheLatestFrameIsRepeatedUntilReplacedOrStopped) {
    TestRadio sender, listener;
    sender.radio.addPeerAddress(listener.address());
    sender.radio.connect();
    listener.radio.connect();
    const std::string second = idleFrame("1234", "0000", 5);
    // Sends the frame, lets the time pass in 0.125 s steps and returns what the listener heard.
    auto heardAfterSending = [&](const std::string& frame, int steps) {
        sender.radio.send(frame);
        for (int i = 0; i < steps; ++i)
            sender.radio.poll(0.125f);
        listener.settle();
        std::vector<std::string> heard;
        // Swapping empties the listener's record, so each call returns only its own frames.
        heard.swap(listener.heard);
        return heard;
    };
    // Repeats at 0.5, 1.0, 1.5 and 2.0 s.
    EXPECT_EQ(heardAfterSending(FRAME, 16), std::vector<std::string>(5, FRAME));
    EXPECT_EQ(heardAfterSending(second, 4), std::vector<std::string>(2, second));
    sender.radio.disconnect();
    EXPECT_TRUE(heardAfterSending(FRAME, 8).empty()) << "nothing is carried once the link stops";
}

TEST_F(DesktopRadioTest, OnlyFramesOfTheGameArePassedOnWhileCarrying) {
    TestRadio radio;
    RawSender raw;
    raw.send(radio.radio.getLocalPort(), FRAME);
    // Settling before connect takes the early frame through while nothing is carried; the single
    // frame expected further down shows that it was not kept for later.
    radio.settle();
    EXPECT_TRUE(radio.heard.empty()) << "heard before connect";
    radio.radio.connect();
    for (const std::string& datagram :
         {FRAME.substr(0, 35), FRAME + "0", std::string(2000, 'A'), "B4DC" + FRAME.substr(4), std::string()})
        raw.send(radio.radio.getLocalPort(), datagram);
    // A good frame behind the rejected ones, the last of them empty, shows that they do not stop
    // the reading.
    raw.send(radio.radio.getLocalPort(), FRAME);
    radio.settle();
    EXPECT_EQ(radio.heard, std::vector<std::string>{FRAME});
    radio.radio.disconnect();
    raw.send(radio.radio.getLocalPort(), FRAME);
    radio.settle();
    EXPECT_EQ(radio.heard.size(), 1u);
}

TEST_F(DesktopRadioTest, AFloodIsHandledAFewDatagramsPerFrame) {
    TestRadio radio;
    radio.radio.connect();
    RawSender raw;
    // The count must be at least twice the limit per poll, as two full polls are expected, and
    // still fit the socket's receive buffer, since UDP drops what does not.
    for (int i = 0; i < 200; ++i)
        raw.send(radio.radio.getLocalPort(), FRAME);
    ASSERT_TRUE(loopbackDelivered());
    EXPECT_EQ(radio.radio.poll(STEP), DesktopRadio::MAX_DATAGRAMS_PER_POLL);
    EXPECT_EQ(radio.heard.size(), static_cast<size_t>(DesktopRadio::MAX_DATAGRAMS_PER_POLL));
    EXPECT_EQ(radio.radio.poll(STEP), DesktopRadio::MAX_DATAGRAMS_PER_POLL);
}

TEST_F(DesktopRadioTest, ARadioThatCannotOpenIsReportedUnsupported) {
    TestRadio taken;
    DesktopRadio radio;
    // The other radio holds this port for the whole test, so opening must fail. The test never
    // calls init itself; that is left to the bridge and manager.
    ASSERT_TRUE(radio.setListenAddress(taken.address()));
    radio.clearPeerAddresses();
    RadioBridge bridge(radio);
    GameRandom random(3);
    BluetoothManager manager(bridge, random);
    EventLog events;
    manager.setBluetoothListener(&events);
    EXPECT_EQ(manager.getBluetoothConnectionState(), BLUETOOTH_STATE_UNSUPPORTED);
    EXPECT_EQ(events.events, std::vector<std::string>{"failed 1"});
    EXPECT_FALSE(radio.isOpen());
}

TEST_F(DesktopRadioTest, AddressesAreCheckedAndSettingsFillWhatIsNotGiven) {
    DesktopRadio radio;
    for (const char* bad : {"", "127.0.0.1", ":5000", "127.0.0.1:", "127.0.0.1:x", "127.0.0.1:70000", "127.0.0.1:-1",
                            "127.0.0.1:5000x"}) {
        EXPECT_FALSE(radio.setListenAddress(bad)) << bad;
        EXPECT_FALSE(radio.addPeerAddress(bad)) << bad;
    }
    // Port 0 asks the system to choose when listening, but is no destination to send to.
    EXPECT_FALSE(radio.addPeerAddress("127.0.0.1:0")) << "a peer needs a port";
    EXPECT_TRUE(radio.addPeerAddress("localhost:5000"));
    // The name is stored as a numeric address, and the rejected entries have left nothing in the
    // list.
    EXPECT_EQ(radio.getPeerAddresses(), std::vector<std::string>{"127.0.0.1:5000"});

    // Set before init, which reads them for a radio given neither a listen address nor peers.
    kyr::Settings::getInstance()->set(DesktopRadio::SETTING_LISTEN, "127.0.0.1:0");
    kyr::Settings::getInstance()->set(DesktopRadio::SETTING_PEERS, "127.0.0.1:5001, 127.0.0.1:5002");
    DesktopRadio configured;
    ASSERT_TRUE(configured.init("A4DC"));
    // The listen address keeps the port 0 as configured; only the local port tells which one was
    // chosen.
    EXPECT_EQ(configured.getListenAddress(), "127.0.0.1:0");
    EXPECT_NE(configured.getLocalPort(), 0);
    EXPECT_EQ(configured.getPeerAddresses(), (std::vector<std::string>{"127.0.0.1:5001", "127.0.0.1:5002"}));
}

} // namespace
