// HTTP client against a real server on 127.0.0.1: answers, failures, time-outs, the size cap and shutdown.
#include "engine/network/HttpClient.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/Ref.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/RouteHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

using namespace kyr;
using namespace std::chrono_literals;

namespace {

// The code starts at -1, which no expected case uses: a request that got no HTTP answer is
// expected to report 0, so an entry no callback has filled cannot pass for one.
struct Answer {
    bool succeed = false;
    long code = -1;
    std::string body, error;
    std::thread::id thread;
};

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes gtest skip the test body but still run TearDown, which
        // therefore must not rely on client being set.
        ASSERT_TRUE(server.isRunning()) << "python3 test server did not start";
        client = HttpClient::getInstance();
    }
    void TearDown() override {
        // The client ends first, without waiting for open requests; then the queue and the pool,
        // which all tests share, are emptied so nothing carries over into the next test. Callbacks
        // that run during the drain still find the fixture and its answers alive.
        HttpClient::destroyInstance(0ms);
        MainThreadQueue::getInstance()->drain();
        AutoreleasePool::getInstance()->clear();
    }
    // The tag is the key under which the callback files its answer, so two requests with one tag
    // would overwrite each other. The callback captures the fixture and must not run after it is
    // gone.
    void send(const std::string& tag, const std::string& url, HttpRequest::Type type = HttpRequest::Type::GET,
              const std::string& body = "", const std::vector<std::string>& headers = {}) {
        HttpRequest* request = HttpRequest::create();
        request->setUrl(url);
        request->setRequestType(type);
        request->setRequestData(body);
        request->setHeaders(headers);
        request->setTag(tag);
        request->setResponseCallback([this](HttpClient* from, HttpResponse* response) {
            // Compared when the answer arrives, not when the request is sent, so a test that
            // replaces the client has to update the member too.
            EXPECT_EQ(from, client);
            Answer& a = answers[response->getHttpRequest()->getTag()];
            a.succeed = response->isSucceed();
            a.code = response->getResponseCode();
            a.body = response->getResponseData();
            a.error = response->getErrorBuffer();
            a.thread = std::this_thread::get_id();
        });
        client->send(request);
    }

    test::LocalHttpServer server;
    // Borrowed from the singleton; it dangles once destroyInstance() has run, until it is fetched
    // again.
    HttpClient* client = nullptr;
    // Filled by the callbacks without a lock, which works because they run on the thread that
    // waits or drains.
    std::map<std::string, Answer> answers;
};

} // namespace

TEST_F(HttpClientTest, AnswersArriveOnTheMainThreadWithCodeAndBody) {
    int refused = test::LocalHttpServer::unusedPort();
    auto start = std::chrono::steady_clock::now();
    send("get", server.url("/hello"));
    // The echo answer joins method, X-Kyr, content type and body with bars, so one string
    // comparison shows that both headers and the non-ASCII bytes went through.
    send("post", server.url("/echo"), HttpRequest::Type::POST, "name=カード&x=1",
         {"X-Kyr: tagged", "Content-Type: application/x-www-form-urlencoded"});
    send("missing", server.url("/nowhere"));
    send("refused", "http://127.0.0.1:" + std::to_string(refused) + "/hello");
    // Has to end as a failure with code 0 and no body, not with the contents of a local file.
    send("scheme", "file:///etc/passwd");
    // send() does not wait for the network.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 100ms);
    // Still five even if the refused connection has already failed: a request has to count until
    // its answer is delivered on this thread.
    EXPECT_EQ(client->getRequestsInFlight(), 5);
    ASSERT_TRUE(client->waitForRequests(10s));
    EXPECT_EQ(client->getRequestsInFlight(), 0);

    struct Expected {
        std::string tag;
        bool succeed;
        long code;
        std::string body;
    } cases[] = {
        {"get", true, 200, "hello"},
        {"post", true, 200, "POST|tagged|application/x-www-form-urlencoded|name=カード&x=1"},
        {"missing", false, 404, "not here"},
        {"refused", false, 0, ""},
        {"scheme", false, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        // Checked before the lookup below, because operator[] would quietly create a default entry
        // for an answer that never came.
        ASSERT_TRUE(answers.count(c.tag));
        const Answer& a = answers[c.tag];
        EXPECT_EQ(a.succeed, c.succeed);
        EXPECT_EQ(a.code, c.code);
        EXPECT_EQ(a.body, c.body);
        EXPECT_EQ(a.thread, std::this_thread::get_id());
        // Error text is for requests without an HTTP status: the refused one has code 0 and a
        // message, while the 404 counts as failed but has its body and no message.
        EXPECT_EQ(a.error.empty(), c.code != 0);
    }
}

TEST_F(HttpClientTest, SlowAnswerHitsTheTimeoutAndBigBodyHitsTheCap) {
    client->setTimeoutForRead(1);
    client->setMaxResponseSize(1000);
    auto start = std::chrono::steady_clock::now();
    send("slow", server.url("/slow?s=5"));
    // The cap is inclusive: 1000 bytes pass whole, while 1001 fail and deliver an empty body, not
    // the first 1000 bytes.
    send("small", server.url("/big?n=1000"));
    send("big", server.url("/big?n=1001"));
    // This wait and the 3 s bound below are both shorter than the 5 s the slow answer takes, so
    // only the time-out can have ended it.
    ASSERT_TRUE(client->waitForRequests(4s));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    EXPECT_FALSE(answers["slow"].succeed);
    EXPECT_NE(answers["slow"].error.find("timed out"), std::string::npos) << answers["slow"].error;
    EXPECT_TRUE(answers["small"].succeed);
    EXPECT_EQ(answers["small"].body.size(), 1000u);
    EXPECT_FALSE(answers["big"].succeed);
    EXPECT_TRUE(answers["big"].body.empty());
    EXPECT_NE(answers["big"].error.find("larger than 1000"), std::string::npos) << answers["big"].error;
}

TEST_F(HttpClientTest, ShutdownWaitsBoundedAndDropsWhatIsLeft) {
    send("quick", server.url("/slow?s=0.2"));
    send("hang1", server.url("/slow?s=30"));
    send("hang2", server.url("/slow?s=30"));
    auto start = std::chrono::steady_clock::now();
    client->shutdown(1500ms);
    auto took = std::chrono::steady_clock::now() - start;
    // The hanging requests use up the whole wait, with 100 ms allowed for timer slack; the upper
    // bound shows that nobody waited out their 30 s.
    EXPECT_GE(took, 1400ms);
    EXPECT_LT(took, 3s);
    // The quick one finished within the wait and is delivered; the hanging ones never call back.
    MainThreadQueue::getInstance()->drain();
    EXPECT_TRUE(answers["quick"].succeed);
    // Uses count() because answers["hang1"] would itself create the entry.
    EXPECT_EQ(answers.count("hang1"), 0u);
    // Dropped requests leave the count too, although their callbacks never ran.
    EXPECT_EQ(client->getRequestsInFlight(), 0);
    // After shutdown a request fails at once instead of waiting.
    send("late", server.url("/hello"));
    MainThreadQueue::getInstance()->drain();
    EXPECT_FALSE(answers["late"].succeed);
}

TEST_F(HttpClientTest, CallbacksMaySendAgainOrShutTheClientDown) {
    // The cross-promotion pattern: the first answer asks for a second request from inside its callback.
    HttpRequest* first = HttpRequest::create();
    first->setUrl(server.url("/hello"));
    first->setResponseCallback([this](HttpClient* from, HttpResponse*) {
        send("second", server.url("/echo"), HttpRequest::Type::POST, "again");
        // The first request is off the count before its callback runs, so the 1 is the request
        // just sent.
        EXPECT_EQ(from->getRequestsInFlight(), 1);
    });
    client->send(first);
    // One wait has to cover the second request as well, which is only added while the wait is
    // running.
    ASSERT_TRUE(client->waitForRequests(5s));
    // No headers were given: the X-Kyr field between the bars is empty, and the POST goes out with
    // the form content type by default.
    EXPECT_EQ(answers["second"].body, "POST||application/x-www-form-urlencoded|again");

    // A callback that ends the client (a host quitting) leaves nothing dangling.
    HttpRequest* last = HttpRequest::create();
    last->setUrl(server.url("/hello"));
    bool called = false;
    last->setResponseCallback([&](HttpClient*, HttpResponse* response) {
        called = response->isSucceed();
        // Destroys the client while its own delivery code is still on the call stack.
        HttpClient::destroyInstance(0ms);
    });
    client->send(last);
    // Drains by hand, since waitForRequests() would be running on the very client the callback
    // destroys. The sleeps add up to about 2.5 s at most.
    for (int i = 0; i < 500 && !called; ++i) {
        MainThreadQueue::getInstance()->drain();
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_TRUE(called);
    client = HttpClient::getInstance(); // a fresh one for the fixture's tear-down
}

// The User-Agent is what the application sets (for every client, set before one exists too); none by default.
TEST_F(HttpClientTest, TheUserAgentIsTheApplicationsOrNone) {
    RouteHttpServer routes;
    ASSERT_TRUE(routes.start());
    routes.route("/ua", [](const RouteHttpServer::Request&) { return RouteHttpServer::Response{200, "ok"}; });
    // The agent is static and outlives each client; a destructor resets it even when an ASSERT
    // leaves the test early.
    struct Reset {
        ~Reset() { HttpClient::setUserAgent(""); }
    } reset;
    // The empty agent comes second, so it also shows that an agent set earlier can be taken back.
    for (const std::string agent : {"Probe/1.0", ""}) {
        SCOPED_TRACE(agent);
        HttpClient::setUserAgent(agent);
        send(agent, routes.url("/ua"));
        ASSERT_TRUE(client->waitForRequests(10s));
        auto seen = routes.requests();
        ASSERT_FALSE(seen.empty());
        auto header = seen.back().headers.find("user-agent");
        // With no agent the header must be absent altogether; one sent with an empty value would
        // fail here.
        if (agent.empty())
            EXPECT_EQ(header, seen.back().headers.end());
        else
            EXPECT_EQ(header != seen.back().headers.end() ? header->second : "", agent);
    }
}
