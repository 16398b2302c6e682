// Asynchronous HTTP client: a curl multi handle on one worker thread, answers posted to the main thread.
#include "engine/network/HttpClient.h"

#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace kyr {

HttpRequest* HttpRequest::create() {
    auto* request = new HttpRequest();
    request->autorelease();
    return request;
}

HttpResponse* HttpResponse::create(HttpRequest* request) {
    auto* response = new HttpResponse(request);
    response->autorelease();
    return response;
}

namespace {

HttpClient* sharedClient = nullptr;

const char* methodName(HttpRequest::Type type) {
    switch (type) {
    case HttpRequest::Type::GET:
        return "GET";
    case HttpRequest::Type::POST:
        return "POST";
    case HttpRequest::Type::PUT:
        return "PUT";
    case HttpRequest::Type::DELETE:
        return "DELETE";
    }
    return "GET";
}

// One transfer. The worker only touches the plain fields; `request` is retained and released on the
// main thread (reference counts are not atomic).
struct Transfer {
    HttpRequest* request = nullptr;
    std::string url;
    std::string body;
    HttpRequest::Type type = HttpRequest::Type::GET;
    std::vector<std::string> headerLines;
    long connectTimeout = 0;
    long totalTimeout = 0;
    size_t maxResponseSize = 0;

    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string response;
    std::vector<std::string> responseHeaders;
    bool tooLarge = false;
    CURLcode result = CURLE_OK;
    long code = 0;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        if (easy)
            curl_easy_cleanup(easy);
        if (headers)
            curl_slist_free_all(headers);
    }
};

size_t writeBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    size_t bytes = size * count;
    if (transfer->response.size() + bytes > transfer->maxResponseSize) {
        transfer->tooLarge = true;
        return 0; // aborts the transfer with a write error
    }
    transfer->response.append(data, bytes);
    return bytes;
}

size_t writeHeader(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    size_t bytes = size * count;
    std::string line(data, bytes);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    // A redirect or a 100-continue starts a new block of headers.
    if (line.rfind("HTTP/", 0) == 0)
        transfer->responseHeaders.clear();
    else if (!line.empty())
        transfer->responseHeaders.push_back(line);
    return bytes;
}

} // namespace

std::string HttpClient::addressForLog(const std::string& url) {
    std::string shown = url;
    const size_t scheme = shown.find("://");
    const size_t authority = scheme == std::string::npos ? 0 : scheme + 3;
    const size_t authorityEnd = std::min(shown.find_first_of("/?#", authority), shown.size());
    const size_t at = shown.rfind('@', authorityEnd == 0 ? 0 : authorityEnd - 1);
    if (at != std::string::npos && at >= authority && at < authorityEnd)
        shown.erase(authority, at + 1 - authority);
    return logSafe(shown);
}

struct HttpClient::Impl {
    // Shared with posted completions, which must do nothing once the client is gone.
    struct Liveness {
        std::atomic<bool> alive{true};
    };

    std::shared_ptr<Liveness> liveness = std::make_shared<Liveness>();
    std::atomic<int> inFlight{0};
    int connectTimeout = DEFAULT_CONNECT_TIMEOUT;
    int totalTimeout = DEFAULT_TOTAL_TIMEOUT;
    size_t maxResponseSize = DEFAULT_MAX_RESPONSE_SIZE;

    CURLM* multi = nullptr;
    std::thread worker;
    std::mutex mutex;
    std::deque<std::unique_ptr<Transfer>> incoming;
    bool stopping = false;
    std::chrono::steady_clock::time_point stopDeadline;
    // Transfers aborted at shutdown, released on the main thread after the worker has stopped.
    std::vector<std::unique_ptr<Transfer>> abandoned;

    Impl() {
        static std::once_flag curlInit;
        std::call_once(curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        multi = curl_multi_init();
        worker = std::thread([this] { run(); });
    }

    ~Impl() {
        stop(std::chrono::milliseconds(0));
        if (multi)
            curl_multi_cleanup(multi);
    }

    // --- Worker thread ---

    bool prepare(Transfer& transfer) {
        CURL* easy = curl_easy_init();
        if (!easy)
            return false;
        transfer.easy = easy;
        curl_easy_setopt(easy, CURLOPT_URL, transfer.url.c_str());
        curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorBuffer);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(easy, CURLOPT_USERAGENT, "KYRCard");
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, transfer.connectTimeout);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT, transfer.totalTimeout);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &writeBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &writeHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
        for (const auto& line : transfer.headerLines)
            transfer.headers = curl_slist_append(transfer.headers, line.c_str());
        if (transfer.headers)
            curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers);
        switch (transfer.type) {
        case HttpRequest::Type::GET:
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
            break;
        case HttpRequest::Type::POST:
        case HttpRequest::Type::PUT:
        case HttpRequest::Type::DELETE:
            if (transfer.type != HttpRequest::Type::DELETE || !transfer.body.empty()) {
                curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer.body.data());
                curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer.body.size()));
            }
            if (transfer.type != HttpRequest::Type::POST)
                curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, methodName(transfer.type));
            break;
        }
        return true;
    }

    void run() {
        std::vector<std::unique_ptr<Transfer>> active;
        for (;;) {
            bool quitting;
            std::chrono::steady_clock::time_point deadline;
            {
                std::lock_guard<std::mutex> lock(mutex);
                while (!incoming.empty()) {
                    std::unique_ptr<Transfer> transfer = std::move(incoming.front());
                    incoming.pop_front();
                    if (!prepare(*transfer)) {
                        transfer->result = CURLE_FAILED_INIT;
                        complete(std::move(transfer));
                        continue;
                    }
                    curl_multi_add_handle(multi, transfer->easy);
                    active.push_back(std::move(transfer));
                }
                quitting = stopping;
                deadline = stopDeadline;
            }
            if (quitting && (active.empty() || std::chrono::steady_clock::now() >= deadline))
                break;

            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
                if (message->msg != CURLMSG_DONE)
                    continue;
                CURL* easy = message->easy_handle;
                CURLcode result = message->data.result;
                curl_multi_remove_handle(multi, easy);
                for (auto it = active.begin(); it != active.end(); ++it) {
                    if ((*it)->easy == easy) {
                        std::unique_ptr<Transfer> transfer = std::move(*it);
                        active.erase(it);
                        transfer->result = result;
                        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &transfer->code);
                        complete(std::move(transfer));
                        break;
                    }
                }
            }
            curl_multi_poll(multi, nullptr, 0, 100, nullptr);
        }
        std::lock_guard<std::mutex> lock(mutex);
        for (auto& transfer : active) {
            curl_multi_remove_handle(multi, transfer->easy);
            abandoned.push_back(std::move(transfer));
        }
        for (auto& transfer : incoming)
            abandoned.push_back(std::move(transfer));
        incoming.clear();
    }

    // Worker: hands a finished transfer to the main thread.
    void complete(std::unique_ptr<Transfer> finished) {
        std::shared_ptr<Transfer> transfer(std::move(finished));
        std::shared_ptr<Liveness> alive = liveness;
        MainThreadQueue::getInstance()->post([this, transfer, alive] {
            if (alive->alive.load()) {
                deliver(*transfer);
            } else if (transfer->request) {
                transfer->request->release();
                transfer->request = nullptr;
            }
        });
    }

    // --- Main thread ---

    void deliver(Transfer& transfer) {
        HttpResponse* response = HttpResponse::create(transfer.request);
        response->setResponseCode(transfer.code);
        response->setResponseHeaders(std::move(transfer.responseHeaders));
        if (transfer.result == CURLE_OK) {
            response->setSucceed(transfer.code >= 200 && transfer.code < 300);
            response->setResponseData(std::move(transfer.response));
        } else {
            std::string error = transfer.tooLarge
                                    ? "response body larger than " + std::to_string(transfer.maxResponseSize) + " bytes"
                                : transfer.errorBuffer[0] ? std::string(transfer.errorBuffer)
                                                          : std::string(curl_easy_strerror(transfer.result));
            log("Http: %s %s failed: %s", methodName(transfer.type), addressForLog(transfer.url).c_str(),
                logSafe(error).c_str());
            response->setErrorBuffer(error);
        }
        HttpRequest* request = transfer.request;
        transfer.request = nullptr;
        // Counted out before the callback, which may shut the client down (nothing here is touched after it).
        inFlight.fetch_sub(1);
        HttpRequest::Callback callback = request->getResponseCallback();
        if (callback)
            callback(sharedClient, response);
        request->release();
    }

    void stop(std::chrono::milliseconds maxWait) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (!stopping) {
                stopping = true;
                stopDeadline = std::chrono::steady_clock::now() + maxWait;
            }
        }
        if (multi)
            curl_multi_wakeup(multi);
        if (worker.joinable())
            worker.join();
        for (auto& transfer : abandoned) {
            if (transfer->request)
                transfer->request->release();
            transfer->request = nullptr;
            inFlight.fetch_sub(1);
        }
        abandoned.clear();
    }
};

// --- Public operations ---

HttpClient::HttpClient() : impl(std::make_unique<Impl>()) {}

HttpClient::~HttpClient() {
    impl->liveness->alive.store(false);
    impl.reset();
}

HttpClient* HttpClient::getInstance() {
    if (!sharedClient)
        sharedClient = new HttpClient();
    return sharedClient;
}

HttpClient* HttpClient::getInstanceIfCreated() {
    return sharedClient;
}

void HttpClient::destroyInstance(std::chrono::milliseconds maxWait) {
    if (!sharedClient)
        return;
    sharedClient->shutdown(maxWait);
    HttpClient* client = sharedClient;
    sharedClient = nullptr;
    delete client;
}

void HttpClient::send(HttpRequest* request) {
    if (!request)
        return;
    request->retain();
    impl->inFlight.fetch_add(1);
    auto transfer = std::make_unique<Transfer>();
    transfer->request = request;
    transfer->url = request->getUrl();
    transfer->body = request->getRequestData();
    transfer->type = request->getRequestType();
    transfer->headerLines = request->getHeaders();
    transfer->connectTimeout = request->getConnectTimeout() > 0 ? request->getConnectTimeout() : impl->connectTimeout;
    transfer->totalTimeout = request->getTotalTimeout() > 0 ? request->getTotalTimeout() : impl->totalTimeout;
    transfer->maxResponseSize = impl->maxResponseSize;
    {
        std::lock_guard<std::mutex> lock(impl->mutex);
        if (!impl->stopping) {
            impl->incoming.push_back(std::move(transfer));
            transfer = nullptr;
        }
    }
    if (transfer) {
        transfer->result = CURLE_ABORTED_BY_CALLBACK;
        std::snprintf(transfer->errorBuffer, sizeof transfer->errorBuffer, "the client is shutting down");
        impl->complete(std::move(transfer));
        return;
    }
    curl_multi_wakeup(impl->multi);
}

void HttpClient::setTimeoutForConnect(int seconds) {
    impl->connectTimeout = seconds > 0 ? seconds : 1;
}
int HttpClient::getTimeoutForConnect() const {
    return impl->connectTimeout;
}
void HttpClient::setTimeoutForRead(int seconds) {
    impl->totalTimeout = seconds > 0 ? seconds : 1;
}
int HttpClient::getTimeoutForRead() const {
    return impl->totalTimeout;
}
void HttpClient::setMaxResponseSize(size_t bytes) {
    impl->maxResponseSize = bytes;
}
size_t HttpClient::getMaxResponseSize() const {
    return impl->maxResponseSize;
}
int HttpClient::getRequestsInFlight() const {
    return impl->inFlight.load();
}

bool HttpClient::waitForRequests(std::chrono::milliseconds maxWait) {
    auto until = std::chrono::steady_clock::now() + maxWait;
    for (;;) {
        MainThreadQueue::getInstance()->drain();
        if (impl->inFlight.load() == 0)
            return true;
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void HttpClient::shutdown(std::chrono::milliseconds maxWait) {
    impl->stop(maxWait);
}

} // namespace kyr
