// Test HTTP server in a python3 child process.
#include "tests/support/LocalHttpServer.h"

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kyr::test {

namespace {

// Runs an HTTP server in a python3 child and learns from it which port it got. The script binds
// port 0 on loopback, prints the port the system gave, flushes it, then serves requests in
// threads. The constructor reads that number through a pipe on the child's standard output, so it
// waits until the socket is listening or the pipe ends; a port of 0 means there is no server.
const char* SERVER_SCRIPT = R"PY(
import http.server, socketserver, sys, time, urllib.parse

class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    def log_message(self, *args):
        pass
    def answer(self, code, body):
        data = body if isinstance(body, bytes) else body.encode()
        self.send_response(code)
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Content-Type", "text/plain")
        self.end_headers()
        self.wfile.write(data)
    def handle_any(self):
        url = urllib.parse.urlparse(self.path)
        query = urllib.parse.parse_qs(url.query)
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        if url.path == "/hello":
            self.answer(200, "hello")
        elif url.path == "/echo":
            self.answer(200, "%s|%s|%s|" % (self.command, self.headers.get("X-Kyr", ""),
                                            self.headers.get("Content-Type", "")) + body.decode("utf-8", "replace"))
        elif url.path == "/slow":
            time.sleep(float(query.get("s", ["5"])[0]))
            self.answer(200, "late")
        elif url.path == "/big":
            self.answer(200, b"x" * int(query.get("n", ["0"])[0]))
        else:
            self.answer(404, "not here")
    do_GET = do_POST = do_PUT = do_DELETE = handle_any

class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True

server = Server(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
)PY";

} // namespace

LocalHttpServer::LocalHttpServer() {
    int out[2];
    if (pipe(out) != 0)
        return;
    child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execlp("python3", "python3", "-c", SERVER_SCRIPT, static_cast<char*>(nullptr));
        // Reached only when exec failed; _exit skips the exit handlers and stdio buffers that fork
        // copied from the test process.
        _exit(127);
    }
    // The parent must drop its own write end: otherwise, if python3 failed to start, the read
    // below would never see end of file and would hang instead of leaving port at 0.
    close(out[1]);
    if (child < 0) {
        close(out[0]);
        return;
    }
    FILE* in = fdopen(out[0], "r");
    if (in) {
        if (std::fscanf(in, "%d", &port) != 1)
            port = 0;
        std::fclose(in);
    }
}

LocalHttpServer::~LocalHttpServer() {
    // A failed pipe or fork leaves child at -1, and kill(-1, ...) would signal every process it
    // may reach. waitpid reaps the killed child so that no zombie stays behind.
    if (child > 0) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
}

std::string LocalHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

int LocalHttpServer::unusedPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    int port = 0;
    // Port 0 lets the system choose, and getsockname reads the choice back; if either call fails
    // the result is 0. Nothing reserves the port after the close.
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

} // namespace kyr::test
