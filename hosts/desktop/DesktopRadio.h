// The desktop's stand-in for the Bluetooth radio: frames travel as UDP datagrams, one frame per
// datagram holding exactly its characters, between a listen address and a list of peer addresses.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <netinet/in.h>

namespace kyr {
class Settings;
}

// Owned by the desktop host for the whole process; every call comes from the main thread. The
// socket is polled from the frame loop (poll), never read on another thread, so received frames
// reach the game on the main thread, at most MAX_DATAGRAMS_PER_POLL per frame however many arrive.
//
// Like a radio that advertises, the latest frame is repeated about every REPEAT_SECONDS until a newer
// one replaces it or the link stops, so a device that starts listening later still hears it.
// Datagrams that this instance's own socket sent (broadcasts come back to their sender) are dropped
// by their source address.
//
// Addresses are IPv4 "HOST:PORT" texts (HOST a dotted address or a name). Unless set with the
// setters, init takes them from the settings SETTING_LISTEN and SETTING_PEERS (several peers
// separated by commas or spaces), else the defaults: listen on every interface on DEFAULT_PORT and
// broadcast to DEFAULT_PORT, which links two machines on one local network with no set-up.
class DesktopRadio final {
public:
    using FrameHandler = std::function<void(const std::string& frame)>;

    static constexpr uint16_t DEFAULT_PORT = 47417;
    static constexpr const char* DEFAULT_LISTEN = "0.0.0.0:47417";
    static constexpr const char* DEFAULT_PEER = "255.255.255.255:47417";
    static constexpr const char* SETTING_LISTEN = "radio.listen";
    static constexpr const char* SETTING_PEERS = "radio.peers";
    static constexpr float REPEAT_SECONDS = 0.5f;
    static constexpr int MAX_DATAGRAMS_PER_POLL = 64;
    // Frames are exactly this long; other datagrams are not frames of this game.
    static constexpr size_t FRAME_LENGTH = 36;

    DesktopRadio() = default;
    ~DesktopRadio();
    DesktopRadio(const DesktopRadio&) = delete;
    DesktopRadio& operator=(const DesktopRadio&) = delete;

    // --- Addresses (before init) ---
    // False (and a log line) when the text is not HOST:PORT or the host does not resolve.
    bool setListenAddress(const std::string& hostPort);
    // Peers may be added at any time, also after init (for a peer whose port is known only then).
    bool addPeerAddress(const std::string& hostPort);
    // No peers until some are added; the settings' and default peers are then not used.
    void clearPeerAddresses();
    [[nodiscard]] std::string getListenAddress() const;
    [[nodiscard]] std::vector<std::string> getPeerAddresses() const;
    // The bound port once open (useful with a listen port of 0); 0 before.
    [[nodiscard]] uint16_t getLocalPort() const;

    // Where received frames go (the bridge's onBluetoothReceivedMsg); called from poll.
    void setFrameHandler(FrameHandler handler) { frameHandler = std::move(handler); }

    // --- The four radio operations ---
    // Opens the socket on the listen address (a second call keeps the open socket). Only frames that
    // begin with the prefix are passed on. False (and a log line) when the socket cannot be opened.
    bool init(const std::string& prefix);
    // Starts carrying frames; anything heard before is discarded.
    void connect();
    // Sends the frame to every peer now and makes it the frame to repeat. Ignored while not carrying.
    void send(const std::string& frame);
    // Stops carrying frames (and repeating); the socket stays open for the next connect.
    void disconnect();

    // Once per frame on the main thread, with the frame's time: repeats the latest frame when due and
    // hands over received frames. Returns the number of datagrams taken from the socket.
    int poll(float dt);

    [[nodiscard]] bool isOpen() const { return socketFd >= 0; }
    [[nodiscard]] bool isCarrying() const { return carrying; }

private:
    void configureFromSettings(const kyr::Settings& settings);
    void transmit(const std::string& frame);
    void refreshLocalAddresses();
    [[nodiscard]] bool isOwnDatagram(const sockaddr_in& source) const;
    void discardPending();

    int socketFd = -1;
    bool listenSet = false;
    bool peersSet = false;
    sockaddr_in listenAddress{};
    std::vector<sockaddr_in> peers;
    uint16_t localPort = 0;
    std::vector<in_addr_t> localAddresses;
    std::string prefix;
    bool carrying = false;
    std::string latestFrame;
    float repeatTimer = 0.0f;
    FrameHandler frameHandler;
    uint64_t sendFailures = 0;
};
