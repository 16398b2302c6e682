// The pages of the developer's widget gallery (--set debug.gallery=1): each page builds its widgets into the
// node it is given, in their main states. A new page is one more entry in the list of GalleryPages.cpp.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kyr {
class Node;
}

struct GalleryPage {
    // The name scripts open it by (--set debug.gallery.page=NAME, `tap` on the page buttons) and the title shown.
    std::string name;
    std::string title;
    // Fills the page node (which covers the screen, origin at the lower-left corner) with the page's widgets.
    std::function<void(kyr::Node* page)> build;
};

namespace GalleryPages {

// Every page in showing order.
[[nodiscard]] const std::vector<GalleryPage>& all();

// The pages of the UI kit (GalleryKitPages.cpp).
void buildMotions(kyr::Node* page);
void buildButtons(kyr::Node* page);
void buildScrollLists(kyr::Node* page);
void buildTutorial(kyr::Node* page);
void buildBars(kyr::Node* page);
void buildFooters(kyr::Node* page);
void buildSmartText(kyr::Node* page);
void buildCards(kyr::Node* page);

// The pages of the panels and popups (GalleryPanelPages.cpp).
void buildSettings(kyr::Node* page);
void buildHelp(kyr::Node* page, int pageIndex, bool tutorialMode);
void buildReview(kyr::Node* page, int step);
void buildRanking(kyr::Node* page);
void buildProfile(kyr::Node* page);

// The card selection panel and the story dialog (GallerySelectStoryPages.cpp).
void buildSelectCard(kyr::Node* page, bool addForm);
void buildStory(kyr::Node* page);

} // namespace GalleryPages
