// A real HTTP server on 127.0.0.1 for tests: python3's http.server in a child process.
#pragma once

#include <string>
#include <sys/types.h>

namespace kyr::test {

// Answers on a free port chosen by the system:
//   GET  /hello        200 "hello"
//   POST /echo         200 "<method>|<X-Kyr header>|<Content-Type>|<body>"
//   any  /slow?s=N     waits N seconds (fractions allowed), then 200 "late"
//   GET  /big?n=N      200 with N bytes of 'x'
//   any  other path    404 "not here"
// The child is killed when the object is destroyed.
class LocalHttpServer final {
public:
    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    [[nodiscard]] bool isRunning() const { return port > 0; }
    [[nodiscard]] int getPort() const { return port; }
    // "http://127.0.0.1:<port><path>"
    [[nodiscard]] std::string url(const std::string& path) const;

    // A port on which nothing listens (bound, then closed), for refused connections.
    static int unusedPort();

private:
    pid_t child = -1;
    int port = 0;
};

} // namespace kyr::test
