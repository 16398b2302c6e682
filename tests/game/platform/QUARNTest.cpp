// Device registration against a local stand-in of the registration service.
#include "src/platform/QUARN.h"

#include "engine/base/Base64.h"
#include "engine/base/Log.h"
#include "engine/base/Settings.h"
#include "engine/base/UserDefault.h"
#include "engine/network/HttpClient.h"
#include "src/data/LocaleManager.h"
#include "src/platform/AdsManager.h"
#include "tests/support/RecordingBridge.h"
#include "tests/support/RouteHttpServer.h"
#include "tests/support/TempStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace {
// Every test starts and ends without a registration object (its "registered" flag would carry over).
struct FreshQUARN {
    FreshQUARN() { QUARN::destroyInstance(); }
    ~FreshQUARN() {
        kyr::HttpClient::getInstance()->waitForRequests(std::chrono::milliseconds(5000));
        QUARN::destroyInstance();
    }
};

class QUARNTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        auto* settings = kyr::Settings::getInstance();
        settings->set("registration.host", server.url(""));
        settings->set("registration.user", "maker");
        settings->set("registration.password", "s3cret");
        server.route(QUARN::PATH, [this](const RouteHttpServer::Request& request) {
            if (request.headers.count("authorization") == 0 ||
                request.headers.at("authorization") != "Basic " + kyr::base64Encode("maker:s3cret"))
                return RouteHttpServer::Response{401, "no"};
            return answer;
        });
    }
    void TearDown() override {
        kyr::Settings::getInstance()->clear();
        AdsManager::destroyInstance();
    }
    // One launch: a fresh registration object sends and waits for its answer.
    void launch() {
        auto* quarn = QUARN::getInstance();
        quarn->retain();
        quarn->logIn();
        kyr::HttpClient::getInstance()->waitForRequests(std::chrono::milliseconds(5000));
        quarn->release();
    }
    [[nodiscard]] std::string lastBody() const {
        auto seen = server.requests();
        return seen.empty() ? std::string() : seen.back().body;
    }

    TempStore store{"quarn"};
    RecordingBridge bridge;
    RouteHttpServer server;
    FreshQUARN quarnGuard; // made after the server and store, gone before them
    RouteHttpServer::Response answer{200, "{\"USERID\":1234}"};
};
} // namespace

TEST_F(QUARNTest, FirstLaunchSendsNoIdAndTheNextSendsTheOneAssigned) {
    launch();
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].method, "POST");
    std::string first = lastBody();
    EXPECT_EQ(first.rfind("pn=com.example.kyrcard&pv=1.0.0&ov=Linux+6&lang=", 0), 0u) << first;
    EXPECT_NE(first.find("&model=Desktop&json=1"), std::string::npos);
    EXPECT_EQ(first.find("&id="), std::string::npos);
    EXPECT_EQ(kyr::UserDefault::getInstance()->getIntegerForKey(QUARN::KEY_DEVICE_ID), 1234);

    store.restart();
    answer = {200, "{\"OTHER\":1}"};
    launch();
    std::string second = lastBody();
    EXPECT_EQ(second.substr(second.size() - 8), "&id=1234");
    // An answer without an id still succeeds and keeps the stored one.
    EXPECT_EQ(kyr::UserDefault::getInstance()->getIntegerForKey(QUARN::KEY_DEVICE_ID), 1234);
}

TEST_F(QUARNTest, BadAnswersChangeNothingAndDialogAdsAreSwitchedOn) {
    for (auto bad : {RouteHttpServer::Response{500, "{\"USERID\":9}"}, RouteHttpServer::Response{200, "not json"},
                     RouteHttpServer::Response{200, "[1,2]"}}) {
        answer = bad;
        launch();
        EXPECT_EQ(kyr::UserDefault::getInstance()->getIntegerForKey(QUARN::KEY_DEVICE_ID), 0) << bad.body;
    }
    EXPECT_FALSE(AdsManager::getInstance()->getHasDialogAds());
    answer = {200, "{\"USERID\":77,\"DIALOGAD\":null}"};
    launch();
    EXPECT_EQ(kyr::UserDefault::getInstance()->getIntegerForKey(QUARN::KEY_DEVICE_ID), 77);
    EXPECT_TRUE(AdsManager::getInstance()->getHasDialogAds());
}

TEST_F(QUARNTest, ASecondLogInWhileInFlightSendsNothingAndNoAddressSendsNothing) {
    auto* quarn = QUARN::getInstance();
    quarn->retain();
    quarn->logIn();
    quarn->logIn();
    kyr::HttpClient::getInstance()->waitForRequests(std::chrono::milliseconds(5000));
    EXPECT_EQ(server.requests().size(), 1u);
    kyr::Settings::getInstance()->set("registration.host", "");
    quarn->logIn();
    kyr::HttpClient::getInstance()->waitForRequests(std::chrono::milliseconds(500));
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_FALSE(quarn->isRequesting());
    quarn->release();
}

// The body's language is the one the game shows its texts in, whatever the device's own locale says.
TEST_F(QUARNTest, BodyLanguageIsTheGamesTextLanguage) {
    struct Case {
        const char* deviceLanguage;
        const char* deviceCountry;
        int chosen; // -1: none chosen, the device's language counts
        const char* expected;
    };
    const Case cases[] = {
        {"ja", "JP", -1, "ja"},
        {"en", "US", -1, "en"},
        {"zh", "CN", -1, "en"},
        {"en", "US", LocaleManager::LANGUAGE_JAPANESE, "ja"},
        {"ja", "JP", LocaleManager::LANGUAGE_ENGLISH, "en"},
    };
    for (const auto& c : cases) {
        LocaleManager::destroyInstance();
        LocaleManager::setDeviceLocale(c.deviceLanguage, c.deviceCountry);
        if (c.chosen >= 0)
            LocaleManager::getInstance()->setLanguage(c.chosen);
        std::string body = QUARN::getInstance()->buildRequestBody();
        EXPECT_NE(body.find(std::string("&lang=") + c.expected + "&"), std::string::npos)
            << c.deviceLanguage << " chosen " << c.chosen << ": " << body;
    }
    LocaleManager::destroyInstance();
    LocaleManager::setDeviceLocale("", "");
}

// A stored id survives an answer whose id is not an integer; a numeric text counts as the number.
TEST_F(QUARNTest, AnIdThatIsNotAnIntegerKeepsTheStoredOne) {
    answer = {200, "{\"USERID\":1234}"};
    launch();
    struct Case {
        const char* body;
        int stored;
    };
    const Case cases[] = {
        {"{\"USERID\":null}", 1234},        {"{\"USERID\":\"abc\"}", 1234}, {"{\"USERID\":12.5}", 1234},
        {"{\"USERID\":99999999999}", 1234}, {"{\"USERID\":\"\"}", 1234},    {"{\"USERID\":\"567\"}", 567},
    };
    for (const auto& c : cases) {
        QUARN::getInstance()->release(); // a new launch: registration has not succeeded yet in this run
        answer = {200, c.body};
        launch();
        EXPECT_EQ(kyr::UserDefault::getInstance()->getIntegerForKey(QUARN::KEY_DEVICE_ID), c.stored) << c.body;
    }
}

TEST_F(QUARNTest, ADeeplyNestedAnswerIsRefusedWithoutExhaustingTheStack) {
    answer = {200, std::string(1'000'000, '[') + std::string(1'000'000, ']')};
    launch();
    EXPECT_EQ(kyr::UserDefault::getInstance()->getIntegerForKey(QUARN::KEY_DEVICE_ID), 0);
    EXPECT_FALSE(QUARN::getInstance()->isRegistered());
}

// The service's base address may end in a slash; the path joins it with exactly one either way.
TEST_F(QUARNTest, ABaseAddressEndingInASlashGetsOneSlashBeforeThePath) {
    kyr::Settings::getInstance()->set("registration.host", server.url("/"));
    launch();
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].path, QUARN::PATH);
    EXPECT_EQ(kyr::UserDefault::getInstance()->getIntegerForKey(QUARN::KEY_DEVICE_ID), 1234);
}

// A body cut at the client's size limit is a failed request, even though its status line said 200.
TEST_F(QUARNTest, ABodyCutAtTheSizeLimitIsNoAnswer) {
    auto* client = kyr::HttpClient::getInstance();
    const size_t limit = client->getMaxResponseSize();
    client->setMaxResponseSize(16);
    answer = {200, "{\"USERID\":1234}          "};
    std::vector<std::string> lines;
    kyr::setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    launch();
    kyr::setLogSink(nullptr);
    client->setMaxResponseSize(limit);
    auto logged = [&lines](const std::string& text) {
        return std::any_of(lines.begin(), lines.end(), [&](const auto& l) { return l.find(text) != l.npos; });
    };
    EXPECT_TRUE(logged("QUARN: registration failed")) << ::testing::PrintToString(lines);
    EXPECT_FALSE(logged("not a JSON object")) << "the cut body was parsed as an answer";
    EXPECT_EQ(kyr::UserDefault::getInstance()->getIntegerForKey(QUARN::KEY_DEVICE_ID), 0);
    EXPECT_FALSE(QUARN::getInstance()->isRegistered());
}
