// The desktop host's side of the bridge: device facts of a Linux desktop, the app session, a busy
// cursor for the loading indicator, the system browser, native dialogs, sharing into the user's
// pictures folder and the clipboard, accepted notifications, and no advertising.
#pragma once

#include "src/platform/CommonFunction.h"

#include <chrono>
#include <string>

union SDL_Event;

class DesktopRadio;

namespace desktop {

// Installed with CommonFunction::setInstance by main and kept for the process. Headless, every call
// that would wait for a person is logged, recorded in HostRecord and dismissed at once, and shares go
// to the data directory instead of the pictures folder. Outcomes the game waits for (the share
// result, radio state) are delivered on the main thread through the engine's hand-off queue, as a
// phone's host would deliver them after the call returns.
class DesktopCommonFunction : public CommonFunction {
public:
    static constexpr const char* PACKAGE_NAME = "com.orvane.kyrcard";
    static constexpr const char* PACKAGE_VERSION = "1.0.0";

    // A frame whose height is below this many widths is shaped like a tablet and gets the tablet layouts.
    static constexpr float TABLET_RATIO_LIMIT = 1.5f;
    // The setting that overrides the frame's shape: "1" reports a tablet, "0" a phone.
    static constexpr const char* TABLET_SETTING = "host.tablet";
    // The setting that plays a person cancelling the share sheet: the first N shares of the launch report
    // failure and save nothing (scripts check what a failed share does to the game).
    static constexpr const char* SHARE_FAILURES_SETTING = "host.share_failures";

    DesktopCommonFunction(bool headless, std::string dataDir);
    ~DesktopCommonFunction() override;
    DesktopCommonFunction(const DesktopCommonFunction&) = delete;
    DesktopCommonFunction& operator=(const DesktopCommonFunction&) = delete;

    // The frame size used while no view exists (the view's own frame counts once it does).
    void setFrameSize(int width, int height);
    // The window going to the background and back (watched on SDL's queue when windowed). The
    // app-session mark is cleared by a background that the game did not cause itself (it did when the
    // host has just opened the browser, a dialog or a share for it).
    void onEnterBackground();
    void onEnterForeground();
    // Where shares are written (the pictures folder, or <data>/shares headless).
    [[nodiscard]] std::string getShareDir() const;

    // --- Device ---
    std::string getPackageName() override;
    std::string getPackageVersion() override;
    std::string getOSVersion() override;
    std::string getModelName() override;
    std::string getRegionCode() override;
    int64_t getCurrentTime() override;
    bool isAppInstalled(const std::string& package) override;
    bool isTablet() override;

    // --- App session ---
    void setAppSession(bool active) override;
    bool getAppSession() override;

    // --- Loading indicator ---
    void initLoadingIndicator() override;
    void showLoadingIndicator(const std::string& text) override;
    void hideLoadingIndicator() override;

    // --- Notifications (accepted; a desktop schedules nothing) ---
    void scheduleNotification(const std::string& key, const std::string& text, int delaySeconds, int badge, bool repeat,
                              int repeatInterval) override;

    // --- Sharing ---
    void setGameShareInfo(const std::string& title, const std::string& text, const std::string& url,
                          const std::string& imagePath) override;
    void showGameShare() override;
    void showGameShareMail(const std::string& address) override;
    void showGameShareTwitter() override;
    void showGameShareFacebook() override;
    void showGameShareLine() override;
    void showGameShareInstagram() override;
    void showGameShareWeibo() override;

    // --- Web view (the system browser stands in for it) ---
    void openUrl(const std::string& url, bool external) override;
    void preLoadUrl(const std::string& url) override;
    bool isUrlPreLoaded() override;
    void showPreLoadedUrl() override;

    // --- Radio: the UDP radio once attached (not owned); unsupported without one ---
    void attachRadio(DesktopRadio* value);
    // The radio as the setting radio.state has it: "on" (the default), "off" (reported as powered off) or
    // "unsupported" (reported as no radio); any other value is logged and counts as on.
    static constexpr const char* SETTING_RADIO_STATE = "radio.state";
    enum class RadioState { ON, OFF, UNSUPPORTED };
    [[nodiscard]] static RadioState configuredRadioState();
    void initBluetooth(const std::string& prefix) override;
    void connectBluetooth() override;
    void sendBluetoothData(const std::string& frame) override;
    void disconnectBluetooth() override;

    // --- Dialogs ---
    // The advertising network's alternative dialog (asked for by the loading screen's back key): a desktop has
    // no advertising, so the call is only recorded.
    void showAIDDialog() override;
    void showDialogAds(const std::string& title, const std::string& message, const std::string& cancelLabel,
                       const std::string& okLabel, const std::string& url) override;

    // Opens an address in the system browser (headless: recorded only). Also the engine's URL opener.
    bool openInBrowser(const std::string& url);

private:
    // Saves the share's picture and text, copies the text to the clipboard and reports the outcome.
    void shareTo(const std::string& target);
    void reportShare(bool ok);
    // True while host.share_failures asks the next share to fail (counts the shares of this launch).
    bool shareToBeRefused();
    void reportRadioUnsupported();
    // The browser, a dialog or a share the host opens may take the focus: a background within the next
    // moments is the game's own doing and keeps the session.
    void markHostCausedBackground();
    static int watchWindowEvents(void* self, SDL_Event* event);
    static constexpr std::chrono::seconds HOST_CAUSED_BACKGROUND_WINDOW{10};

    DesktopRadio* radio = nullptr;
    bool headless = false;
    std::string dataDir;
    int frameWidth = 640;
    int frameHeight = 1136;
    bool tabletSettingRefused = false;
    bool shareFailuresRefused = false;
    long long sharesStarted = 0;
    bool appSession = false;
    bool inBackground = false;
    std::chrono::steady_clock::time_point hostCausedBackgroundUntil{};
    std::string shareTitle, shareText, shareUrl, shareImagePath;
    std::string preLoadedUrl;
};

} // namespace desktop
