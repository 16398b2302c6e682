// The engine's asynchronous HTTP client on libcurl: one worker thread drives every transfer, and
// each answer is handed to its request's callback on the main thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace kyr {

class HttpRequest;

// No call blocks the main thread: send() queues the request for the worker (curl multi) and returns.
// Completions are posted through MainThreadQueue, so callbacks run when the director drains it.
// Only http and https addresses are followed (system certificates for https); response bodies are
// capped at a size limit.
class HttpClient final {
public:
    static constexpr int DEFAULT_CONNECT_TIMEOUT = 10;
    static constexpr int DEFAULT_TOTAL_TIMEOUT = 30;
    static constexpr size_t DEFAULT_MAX_RESPONSE_SIZE = 16u << 20;

    static HttpClient* getInstance();
    // An address as log lines show it: without its user-info part ("user:password@"), control characters
    // escaped and cut at a sane length.
    [[nodiscard]] static std::string addressForLog(const std::string& url);
    // The process-wide client if something has used it, else null (asking never starts the worker).
    [[nodiscard]] static HttpClient* getInstanceIfCreated();
    // Shuts the process-wide client down (see shutdown) and forgets it.
    static void destroyInstance(std::chrono::milliseconds maxWait = std::chrono::milliseconds(2000));

    // Queues the request (retained until its callback has run). Requests sent after shutdown began are
    // answered at once with a failure.
    void send(HttpRequest* request);

    // The User-Agent header of requests sent afterwards, for every client of the process (set before one
    // exists, too); empty (the default) sends none.
    static void setUserAgent(const std::string& userAgent);
    [[nodiscard]] static const std::string& getUserAgent();
    // Seconds; apply to requests sent afterwards.
    void setTimeoutForConnect(int seconds);
    [[nodiscard]] int getTimeoutForConnect() const;
    void setTimeoutForRead(int seconds);
    [[nodiscard]] int getTimeoutForRead() const;
    void setMaxResponseSize(size_t bytes);
    [[nodiscard]] size_t getMaxResponseSize() const;

    // Requests sent whose callback has not run yet. The host waits on this before quitting.
    [[nodiscard]] int getRequestsInFlight() const;
    // Main thread: drains MainThreadQueue until no request is in flight or the time is up. True when none is left.
    bool waitForRequests(std::chrono::milliseconds maxWait);
    // Stops taking requests, gives transfers in flight up to maxWait to finish, aborts the rest (their
    // callbacks never run) and stops the worker. Completions not yet delivered are dropped.
    void shutdown(std::chrono::milliseconds maxWait);

    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;
    ~HttpClient();

private:
    HttpClient();
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace kyr
