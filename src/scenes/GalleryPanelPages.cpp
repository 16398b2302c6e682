// The gallery's pages of the panels and popups, built over the player's real state (prepared with
// `kyrcard-tool player`).
#include "src/scenes/GalleryPages.h"

#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"
#include "src/app/Game.h"
#include "src/data/CardManager.h"
#include "src/data/GameManager.h"
#include "src/ui/popups/UIPopupHelpPage.h"
#include "src/ui/popups/UIPopupRankingPage.h"
#include "src/ui/popups/UIPopupReviewPage.h"
#include "src/ui/popups/UIPopupSettingPage.h"
#include "src/ui/popups/UIProfileNode.h"

using namespace kyr;

namespace {

// Builds gallery pages that hold one popup or panel each, hung on the page node the caller hands
// in. The popup builders share one path: they create the popup with a close callback from hideOn,
// then let present name it, centre it and show it. The name links the two, because the callback
// looks its popup up by it at closing time. The profile editor takes no part in this and is added
// to the page directly.
const char* const POPUP_NAME = "galleryPopup";

// Shows a popup at the screen's centre.
void present(Node* page, UICustomPage* popup) {
    if (!popup)
        return;
    popup->setName(POPUP_NAME);
    popup->setPosition(Game::SCREEN_CENTER);
    page->addChild(popup, 2005);
    popup->show();
}

// A close callback that hides the page's popup (the gallery page then shows its bare background).
std::function<void(Ref*)> hideOn(Node* page) {
    // Captures the page and not the popup, because the callback has to exist before create can
    // return the popup. A popup that is not found gives a null cast, and the hide is skipped.
    return [page](Ref*) {
        if (auto* popup = dynamic_cast<UICustomPage*>(page->getChildByName(POPUP_NAME)))
            popup->hide(false);
    };
}

} // namespace

void GalleryPages::buildSettings(Node* page) {
    present(page, UIPopupSettingPage::create(hideOn(page)));
}

void GalleryPages::buildHelp(Node* page, int pageIndex, bool tutorialMode) {
    UIPopupHelpPage* popup = UIPopupHelpPage::create(hideOn(page), tutorialMode);
    present(page, popup);
    if (!popup || pageIndex == 0)
        return;
    popup->getPageView()->setCurrentPageIndex(pageIndex);
    // Calls the popup's scroll handler by hand with the event that ends an autoscroll, so the
    // popup handles this jump as it would a finished swipe.
    popup->scrollViewCallback(popup->getPageView(), static_cast<int>(ui::ScrollView::EventType::AUTOSCROLL_ENDED));
}

void GalleryPages::buildReview(Node* page, int step) {
    // This popup reports a bool where hideOn expects a Ref*, so a lambda adapts the two. Null will
    // do, because hideOn's callback ignores its argument.
    UIPopupReviewPage* popup = UIPopupReviewPage::create([close = hideOn(page)](bool) { close(nullptr); });
    present(page, popup);
    if (popup && step == 1)
        popup->showReviewNode();
    if (popup && step == 2)
        popup->showEmailNode();
}

void GalleryPages::buildRanking(Node* page) {
    present(page, UIPopupRankingPage::create(hideOn(page)));
}

void GalleryPages::buildProfile(Node* page) {
    GameManager* manager = Game::getInstance()->getGameManager();
    if (!manager)
        return;
    const std::vector<Card*> owned = manager->getCardManager()->getCardList(GameConstant::CARD_SORT_INDEX, true);
    // A profile edited here is written to the player's real state through the manager.
    UIProfileNode* editor = UIProfileNode::create(
        [manager](int cardIndex, const std::string& name) { manager->setProfile(cardIndex, name); }, owned,
        [](Ref*) {});
    if (!editor)
        return;
    editor->setPosition(Game::SCREEN_CENTER);
    page->addChild(editor, 2005);
}
