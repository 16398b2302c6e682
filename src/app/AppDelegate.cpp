// Start-up and lifecycle of the application.
#include "src/app/AppDelegate.h"

#include "engine/base/FileUtils.h"
#include "engine/director/Director.h"
#include "engine/platform/GLView.h"
#include "engine/scene/SpriteFrameCache.h"
#include "src/app/Game.h"
#include "src/audio/AudioManager.h"
#include "src/data/LocaleManager.h"
#include "src/platform/AdsManager.h"
#include "src/platform/CommonFunction.h"
#include "src/platform/NotificationManager.h"
#include "src/platform/TimeManager.h"
#include "src/scenes/GalleryScene.h"
#include "src/scenes/SplashScene.h"
#include "src/ui/popups/HeaderPopups.h"

namespace {
constexpr const char* VIEW_NAME = "KYRCard";
constexpr double FRAME_INTERVAL = 1.0 / 60.0;
// The portrait window the game opens when no host made its view first.
constexpr float WINDOW_WIDTH = 640.0f;
constexpr float WINDOW_HEIGHT = 1136.0f;
} // namespace

kyr::ResolutionPolicy AppDelegate::resolutionPolicyFor(const kyr::Size& frameSize) {
    if (frameSize.width > 0 && frameSize.height / frameSize.width < FIXED_HEIGHT_RATIO_LIMIT)
        return kyr::ResolutionPolicy::FIXED_HEIGHT;
    return kyr::ResolutionPolicy::FIXED_WIDTH;
}

void AppDelegate::initGLContextAttrs() {
    kyr::GLContextAttrs attrs{8, 8, 8, 8, 24, 8};
    kyr::GLView::setGLContextAttrs(attrs);
}

void AppDelegate::applicationWillLaunch() {
    // Work that needs no GL context runs on workers while the view is made (mostly the GL driver loading).
    SplashScene::prefetchSpriteSheets();
    LocaleManager::prefetchDocument();
}

bool AppDelegate::applicationDidFinishLaunching() {
    auto* director = kyr::Director::getInstance();
    if (!director->getOpenGLView()) {
        if (auto* view = kyr::GLView::createWithFrameSize(VIEW_NAME, kyr::Size(WINDOW_WIDTH, WINDOW_HEIGHT)))
            director->setOpenGLView(view);
    }
    if (auto* view = director->getOpenGLView()) {
        kyr::Size frame = view->getFrameSize();
        view->setDesignResolutionSize(Game::DESIGN_WIDTH, Game::DESIGN_HEIGHT, resolutionPolicyFor(frame));
    }

    Game* game = Game::getInstance();
    game->setMode(GAME_MODE_RELEASE);
    director->setDisplayStats(game->isDebugMode());
    director->setAnimationInterval(FRAME_INTERVAL);
    kyr::FileUtils::getInstance()->addSearchPath("artworks");
    HeaderPopups::install();

    // The developer's widget gallery takes the splash screen's place (and its sprite sheets).
    if (GalleryScene::isEnabled()) {
        kyr::SpriteFrameCache::getInstance()->addSpriteFramesWithFiles(SplashScene::getSpriteSheetList());
        if (auto* gallery = GalleryScene::create()) {
            director->runWithScene(gallery);
            return true;
        }
    }
    if (auto* splash = SplashScene::create())
        director->runWithScene(splash);
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    // 1. The trusted clock notes the time.
    TimeManager::getInstance()->pause();
    // 2. Stop the frame loop.
    kyr::Director::getInstance()->stopAnimation();
    // 3. Pause every sound; they may resume on return.
    AudioManager::getInstance()->pauseAll(true);
    // 4. Pause the host's advertisement loading.
    AdsManager::getInstance()->pause();
    // 5. The idle-score engine is not built.
}

void AppDelegate::applicationWillEnterForeground() {
    auto* bridge = CommonFunction::getInstance();
    auto* ads = AdsManager::getInstance();
    // 1. The trusted clock notes the time and the sleep.
    TimeManager::getInstance()->resume();
    // 2. With no app session marked and no advertisement on screen, the interstitial of spot A; the
    //    session is read here, before step 3 marks it.
    if (!bridge->getAppSession() && !Game::getInstance()->isShowingAds())
        ads->showInterstitialOnResume();
    // 3. Mark the app session.
    bridge->setAppSession(true);
    // 4. Restart the frame loop.
    kyr::Director::getInstance()->startAnimation();
    // 5. Sounds come back unless an advertisement is playing (its close resumes them).
    if (!ads->isInterrupting())
        AudioManager::getInstance()->resumeAll(true);
    // 6. The idle-score engine is not built.
    // 7. The social-media promotion.
    Game::getInstance()->showSocialMediaPromotion();
    // 8. No scheduled notification survives the player's return.
    NotificationManager::getInstance()->cancelAllNotifications();
    // 9. The host's advertisement loading goes on.
    ads->resume();
}
