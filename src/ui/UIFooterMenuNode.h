// The footer with the four navigation buttons: home, friend battle ("VS"), collection (album) and shop. The
// button of the current screen shows as selected and cannot be tapped.
#pragma once

#include "engine/base/Types.h"
#include "engine/scene/Node.h"

#include <functional>

namespace kyr {
class Ref;
namespace ui {
class Button;
}
} // namespace kyr

// A plain node owned by its screen, which places it at (centre x of the screen, 200). A button is enabled
// exactly when its callback is not empty; each screen passes an empty callback for its own button (see
// MenuNavigator::createFooter for the screens' standard footer).
class UIFooterMenuNode final : public kyr::Node {
public:
    using Callback = std::function<void(kyr::Ref* sender)>;

    static constexpr const char* TAP_SOUND = "sounds/S282-69.mp3";

    // The footer with the four callbacks, each possibly empty; null when set-up fails. Autoreleased.
    static UIFooterMenuNode* create(Callback home, Callback multi, Callback album, Callback shop);

    // The shop button's position in world coordinates (the home screen's tutorial points at it).
    [[nodiscard]] kyr::Vec2 getShopBtnPosition() const;

    void homeBtnCallback(kyr::Ref* sender);
    void multiBtnCallback(kyr::Ref* sender);
    void albumBtnCallback(kyr::Ref* sender);
    void shopBtnCallback(kyr::Ref* sender);

    [[nodiscard]] kyr::ui::Button* getHomeBtn() const { return homeBtn; }
    [[nodiscard]] kyr::ui::Button* getMultiBtn() const { return multiBtn; }
    [[nodiscard]] kyr::ui::Button* getAlbumBtn() const { return albumBtn; }
    [[nodiscard]] kyr::ui::Button* getShopBtn() const { return shopBtn; }

private:
    UIFooterMenuNode() = default;
    bool setup(Callback home, Callback multi, Callback album, Callback shop);
    // One button of the bar, enabled when the callback is not empty; its tap plays the sound, then runs it.
    kyr::ui::Button* addMenuButton(const char* name, const char* normal, const char* pressed, const char* selected,
                                   float x, const Callback& callback, void (UIFooterMenuNode::*handler)(kyr::Ref*));
    static void tapped(const Callback& callback, kyr::Ref* sender);

    Callback albumCallback;
    Callback homeCallback;
    Callback multiCallback;
    Callback shopCallback;
    kyr::ui::Button* homeBtn = nullptr; // children
    kyr::ui::Button* multiBtn = nullptr;
    kyr::ui::Button* albumBtn = nullptr;
    kyr::ui::Button* shopBtn = nullptr;
};
