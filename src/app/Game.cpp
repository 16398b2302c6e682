// The Game facade: construction (metrics, seeding), start-up of the subsystems, modes, and the
// routing of the host bridge's common callback.
#include "src/app/Game.h"

#include "engine/base/Log.h"
#include "engine/base/WallClock.h"
#include "engine/director/Director.h"
#include "engine/network/HttpClient.h"
#include "engine/platform/Device.h"
#include "engine/platform/GLView.h"
#include "src/app/GameRandom.h"
#include "src/data/GameManager.h"
#include "src/platform/AdsManager.h"
#include "src/platform/CommonFunction.h"
#include "src/platform/CommonListener.h"
#include "src/platform/GameCenterListener.h"
#include "src/platform/QUARN.h"
#include "src/platform/SocialShareListener.h"

#include <algorithm>
#include <cstdlib>

kyr::Size Game::SCREEN_BASE_SIZE;
kyr::Size Game::SCREEN_SIZE;
kyr::Vec2 Game::SCREEN_CENTER;
kyr::Size Game::SCREEN_GL_SIZE;

namespace {
Game* instance = nullptr;
std::optional<long> startSeed;
} // namespace

// --- Lifetime ---

Game* Game::getInstance() {
    if (!instance) {
        instance = new Game();
        instance->init();
    }
    return instance;
}

Game* Game::getInstanceIfCreated() {
    return instance;
}

void Game::destroyInstance() {
    if (!instance)
        return;
    CommonFunction::getInstance()->setCommonCallback(nullptr);
    delete instance;
    instance = nullptr;
}

Game::~Game() {
    delete gameManager;
}

void Game::setStartSeed(std::optional<long> seed) {
    startSeed = seed;
}

Game::Game() {
    computeScreenMetrics();
    GameRandom::shared().seed48(startSeed ? *startSeed : static_cast<long>(kyr::WallClock::now()));
    setMode(GAME_MODE_UNKNOWN);
    commonListener = nullptr;
    gameCenterListener = nullptr;
    socialShareListener = nullptr;
    storeReviewListener = nullptr;
    CommonFunction::getInstance()->setCommonCallback(nullptr);
}

void Game::computeScreenMetrics() {
    auto* director = kyr::Director::getInstance();
    kyr::Vec2 origin = director->getVisibleOrigin();
    kyr::Size visible = director->getVisibleSize();
    visible.height = std::min(visible.height, MAX_VISIBLE_HEIGHT);

    SCREEN_BASE_SIZE = kyr::Size(DESIGN_WIDTH, DESIGN_HEIGHT);
    SCREEN_SIZE = kyr::Size(origin.x + visible.width, origin.y + visible.height);
    SCREEN_CENTER = kyr::Vec2(origin.x + visible.width / 2, origin.y + visible.height / 2);
    SCREEN_GL_SIZE = director->getOpenGLView() ? director->getOpenGLView()->getFrameSize() : kyr::Size::ZERO;
}

// --- Start-up of the subsystems ---

void Game::init() {
    if (initialized)
        return;
    initialized = true;

    // 1. Platform plugins: social login, the store-review prompt and the game services (both with
    //    this object as listener).
    initPlatformPlugins();
    // 2. Host bridge: initLoadingIndicator, initGameShare, setGameShareInfo with the placeholder texts
    //    "Title", "Desc", a placeholder address and "share.png".
    initHostShare();
    // 3. Device registration (the game's HTTP requests name the game).
    kyr::HttpClient::setUserAgent(USER_AGENT);
    QUARN::getInstance()->logIn();
    // 4. Advertising: initialise the networks and prepare the advertisements.
    AdsManager::getInstance()->prepareNetworks();

    // 5. The host's common callback comes here from now on.
    CommonFunction::getInstance()->setCommonCallback(
        [this](const std::string& key, const std::string& value) { onCommonCallback(key, value); });

    // 6. The idle-score engine is not built (nothing reads its value).
    // 7. Host bridge: initWebView.
    CommonFunction::getInstance()->initWebView();
    // 8. GameManager: create it and run its init (saved progress, then the catalogues and rules).
    gameManager = new GameManager();
    gameManager->init();

    // 9. No advertisement is on screen.
    showingAds = false;
}

// --- Build mode ---

void Game::setMode(GameMode value) {
    mode = value;
    switch (value) {
    case GAME_MODE_CHEAT:
        modeLabel = "Cheat";
        break;
    case GAME_MODE_DEBUG:
        modeLabel = "Debug";
        break;
    case GAME_MODE_DEBUG_CHEAT:
        modeLabel = "Debug & Cheat";
        break;
    case GAME_MODE_HINT:
        modeLabel = "Hint";
        break;
    case GAME_MODE_RELEASE:
        modeLabel = "Release";
        break;
    default:
        modeLabel = "Unknown";
        break;
    }
}

bool Game::isDebugMode() const {
    return mode == GAME_MODE_DEBUG || mode == GAME_MODE_DEBUG_CHEAT;
}
bool Game::isCheatMode() const {
    return mode == GAME_MODE_CHEAT || mode == GAME_MODE_DEBUG_CHEAT;
}
bool Game::isHintMode() const {
    return mode == GAME_MODE_HINT;
}

std::string Game::getLanguage() const {
    return languageCodeFor(kyr::Device::getLanguageCode(), kyr::Device::getCountryCode());
}

std::string Game::languageCodeFor(const std::string& language, const std::string& region) {
    if (language == "ja")
        return "ja";
    // Chinese as used in mainland China; Traditional Chinese (Taiwan, Hong Kong, Macao) counts as "en".
    if (language == "zh" && (region.empty() || region == "CN"))
        return "cn";
    return "en";
}

// --- Host bridge ---

void Game::onCommonCallback(const std::string& key, const std::string& value) {
    if (socialShareListener && key.find("GameShare") != std::string::npos) {
        if (value == "1")
            socialShareListener->onSocialShareSuccess();
        else
            socialShareListener->onSocialShareFailed();
        return;
    }
    if (gameCenterListener && key.find("GameCenter_Rank") != std::string::npos) {
        gameCenterListener->onGameCenterRank(key, std::atoi(value.c_str()));
        return;
    }
    if (commonListener)
        commonListener->onCommonCallback(key, value);
}
