// In-process route server for tests.
#include "tests/support/RouteHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>

// Serves HTTP from one background thread of the test process. start() opens the listening socket
// and launches serve(), which accepts one connection at a time and passes it to handle() to read
// the request, record it, answer it and return for the close. The mutex guards the handlers and
// the recorded requests, which the test's thread shares with the server's. Routes may be added
// before or after start().
RouteHttpServer::RouteHttpServer() = default;

RouteHttpServer::~RouteHttpServer() {
    stopping = true;
    // The thread still polls the listener, so it must end before the socket is closed. An idle
    // thread sees the flag within about 50 ms; one inside a handler finishes that request first.
    if (thread.joinable())
        thread.join();
    if (listener >= 0)
        ::close(listener);
}

void RouteHttpServer::route(const std::string& path, Handler handler) {
    std::lock_guard<std::mutex> lock(mutex);
    handlers[path] = std::move(handler);
}

bool RouteHttpServer::start() {
    listener = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listener < 0)
        return false;
    int yes = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(listener, 16) != 0)
        return false;
    socklen_t length = sizeof(address);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    // The port is stored before the thread starts, so url() is usable as soon as start() returns
    // true.
    port = ntohs(address.sin_port);
    thread = std::thread([this] { serve(); });
    return true;
}

std::string RouteHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

std::vector<RouteHttpServer::Request> RouteHttpServer::requests() const {
    std::lock_guard<std::mutex> lock(mutex);
    return seen;
}

void RouteHttpServer::serve() {
    while (!stopping) {
        pollfd pfd{listener, POLLIN, 0};
        // The short timeout lets the loop look at stopping again even when no client connects.
        if (::poll(&pfd, 1, 50) <= 0)
            continue;
        int connection = ::accept(listener, nullptr, nullptr);
        if (connection >= 0) {
            handle(connection);
            ::close(connection);
        }
    }
}

void RouteHttpServer::handle(int connection) {
    std::string data;
    char buffer[4096];
    size_t headerEnd = std::string::npos;
    size_t contentLength = 0;
    while (true) {
        pollfd pfd{connection, POLLIN, 0};
        // A client silent for 2 seconds is dropped with no answer and no recorded request.
        if (::poll(&pfd, 1, 2000) <= 0)
            return;
        ssize_t n = ::recv(connection, buffer, sizeof(buffer), 0);
        if (n <= 0)
            break;
        data.append(buffer, static_cast<size_t>(n));
        if (headerEnd == std::string::npos) {
            headerEnd = data.find("\r\n\r\n");
            if (headerEnd != std::string::npos) {
                std::string lower = data.substr(0, headerEnd);
                std::transform(lower.begin(), lower.end(), lower.begin(),
                               [](unsigned char c) { return std::tolower(c); });
                // The search runs on a lower-case copy because header names ignore case. The 15
                // added below is the length of "content-length:", and strtoul skips the space
                // after it.
                size_t at = lower.find("content-length:");
                if (at != std::string::npos)
                    contentLength = std::strtoul(lower.c_str() + at + 15, nullptr, 10);
            }
        }
        // The blank line takes 4 bytes: with headerEnd at 60 and a body of 5, the request is
        // complete at 69 bytes. Without a length header the body counts as empty.
        if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + contentLength)
            break;
    }
    if (headerEnd == std::string::npos)
        return;

    Request request;
    std::string head = data.substr(0, headerEnd);
    request.body = data.substr(headerEnd + 4, contentLength);
    size_t lineEnd = head.find("\r\n");
    std::string first = head.substr(0, lineEnd);
    size_t sp1 = first.find(' ');
    size_t sp2 = first.find(' ', sp1 + 1);
    request.method = first.substr(0, sp1);
    // For "GET /a?x=1 HTTP/1.1" the spaces are at 3 and 10, so the target is the 6 characters
    // "/a?x=1", split below into path "/a" and query "x=1".
    std::string target = first.substr(sp1 + 1, sp2 - sp1 - 1);
    size_t q = target.find('?');
    request.path = target.substr(0, q);
    if (q != std::string::npos)
        request.query = target.substr(q + 1);
    size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
    while (pos < head.size()) {
        size_t end = head.find("\r\n", pos);
        // head was cut before the blank line, so its last header has no line end of its own.
        if (end == std::string::npos)
            end = head.size();
        std::string line = head.substr(pos, end - pos);
        size_t colon = line.find(':');
        if (colon != std::string::npos) {
            std::string name = line.substr(0, colon);
            std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
            std::string value = line.substr(colon + 1);
            value.erase(0, value.find_first_not_of(' '));
            request.headers[name] = value;
        }
        pos = end + 2;
    }

    Response response{404, "not found"};
    Handler handler;
    {
        // The request is recorded before its answer is sent, so a client that has its reply will
        // find it in requests(). The handler is copied out and run after the lock is released, so
        // it may call route() or requests() itself without a deadlock.
        std::lock_guard<std::mutex> lock(mutex);
        seen.push_back(request);
        auto it = handlers.find(request.path);
        if (it != handlers.end())
            handler = it->second;
    }
    if (handler)
        response = handler(request);
    std::string out = "HTTP/1.0 " + std::to_string(response.status) + " X\r\nContent-Type: " + response.contentType +
                      "\r\nContent-Length: " + std::to_string(response.body.size()) + "\r\nConnection: close\r\n\r\n" +
                      response.body;
    size_t sent = 0;
    while (sent < out.size()) {
        // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a client that
        // has gone into an error return instead of a SIGPIPE that would end the test process.
        ssize_t n = ::send(connection, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += static_cast<size_t>(n);
    }
}
