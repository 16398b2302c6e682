// The desktop radio: frames over UDP, polled from the frame loop.
#include "hosts/desktop/DesktopRadio.h"

#include "engine/base/Log.h"
#include "engine/base/NumberText.h"
#include "engine/base/Settings.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <ifaddrs.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Carries game frames as UDP datagrams over one non-blocking socket. init fills in addresses not
// yet set, binds the socket and learns its port; connect then lets frames flow, send transmits one
// and keeps it for repeating, and disconnect stops both. poll drives the rest from the frame loop:
// it drains the socket, filters out own and foreign datagrams, passes frames to the handler and
// repeats the latest one. Socket addresses stay in network byte order, so ports are converted for
// text and comparison.
std::string describe(const sockaddr_in& address) {
    char host[INET_ADDRSTRLEN] = "?";
    inet_ntop(AF_INET, &address.sin_addr, host, sizeof(host));
    return std::string(host) + ":" + std::to_string(ntohs(address.sin_port));
}

// "HOST:PORT" to an IPv4 address; the port may be 0 only where allowZeroPort.
bool parseHostPort(const std::string& text, bool allowZeroPort, sockaddr_in& out) {
    size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size()) {
        kyr::log("DesktopRadio: address \"%s\" is not HOST:PORT", kyr::logSafe(text).c_str());
        return false;
    }
    std::string host = text.substr(0, colon);
    if (host.front() == '[') {
        kyr::log("DesktopRadio: address \"%s\": the radio speaks IPv4 only", kyr::logSafe(text).c_str());
        return false;
    }
    std::string portText = text.substr(colon + 1);
    // Digits only (no sign); an empty port reads as 0.
    const long long port = portText.empty()     ? 0
                           : portText[0] == '-' ? -1
                                                : kyr::parseWholeInteger(portText, 0, 65535).value_or(-1);
    // -1 marks a refused port text and lies below both limits, so one comparison covers bad text
    // and a forbidden 0.
    if (port < (allowZeroPort ? 0 : 1)) {
        kyr::log("DesktopRadio: address \"%s\" has no valid port", kyr::logSafe(text).c_str());
        return false;
    }
    addrinfo hints{};
    // Asking for AF_INET only is what makes the cast of ai_addr to sockaddr_in below valid; the
    // first result is used.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    int status = getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (status != 0 || !found) {
        kyr::log("DesktopRadio: cannot resolve \"%s\": %s", kyr::logSafe(host).c_str(), gai_strerror(status));
        return false;
    }
    out = *reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    out.sin_port = htons(static_cast<uint16_t>(port));
    freeaddrinfo(found);
    return true;
}

bool isLoopback(in_addr_t address) {
    return (ntohl(address) >> 24) == 127;
}

// Failure logs: the first few, then one per hundred, so a dead network cannot flood the log.
bool shouldLog(uint64_t count) {
    // With a count that starts at 1, failures 1, 2, 3, 100, 200 and so on are logged.
    return count <= 3 || count % 100 == 0;
}

} // namespace

DesktopRadio::~DesktopRadio() {
    if (socketFd >= 0)
        close(socketFd);
}

// --- Addresses ---

bool DesktopRadio::setListenAddress(const std::string& hostPort) {
    sockaddr_in address{};
    if (!parseHostPort(hostPort, true, address))
        return false;
    // A refused text leaves the earlier address in place. Set this before init, which binds to it;
    // isOwnDatagram later compares sources with it.
    listenAddress = address;
    listenSet = true;
    return true;
}

bool DesktopRadio::addPeerAddress(const std::string& hostPort) {
    sockaddr_in address{};
    if (!parseHostPort(hostPort, false, address))
        return false;
    peers.push_back(address);
    // Marks the list as chosen, so configureFromSettings leaves it alone, also when init is tried
    // again after a failed bind.
    peersSet = true;
    return true;
}

void DesktopRadio::clearPeerAddresses() {
    peers.clear();
    peersSet = true;
}

std::string DesktopRadio::getListenAddress() const {
    return listenSet ? describe(listenAddress) : std::string();
}

std::vector<std::string> DesktopRadio::getPeerAddresses() const {
    std::vector<std::string> texts;
    for (const auto& peer : peers)
        texts.push_back(describe(peer));
    return texts;
}

uint16_t DesktopRadio::getLocalPort() const {
    return localPort;
}

void DesktopRadio::configureFromSettings(const kyr::Settings& settings) {
    if (!listenSet && !setListenAddress(settings.get(SETTING_LISTEN, DEFAULT_LISTEN)))
        setListenAddress(DEFAULT_LISTEN);
    if (!peersSet) {
        std::string list = settings.get(SETTING_PEERS, DEFAULT_PEER);
        size_t start = 0;
        while (start < list.size()) {
            // "a:1, b:2" gives "a:1", then an empty piece between comma and space, which is
            // skipped, then "b:2".
            size_t end = list.find_first_of(", ", start);
            if (end == std::string::npos)
                end = list.size();
            if (end > start)
                addPeerAddress(list.substr(start, end - start));
            start = end + 1;
        }
        if (peers.empty())
            addPeerAddress(DEFAULT_PEER);
    }
}

// --- Radio operations ---

bool DesktopRadio::init(const std::string& framePrefix) {
    // Stored before the open check, so a second call can change the prefix while keeping the
    // socket.
    prefix = framePrefix;
    if (socketFd >= 0)
        return true;
    configureFromSettings(*kyr::Settings::getInstance());

    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        kyr::log("DesktopRadio: cannot open a UDP socket: %s", std::strerror(errno));
        return false;
    }
    int on = 1;
    // Without SO_BROADCAST the system refuses sends to a broadcast address such as the one in
    // DEFAULT_PEER.
    setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof(on));
    if (bind(fd, reinterpret_cast<const sockaddr*>(&listenAddress), sizeof(listenAddress)) != 0) {
        kyr::log("DesktopRadio: cannot listen on %s: %s (set %s or --radio-listen)", describe(listenAddress).c_str(),
                 std::strerror(errno), SETTING_LISTEN);
        close(fd);
        return false;
    }
    sockaddr_in bound{};
    socklen_t length = sizeof(bound);
    // With a listen port of 0 the system picks the port, so the real one is read back;
    // isOwnDatagram depends on it.
    getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
    localPort = ntohs(bound.sin_port);
    socketFd = fd;
    refreshLocalAddresses();
    std::string peerList;
    for (const auto& peer : getPeerAddresses())
        peerList += " " + peer;
    kyr::log("DesktopRadio: listening on %s, peers%s", describe(bound).c_str(), peerList.c_str());
    return true;
}

void DesktopRadio::connect() {
    if (socketFd < 0)
        return;
    // Interfaces may have changed since the socket opened; own broadcasts come back from their addresses.
    refreshLocalAddresses();
    // Drops what queued up since the last poll, before carrying lets poll hand frames over.
    discardPending();
    carrying = true;
    latestFrame.clear();
    repeatTimer = 0.0f;
}

void DesktopRadio::send(const std::string& frame) {
    if (socketFd < 0 || !carrying)
        return;
    latestFrame = frame;
    repeatTimer = 0.0f;
    transmit(frame);
}

void DesktopRadio::disconnect() {
    carrying = false;
    latestFrame.clear();
    repeatTimer = 0.0f;
}

void DesktopRadio::transmit(const std::string& frame) {
    for (const auto& peer : peers) {
        ssize_t sent =
            sendto(socketFd, frame.data(), frame.size(), 0, reinterpret_cast<const sockaddr*>(&peer), sizeof(peer));
        // One failed peer does not stop the others. The count covers all peers together and is not
        // reset.
        if (sent < 0 && shouldLog(++sendFailures))
            kyr::log("DesktopRadio: send to %s failed: %s (%llu failures)", describe(peer).c_str(),
                     std::strerror(errno), static_cast<unsigned long long>(sendFailures));
    }
}

// --- Receiving ---

int DesktopRadio::poll(float dt) {
    if (socketFd < 0)
        return 0;
    int taken = 0;
    char buffer[FRAME_LENGTH + 1];
    while (taken < MAX_DATAGRAMS_PER_POLL) {
        sockaddr_in source{};
        socklen_t sourceLength = sizeof(source);
        // MSG_TRUNC gives the datagram's real length, so an oversized one is recognised and dropped.
        ssize_t length = recvfrom(socketFd, buffer, sizeof(buffer), MSG_DONTWAIT | MSG_TRUNC,
                                  reinterpret_cast<sockaddr*>(&source), &sourceLength);
        // With MSG_DONTWAIT an empty queue is reported as an error, which is the normal way out of
        // the loop.
        if (length < 0)
            break;
        // Counted before filtering, so dropped datagrams use up the limit too and a flood cannot
        // hold up the frame.
        ++taken;
        // Checked for each datagram, so a handler that disconnects stops delivery of the rest of
        // the batch; reading on regardless keeps the queue drained.
        if (!carrying || isOwnDatagram(source))
            continue;
        if (static_cast<size_t>(length) != FRAME_LENGTH || std::memcmp(buffer, prefix.data(), prefix.size()) != 0)
            continue;
        if (frameHandler)
            frameHandler(std::string(buffer, FRAME_LENGTH));
    }
    if (carrying && !latestFrame.empty()) {
        repeatTimer += dt;
        if (repeatTimer >= REPEAT_SECONDS) {
            // Reset rather than reduced, so a long frame causes one repeat, not a burst. With a dt
            // of 0.2 the timer reads 0.2, 0.4, 0.6 and the third poll sends.
            repeatTimer = 0.0f;
            transmit(latestFrame);
        }
    }
    return taken;
}

void DesktopRadio::discardPending() {
    char buffer[FRAME_LENGTH + 1];
    // Bounded; the socket's receive buffer holds a few hundred datagrams of this size.
    for (int i = 0; i < 8192; ++i) {
        if (recv(socketFd, buffer, sizeof(buffer), MSG_DONTWAIT | MSG_TRUNC) < 0)
            break;
    }
}

void DesktopRadio::refreshLocalAddresses() {
    localAddresses.clear();
    ifaddrs* interfaces = nullptr;
    // On failure the list stays empty, and a socket bound to every interface then recognises only
    // loopback sources as its own.
    if (getifaddrs(&interfaces) != 0)
        return;
    for (ifaddrs* entry = interfaces; entry; entry = entry->ifa_next) {
        if (entry->ifa_addr && entry->ifa_addr->sa_family == AF_INET)
            localAddresses.push_back(reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr);
    }
    freeifaddrs(interfaces);
}

bool DesktopRadio::isOwnDatagram(const sockaddr_in& source) const {
    // An instance on this machine with a different port is still heard. Another machine using the
    // same port passes this test and is told apart by its address below.
    if (ntohs(source.sin_port) != localPort)
        return false;
    // A socket bound to one address sends from it; one bound to every interface sends from any of them.
    if (listenAddress.sin_addr.s_addr != htonl(INADDR_ANY))
        return source.sin_addr.s_addr == listenAddress.sin_addr.s_addr;
    in_addr_t from = source.sin_addr.s_addr;
    if (isLoopback(from))
        return true;
    for (in_addr_t local : localAddresses) {
        if (local == from)
            return true;
    }
    return false;
}
