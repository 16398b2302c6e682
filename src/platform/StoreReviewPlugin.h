// The store-review plugin: the prompt that asks the player to rate the game.
#pragma once

class StoreReviewPluginListener {
public:
    virtual ~StoreReviewPluginListener() = default;
    virtual void onReviewRated() = 0;
    virtual void onReviewDeclined() = 0;
    virtual void onReviewRemindLater() = 0;
    virtual void onReviewDisplayed() = 0;
    virtual void onReviewError() = 0;
};

// Installed by the host (not owned); with none installed the prompt never shows.
class StoreReviewPlugin {
public:
    virtual ~StoreReviewPlugin() = default;
    static StoreReviewPlugin* getInstance() { return instance(); }
    static void setInstance(StoreReviewPlugin* plugin) { instance() = plugin; }

    virtual void setListener(StoreReviewPluginListener* listener) = 0;
    // force: show even if the plugin's own pacing would not.
    virtual void showReview(bool force) = 0;
    virtual void showSignificantEventReview(bool force) = 0;

private:
    static StoreReviewPlugin*& instance() {
        static StoreReviewPlugin* installed = nullptr;
        return installed;
    }
};
