// The header bars' popups.
#include "src/ui/popups/HeaderPopups.h"

#include "src/app/Game.h"
#include "src/ui/HeaderPopupHooks.h"
#include "src/ui/popups/UIPopupSettingPage.h"
#include "src/ui/popups/UIProfileNode.h"

namespace {
// Fills the shared hook table with functions that create, show and hide the header bars' popups,
// so the bars can open them without including their classes. Until install has run, a tap finds
// empty hooks and opens nothing.
constexpr float SLIDE_SECONDS = 0.3f;
}

void HeaderPopups::install() {
    HeaderPopupHooks& hooks = HeaderPopupHooks::get();
    hooks.createProfileEditor = [](HeaderPopupHooks::ProfileConfirm confirm, const std::vector<Card*>& owned,
                                   HeaderPopupHooks::ProfileCancel cancel) -> kyr::Node* {
        // Adapts the editor's cancel handler, which receives the sender, to the hook's callback
        // without arguments; an empty one is skipped.
        return UIProfileNode::create(std::move(confirm), owned, [cancel = std::move(cancel)](kyr::Ref*) {
            if (cancel)
                cancel();
        });
    };
    hooks.createSettingPage = [](HeaderPopupHooks::SettingClose close) -> kyr::Node* {
        UIPopupSettingPage* page = UIPopupSettingPage::create(std::move(close));
        if (page)
            page->setPosition(Game::SCREEN_CENTER);
        return page;
    };
    // A node of another type is left as it is, without a slide.
    hooks.showSettingPage = [](kyr::Node* page) {
        if (auto* setting = dynamic_cast<UIPopupSettingPage*>(page))
            setting->showFromTop(SLIDE_SECONDS);
    };
    // The settings page slides out before it goes, while any other node is removed at once.
    hooks.hideSettingPage = [](kyr::Node* page) {
        if (auto* setting = dynamic_cast<UIPopupSettingPage*>(page))
            setting->hideToTop(true, SLIDE_SECONDS);
        else if (page)
            page->removeFromParent();
    };
}
