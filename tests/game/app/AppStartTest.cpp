// Start-up: the design-resolution policy and the screen metrics for phone, tablet and borderline
// frames, the launch sequence, and the order of the lifecycle callbacks that exist.
#include "src/app/AppDelegate.h"
#include "src/app/Game.h"
#include "src/scenes/SplashScene.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Settings.h"
#include "engine/base/WallClock.h"
#include "engine/director/Director.h"
#include "engine/network/HttpClient.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Scene.h"
#include "src/audio/AudioManager.h"
#include "src/platform/AdsManager.h"
#include "src/platform/GameServicesPlugin.h"
#include "src/platform/QUARN.h"
#include "src/platform/TimeManager.h"
#include "tests/support/RecordingBridge.h"
#include "tests/support/RouteHttpServer.h"
#include "tests/support/ScopedHeadlessView.h"
#include "tests/support/TempStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace {

class WithView : public ::testing::Test {
protected:
    void SetUp() override {
        director = kyr::Director::getInstance();
        headless = std::make_unique<ScopedHeadlessView>();
        view = headless->get();
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override {
        Game::destroyInstance();
        headless.reset();
    }

    // Sizes the frame, applies the launch's policy and builds a fresh facade that reads the metrics.
    kyr::ResolutionPolicy layOut(const kyr::Size& frame) {
        view->setFrameSize(frame);
        kyr::ResolutionPolicy policy = AppDelegate::resolutionPolicyFor(frame);
        view->setDesignResolutionSize(640, 1024, policy);
        Game::destroyInstance();
        Game::getInstance();
        return policy;
    }

    // Start-up creates the player progress, which opens the store: a fresh one per test.
    TempStore store{"app-start"};
    kyr::Director* director = nullptr;
    std::unique_ptr<ScopedHeadlessView> headless;
    kyr::GLView* view = nullptr;
};

} // namespace

TEST_F(WithView, MetricsFollowThePolicyAndCapTheHeight) {
    struct Case {
        kyr::Size frame;
        kyr::ResolutionPolicy policy;
        kyr::Size screenSize;
        kyr::Vec2 centre;
    };
    const Case cases[] = {
        // A tall phone: fixed width, visible height 1422 capped at 1136.
        {{1080, 2400}, kyr::ResolutionPolicy::FIXED_WIDTH, {640, 1136}, {320, 568}},
        // A 4:3 tablet: fixed height, visible width 768, no cap.
        {{1536, 2048}, kyr::ResolutionPolicy::FIXED_HEIGHT, {768, 1024}, {384, 512}},
        // Exactly 1.5: fixed width.
        {{640, 960}, kyr::ResolutionPolicy::FIXED_WIDTH, {640, 960}, {320, 480}},
        // The desktop's default frame: exactly the cap.
        {{640, 1136}, kyr::ResolutionPolicy::FIXED_WIDTH, {640, 1136}, {320, 568}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(layOut(c.frame), c.policy) << c.frame.width << "x" << c.frame.height;
        const kyr::Vec2 origin = director->getVisibleOrigin();
        EXPECT_EQ(Game::SCREEN_BASE_SIZE, kyr::Size(640, 1024));
        EXPECT_NEAR(Game::SCREEN_SIZE.width, origin.x + c.screenSize.width, 0.01f);
        EXPECT_NEAR(Game::SCREEN_SIZE.height, origin.y + c.screenSize.height, 0.01f);
        EXPECT_NEAR(Game::SCREEN_CENTER.x, origin.x + c.centre.x, 0.01f);
        EXPECT_NEAR(Game::SCREEN_CENTER.y, origin.y + c.centre.y, 0.01f);
        EXPECT_EQ(Game::SCREEN_GL_SIZE, c.frame);
    }
}

TEST_F(WithView, LaunchSetsUpTheDirectorAndRunsTheSplash) {
    RecordingBridge bridge;
    view->setFrameSize(kyr::Size(1080, 2400));
    Game::destroyInstance();
    AppDelegate app;
    EXPECT_TRUE(app.applicationDidFinishLaunching());

    EXPECT_EQ(director->getOpenGLView(), view) << "the host's view is kept";
    EXPECT_EQ(view->getResolutionPolicy(), kyr::ResolutionPolicy::FIXED_WIDTH);
    EXPECT_EQ(Game::getInstance()->getMode(), GAME_MODE_RELEASE);
    EXPECT_FALSE(director->isDisplayStats());
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60.0);
    const auto& paths = kyr::FileUtils::getInstance()->getSearchPaths();
    EXPECT_NE(std::find(paths.begin(), paths.end(), "artworks"), paths.end());

    director->mainLoop(1.0f / 60);
    ASSERT_NE(director->getRunningScene(), nullptr);
    EXPECT_EQ(director->getRunningScene()->getName(), "SplashScene");
}

// The whole lifecycle against the start-up order: what the host sees on entering the background and on
// returning, with the audio, the trusted clock and the advertising state around it.
TEST_F(WithView, BackgroundAndReturnRunEveryStepInOrder) {
    RecordingBridge bridge;
    kyr::Settings::getInstance()->set("ads.imobile.spot_a", "spotA");
    AppDelegate app;
    Game::getInstance(); // launched
    auto* audio = AudioManager::getInstance();
    ASSERT_TRUE(kyr::WallClock::startAt("2025-03-01 10:00:00"));
    bridge.calls.clear();

    app.applicationDidEnterBackground();
    EXPECT_FALSE(director->isAnimating());
    EXPECT_TRUE(audio->getBgmMayResume());
    EXPECT_TRUE(AdsManager::getInstance()->isPaused());
    EXPECT_EQ(TimeManager::getInstance()->getPauseTime()->stamp, 20250301100000LL);
    EXPECT_EQ(bridge.calls, (std::vector<std::string>{"pauseAdsLoading"}));

    bridge.calls.clear();
    kyr::WallClock::advance(90);
    app.applicationWillEnterForeground();
    EXPECT_TRUE(director->isAnimating());
    EXPECT_EQ(TimeManager::getInstance()->getTime()->stamp, 20250301100130LL);
    EXPECT_FALSE(AdsManager::getInstance()->isPaused());
    // No session marked: the interstitial is asked for before the session is set.
    EXPECT_EQ(bridge.calls, (std::vector<std::string>{"getAppSession", "showImobile spotA", "setAppSession 1",
                                                      "cancelAllNotifications", "resumeAdsLoading"}));

    // With the session marked, no interstitial; while one plays, the sounds stay paused.
    bridge.calls.clear();
    app.applicationDidEnterBackground();
    CommonFunction::getInstance()->onAdsInterstitialStarted();
    app.applicationWillEnterForeground();
    EXPECT_EQ(bridge.count("showImobile spotA"), 0);
    EXPECT_TRUE(AdsManager::getInstance()->isInterrupting());
    EXPECT_FALSE(audio->getBgmMayResume()) << "the return does not resume the sounds under the advertisement";
    EXPECT_FALSE(audio->getSfxMayResume());

    // An advertisement on screen also keeps another one from being asked for when the session mark is gone.
    EXPECT_TRUE(Game::getInstance()->isShowingAds());
    bridge.calls.clear();
    app.applicationDidEnterBackground();
    bridge.appSession = false;
    app.applicationWillEnterForeground();
    EXPECT_EQ(bridge.count("showImobile spotA"), 0);

    CommonFunction::getInstance()->onAdsInterstitialClosed();
    EXPECT_FALSE(AdsManager::getInstance()->isInterrupting());
    EXPECT_FALSE(Game::getInstance()->isShowingAds());
    EXPECT_TRUE(audio->getBgmMayResume()) << "closing the advertisement resumes the sounds";
    EXPECT_TRUE(audio->getSfxMayResume());
    kyr::WallClock::useSystemClock();
    kyr::Settings::getInstance()->clear();
}

namespace {
// Counts the sign-ins the splash screen starts.
struct SignInRecorder final : GameServicesPlugin {
    std::vector<std::string>* calls = nullptr;
    void signIn() override { calls->push_back("signIn"); }
    void saveGameData(const std::string&, const void*, std::size_t) override {}
};
} // namespace

// Launch reaches the host in the start-up order: loading indicator and share set-up, the device
// registration, the advertising networks in their order, the web view, and then the splash's sign-in.
TEST_F(WithView, LaunchCallsTheHostInStartUpOrder) {
    RouteHttpServer server;
    server.route(QUARN::PATH, [](const RouteHttpServer::Request&) { return RouteHttpServer::Response{200, "{}"}; });
    ASSERT_TRUE(server.start());
    auto* settings = kyr::Settings::getInstance();
    const std::pair<const char*, const char*> values[] = {
        {"ads.adgeneration.id", "gen"},    {"ads.adgeneration.banner_1", "b1"},    {"ads.adgeneration.banner_2", "b2"},
        {"ads.imobile.media_id", "media"}, {"ads.imobile.site_id", "site"},        {"ads.imobile.spot_a", "A"},
        {"ads.imobile.spot_b", "B"},       {"ads.adfurikun.interstitial_id", "I"}, {"ads.adfurikun.video_id", "V"},
    };
    for (const auto& [key, value] : values)
        settings->set(key, value);
    settings->set("registration.host", server.url(""));

    RecordingBridge bridge;
    SignInRecorder plugin;
    plugin.calls = &bridge.calls;
    GameServicesPlugin::setInstance(&plugin);
    Game::destroyInstance();
    AdsManager::destroyInstance();
    AppDelegate app;
    EXPECT_TRUE(app.applicationDidFinishLaunching());
    kyr::HttpClient::getInstance()->waitForRequests(std::chrono::milliseconds(5000));

    const std::vector<std::string> expected = {
        "initLoadingIndicator",
        "initGameShare",
        "setGameShareInfo",
        "getOSVersion", // the registration's request
        "initAdGeneration",
        "createBannerAdGeneration gen b1 0",
        "createBannerAdGeneration gen b2 1",
        "initImobile media site",
        "createInterstitialImobile A",
        "createInterstitialImobile B",
        "initAdfurikun",
        "createInterstitialAdfurikun I",
        "createVideoAdfurikun V",
        "initWebView",
        "signIn",
    };
    EXPECT_EQ(bridge.calls, expected);
    EXPECT_EQ(bridge.shareTitle, "Title");
    EXPECT_EQ(bridge.shareText, "Desc");
    EXPECT_EQ(bridge.shareImage, "share.png");
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_FALSE(Game::getInstance()->isShowingAds());

    GameServicesPlugin::setInstance(nullptr);
    settings->clear();
}

TEST_F(WithView, SplashHandsOverToTheHomeScreenAfterThreeSecondsAndTheFade) {
    layOut(kyr::Size(640, 1136));
    auto* splash = SplashScene::create();
    ASSERT_NE(splash, nullptr);
    if (director->getRunningScene())
        director->replaceScene(splash);
    else
        director->runWithScene(splash);

    const float dt = 1.0f / 60;
    float t = 0;
    auto runUntil = [&](float end) {
        for (; t < end; t += dt)
            director->mainLoop(dt);
    };
    auto running = [&] { return director->getRunningScene()->getName(); };
    runUntil(2.95f);
    EXPECT_EQ(running(), "SplashScene");
    EXPECT_FALSE(director->isInTransition());
    runUntil(3.1f);
    EXPECT_TRUE(director->isInTransition()) << "the fade has started";
    runUntil(3.25f);
    EXPECT_TRUE(director->isInTransition()) << "the fade lasts 0.3 s";
    runUntil(3.4f);
    EXPECT_FALSE(director->isInTransition());
    EXPECT_EQ(running(), "TitleScene");
}
