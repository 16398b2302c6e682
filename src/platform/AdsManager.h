// The game's single door to advertisements: prepares the host's networks, asks for interstitials,
// keeps the audio quiet while one plays, and shows the maker's cross-promotion popup.
#pragma once

#include "engine/base/Ref.h"

#include <memory>
#include <string>
#include <vector>

namespace kyr {
class HttpClient;
class HttpResponse;
class Scene;
namespace ui {
class WebView;
}
} // namespace kyr

class AdsCrossPromotion;
class AdsInterstitialListener;
class CommonFunction;
class AdsVideoListener;

// A process-wide singleton; everything runs on the main thread. Addresses and network ids are
// deployment settings ("ads.host", "ads.china_channel", "ads.adgeneration.banner_1", ...); with no
// address set no request is made.
class AdsManager final {
public:
    static constexpr const char* KEY_LAUNCH_COUNTER = "KEY_ADS_CROSSPROMOTION_LC";

    static AdsManager* getInstance();
    static void destroyInstance();
    ~AdsManager();

    void init();
    void pause();
    void resume();
    [[nodiscard]] bool isPaused() const { return paused; }
    // The per-frame call of every screen; it has no effect.
    void update(float dt, kyr::Scene* scene);
    [[nodiscard]] bool isInterrupting() const { return interstitialShowing || videoShowing || clickAdReward; }
    void setHasDialogAds(bool value) { dialogAds = value; }
    [[nodiscard]] bool getHasDialogAds() const { return dialogAds; }

    // --- Networks (through the host) ---
    void initAdGeneration();
    void createBannerAdGeneration(const std::string& id, const std::string& spot, int position);
    void initImobile(const std::string& mediaId, const std::string& siteId);
    void createInterstitialImobile(const std::string& spotId, bool force);
    void showInterstitialImobile(const std::string& spotId, bool force);
    void initAdfurikun();
    void createInterstitialAdfurikun(const std::string& id, bool force);
    void createVideoAdfurikun(const std::string& id);
    void showBanner(int index);
    void hideBanner(int index);
    void showBanner(bool all);
    void hideBanner(bool all);
    void showOtherAID();

    // The whole start-up preparation: banners, interstitials and video of the three networks.
    void prepareNetworks();
    // The interstitial spots asked for on return to the foreground (A) and at the end of a run (B).
    void showInterstitialOnResume();
    void showInterstitialOnRunEnd();

    // --- Cross-promotion ---
    void createCrossPromotionAd(const std::string& address);
    // The address of the cross-promotion service for a language code of the string table.
    [[nodiscard]] static std::string crossPromotionAddress(const std::string& language);
    // The same for a language number of the string table (Japanese, either Chinese, anything else).
    [[nodiscard]] static std::string crossPromotionAddress(int localeLanguage);
    [[nodiscard]] bool isCrossPromotionAdShowing() const;
    [[nodiscard]] AdsCrossPromotion* getCrossPromotion() const { return crossPromotion.get(); }
    void onCrossPromotionJson(kyr::HttpClient* client, kyr::HttpResponse* response);

    // --- Host events ---
    void onInterstitialReady();
    void onInterstitialStarted();
    void onInterstitialReward();
    void onInterstitialClosed();
    void onInterstitialFailed();
    void onVideoReady();
    void onVideoStarted();
    void onVideoReward();
    void onVideoClosed();
    void onVideoFailed();

    void setInterstitialListener(AdsInterstitialListener* listener) { interstitialListener = listener; }
    void setVideoListener(AdsVideoListener* listener) { videoListener = listener; }
    [[nodiscard]] int getLaunchCounter() const { return launchCounter; }
    [[nodiscard]] bool isInterstitialShowing() const { return interstitialShowing; }
    [[nodiscard]] bool isVideoShowing() const { return videoShowing; }
    // The two hidden views made by init (no screen shows them).
    [[nodiscard]] kyr::ui::WebView* getMoreAppsView() const { return moreAppsView.get(); }
    [[nodiscard]] kyr::ui::WebView* getIconView() const { return iconView.get(); }

private:
    AdsManager();
    void installHostHandlers();
    CommonFunction* handlersBridge = nullptr; // the bridge that carries this subsystem's handlers
    void createHiddenViews();
    // Tells the facade whether an advertisement is on screen (it checks on return to the foreground).
    void updateShowingAds() const;

    bool initialised = false;
    bool paused = false;
    // The maker's page of its other apps and its house banner page, both hidden.
    kyr::RefPtr<kyr::ui::WebView> moreAppsView;
    kyr::RefPtr<kyr::ui::WebView> iconView;
    std::vector<std::string> banners;
    bool interstitialShowing = false;
    bool videoShowing = false;
    bool clickAdReward = false;
    bool dialogAds = false;
    int launchCounter = -1;
    std::unique_ptr<AdsCrossPromotion> crossPromotion;
    AdsInterstitialListener* interstitialListener = nullptr;
    AdsVideoListener* videoListener = nullptr;
};
