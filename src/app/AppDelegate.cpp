// Start-up and lifecycle of the application.
#include "src/app/AppDelegate.h"

#include "engine/base/FileUtils.h"
#include "engine/director/Director.h"
#include "engine/platform/GLView.h"
#include "src/app/Game.h"
#include "src/platform/CommonFunction.h"
#include "src/scenes/SplashScene.h"

namespace {
constexpr const char* VIEW_NAME = "KYRCard";
constexpr double FRAME_INTERVAL = 1.0 / 60.0;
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

bool AppDelegate::applicationDidFinishLaunching() {
    auto* director = kyr::Director::getInstance();
    if (!director->getOpenGLView()) {
        if (auto* view = kyr::GLView::create(VIEW_NAME))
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

    if (auto* splash = SplashScene::create())
        director->runWithScene(splash);
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    // 1. TimeManager::pause (trusted-time issue).
    // 2. Stop the frame loop.
    kyr::Director::getInstance()->stopAnimation();
    // 3. AudioManager::pauseAll(true) (audio issue).
    // 4. AdsManager::pause (advertising issue).
    // 5. The idle-score engine is not built.
}

void AppDelegate::applicationWillEnterForeground() {
    auto* bridge = CommonFunction::getInstance();
    // 1. TimeManager::resume (trusted-time issue).
    // 2. With no app session marked and no advertisement on screen, AdsManager shows the interstitial of
    //    spot A (advertising issue); the session is read here, before step 3 marks it.
    [[maybe_unused]] const bool sessionMarked = bridge->getAppSession();
    // 3. Mark the app session.
    bridge->setAppSession(true);
    // 4. Restart the frame loop.
    kyr::Director::getInstance()->startAnimation();
    // 5. AudioManager::resumeAll(true) unless AdsManager::isInterrupting (audio issue).
    // 6. The idle-score engine is not built.
    // 7. Game::showSocialMediaPromotion (game-services issue).
    // 8. NotificationManager cancels all scheduled notifications (notifications issue).
    // 9. AdsManager::resume (advertising issue).
}
