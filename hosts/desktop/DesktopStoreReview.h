// The desktop's store-review prompt: an engine-drawn dialog with "rate" and "later"; headless it is
// recorded and answered "later" at once.
#pragma once

#include "src/platform/StoreReviewPlugin.h"

namespace desktop {

class DesktopStoreReview final : public StoreReviewPlugin {
public:
    explicit DesktopStoreReview(bool headless) : headless(headless) {}
    void setListener(StoreReviewPluginListener* value) override { listener = value; }
    void showReview(bool force) override;
    void showSignificantEventReview(bool force) override { showReview(force); }

private:
    void answer(bool rated);

    bool headless = false;
    StoreReviewPluginListener* listener = nullptr;
};

} // namespace desktop
