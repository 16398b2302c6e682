// An in-process HTTP/1.0 server on 127.0.0.1 for tests, answering each path with a handler and
// keeping every request it saw.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class RouteHttpServer final {
public:
    struct Request {
        std::string method;
        std::string path; // without the query
        std::string query;
        std::map<std::string, std::string> headers; // names in lower case
        std::string body;
    };
    struct Response {
        int status = 200;
        std::string body;
        std::string contentType = "text/plain";
    };
    using Handler = std::function<Response(const Request&)>;

    RouteHttpServer();
    ~RouteHttpServer();
    RouteHttpServer(const RouteHttpServer&) = delete;
    RouteHttpServer& operator=(const RouteHttpServer&) = delete;

    // Paths without a handler answer 404.
    void route(const std::string& path, Handler handler);
    [[nodiscard]] bool start();
    [[nodiscard]] int getPort() const { return port; }
    [[nodiscard]] std::string url(const std::string& path) const;
    [[nodiscard]] std::vector<Request> requests() const;

private:
    void serve();
    void handle(int connection);

    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    std::thread thread;
    mutable std::mutex mutex;
    std::map<std::string, Handler> handlers;
    std::vector<Request> seen;
};
