// The gallery's page list: the one place a panel adds its pages.
#include "src/scenes/GalleryPages.h"

// Gives the gallery its pages as data, so it can list, title and open them without knowing any
// builder by name. The order of the entries is the order of showing, and the first string of an
// entry is what scripts refer to, so renaming one breaks the scripts that use it.
const std::vector<GalleryPage>& GalleryPages::all() {
    using namespace GalleryPages;
    // Built on the first call and kept. Builders that take only the node are stored directly;
    // those with a page index, step or mode are wrapped in a lambda that fixes it, counting from
    // 0.
    static const std::vector<GalleryPage> pages = {
        {"motions", "Popup motions at their ends", buildMotions},
        {"buttons", "Buttons: normal, pressed, disabled", buildButtons},
        {"scroll", "Scroll list: top, middle, end", buildScrollLists},
        {"smart-text", "SmartText with its tags", buildSmartText},
        {"cards", "CardImage: each rarity, card and sticker", buildCards},
        {"tutorial", "Tutorial hole, arrow and dialog", buildTutorial},
        {"bars", "Headers", buildBars},
        {"footers", "Footer, each button selected", buildFooters},
        {"settings", "UIPopupSettingPage", buildSettings},
        {"help1", "UIPopupHelpPage 1/3", [](kyr::Node* p) { buildHelp(p, 0, false); }},
        {"help2", "UIPopupHelpPage 2/3", [](kyr::Node* p) { buildHelp(p, 1, false); }},
        {"help3", "UIPopupHelpPage 3/3", [](kyr::Node* p) { buildHelp(p, 2, false); }},
        {"help-tutorial", "UIPopupHelpPage (tutorial)", [](kyr::Node* p) { buildHelp(p, 0, true); }},
        {"review-ask", "UIPopupReviewPage: ask", [](kyr::Node* p) { buildReview(p, 0); }},
        {"review-yes", "UIPopupReviewPage: review", [](kyr::Node* p) { buildReview(p, 1); }},
        {"review-no", "UIPopupReviewPage: mail", [](kyr::Node* p) { buildReview(p, 2); }},
        {"ranking", "UIPopupRankingPage", buildRanking},
        {"profile", "UIProfileNode", buildProfile},
        {"select-card", "UISelectCardNode", [](kyr::Node* p) { buildSelectCard(p, false); }},
        {"select-card-add", "UISelectCardNode: add a card", [](kyr::Node* p) { buildSelectCard(p, true); }},
        {"story", "UIStoryDialogNode", buildStory},
    };
    // The reference stays valid until the program ends, as the list is static.
    return pages;
}
