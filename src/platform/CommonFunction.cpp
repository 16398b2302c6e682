// The bare bridge (no host attached) and the callback dispatchers.
#include "src/platform/CommonFunction.h"

namespace {
// Decides which bridge the game talks to and runs the handlers stored on it. Requests go out
// through virtual operations, which are inert here and which a host overrides. Events travel the
// other way: the host calls a dispatcher, and the handler the game has stored runs, if there is
// one. Handlers belong to one bridge object, so the host has to be installed before the game sets
// its callbacks.
CommonFunction* installedHost = nullptr;
} // namespace

// An installed host takes precedence at each call, so the answer can change during the process.
// Code that keeps the pointer has to compare it again before use, as the AdsManager destructor
// does.
CommonFunction* CommonFunction::getInstance() {
    if (installedHost)
        return installedHost;
    // Never destroyed: managers that outlive main() (process-wide singletons) may still reach it on their way out.
    static CommonFunction* bare = new CommonFunction();
    return bare;
}

// Swaps the pointer only: handlers already stored on the former bridge stay there and do not move
// to the new one.
void CommonFunction::setInstance(CommonFunction* host) {
    installedHost = host;
}

void* CommonFunction::getJavaInstance() {
    return nullptr;
}

// --- Device ---
std::string CommonFunction::getPackageName() {
    return {};
}
std::string CommonFunction::getPackageVersion() {
    return {};
}
std::string CommonFunction::getOSVersion() {
    return {};
}
std::string CommonFunction::getModelName() {
    return {};
}
// Not virtual itself, but it asks the virtual getRegionCode, so a host overrides just the code.
// The comparison is exact: "jp" gives 2, as does the empty code of the bare bridge.
int CommonFunction::getRegion() {
    std::string code = getRegionCode();
    if (code == "JP")
        return 0;
    if (code == "CN")
        return 1;
    return 2;
}
std::string CommonFunction::getRegionCode() {
    return {};
}
int64_t CommonFunction::getCurrentTime() {
    // A constant and not the system clock, so the difference between two readings is 0 as well.
    return 0;
}
bool CommonFunction::isAppInstalled(const std::string&) {
    return false;
}
bool CommonFunction::isTablet() {
    return false;
}
bool CommonFunction::isGoogleApiAvailable() {
    return false;
}
bool CommonFunction::isChinaRelease() {
    // With this answer createCrossPromotionAd leaves the address without the channel text.
    return false;
}

// --- App session ---
void CommonFunction::setAppSession(bool) {}
// Stays false even after setAppSession(true), because the bare setter keeps nothing.
bool CommonFunction::getAppSession() {
    return false;
}

// --- Loading indicator ---
void CommonFunction::initLoadingIndicator() {}
void CommonFunction::showLoadingIndicator(const std::string&) {}
void CommonFunction::hideLoadingIndicator() {}

// --- Notifications ---
bool CommonFunction::checkNotificationsPermission() {
    // True although there is nobody to ask, so a caller that checks first goes on to schedule,
    // which then has no effect.
    return true;
}
void CommonFunction::grantNotificationsPermission() {}
bool CommonFunction::registerNotifications() {
    return true;
}
void CommonFunction::unregisterNotifications() {}
void CommonFunction::scheduleNotification(const std::string&, const std::string&, int, int, bool, int) {}
// Scheduling records nothing on the bare bridge, so a key just scheduled is still reported as
// absent.
bool CommonFunction::isNotificationScheduled(const std::string&) {
    return false;
}
std::string CommonFunction::getScheduledNotifications() {
    return {};
}
void CommonFunction::cancelNotification(const std::string&) {}
void CommonFunction::cancelAllNotifications() {}

// --- Sharing ---
void CommonFunction::initGameShare() {}
void CommonFunction::setGameShareInfo(const std::string&, const std::string&, const std::string&, const std::string&) {}
void CommonFunction::showGameShare() {}
void CommonFunction::showGameShareMail(const std::string&) {}
void CommonFunction::showGameShareTwitter() {}
void CommonFunction::showGameShareFacebook() {}
void CommonFunction::showGameShareLine() {}
void CommonFunction::showGameShareInstagram() {}
void CommonFunction::showGameShareWeibo() {}

// --- Web view ---
void CommonFunction::initWebView() {}
void CommonFunction::openUrl(const std::string&, bool) {}
void CommonFunction::preLoadUrl(const std::string&) {}
// Still false after preLoadUrl, so a caller that waits for this to turn true needs another way
// out.
bool CommonFunction::isUrlPreLoaded() {
    return false;
}
void CommonFunction::showPreLoadedUrl() {}
bool CommonFunction::isWebViewVisible() {
    return false;
}
void CommonFunction::hideWebView() {}

// --- Radio ---
void CommonFunction::initBluetooth(const std::string&) {}
void CommonFunction::connectBluetooth() {}
void CommonFunction::sendBluetoothData(const std::string&) {}
void CommonFunction::disconnectBluetooth() {}

// --- Dialog ---
void CommonFunction::showDialogAds(const std::string&, const std::string&, const std::string&, const std::string&,
                                   const std::string&) {}

// --- Advertising ---
void CommonFunction::pauseAdsLoading() {}
void CommonFunction::resumeAdsLoading() {}
void CommonFunction::initAdGeneration() {}
void CommonFunction::createBannerAdGeneration(const std::string&, const std::string&, int) {}
void CommonFunction::showBanner(int) {}
void CommonFunction::hideBanner(int) {}
void CommonFunction::initImobile(const std::string&, const std::string&) {}
void CommonFunction::createInterstitialImobile(const std::string&, bool) {}
// No started or closed event follows on the bare bridge, so AdsManager's showing flags stay false
// and its audio is not paused.
void CommonFunction::showImobile(const std::string&, bool) {}
void CommonFunction::initAdfurikun() {}
void CommonFunction::createInterstitialAdfurikun(const std::string&, bool) {}
void CommonFunction::createVideoAdfurikun(const std::string&) {}
void CommonFunction::showAIDDialog() {}

// --- Callback installation ---
void CommonFunction::setBluetoothCallback(VoidCallback started, VoidCallback powerOff, VoidCallback unknown,
                                          VoidCallback unsupported, FrameCallback received) {
    // One call replaces all five handlers; there is no way to change a single one. Passing null
    // for a handler removes it.
    bluetoothStarted = std::move(started);
    bluetoothPowerOff = std::move(powerOff);
    bluetoothUnknown = std::move(unknown);
    bluetoothUnsupported = std::move(unsupported);
    bluetoothReceived = std::move(received);
}

void CommonFunction::setAdsInterstitialCallback(VoidCallback ready, VoidCallback started, VoidCallback reward,
                                                VoidCallback closed, VoidCallback failed) {
    // The braces fill AdsHandlers by position, so this order has to match the order of its fields.
    // Five nulls clear the set, which is how AdsManager withdraws.
    interstitial = {std::move(ready), std::move(started), std::move(reward), std::move(closed), std::move(failed)};
}

void CommonFunction::setAdsVideoCallback(VoidCallback ready, VoidCallback started, VoidCallback reward,
                                         VoidCallback closed, VoidCallback failed) {
    // Held apart from the interstitial set, so replacing or clearing one leaves the other working.
    video = {std::move(ready), std::move(started), std::move(reward), std::move(closed), std::move(failed)};
}

// --- Callback dispatch ---
void CommonFunction::onCommonCallback(const std::string& key, const std::string& value) {
    // Tested here because the call helper takes only handlers without arguments. Running an empty
    // std::function would throw.
    if (commonCallback)
        commonCallback(key, value);
}
void CommonFunction::onBluetoothStarted() {
    call(bluetoothStarted);
}
void CommonFunction::onBluetoothFailPowerOff() {
    call(bluetoothPowerOff);
}
void CommonFunction::onBluetoothFailUnknown() {
    call(bluetoothUnknown);
}
void CommonFunction::onBluetoothFailUnsupported() {
    call(bluetoothUnsupported);
}
void CommonFunction::onBluetoothReceivedMsg(const std::string& frame) {
    // The frame is handed on by reference, so a handler that needs it after returning has to copy
    // it.
    if (bluetoothReceived)
        bluetoothReceived(frame);
}
// The advertisement dispatchers are plain relays: they keep no state and do not check the
// sequence, so a started event without a later closed or failed one leaves AdsManager's flag set.
void CommonFunction::onAdsInterstitialReady() {
    call(interstitial.ready);
}
void CommonFunction::onAdsInterstitialStarted() {
    call(interstitial.started);
}
void CommonFunction::onAdsInterstitialReward() {
    call(interstitial.reward);
}
void CommonFunction::onAdsInterstitialClosed() {
    call(interstitial.closed);
}
void CommonFunction::onAdsInterstitialFailed() {
    call(interstitial.failed);
}
// From here on the video set is used; with AdsManager's handlers installed, this ends in its
// onVideoReady.
void CommonFunction::onAdsVideoReady() {
    call(video.ready);
}
void CommonFunction::onAdsVideoStarted() {
    call(video.started);
}
void CommonFunction::onAdsVideoReward() {
    call(video.reward);
}
void CommonFunction::onAdsVideoClosed() {
    call(video.closed);
}
void CommonFunction::onAdsVideoFailed() {
    call(video.failed);
}
