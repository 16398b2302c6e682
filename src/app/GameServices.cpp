// Game's door to the platform plugins and the host's share sheets: game services, store review,
// social login, screenshot sharing and the social-media promotion.
#include "src/app/Game.h"

#include "engine/base/Log.h"
#include "engine/base/Settings.h"
#include "engine/base/UserDefault.h"
#include "engine/base/WallClock.h"
#include "engine/platform/Device.h"
#include "engine/renderer/ScreenCapture.h"
#include "src/data/DataManager.h"
#include "src/data/LocaleManager.h"
#include "src/platform/CommonFunction.h"
#include "src/platform/GameCenterListener.h"
#include "src/platform/GameServicesPlugin.h"
#include "src/platform/SocialLoginPlugin.h"
#include "src/platform/SocialShareListener.h"
#include "src/platform/StoreReviewListener.h"

#include <rapidjson/document.h>

namespace {
// The plugin's status code for a player who refused to sign in: no more sign-in attempts this run.
constexpr int STATUS_SIGN_IN_REFUSED = 1002;
// The player-centred request: the plugin's all-time span, public collection, one entry around the player.
constexpr int RANKING_TIME_SPAN = 2;
constexpr int RANKING_COLLECTION = 2;
// onPlayerCenteredScores accepts an answer of exactly one entry, so a larger count here would make
// it drop every answer that holds more.
constexpr int RANKING_COUNT = 1;
// The type is long long so that the waiting time in showSocialMediaPromotion is computed and
// compared in that width.
constexpr long long SECONDS_PER_DAY = 86400;
// The store page of the app, with the package name as its id parameter (a deployment setting).
const char* const STORE_PAGE_SETTING = "review.store_page_url";
// review() fills the placeholder by plain text replacement, not by a printf call, so a configured
// page without "%s" is opened as it stands.
const char* const STORE_PAGE_DEFAULT = "https://play.google.com/store/apps/details?id=%s";

// The plugin is looked up anew on each call and may be null, which is why the methods below test
// it before they use it.
GameServicesPlugin* services() {
    return GameServicesPlugin::getInstance();
}

std::string text(const char* key) {
    return LocaleManager::getInstance()->getString(key, key);
}
} // namespace

// --- Start-up ---
void Game::initPlatformPlugins() {
    // Social login needs no listener; the other two report to this facade.
    if (auto* review = StoreReviewPlugin::getInstance())
        review->setListener(this);
    if (auto* plugin = services())
        plugin->setListener(this);
}

// These values are only placeholders: setGameShareInfo passes the real title, text, link and image
// to the same bridge call before a screenshot is shared.
void Game::initHostShare() {
    auto* bridge = CommonFunction::getInstance();
    bridge->initLoadingIndicator();
    bridge->initGameShare();
    bridge->setGameShareInfo("Title", "Desc",
                             kyr::Settings::getInstance()->get("share.placeholder_url", "https://example.com/"),
                             "share.png");
}

// --- Game services ---
void Game::signInGameCenter() {
    // After a refused sign-in, onConnectionStatusChanged clears signInAllowed and this method does
    // nothing. Methods that fall back to it therefore don't bring the sign-in up again for a
    // player who said no.
    if (signInAllowed && services())
        services()->signIn();
}

void Game::signOutGameCenter() {
    if (services())
        services()->signOut();
}

bool Game::isSignedInGameCenter() {
    // Without a plugin the answer is false, the same as for a player who is signed out.
    return services() && services()->isSignedIn();
}

std::string Game::getGameCenterAccountId() {
    return services() ? services()->getAccountId() : std::string();
}

std::string Game::getGameCenterAccountInfo(const std::string& field) {
    return services() ? services()->getAccountInfo(field) : std::string();
}

void Game::submitScore(const std::string& name, long score) {
    if (services())
        services()->submitScore(name, score);
}

void Game::postLeaderboardScore(const std::string& name, long score) {
    submitScore(name, score);
}

// Returns no score itself: it only starts a request. For a signed-out player it starts a sign-in
// instead and doesn't keep the request, so the caller has to ask again once the player is signed
// in.
void Game::getLeaderboardScore(const std::string& name, int timeSpan, int collectionType) {
    if (!services())
        return;
    if (isSignedInGameCenter())
        services()->requestScore(name, timeSpan, collectionType);
    else
        signInGameCenter();
}

void Game::retrieveScore(const std::string& name, int timeSpan, int collectionType) {
    getLeaderboardScore(name, timeSpan, collectionType);
}

// For a signed-out player the call only starts the sign-in. It goes to the plugin directly, since
// signInGameCenter would do nothing after a refusal.
void Game::showLeaderboard(const std::string& name, bool all) {
    if (!services())
        return;
    if (!isSignedInGameCenter()) {
        // The player asked for the board: sign in even after an earlier refusal.
        services()->signIn();
        // The board isn't remembered, so it takes a second call after the sign-in to open it.
        return;
    }
    // When all boards are asked for, the name is ignored.
    if (all)
        services()->showAllLeaderboards();
    else
        services()->showLeaderboard(name);
}

// Unlike getLeaderboardScore, this doesn't look at the sign-in state and never starts a sign-in.
// The plugin's JSON answer is taken apart in onPlayerCenteredScores.
void Game::getLeaderboardRanking(const std::string& name) {
    if (services())
        services()->requestPlayerCenteredScores(name, RANKING_TIME_SPAN, RANKING_COLLECTION, RANKING_COUNT);
}

void Game::retrieveRanking(const std::string& name) {
    getLeaderboardRanking(name);
}

void Game::unlockAchievement(const std::string& name) {
    if (services())
        services()->unlockAchievement(name);
}

void Game::incrementAchievement(const std::string& name, int steps) {
    if (services())
        services()->incrementAchievement(name, steps);
}

// Uses signInGameCenter for a signed-out player, so after a refusal this does nothing, whereas
// showLeaderboard still asks.
void Game::showAchievements() {
    if (!services())
        return;
    if (isSignedInGameCenter())
        services()->showAchievements();
    else
        signInGameCenter();
}

// --- Store review and social login ---
void Game::review() {
    std::string page = kyr::Settings::getInstance()->get(STORE_PAGE_SETTING, STORE_PAGE_DEFAULT);
    std::string package = CommonFunction::getInstance()->getPackageName();
    // Every "%s" in the page is replaced. With the default page and the package com.example.app,
    // the result ends in "?id=com.example.app".
    replaceAll(page, "%s", package);
    kyr::Device::openURL(page);
    // The listener is told right after the page is requested. What the player then does in the
    // store isn't known here.
    if (storeReviewListener)
        storeReviewListener->onStoreReviewRated();
}

// Unlike review(), this leaves the dialog to the plugin. The player's choice comes back through
// the onReview... methods below, for which initPlatformPlugins must have set the listener.
void Game::showReview(bool force) {
    if (auto* plugin = StoreReviewPlugin::getInstance())
        plugin->showReview(force);
}

void Game::showSignificantEventReview(bool force) {
    if (auto* plugin = StoreReviewPlugin::getInstance())
        plugin->showSignificantEventReview(force);
}

void Game::logInFacebook() {
    if (auto* plugin = SocialLoginPlugin::getInstance())
        plugin->logIn();
}

void Game::logOutFacebook() {
    if (auto* plugin = SocialLoginPlugin::getInstance())
        plugin->logOut();
}

bool Game::isLoggedInFacebook() {
    auto* plugin = SocialLoginPlugin::getInstance();
    return plugin && plugin->isLoggedIn();
}

// --- Sharing ---
void Game::shareScreenshot(std::string message, ShareTarget target) {
    // Message and target are captured by value because they are locals of this call and would be
    // gone if the capture finished after it returned.
    kyr::ScreenCapture::captureScreen(
        [message, target](bool succeeded, const std::string& file) {
            Game::getInstance()->screenshotCallback(succeeded, file, target, message);
        },
        "screenshot.png");
}

void Game::screenshotCallback(bool succeeded, const std::string& file, ShareTarget target, std::string message) {
    if (!succeeded) {
        // The screen that started the share waits for an outcome (its share blocker is up): a capture that
        // failed is a failed share.
        kyr::log("Game: screen capture failed; nothing shared");
        if (socialShareListener)
            socialShareListener->onSocialShareFailed();
        return;
    }
    // The share info must be set before share(), because the bridge's show calls are given neither
    // text nor image.
    setGameShareInfo(file, std::move(message));
    share(target);
}

// Gives three lines: message, link and hashtag. "Hi", "link" and "App" become "Hi", "link" and
// "#App". The name is appended unchanged, so a space in it stays in the tag line.
std::string Game::formatShareText(const std::string& message, const std::string& url, const std::string& appName) {
    return message + "\n" + url + "\n#" + appName;
}

// Title, text and link come from the current string table, and only image and message from the
// caller. The link is passed twice, inside the text and as a value of its own.
void Game::setGameShareInfo(std::string imagePath, std::string message) {
    std::string url = text("URL_SHARE_ANDROID");
    std::string name = text("TEXT_APP_NAME");
    CommonFunction::getInstance()->setGameShareInfo(name, formatShareText(message, url, name), url, imagePath);
}

void Game::share(ShareTarget target) {
    auto* bridge = CommonFunction::getInstance();
    switch (target) {
    case SHARE_TARGET_FACEBOOK:
        bridge->showGameShareFacebook();
        break;
    case SHARE_TARGET_LINE:
        bridge->showGameShareLine();
        break;
    case SHARE_TARGET_MAIL:
        bridge->showGameShareMail("");
        break;
    case SHARE_TARGET_TWITTER:
        bridge->showGameShareTwitter();
        break;
    case SHARE_TARGET_INSTAGRAM:
        bridge->showGameShareInstagram();
        break;
    // A value outside the listed targets opens the general share sheet instead of being dropped.
    case SHARE_TARGET_ALL:
    default:
        bridge->showGameShare();
        break;
    }
}

// --- Social-media promotion ---
void Game::showSocialMediaPromotion() {
    auto* store = kyr::UserDefault::getInstance();
    int count = store->getIntegerForKey(KEY_SOCIAL_MEDIA_PROMOTION_SHOW_COUNT, 0);
    // The count rises by one with each alert, so the promotion appears three times at most.
    if (count >= 3)
        return;
    long long now = static_cast<long long>(kyr::WallClock::now());
    // The time is stored as text. A missing or non-numeric entry reads as 0, which the next test
    // takes as a clock that hasn't started.
    long long last = std::atoll(store->getStringForKey(KEY_SOCIAL_MEDIA_PROMOTION_TIME, "0").c_str());
    if (last == 0) {
        // The first return only starts the clock.
        store->setStringForKey(KEY_SOCIAL_MEDIA_PROMOTION_TIME, std::to_string(now));
        store->flush();
        return;
    }
    // The wait grows by a day with each showing and runs from the previous one: 86400 seconds at
    // count 0, 172800 at count 1 and 259200 at count 2. The earliest possible showings are thus 1,
    // 3 and 6 days after the first call. If the clock is set back, the difference is too small or
    // negative and nothing is shown.
    if (now - last < (count + 1) * SECONDS_PER_DAY)
        return;
    // Count and time are written and flushed before the alert opens, so the showing counts even if
    // the app ends while the alert is up.
    store->setIntegerForKey(KEY_SOCIAL_MEDIA_PROMOTION_SHOW_COUNT, count + 1);
    store->setStringForKey(KEY_SOCIAL_MEDIA_PROMOTION_TIME, std::to_string(now));
    store->flush();
    CommonFunction::getInstance()->showAlert("Orvane", text("TEXT_SOCIAL_MEDIA_PROMOTION_MESSAGE"), text("TEXT_CANCEL"),
                                             text("TEXT_OK"), text("URL_SOCIAL_MEDIA_PROMOTION_PAGE"));
}

// --- Plugin events ---
void Game::onConnectionStatusChanged(int status) {
    // The refusal blocks later calls of signInGameCenter, but the listener still receives this
    // status like any other.
    if (status == STATUS_SIGN_IN_REFUSED)
        signInAllowed = false;
    if (gameCenterListener)
        gameCenterListener->onGameCenterConnectionStatus(status);
}

void Game::onScoreSubmitted(const std::string& leaderboard, long score) {
    if (gameCenterListener)
        gameCenterListener->onGameCenterScoreSubmitted(leaderboard, score);
}

void Game::onOwnScore(const std::string& leaderboard, long score) {
    if (gameCenterListener)
        gameCenterListener->onGameCenterOwnScore(leaderboard, score);
}

void Game::onPlayerCenteredScores(const std::string& leaderboard, int, int, const std::string& json) {
    rapidjson::Document doc;
    // Iterative parsing: plugin answers come from outside and may be nested without bound.
    doc.Parse<rapidjson::kParseIterativeFlag>(json.c_str(), json.size());
    // The order of the tests matters: Size() needs an array, and doc[0] needs an entry to exist.
    // An answer that fails one of them is dropped without telling the listener.
    if (doc.HasParseError() || !doc.IsArray() || doc.Size() != 1 || !doc[0].IsObject())
        return;
    auto rank = doc[0].FindMember("rank");
    // A rank that is missing, written as a string or too large for an int is ignored.
    if (rank == doc[0].MemberEnd() || !rank->value.IsInt())
        return;
    // For the board "A", the answer [{"rank":12}] reaches the listener as "GameCenter_Rank_A" with
    // 12.
    if (gameCenterListener)
        gameCenterListener->onGameCenterRank("GameCenter_Rank_" + leaderboard, rank->value.GetInt());
}

void Game::onIncrementalAchievementUnlocked(const std::string& achievement) {
    if (gameCenterListener)
        gameCenterListener->onGameCenterAchievementUnlocked(achievement);
}

void Game::onIncrementalAchievementStepped(const std::string& achievement, int steps) {
    if (gameCenterListener)
        gameCenterListener->onGameCenterAchievementIncremented(achievement, steps);
}

// Plain and incremental achievements end in the same listener call, so the listener can't tell
// which kind was unlocked.
void Game::onAchievementUnlocked(const std::string& achievement) {
    if (gameCenterListener)
        gameCenterListener->onGameCenterAchievementUnlocked(achievement);
}

void Game::onGameSaved(bool succeeded) {
    DataManager::getInstance()->onSaveGameData(succeeded);
}

// On an error the data is not passed on, and DataManager isn't told that the load failed.
void Game::onGameLoaded(const std::string& data, const std::string& error) {
    if (error.empty())
        DataManager::getInstance()->onLoadGameData(data);
}

void Game::onGameServicesError(const std::string&, const std::string&) {}

void Game::onReviewRated() {
    if (storeReviewListener)
        storeReviewListener->onStoreReviewRated();
}

void Game::onReviewDeclined() {
    if (storeReviewListener)
        storeReviewListener->onStoreReviewDeclined();
}

// The listener gets the same call as for a refusal, so it can't tell "later" from "no".
void Game::onReviewRemindLater() {
    if (storeReviewListener)
        storeReviewListener->onStoreReviewDeclined();
}

void Game::onReviewDisplayed() {}

void Game::onReviewError() {}
