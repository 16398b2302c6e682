// The one place where the header bars reach the popups they open: the profile editor and the settings popup.
// Those popups are built with their own screens; the code that builds them installs these hooks once at
// start-up. While a hook is empty the bar's tap plays its sound and opens nothing.
#pragma once

#include <functional>
#include <string>
#include <vector>

class Card;

namespace kyr {
class Node;
class Ref;
} // namespace kyr

struct HeaderPopupHooks {
    using ProfileConfirm = std::function<void(int cardIndex, const std::string& name)>;
    using ProfileCancel = std::function<void()>;
    using SettingClose = std::function<void(kyr::Ref* sender)>;

    // Makes the profile editor (UIProfileNode) over the owned cards with the bar's confirm and cancel handlers;
    // the bar places it at the screen's centre on its own parent. Null: nothing opens.
    std::function<kyr::Node*(ProfileConfirm confirm, const std::vector<Card*>& ownedCards, ProfileCancel cancel)>
        createProfileEditor;
    // Makes the settings popup (UIPopupSettingPage) with the bar's close handler and its page at the screen's
    // centre. Null: nothing opens.
    std::function<kyr::Node*(SettingClose close)> createSettingPage;
    // Shows a page made by createSettingPage once it is on the screen (sliding in from the top in 0.3 s).
    std::function<void(kyr::Node* page)> showSettingPage;
    // Hides a page made by createSettingPage (sliding out to the top in 0.3 s), which then removes itself.
    std::function<void(kyr::Node* page)> hideSettingPage;

    // The process-wide hooks.
    static HeaderPopupHooks& get();
};
