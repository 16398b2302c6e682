// The game's only gateway to the host side of the application (device facts, sharing, web view,
// dialogs, notifications, the radio, advertising). A process-wide singleton.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Every operation is virtual. This base class is the bridge with no host attached: each operation
// does nothing and returns false, an empty text or 0 (checkNotificationsPermission and
// registerNotifications return true). A host (the desktop one, a phone one) derives from it,
// overrides what it supports and installs itself with setInstance at start-up.
//
// Callbacks: the installing operations store the game's handlers; the host calls the matching
// on... dispatcher on the engine's main thread, which runs the handler (none installed: ignored).
class CommonFunction {
public:
    using CommonCallback = std::function<void(const std::string& key, const std::string& value)>;
    using VoidCallback = std::function<void()>;
    using FrameCallback = std::function<void(const std::string& frame)>;

    static CommonFunction* getInstance();
    // Installs the host's bridge (not owned; lives for the process). Null restores the bare bridge.
    static void setInstance(CommonFunction* host);

    CommonFunction() = default;
    virtual ~CommonFunction() = default;

    // The host object the bridge talks to; null when there is none.
    virtual void* getJavaInstance();

    // --- Device ---
    virtual std::string getPackageName();
    virtual std::string getPackageVersion();
    virtual std::string getOSVersion();
    virtual std::string getModelName();
    // Always empty: no host call.
    std::string getIDFA() { return {}; }
    // "JP" → 0, "CN" → 1, anything else → 2, from the host's region code (getRegionCode).
    int getRegion();
    virtual std::string getRegionCode();
    virtual int64_t getCurrentTime();
    virtual bool isAppInstalled(const std::string& package);
    virtual bool isTablet();
    virtual bool isGoogleApiAvailable();
    virtual bool isChinaRelease();

    // --- App session ---
    virtual void setAppSession(bool active);
    virtual bool getAppSession();

    // --- Loading indicator ---
    virtual void initLoadingIndicator();
    virtual void showLoadingIndicator(const std::string& text);
    virtual void hideLoadingIndicator();

    // --- Notifications ---
    virtual bool checkNotificationsPermission();
    virtual void grantNotificationsPermission();
    virtual bool registerNotifications();
    virtual void unregisterNotifications();
    virtual void scheduleNotification(const std::string& key, const std::string& text, int delaySeconds, int badge,
                                      bool repeat, int repeatInterval);
    virtual bool isNotificationScheduled(const std::string& key);
    virtual std::string getScheduledNotifications();
    virtual void cancelNotification(const std::string& key);
    virtual void cancelAllNotifications();

    // --- Sharing ---
    virtual void initGameShare();
    virtual void setGameShareInfo(const std::string& title, const std::string& text, const std::string& url,
                                  const std::string& imagePath);
    virtual void showGameShare();
    virtual void showGameShareMail(const std::string& address);
    virtual void showGameShareTwitter();
    virtual void showGameShareFacebook();
    virtual void showGameShareLine();
    virtual void showGameShareInstagram();
    virtual void showGameShareWeibo();

    // --- Web view ---
    virtual void initWebView();
    virtual void openUrl(const std::string& url, bool external);
    virtual void preLoadUrl(const std::string& url);
    virtual bool isUrlPreLoaded();
    virtual void showPreLoadedUrl();
    virtual bool isWebViewVisible();
    virtual void hideWebView();

    // --- Radio (the Bluetooth link's transport) ---
    virtual void initBluetooth(const std::string& prefix);
    virtual void connectBluetooth();
    virtual void sendBluetoothData(const std::string& frame);
    virtual void disconnectBluetooth();

    // --- Dialog ---
    // A native dialog with a title, a message and two buttons, leading to the address.
    void showAlert(const std::string& title, const std::string& message, const std::string& cancelLabel,
                   const std::string& okLabel, const std::string& url) {
        showDialogAds(title, message, cancelLabel, okLabel, url);
    }
    virtual void showDialogAds(const std::string& title, const std::string& message, const std::string& cancelLabel,
                               const std::string& okLabel, const std::string& url);

    // --- Advertising (the networks' own components live on the host side) ---
    virtual void pauseAdsLoading();
    virtual void resumeAdsLoading();
    virtual void initAdGeneration();
    virtual void createBannerAdGeneration(const std::string& id, const std::string& spot, int position);
    virtual void showBanner(int index);
    virtual void hideBanner(int index);
    virtual void initImobile(const std::string& mediaId, const std::string& siteId);
    virtual void createInterstitialImobile(const std::string& spotId, bool force);
    virtual void showImobile(const std::string& spotId, bool force);
    virtual void initAdfurikun();
    virtual void createInterstitialAdfurikun(const std::string& id, bool force);
    virtual void createVideoAdfurikun(const std::string& id);
    virtual void showAIDDialog();

    // --- Callback installation (game side) ---
    void setCommonCallback(CommonCallback callback) { commonCallback = std::move(callback); }
    void setBluetoothCallback(VoidCallback started, VoidCallback powerOff, VoidCallback unknown,
                              VoidCallback unsupported, FrameCallback received);
    void setAdsInterstitialCallback(VoidCallback ready, VoidCallback started, VoidCallback reward, VoidCallback closed,
                                    VoidCallback failed);
    void setAdsVideoCallback(VoidCallback ready, VoidCallback started, VoidCallback reward, VoidCallback closed,
                             VoidCallback failed);

    // --- Callback dispatch (host side; main thread) ---
    void onCommonCallback(const std::string& key, const std::string& value);
    void onBluetoothStarted();
    void onBluetoothFailPowerOff();
    void onBluetoothFailUnknown();
    void onBluetoothFailUnsupported();
    void onBluetoothReceivedMsg(const std::string& frame);
    void onAdsInterstitialReady();
    void onAdsInterstitialStarted();
    void onAdsInterstitialReward();
    void onAdsInterstitialClosed();
    void onAdsInterstitialFailed();
    void onAdsVideoReady();
    void onAdsVideoStarted();
    void onAdsVideoReward();
    void onAdsVideoClosed();
    void onAdsVideoFailed();

private:
    static void call(const VoidCallback& callback) {
        if (callback)
            callback();
    }

    CommonCallback commonCallback;
    VoidCallback bluetoothStarted, bluetoothPowerOff, bluetoothUnknown, bluetoothUnsupported;
    FrameCallback bluetoothReceived;
    // The five events of one kind of advertisement, in the host's order.
    struct AdsHandlers {
        VoidCallback ready, started, reward, closed, failed;
    };
    AdsHandlers interstitial, video;
};
