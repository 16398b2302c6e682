// Advertising rules: the launch counter, the interstitial guard and audio, the offer rotation.
#include "src/platform/AdsManager.h"

#include "engine/base/Settings.h"
#include "engine/network/HttpClient.h"
#include "engine/platform/Device.h"
#include "engine/ui/WebView.h"
#include "src/app/Game.h"
#include "src/platform/AdsCrossPromotion.h"
#include "tests/support/RecordingBridge.h"
#include "tests/support/RouteHttpServer.h"
#include "tests/support/TempStore.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {
// Runs the advertising manager against a local HTTP server and a recording bridge. A launch is
// played by destroying the manager and creating it again, while its counter lives on in the
// temporary store. Requests go out through the bridge and the host's events come back through
// CommonFunction, which switches the interrupting state. Offers travel from the server's JSON to a
// popup picked by the counter, and as the requests run in the background a test has to wait before
// it looks at the result.
class AdsManagerTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Settings are shared by the whole process: a host or spot set in one test would otherwise
        // reach the next.
        AdsManager::destroyInstance();
        kyr::Settings::getInstance()->clear();
    }
    // One launch: the manager is created afresh and reads the counter from the store.
    AdsManager* launch() {
        // Without this, getInstance would hand back the living manager and the counter would stand
        // still.
        AdsManager::destroyInstance();
        return AdsManager::getInstance();
    }
    void wait() { kyr::HttpClient::getInstance()->waitForRequests(std::chrono::milliseconds(5000)); }

    TempStore store{"ads"};
    RecordingBridge bridge;
};
} // namespace

TEST_F(AdsManagerTest, LaunchCounterRunsZeroThenOneToSixAndRoundAgain) {
    std::vector<int> counters;
    // Nine launches go past one full round: 0 comes up only on the first, and 6 is followed by 1.
    for (int i = 0; i < 9; ++i)
        counters.push_back(launch()->getLaunchCounter());
    EXPECT_EQ(counters, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 1, 2}));
}

TEST_F(AdsManagerTest, InterstitialRequestIsDroppedWhileOneShowsAndAudioWaits) {
    kyr::Settings::getInstance()->set("ads.imobile.spot_a", "A");
    auto* ads = launch();
    // The spot named in the settings, A, is what ends up in the bridge call.
    ads->showInterstitialOnResume();
    EXPECT_EQ(bridge.count("showImobile A"), 1);
    // The start event from the host sets the interrupting state. From here a resume request is
    // dropped, so the count stays at 1.
    CommonFunction::getInstance()->onAdsInterstitialStarted();
    EXPECT_TRUE(ads->isInterrupting());
    ads->showInterstitialOnResume();
    EXPECT_EQ(bridge.count("showImobile A"), 1);
    // With true as the second argument the request reaches the bridge although one is showing: the
    // count goes from 1 to 2.
    ads->showInterstitialImobile("A", true);
    EXPECT_EQ(bridge.count("showImobile A"), 2);
    CommonFunction::getInstance()->onAdsInterstitialClosed();
    EXPECT_FALSE(ads->isInterrupting());
    CommonFunction::getInstance()->onAdsVideoStarted();
    EXPECT_TRUE(ads->isInterrupting());
    // A video that fails has to end the interruption just as a closed one does, or the state would
    // stay set with nothing on screen.
    CommonFunction::getInstance()->onAdsVideoFailed();
    EXPECT_FALSE(ads->isInterrupting());
}

TEST_F(AdsManagerTest, OffersRotateWithTheCounterAndBadAnswersGiveNoPopup) {
    RouteHttpServer server;
    std::string offers;
    int status = 200;
    // The handler reads status and offers by reference, so the steps below change the answer
    // without a new route.
    server.route("/ad/top/banner.php", [&](const RouteHttpServer::Request&) {
        return RouteHttpServer::Response{status, offers, "application/json"};
    });
    // This body cannot be decoded as a picture, yet the offer further down still gives a popup
    // object: a bad picture does not cancel the offer.
    server.route("/pic", [](const RouteHttpServer::Request&) {
        return RouteHttpServer::Response{200, "not a picture"};
    });
    ASSERT_TRUE(server.start());
    // Set after the server has started and before the address is built, because the address begins
    // with this host.
    kyr::Settings::getInstance()->set("ads.host", server.url(""));
    std::string address = AdsManager::crossPromotionAddress("ja");
    EXPECT_NE(address.find("/ad/top/banner.php?os=android&pn=com.orvane.kyrcard&cat=99&l=ja"), std::string::npos);
    // A request for fr is sent with en, while ja above is kept.
    EXPECT_NE(AdsManager::crossPromotionAddress("fr").find("&l=en"), std::string::npos);

    // First launch: counter 0, nothing asked even with dialog ads wanted.
    auto* ads = launch();
    ads->setHasDialogAds(true);
    ads->createCrossPromotionAd(address);
    wait();
    EXPECT_TRUE(server.requests().empty());

    // The launch above had counter 0, this one has 1 and the next 2. Each launch makes a new
    // manager, so the wish for dialog ads has to be set again.
    launch();
    ads = launch(); // counter 2
    ASSERT_EQ(ads->getLaunchCounter(), 2);
    ads->setHasDialogAds(true);
    // Two offers with a gap where App2 would be; at counter 2 the second one, App3, is taken.
    offers = "{\"App1\":{\"img\":\"" + server.url("/pic") +
             "\",\"URL\":\"https://one.example/\"},"
             "\"App3\":{\"img\":\"" +
             server.url("/pic") + "\",\"URL\":\"https://three.example/\"}}";
    ads->createCrossPromotionAd(address);
    wait();
    ASSERT_NE(ads->getCrossPromotion(), nullptr);
    EXPECT_EQ(ads->getCrossPromotion()->getTarget(), "https://three.example/");

    // Three useless answers: no JSON, JSON without offers, and a server error. They run at
    // counters 3, 4 and 5, so a missing popup comes from the answer and not from the rule for
    // counter 0, and the new manager holds none from the round before.
    for (auto bad : {std::make_pair(200, std::string("not json")), std::make_pair(200, std::string("{}")),
                     std::make_pair(500, std::string("{\"App1\":{}}"))}) {
        ads = launch();
        ads->setHasDialogAds(true);
        status = bad.first;
        offers = bad.second;
        ads->createCrossPromotionAd(address);
        wait();
        EXPECT_EQ(ads->getCrossPromotion(), nullptr) << bad.second;
    }
}

// The two hidden views: the more-apps page standing on the bottom edge, the house banner 100 high; their
// pages come from the maker's host and carry the language code and the package name.
TEST_F(AdsManagerTest, InitMakesTheTwoHiddenViewsOfTheMakersPages) {
    // Set before the launch, since the sizes and positions expected below follow from these
    // statics.
    Game::SCREEN_SIZE = kyr::Size(640, 1136);
    Game::SCREEN_CENTER = kyr::Vec2(320, 568);
    auto* ads = launch();
    auto* moreApps = ads->getMoreAppsView();
    auto* icon = ads->getIconView();
    ASSERT_NE(moreApps, nullptr);
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(moreApps->isVisible());
    EXPECT_FALSE(icon->isVisible());
    EXPECT_FALSE(icon->isTouchEnabled());
    // 1136 - 50 = 1086: standing on the bottom edge, the page leaves 50 free at the top.
    EXPECT_EQ(moreApps->getContentSize(), kyr::Size(640, 1086));
    EXPECT_EQ(moreApps->getAnchorPoint(), kyr::Vec2(0.5f, 0.0f));
    EXPECT_EQ(moreApps->getPosition(), kyr::Vec2(320, 0));
    EXPECT_EQ(icon->getContentSize(), kyr::Size(640, 100));
    EXPECT_TRUE(moreApps->getURL().empty()) << "no maker's host set: nothing is loaded";
    EXPECT_TRUE(icon->getURL().empty());

    kyr::Settings::getInstance()->set("ads.host", "https://maker.example");
    // The views of the first manager were made without a host, so a new launch is needed for them
    // to get their addresses.
    ads = launch();
    // The expected code is worked out from the device's own language and country, which keeps the
    // test independent of the machine's locale.
    std::string language = Game::languageCodeFor(kyr::Device::getLanguageCode(), kyr::Device::getCountryCode());
    EXPECT_EQ(ads->getMoreAppsView()->getURL(),
              "https://maker.example/app/apps2.php?l=" + language + "&os=android&pn=com.example.kyrcard");
    EXPECT_EQ(ads->getIconView()->getURL(),
              "https://maker.example/ad/android/house_top/?pn=com.example.kyrcard&l=" + language);
    Game::destroyInstance();
}

TEST(AdsCrossPromotion, OnlyWebAddressesFromTheNetworkAreOpened) {
    for (const char* ok : {"http://a.example/", "https://a.example/x?y=1", "HTTPS://A.EXAMPLE/"})
        EXPECT_TRUE(AdsCrossPromotion::isOpenableAddress(ok)) << ok;
    // The empty string and the bare path /x are refused along with the other schemes: a missing
    // scheme is not taken for http.
    for (const char* bad : {"", "file:///etc/passwd", "javascript:alert(1)", "intent://x", "ftp://a.example/", "/x"})
        EXPECT_FALSE(AdsCrossPromotion::isOpenableAddress(bad)) << bad;
}
