// Advertising: the host's networks, interstitial rules, audio while an advertisement plays, and the
// cross-promotion offers.
#include "src/platform/AdsManager.h"

#include "engine/base/Log.h"
#include "engine/base/Settings.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "engine/ui/WebView.h"
#include "src/app/Game.h"
#include "src/audio/AudioManager.h"
#include "src/data/DataManager.h"
#include "src/data/LocaleManager.h"
#include "src/platform/AdsCrossPromotion.h"
#include "src/platform/AdsInterstitialListener.h"
#include "src/platform/AdsVideoListener.h"
#include "src/platform/CommonFunction.h"

#include <rapidjson/document.h>

#include <utility>

namespace {
// Passes the game's advertising requests to the CommonFunction bridge and takes the host's events
// back through handlers put on that bridge by the constructor. Started, closed and failed events
// move two showing flags, which are reported to Game before a listener hears of the event. A
// cross-promotion takes two downloads: a JSON list of offers, from which the launch counter picks
// one, then that offer's picture, requested by AdsCrossPromotion. The counter is loaded by the
// constructor and advanced by init, and getInstance runs both before it hands the manager out.
std::unique_ptr<AdsManager> instance;

std::string setting(const char* key) {
    return kyr::Settings::getInstance()->get(key);
}

// Member text of an offer; a missing or non-text member gives an empty text.
std::string memberText(const rapidjson::Value& offer, const char* name) {
    // FindMember may only be used on a JSON object, so the caller tests IsObject first. The text
    // is copied out and does not depend on the parsed document afterwards.
    auto it = offer.FindMember(name);
    return it != offer.MemberEnd() && it->value.IsString() ? std::string(it->value.GetString()) : std::string();
}
} // namespace

// The first call builds the manager. The pointer is stored before init runs, so code reached from
// init that asks for the manager gets this one; the constructor must not come back here, as the
// pointer is still null then.
AdsManager* AdsManager::getInstance() {
    if (!instance) {
        // The constructor is private, which rules out std::make_unique.
        instance.reset(new AdsManager());
        instance->init();
    }
    return instance.get();
}

// A later getInstance builds a new manager, and its init advances the saved launch counter once
// more, as if the game had been launched again.
void AdsManager::destroyInstance() {
    instance.reset();
}

AdsManager::AdsManager() {
    // -1 stands for "nothing saved yet", so that the increment in init turns the very first launch
    // into 0.
    launchCounter = DataManager::getInstance()->loadData(KEY_LAUNCH_COUNTER, -1, true);
    installHostHandlers();
}

AdsManager::~AdsManager() {
    // The handlers are taken off the bridge they were put on, when it is still the installed one (another
    // host may have replaced it since, and the old one may be gone).
    if (handlersBridge && handlersBridge == CommonFunction::getInstance()) {
        // The handlers capture this, so one left behind would call into a destroyed manager. A
        // null handler is stored as an empty function, which the dispatchers skip.
        handlersBridge->setAdsInterstitialCallback(nullptr, nullptr, nullptr, nullptr, nullptr);
        handlersBridge->setAdsVideoCallback(nullptr, nullptr, nullptr, nullptr, nullptr);
    }
}

// Puts the handlers on the bridge that is current at this moment. A host installed later does not
// receive them, so setInstance has to come before the first getInstance of this class.
void AdsManager::installHostHandlers() {
    auto* bridge = CommonFunction::getInstance();
    handlersBridge = bridge;
    // The five handlers share one type, so the compiler would not notice a swap: keep the order
    // ready, started, reward, closed, failed.
    bridge->setAdsInterstitialCallback([this] { onInterstitialReady(); }, [this] { onInterstitialStarted(); },
                                       [this] { onInterstitialReward(); }, [this] { onInterstitialClosed(); },
                                       [this] { onInterstitialFailed(); });
    bridge->setAdsVideoCallback([this] { onVideoReady(); }, [this] { onVideoStarted(); }, [this] { onVideoReward(); },
                                [this] { onVideoClosed(); }, [this] { onVideoFailed(); });
}

void AdsManager::init() {
    // getInstance has already run init, and a second pass would count a launch twice and replace
    // both views.
    if (initialised)
        return;
    // 0 on the first launch ever, then 1 to 6 and round again from 1.
    launchCounter = launchCounter < 6 ? launchCounter + 1 : 1;
    // A saved 6 is written back as 1. Since the round leaves out 0, that value marks the first
    // launch alone, which createCrossPromotionAd relies on.
    DataManager::getInstance()->saveData(KEY_LAUNCH_COUNTER, launchCounter, true);
    createHiddenViews();
    initialised = true;
}

// Makes both views even when no host address is set; only the page loading depends on it. Either
// creation may give null, so each use of a view is guarded, and one view can exist without the
// other.
void AdsManager::createHiddenViews() {
    // The more-apps view: the screen's width, its height less 50, standing on the bottom edge at the centre.
    moreAppsView = kyr::ui::WebView::create();
    if (moreAppsView) {
        moreAppsView->setContentSize(kyr::Size(Game::SCREEN_SIZE.width, Game::SCREEN_SIZE.height - 50));
        moreAppsView->setAnchorPoint(kyr::Vec2(0.5f, 0.0f));
        moreAppsView->setPosition(Game::SCREEN_CENTER.x, 0);
        moreAppsView->setVisible(false);
    }
    // The icon view: the screen's width, 100 high, taking no touches; its page's events change nothing.
    iconView = kyr::ui::WebView::create();
    if (iconView) {
        iconView->setContentSize(kyr::Size(Game::SCREEN_SIZE.width, 100));
        iconView->setVisible(false);
        iconView->setTouchEnabled(false);
        iconView->setOnDidFinishLoading([](kyr::ui::WebView*, const std::string&) {});
        iconView->setOnDidFailLoading(
            [](kyr::ui::WebView*, const std::string&) { kyr::log("AdsManager: the house banner page did not load"); });
    }

    std::string host = setting("ads.host");
    if (host.empty())
        return;
    std::string language = Game::getInstance()->getLanguage();
    std::string package = CommonFunction::getInstance()->getPackageName();
    if (moreAppsView)
        moreAppsView->loadURL(host + "/app/apps2.php?l=" + language + "&os=android&pn=" + package);
    if (iconView)
        iconView->loadURL(host + "/ad/android/house_top/?pn=" + package + "&l=" + language);
}

// The paused flag is kept for isPaused; the request methods of this class do not test it.
void AdsManager::pause() {
    CommonFunction::getInstance()->pauseAdsLoading();
    paused = true;
}

void AdsManager::resume() {
    CommonFunction::getInstance()->resumeAdsLoading();
    paused = false;
}

void AdsManager::update(float, kyr::Scene*) {}

// --- Networks ---
void AdsManager::initAdGeneration() {
    CommonFunction::getInstance()->initAdGeneration();
}

void AdsManager::createBannerAdGeneration(const std::string& id, const std::string& spot, int position) {
    // Only the number of entries matters later: the show-all and hide-all calls walk the indexes 0
    // to size - 1, which is 0 and 1 after one prepareNetworks. A repeated spot adds another index.
    banners.push_back(spot);
    CommonFunction::getInstance()->createBannerAdGeneration(id, spot, position);
}

void AdsManager::initImobile(const std::string& mediaId, const std::string& siteId) {
    CommonFunction::getInstance()->initImobile(mediaId, siteId);
}

void AdsManager::createInterstitialImobile(const std::string& spotId, bool force) {
    CommonFunction::getInstance()->createInterstitialImobile(spotId, force);
}

// Without force, the request is dropped while an interstitial is on screen. The flag turns true on
// the host's started event, not on the request, and a playing video does not block the call.
void AdsManager::showInterstitialImobile(const std::string& spotId, bool force) {
    if (!interstitialShowing || force)
        CommonFunction::getInstance()->showImobile(spotId, force);
}

void AdsManager::initAdfurikun() {
    CommonFunction::getInstance()->initAdfurikun();
}

void AdsManager::createInterstitialAdfurikun(const std::string& id, bool force) {
    CommonFunction::getInstance()->createInterstitialAdfurikun(id, force);
}

void AdsManager::createVideoAdfurikun(const std::string& id) {
    CommonFunction::getInstance()->createVideoAdfurikun(id);
}

void AdsManager::showBanner(int index) {
    CommonFunction::getInstance()->showBanner(index);
}
void AdsManager::hideBanner(int index) {
    CommonFunction::getInstance()->hideBanner(index);
}

// A bool argument selects this overload and an int the single-banner one: showBanner(true) walks
// all the banners, showBanner(1) shows the one with index 1.
void AdsManager::showBanner(bool) {
    // The cast is needed: a plain size_t converts equally well to int and to bool, and the call
    // would be ambiguous.
    for (size_t i = 0; i < banners.size(); ++i)
        showBanner(static_cast<int>(i));
}

void AdsManager::hideBanner(bool) {
    for (size_t i = 0; i < banners.size(); ++i)
        hideBanner(static_cast<int>(i));
}

void AdsManager::showOtherAID() {
    CommonFunction::getInstance()->showAIDDialog();
}

// Each network is initialised before anything is created on it. The order of the two banner calls
// fixes their indexes, 0 for banner_1 and 1 for banner_2. Call it once, since each run adds two
// more entries to the banner list.
void AdsManager::prepareNetworks() {
    initAdGeneration();
    createBannerAdGeneration(setting("ads.adgeneration.id"), setting("ads.adgeneration.banner_1"), 0);
    createBannerAdGeneration(setting("ads.adgeneration.id"), setting("ads.adgeneration.banner_2"), 1);
    initImobile(setting("ads.imobile.media_id"), setting("ads.imobile.site_id"));
    createInterstitialImobile(setting("ads.imobile.spot_a"), false);
    createInterstitialImobile(setting("ads.imobile.spot_b"), false);
    initAdfurikun();
    createInterstitialAdfurikun(setting("ads.adfurikun.interstitial_id"), false);
    createVideoAdfurikun(setting("ads.adfurikun.video_id"));
}

// Asks for the first of the two spots that prepareNetworks has the host create. Unforced, so
// nothing happens while another interstitial is showing.
void AdsManager::showInterstitialOnResume() {
    showInterstitialImobile(setting("ads.imobile.spot_a"), false);
}

void AdsManager::showInterstitialOnRunEnd() {
    showInterstitialImobile(setting("ads.imobile.spot_b"), false);
}

// --- Host events ---
void AdsManager::updateShowingAds() const {
    // An event can arrive while no Game exists, and reporting a flag must not create one. Either
    // kind of advertisement counts: when an interstitial closes during a video, Game is still told
    // true.
    if (auto* game = Game::getInstanceIfCreated())
        game->setShowingAds(interstitialShowing || videoShowing);
}

void AdsManager::onInterstitialReady() {
    // The listener is a plain pointer that is not owned here. It has to be taken off with
    // setInterstitialListener(nullptr) before it is destroyed.
    if (interstitialListener)
        interstitialListener->onAdsInterstitialReady();
}

// The flag is set first because updateShowingAds computes its report from it, and the listener
// comes last so that isInterrupting already answers true when it runs.
void AdsManager::onInterstitialStarted() {
    interstitialShowing = true;
    updateShowingAds();
    AudioManager::getInstance()->pauseAll(false);
    if (interstitialListener)
        interstitialListener->onAdsInterstitialStarted();
}

// The flag stays as it is: a reward does not end the advertisement, only closed or failed does.
void AdsManager::onInterstitialReward() {
    if (interstitialListener)
        interstitialListener->onAdsInterstitialReward();
}

// The flag is cleared before the listener runs, so a listener may ask for the next interstitial at
// once without force.
void AdsManager::onInterstitialClosed() {
    interstitialShowing = false;
    updateShowingAds();
    AudioManager::getInstance()->resumeAll(true);
    if (interstitialListener)
        interstitialListener->onAdsInterstitialClosed();
}

void AdsManager::onInterstitialFailed() {
    interstitialShowing = false;
    updateShowingAds();
    if (interstitialListener)
        interstitialListener->onAdsInterstitialFailed();
}

void AdsManager::onVideoReady() {
    if (videoListener)
        videoListener->onAdsVideoReady();
}

// Same steps as for an interstitial, on a flag of its own, so the end of one kind does not wipe
// out the state of the other.
void AdsManager::onVideoStarted() {
    videoShowing = true;
    updateShowingAds();
    AudioManager::getInstance()->pauseAll(false);
    if (videoListener)
        videoListener->onAdsVideoStarted();
}

void AdsManager::onVideoReward() {
    if (videoListener)
        videoListener->onAdsVideoReward();
}

void AdsManager::onVideoClosed() {
    videoShowing = false;
    updateShowingAds();
    AudioManager::getInstance()->resumeAll(true);
    if (videoListener)
        videoListener->onAdsVideoClosed();
}

void AdsManager::onVideoFailed() {
    videoShowing = false;
    updateShowingAds();
    if (videoListener)
        videoListener->onAdsVideoFailed();
}

// --- Cross-promotion ---
std::string AdsManager::crossPromotionAddress(const std::string& language) {
    // Without a host the address is empty, and createCrossPromotionAd drops an empty address, so
    // no request goes out.
    std::string host = setting("ads.host");
    if (host.empty())
        return {};
    // English is the fallback: "tw" gives an address ending in l=cn, "fr" one ending in l=en.
    std::string code = "en";
    if (language == "ja")
        code = "ja";
    else if (language == "cn" || language == "tw" || language == "zh")
        code = "cn";
    return host + "/ad/top/banner.php?os=android&pn=com.orvane.kyrcard&cat=99&l=" + code;
}

std::string AdsManager::crossPromotionAddress(int localeLanguage) {
    // Translates the number to a code and leaves the building to the text overload, so the address
    // format lives in one place.
    switch (localeLanguage) {
    case LocaleManager::LANGUAGE_JAPANESE:
        return crossPromotionAddress("ja");
    case LocaleManager::LANGUAGE_CHINESE_MAINLAND:
    case LocaleManager::LANGUAGE_CHINESE_OTHER:
        return crossPromotionAddress("cn");
    default:
        return crossPromotionAddress("en");
    }
}

void AdsManager::createCrossPromotionAd(const std::string& address) {
    // Offers are off until setHasDialogAds(true), and the first launch ever, with counter 0, stays
    // free of them.
    if (!dialogAds || launchCounter == 0 || address.empty())
        return;
    std::string url = address;
    // The setting is joined to the end of the address as it stands, so it has to bring its own
    // separator.
    if (CommonFunction::getInstance()->isChinaRelease())
        url += setting("ads.china_channel");
    auto* request = kyr::HttpRequest::create();
    request->setRequestType(kyr::HttpRequest::Type::GET);
    request->setUrl(url);
    request->setTag("CrossPromotionAdJson");
    // Captures nothing and looks the manager up when the answer arrives: if it has been destroyed
    // by then the answer is dropped, and if it has been rebuilt the new one takes it.
    request->setResponseCallback([](kyr::HttpClient* client, kyr::HttpResponse* response) {
        if (instance)
            instance->onCrossPromotionJson(client, response);
    });
    kyr::HttpClient::getInstance()->send(request);
}

// Collects the offers in the order App1, App2, App3, picks one by launch counter and starts its
// picture download. A failed or unreadable answer leaves any earlier popup untouched.
void AdsManager::onCrossPromotionJson(kyr::HttpClient*, kyr::HttpResponse* response) {
    if (!response || !response->isSucceed())
        return;
    rapidjson::Document doc;
    // Iterative parsing: a deeply nested answer from the network cannot exhaust the stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(response->getResponseData().c_str(), response->getResponseData().size());
    if (doc.HasParseError() || !doc.IsObject()) {
        kyr::log("AdsManager: cross-promotion answer is not a JSON object");
        return;
    }
    std::vector<std::pair<std::string, std::string>> offers;
    for (const char* name : {"App1", "App2", "App3"}) {
        auto it = doc.FindMember(name);
        // An absent name takes no place in the rotation, whereas a present one that is not an
        // object keeps its place with empty texts.
        if (it == doc.MemberEnd())
            continue;
        const auto& offer = it->value;
        if (!offer.IsObject()) {
            offers.emplace_back("", "");
            continue;
        }
        offers.emplace_back(memberText(offer, "img"), memberText(offer, "URL"));
    }
    if (offers.empty())
        return;
    // With three offers, counters 1, 2, 3, 4 pick indexes 0, 1, 2, 0. Counter 6 picks index 2 and
    // the wrap to 1 picks 0, so the round continues without a jump; the same holds for one or two
    // offers, as 6 divides by each. Adding n before the last remainder keeps the index from going
    // negative.
    int n = static_cast<int>(offers.size());
    // Successive launches rotate through the offers.
    const auto& chosen = offers[static_cast<size_t>(((launchCounter + n - 1) % n + n) % n)];
    // Replacing the pointer destroys an earlier popup, whose picture is then ignored if it still
    // arrives.
    crossPromotion = std::make_unique<AdsCrossPromotion>(chosen.second);
    crossPromotion->requestPicture(chosen.first);
}

bool AdsManager::isCrossPromotionAdShowing() const {
    // The object exists from the moment the offer is chosen, so its presence alone does not mean
    // that the popup is on screen.
    return crossPromotion && crossPromotion->isShowing();
}
