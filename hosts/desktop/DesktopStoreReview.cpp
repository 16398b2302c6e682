// Review prompt on the desktop.
#include "hosts/desktop/DesktopStoreReview.h"

#include "engine/base/MainThreadQueue.h"
#include "hosts/desktop/DesktopOverlay.h"
#include "hosts/desktop/HostRecord.h"

namespace desktop {

// Asks the player for a rating and reports the outcome to the listener: headless it records the
// prompt and answers later, otherwise an overlay button answers; an overlay that cannot be shown
// also counts as later.
void DesktopStoreReview::showReview(bool) {
    if (headless) {
        HostRecord::getInstance()->add("review", "rate / later: later");
        // Posted rather than called, so the answer reaches the listener through the main-thread
        // queue, not from inside showReview.
        kyr::MainThreadQueue::getInstance()->post([this] { answer(false); });
        return;
    }
    auto* overlay = DesktopOverlay::create("KYRCard", {"このゲームを評価しますか？"},
                                           {{"rate", [this] { answer(true); }}, {"later", [this] { answer(false); }}});
    if (!overlay || !overlay->present())
        answer(false);
    else if (listener)
        listener->onReviewDisplayed();
}

void DesktopStoreReview::answer(bool rated) {
    if (!listener)
        return;
    if (rated)
        listener->onReviewRated();
    else
        listener->onReviewRemindLater();
}

} // namespace desktop
