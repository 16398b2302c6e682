// A host bridge for tests: records every call by name and answers with settable values.
#pragma once

#include "src/platform/AdsManager.h"
#include "src/platform/CommonFunction.h"

#include <string>
#include <vector>

// Stands in for the platform behind CommonFunction: constructing it installs it as the
// process-wide instance, and destroying it leaves none installed. Most overrides append a line to
// one list, the call's name followed by some of its arguments, so a test can check what was
// called, how often and in which order. Calls that need an answer take it from public fields that
// the test sets. Nothing here reaches a real platform service.
class RecordingBridge : public CommonFunction {
public:
    // The advertising subsystem keeps its handlers on the bridge it was made with: it is dropped with each change
    // of bridge, so that no test's subsystem listens on another test's bridge.
    RecordingBridge() {
        AdsManager::destroyInstance();
        CommonFunction::setInstance(this);
    }
    // The subsystem goes first, while this bridge is still installed and alive. The instance then
    // becomes null, not the bridge that was there before, so two of these must not overlap in one
    // test.
    ~RecordingBridge() override {
        AdsManager::destroyInstance();
        CommonFunction::setInstance(nullptr);
    }

    // In call order, one entry per recorded call: the name alone, or the name, a space and the
    // arguments, such as "openUrl " followed by the url.
    std::vector<std::string> calls;
    // These fields are the answers given to the game. A test may change them at any time; the next
    // call sees the new value, and entries already recorded stay as they are.
    bool permission = true;
    bool registers = true;
    bool appSession = false;
    std::string scheduled = "scheduled-list";
    std::string packageName = "com.example.kyrcard";
    std::string packageVersion = "1.0.0";
    std::string osVersion = "Linux 6";
    std::string modelName = "Desktop";
    bool chinaRelease = false;

    // Matches a whole entry or a prefix that ends at a space. So "showGameShare" does not count
    // "showGameShareMail a", while "cancelNotification" counts that call for every key, and
    // "cancelNotification k" only the entries whose arguments begin with k as a whole word.
    [[nodiscard]] int count(const std::string& name) const {
        int n = 0;
        for (const auto& c : calls)
            if (c == name || c.rfind(name + " ", 0) == 0)
                ++n;
        return n;
    }

    // The package name, package version, model name and release kind are answered without an
    // entry, so reading them does not disturb a test that compares the whole list.
    std::string getPackageName() override { return packageName; }
    std::string getPackageVersion() override { return packageVersion; }
    // Only the device registration's body asks for it: its place in a recording marks the registration.
    std::string getOSVersion() override {
        calls.push_back("getOSVersion");
        return osVersion;
    }
    std::string getModelName() override { return modelName; }
    bool isChinaRelease() override { return chinaRelease; }
    void setAppSession(bool active) override {
        calls.push_back(std::string("setAppSession ") + (active ? "1" : "0"));
        appSession = active;
    }
    // Answers what setAppSession stored last, unless the test wrote the field itself. The read
    // leaves an entry of its own, so it counts in a comparison of the whole list.
    bool getAppSession() override {
        calls.push_back("getAppSession");
        return appSession;
    }
    bool checkNotificationsPermission() override {
        calls.push_back("checkNotificationsPermission");
        return permission;
    }
    // Only records the request: permission keeps the test's value, so a later check still answers
    // false until the test itself changes the field.
    void grantNotificationsPermission() override { calls.push_back("grantNotificationsPermission"); }
    bool registerNotifications() override {
        calls.push_back("registerNotifications");
        return registers;
    }
    void unregisterNotifications() override { calls.push_back("unregisterNotifications"); }
    // Only the key is kept; the text, the numbers and the flag are dropped, so a test can't check
    // them from the recording.
    void scheduleNotification(const std::string& key, const std::string&, int, int, bool, int) override {
        calls.push_back("scheduleNotification " + key);
    }
    // True for every key, whether or not it was scheduled or has been cancelled.
    bool isNotificationScheduled(const std::string& key) override {
        calls.push_back("isNotificationScheduled " + key);
        return true;
    }
    std::string getScheduledNotifications() override {
        calls.push_back("getScheduledNotifications");
        return scheduled;
    }
    void cancelNotification(const std::string& key) override { calls.push_back("cancelNotification " + key); }
    void cancelAllNotifications() override { calls.push_back("cancelAllNotifications"); }
    void openUrl(const std::string& url, bool) override { calls.push_back("openUrl " + url); }
    void showAIDDialog() override { calls.push_back("showAIDDialog"); }
    // The entry holds the name alone; the four values go to the share fields, where each call
    // overwrites those of the one before.
    void setGameShareInfo(const std::string& title, const std::string& text, const std::string& url,
                          const std::string& imagePath) override {
        calls.push_back("setGameShareInfo");
        shareTitle = title;
        shareText = text;
        shareUrl = url;
        shareImage = imagePath;
    }
    void showGameShare() override { calls.push_back("showGameShare"); }
    void showGameShareMail(const std::string& address) override { calls.push_back("showGameShareMail " + address); }
    void showGameShareTwitter() override { calls.push_back("showGameShareTwitter"); }
    void showGameShareFacebook() override { calls.push_back("showGameShareFacebook"); }
    void showGameShareLine() override { calls.push_back("showGameShareLine"); }
    void showGameShareInstagram() override { calls.push_back("showGameShareInstagram"); }
    // A forced call ends in " force": spot "a" gives "showImobile a" or "showImobile a force".
    // Counting "showImobile a" finds both.
    void showImobile(const std::string& spot, bool force) override {
        calls.push_back("showImobile " + spot + (force ? " force" : ""));
    }
    void initLoadingIndicator() override { calls.push_back("initLoadingIndicator"); }
    void initGameShare() override { calls.push_back("initGameShare"); }
    void initWebView() override { calls.push_back("initWebView"); }
    void initAdGeneration() override { calls.push_back("initAdGeneration"); }
    void createBannerAdGeneration(const std::string& id, const std::string& spot, int position) override {
        calls.push_back("createBannerAdGeneration " + id + " " + spot + " " + std::to_string(position));
    }
    void initImobile(const std::string& mediaId, const std::string& siteId) override {
        calls.push_back("initImobile " + mediaId + " " + siteId);
    }
    void createInterstitialImobile(const std::string& spot, bool force) override {
        calls.push_back("createInterstitialImobile " + spot + (force ? " force" : ""));
    }
    void initAdfurikun() override { calls.push_back("initAdfurikun"); }
    void createInterstitialAdfurikun(const std::string& id, bool force) override {
        calls.push_back("createInterstitialAdfurikun " + id + (force ? " force" : ""));
    }
    void createVideoAdfurikun(const std::string& id) override { calls.push_back("createVideoAdfurikun " + id); }
    void pauseAdsLoading() override { calls.push_back("pauseAdsLoading"); }
    void resumeAdsLoading() override { calls.push_back("resumeAdsLoading"); }
    std::string shareTitle, shareText, shareUrl, shareImage;
    // Of the five strings only the title and the url are recorded.
    void showDialogAds(const std::string& title, const std::string&, const std::string&, const std::string&,
                       const std::string& url) override {
        calls.push_back("showDialogAds " + title + " " + url);
    }
};
