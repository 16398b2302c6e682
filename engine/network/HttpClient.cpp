// Asynchronous HTTP client: a curl multi handle on one worker thread, answers posted to the main thread.
#include "engine/network/HttpClient.h"

#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/network/CurlLibrary.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace kyr {

// Runs HTTP requests on one worker thread and hands each answer back on the main thread. send
// copies the request into a Transfer and queues it under the mutex; the worker prepares it, drives
// it through libcurl's multi handle and passes it to complete, which posts deliver to the main
// thread queue. Only the main thread retains or releases requests. On shutdown, stop joins the
// worker and releases what was left unfinished, while a shared liveness flag turns answers still
// queued into a plain release once the client is gone.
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

// Made by the first getInstance and cleared by destroyInstance. No lock guards it, so these calls
// belong on one thread.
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
    // This and the following settings are copies made by send, so the worker never reads the
    // request, and the caller may change it after sending.
    std::string url;
    std::string body;
    HttpRequest::Type type = HttpRequest::Type::GET;
    std::vector<std::string> headerLines;
    long connectTimeout = 0;
    long totalTimeout = 0;
    size_t maxResponseSize = 0;
    std::string userAgent;

    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string response;
    std::vector<std::string> responseHeaders;
    // Tells the size limit apart from other write errors, which libcurl reports with the same
    // result.
    bool tooLarge = false;
    CURLcode result = CURLE_OK;
    long code = 0;
    // libcurl writes its reason here while the transfer runs, so the buffer has to live as long as
    // the easy handle.
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // Handles exist only once the library is loaded.
    ~Transfer() {
        // The easy handle goes first because it refers to the header list until it is cleaned up.
        if (easy)
            CurlLibrary::get()->easy_cleanup(easy);
        if (headers)
            CurlLibrary::get()->slist_free_all(headers);
    }
};

size_t writeBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    size_t bytes = size * count;
    // The limit itself is still allowed. With a limit of 100 and 90 bytes held, 10 more are kept,
    // while 20 more make 110 and fail the transfer without being stored.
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
    // libcurl passes one header line at a time without a terminating zero, so the length is
    // needed. The status line and the blank line ending a block are not stored; after redirects
    // only the last block remains.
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

// Main thread only; copied into each transfer when it is sent.
std::string& userAgentSetting() {
    static std::string userAgent;
    return userAgent;
}

} // namespace

std::string HttpClient::addressForLog(const std::string& url) {
    std::string shown = url;
    const size_t scheme = shown.find("://");
    const size_t authority = scheme == std::string::npos ? 0 : scheme + 3;
    // Without a path, query or fragment the search gives npos, and min turns that into the end of
    // the string.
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
    // Raised in send and lowered in deliver or stop, so a request counts until its answer is
    // delivered, not just until the network is done.
    std::atomic<int> inFlight{0};
    int connectTimeout = DEFAULT_CONNECT_TIMEOUT;
    int totalTimeout = DEFAULT_TOTAL_TIMEOUT;
    size_t maxResponseSize = DEFAULT_MAX_RESPONSE_SIZE;

    // Set by the worker once it has loaded libcurl and made the multi handle (under `mutex`); fixed from then on.
    const CurlLibrary* curl = nullptr;
    CURLM* multi = nullptr;
    // The library or the multi handle could not be made: every request fails at once (under `mutex`).
    bool unusable = false;
    std::thread worker;
    std::mutex mutex;
    std::deque<std::unique_ptr<Transfer>> incoming;
    bool stopping = false;
    std::chrono::steady_clock::time_point stopDeadline;
    // Transfers aborted at shutdown, released on the main thread after the worker has stopped.
    std::vector<std::unique_ptr<Transfer>> abandoned;

    // libcurl is loaded by the worker: making the client, and sending the first request, cost the main thread
    // nothing. Requests sent meanwhile wait in `incoming`.
    Impl() {
        // Started in the constructor's body, when all members the worker uses are initialised.
        worker = std::thread([this] {
            if (start())
                run();
        });
    }

    ~Impl() {
        // After an earlier shutdown this finds the worker already joined. The multi handle may
        // only be cleaned up once no thread uses it.
        stop(std::chrono::milliseconds(0));
        if (multi)
            curl->multi_cleanup(multi);
    }

    // libcurl's text for a result; the library may be missing.
    const char* describe(CURLcode result) const {
        return curl ? curl->easy_strerror(result) : "libcurl cannot be loaded";
    }

    // --- Worker thread ---

    // Loads libcurl and makes the multi handle. Without them there is nothing to wait on: what is queued fails
    // now and every later request at once.
    bool start() {
        const CurlLibrary* library = CurlLibrary::get();
        CURLM* handle = nullptr;
        if (!library) {
            log("HttpClient: without libcurl every request fails");
        } else {
            static std::once_flag curlInit;
            // libcurl's global setup is for the whole process, while a new client may be made
            // after destroyInstance.
            std::call_once(curlInit, [library] { library->global_init(CURL_GLOBAL_DEFAULT); });
            handle = library->multi_init();
            if (!handle)
                log("HttpClient: libcurl's multi handle cannot be made; every request fails");
        }
        std::deque<std::unique_ptr<Transfer>> refused;
        {
            // The result is published and the queue emptied under one lock. A concurrent send
            // therefore either gets its transfer into this swap or sees `unusable`; none is left
            // waiting for a worker that has ended.
            std::lock_guard<std::mutex> lock(mutex);
            curl = library;
            multi = handle;
            unusable = handle == nullptr;
            if (unusable)
                refused.swap(incoming);
        }
        for (auto& transfer : refused)
            fail(std::move(transfer), CURLE_FAILED_INIT, UNUSABLE_TEXT);
        return handle != nullptr;
    }

    bool prepare(Transfer& transfer) {
        CURL* easy = curl->easy_init();
        if (!easy)
            return false;
        transfer.easy = easy;
        // The first option the library refuses fails the transfer with libcurl's own reason: a request that
        // went out without its protocol limits, timeouts or body would not be the request asked for.
        CURLcode refused = CURLE_OK;
        const char* option = nullptr;
        // After a refusal the remaining options are skipped and `option` keeps the name of the
        // refused one. easy_setopt takes variable arguments, so each value must already have the
        // exact type libcurl expects; hence the 1L and 5L.
        auto set = [&](const char* name, CURLoption key, auto value) {
            if (refused == CURLE_OK && (refused = curl->easy_setopt(easy, key, value)) != CURLE_OK)
                option = name;
        };
        set("URL", CURLOPT_URL, transfer.url.c_str());
        set("PRIVATE", CURLOPT_PRIVATE, static_cast<void*>(&transfer));
        set("ERRORBUFFER", CURLOPT_ERRORBUFFER, transfer.errorBuffer);
        set("NOSIGNAL", CURLOPT_NOSIGNAL, 1L);
        set("PROTOCOLS_STR", CURLOPT_PROTOCOLS_STR, "http,https");
        set("REDIR_PROTOCOLS_STR", CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        set("FOLLOWLOCATION", CURLOPT_FOLLOWLOCATION, 1L);
        set("MAXREDIRS", CURLOPT_MAXREDIRS, 5L);
        set("ACCEPT_ENCODING", CURLOPT_ACCEPT_ENCODING, "");
        if (!transfer.userAgent.empty())
            set("USERAGENT", CURLOPT_USERAGENT, transfer.userAgent.c_str());
        set("CONNECTTIMEOUT", CURLOPT_CONNECTTIMEOUT, transfer.connectTimeout);
        set("TIMEOUT", CURLOPT_TIMEOUT, transfer.totalTimeout);
        set("WRITEFUNCTION", CURLOPT_WRITEFUNCTION, &writeBody);
        set("WRITEDATA", CURLOPT_WRITEDATA, static_cast<void*>(&transfer));
        set("HEADERFUNCTION", CURLOPT_HEADERFUNCTION, &writeHeader);
        set("HEADERDATA", CURLOPT_HEADERDATA, static_cast<void*>(&transfer));
        // The list is kept in the transfer because libcurl does not copy it and reads it while
        // sending.
        for (const auto& line : transfer.headerLines)
            transfer.headers = curl->slist_append(transfer.headers, line.c_str());
        if (transfer.headers)
            set("HTTPHEADER", CURLOPT_HTTPHEADER, transfer.headers);
        switch (transfer.type) {
        case HttpRequest::Type::GET:
            set("HTTPGET", CURLOPT_HTTPGET, 1L);
            break;
        case HttpRequest::Type::POST:
        case HttpRequest::Type::PUT:
        case HttpRequest::Type::DELETE:
            // libcurl does not copy the body either, so it must stay unchanged until the transfer
            // ends. The explicit size lets it contain zero bytes. A DELETE without a body skips
            // this and sends only the method name.
            if (transfer.type != HttpRequest::Type::DELETE || !transfer.body.empty()) {
                set("POSTFIELDS", CURLOPT_POSTFIELDS, transfer.body.data());
                set("POSTFIELDSIZE_LARGE", CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer.body.size()));
            }
            // PUT is sent like a POST with the method name replaced.
            if (transfer.type != HttpRequest::Type::POST)
                set("CUSTOMREQUEST", CURLOPT_CUSTOMREQUEST, methodName(transfer.type));
            break;
        }
        if (refused != CURLE_OK) {
            log("HttpClient: libcurl refuses the option %s: %s", option, describe(refused));
            // With the result set here, run keeps this reason instead of putting CURLE_FAILED_INIT
            // in its place.
            transfer.result = refused;
            std::snprintf(transfer.errorBuffer, sizeof transfer.errorBuffer, "libcurl refuses the option %s", option);
            return false;
        }
        return true;
    }

    void run() {
        // Owned by the worker alone, so it needs no lock. Each turn of the loop takes in queued
        // transfers, lets libcurl work, collects the finished ones and waits at most 100 ms for
        // more.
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
                        // Still CURLE_OK when no easy handle could be made, which would otherwise
                        // be delivered as a success.
                        if (transfer->result == CURLE_OK)
                            transfer->result = CURLE_FAILED_INIT;
                        complete(std::move(transfer));
                        continue;
                    }
                    if (CURLMcode added = curl->multi_add_handle(multi, transfer->easy); added != CURLM_OK) {
                        log("HttpClient: the transfer cannot be started: %s", curl->multi_strerror(added));
                        transfer->result = CURLE_FAILED_INIT;
                        complete(std::move(transfer));
                        continue;
                    }
                    active.push_back(std::move(transfer));
                }
                quitting = stopping;
                deadline = stopDeadline;
            }
            // While stopping, running transfers may go on until the deadline. With a wait of 0 the
            // deadline has already passed, so the loop ends here at once.
            if (quitting && (active.empty() || std::chrono::steady_clock::now() >= deadline))
                break;

            int running = 0;
            curl->multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* message = curl->multi_info_read(multi, &left)) {
                if (message->msg != CURLMSG_DONE)
                    continue;
                // Both values are copied out first, since the message is no longer valid after
                // multi_remove_handle.
                CURL* easy = message->easy_handle;
                CURLcode result = message->data.result;
                // The handle must leave the multi handle before the transfer is passed on, because
                // the Transfer may be destroyed on the main thread, and that cleans up the easy
                // handle.
                curl->multi_remove_handle(multi, easy);
                for (auto it = active.begin(); it != active.end(); ++it) {
                    if ((*it)->easy == easy) {
                        std::unique_ptr<Transfer> transfer = std::move(*it);
                        active.erase(it);
                        transfer->result = result;
                        // Stays 0 when no response arrived, for example when the connection
                        // failed.
                        curl->easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &transfer->code);
                        complete(std::move(transfer));
                        break;
                    }
                }
            }
            // A failing wait would return at once and turn this loop into a spin: wait its time out instead.
            if (CURLMcode waited = curl->multi_poll(multi, nullptr, 0, 100, nullptr); waited != CURLM_OK) {
                log("HttpClient: waiting for the network fails: %s", curl->multi_strerror(waited));
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        }
        // What is left gets no callback. It is only set aside here, as the requests may not be
        // released on this thread; stop does that after the join.
        std::lock_guard<std::mutex> lock(mutex);
        for (auto& transfer : active) {
            curl->multi_remove_handle(multi, transfer->easy);
            abandoned.push_back(std::move(transfer));
        }
        for (auto& transfer : incoming)
            abandoned.push_back(std::move(transfer));
        incoming.clear();
    }

    // Any thread: finishes a transfer that never started, with the reason given.
    void fail(std::unique_ptr<Transfer> transfer, CURLcode result, const char* reason) {
        // send uses this as well, so a refused request is answered through the queue like any
        // other and not by a callback from inside send.
        transfer->result = result;
        std::snprintf(transfer->errorBuffer, sizeof transfer->errorBuffer, "%s", reason);
        complete(std::move(transfer));
    }
    static constexpr const char* UNUSABLE_TEXT = "libcurl cannot start transfers";

    // Worker: hands a finished transfer to the main thread.
    void complete(std::unique_ptr<Transfer> finished) {
        // Shared ownership lets the posted lambda be copied; capturing a unique_ptr would make it
        // move-only.
        std::shared_ptr<Transfer> transfer(std::move(finished));
        std::shared_ptr<Liveness> alive = liveness;
        MainThreadQueue::getInstance()->post([this, transfer, alive] {
            // `this` may already be dangling, so the flag, kept alive by the lambda, is read
            // before any member. With the client gone only the request's reference is given back,
            // without a callback or a change to the count.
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
            // A 404 is a completed transfer: its body is delivered, but it does not count as a
            // success.
            response->setSucceed(transfer.code >= 200 && transfer.code < 300);
            response->setResponseData(std::move(transfer.response));
        } else {
            // The size limit comes first because libcurl itself would only speak of a write error.
            // Next comes its detailed text, and the general text for the code if the buffer is
            // empty.
            std::string error = transfer.tooLarge
                                    ? "response body larger than " + std::to_string(transfer.maxResponseSize) + " bytes"
                                : transfer.errorBuffer[0] ? std::string(transfer.errorBuffer)
                                                          : std::string(describe(transfer.result));
            log("Http: %s %s failed: %s", methodName(transfer.type), addressForLog(transfer.url).c_str(),
                logSafe(error).c_str());
            response->setErrorBuffer(error);
        }
        HttpRequest* request = transfer.request;
        transfer.request = nullptr;
        // Counted out before the callback, which may shut the client down (nothing here is touched after it).
        inFlight.fetch_sub(1);
        // Called through a copy, so the function stays intact even if the handler changes the
        // request's callback.
        HttpRequest::Callback callback = request->getResponseCallback();
        if (callback)
            callback(sharedClient, response);
        // Gives back the reference taken in send, after the callback, so the request lives through
        // it.
        request->release();
    }

    // Main thread: wakes the worker from its wait on the network (before it has a multi handle it waits on nothing).
    void wakeWorker() {
        const CurlLibrary* library = nullptr;
        CURLM* handle = nullptr;
        {
            // Only the copying is locked. If the handle is still null, the worker has yet to enter
            // run and will find the queued transfers there, so no wake-up is lost.
            std::lock_guard<std::mutex> lock(mutex);
            library = curl;
            handle = multi;
        }
        if (handle)
            library->multi_wakeup(handle);
    }

    // Blocks until the worker has ended, including the time it may still spend loading libcurl.
    // Transfers that finish before the deadline are posted as usual; the rest are abandoned.
    void stop(std::chrono::milliseconds maxWait) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            // The first call fixes the deadline: after a shutdown with 500 ms, the destructor's
            // stop with 0 does not shorten it.
            if (!stopping) {
                stopping = true;
                stopDeadline = std::chrono::steady_clock::now() + maxWait;
            }
        }
        wakeWorker();
        if (worker.joinable())
            worker.join();
        // No lock is needed, since the worker was the only other thread using this list and has
        // been joined.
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
    // Must come before the Impl is freed, because posted answers hold a plain pointer to it.
    // Answers the worker posts while it is being joined share the same flag.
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
    // Answers that arrive during this wait are only queued. Those still in the queue when the
    // client is deleted below release their request without calling back.
    sharedClient->shutdown(maxWait);
    HttpClient* client = sharedClient;
    sharedClient = nullptr;
    delete client;
}

void HttpClient::send(HttpRequest* request) {
    if (!request)
        return;
    request->retain();
    // Counted before anything can fail, as each way out, including a refusal, counts down once.
    impl->inFlight.fetch_add(1);
    auto transfer = std::make_unique<Transfer>();
    transfer->request = request;
    transfer->url = request->getUrl();
    transfer->body = request->getRequestData();
    transfer->type = request->getRequestType();
    transfer->headerLines = request->getHeaders();
    // A request's own timeout wins when it is above zero: 0 with a client setting of 30 sends 30,
    // while 5 sends 5.
    transfer->connectTimeout = request->getConnectTimeout() > 0 ? request->getConnectTimeout() : impl->connectTimeout;
    transfer->totalTimeout = request->getTotalTimeout() > 0 ? request->getTotalTimeout() : impl->totalTimeout;
    transfer->maxResponseSize = impl->maxResponseSize;
    transfer->userAgent = userAgentSetting();
    bool unusable = false;
    {
        std::lock_guard<std::mutex> lock(impl->mutex);
        unusable = impl->unusable;
        // Tested under the same lock as the push, so no transfer enters the queue after the worker
        // has seen the stop.
        if (!unusable && !impl->stopping) {
            impl->incoming.push_back(std::move(transfer));
            transfer = nullptr;
        }
    }
    // Still set only if the transfer was not queued.
    if (transfer) {
        if (unusable)
            impl->fail(std::move(transfer), CURLE_FAILED_INIT, Impl::UNUSABLE_TEXT);
        else
            impl->fail(std::move(transfer), CURLE_ABORTED_BY_CALLBACK, "the client is shutting down");
        return;
    }
    // Called after the lock is gone, because wakeWorker takes the same mutex, which is not
    // recursive.
    impl->wakeWorker();
}

void HttpClient::setUserAgent(const std::string& userAgent) {
    userAgentSetting() = userAgent;
}
const std::string& HttpClient::getUserAgent() {
    return userAgentSetting();
}

void HttpClient::setTimeoutForConnect(int seconds) {
    // At least one second, because libcurl reads 0 as its own default instead of as no wait.
    impl->connectTimeout = seconds > 0 ? seconds : 1;
}
int HttpClient::getTimeoutForConnect() const {
    return impl->connectTimeout;
}
void HttpClient::setTimeoutForRead(int seconds) {
    // Limits the whole transfer, connecting included, not a single read. Zero would mean no limit
    // to libcurl, so it becomes 1.
    impl->totalTimeout = seconds > 0 ? seconds : 1;
}
int HttpClient::getTimeoutForRead() const {
    return impl->totalTimeout;
}
void HttpClient::setMaxResponseSize(size_t bytes) {
    // Applies to requests sent from now on, since send copies it. With 0 any response that has a
    // body fails.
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
        // The count only drops when deliver runs, and that happens in this queue, so waiting
        // without draining would never see zero. Callbacks therefore run inside this call.
        // Draining comes before the time check, so answers already queued are handled even with a
        // wait of 0.
        MainThreadQueue::getInstance()->drain();
        if (impl->inFlight.load() == 0)
            return true;
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void HttpClient::shutdown(std::chrono::milliseconds maxWait) {
    // Final for this client: `stopping` is never cleared, so a later send is refused.
    impl->stop(maxWait);
}

} // namespace kyr
