// Moves between the menu screens.
#include "src/ui/MenuNavigator.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/TransitionFade.h"
#include "src/scenes/AlbumScene.h"
#include "src/scenes/FriendScene.h"
#include "src/scenes/ShopScene.h"
#include "src/scenes/TitleScene.h"
#include "src/ui/UIFooterMenuNode.h"

#include <array>

namespace {

// Keeps one scene-making function per screen in a table that is filled on first use and can be
// changed at run time. A move looks up the screen's entry, makes the scene and passes it to the
// director; footer taps take the same path, so an entry replaced later also counts for footers
// already built. Screens are cast straight to array indexes, so this count must cover the highest
// enum value.
constexpr size_t SCREEN_COUNT = 4;

const char* screenName(MenuNavigator::Screen screen) {
    switch (screen) {
    case MenuNavigator::Screen::HOME:
        return "home";
    case MenuNavigator::Screen::FRIEND_BATTLE:
        return "friend battle";
    case MenuNavigator::Screen::ALBUM:
        return "album";
    case MenuNavigator::Screen::SHOP:
        return "shop";
    }
    return "?";
}

using FactoryTable = std::array<MenuNavigator::SceneFactory, SCREEN_COUNT>;

FactoryTable defaultFactories() {
    FactoryTable initial;
    initial[static_cast<size_t>(MenuNavigator::Screen::HOME)] = [] { return TitleScene::create(); };
    initial[static_cast<size_t>(MenuNavigator::Screen::FRIEND_BATTLE)] = [] { return FriendScene::create(); };
    initial[static_cast<size_t>(MenuNavigator::Screen::ALBUM)] = [] { return AlbumScene::create(); };
    initial[static_cast<size_t>(MenuNavigator::Screen::SHOP)] = [] { return ShopScene::create(); };
    return initial;
}

// The table is a function-local static, so it is complete before its first reader or writer gets
// it, even during static initialisation.
FactoryTable& factories() {
    static FactoryTable table = defaultFactories();
    return table;
}

} // namespace

void MenuNavigator::setSceneFactory(Screen screen, SceneFactory factory) {
    factories()[static_cast<size_t>(screen)] = std::move(factory);
}

void MenuNavigator::restoreDefaultFactories() {
    factories() = defaultFactories();
}

bool MenuNavigator::hasScene(Screen screen) {
    return static_cast<bool>(factories()[static_cast<size_t>(screen)]);
}

bool MenuNavigator::go(Screen screen) {
    const SceneFactory& factory = factories()[static_cast<size_t>(screen)];
    // An empty entry and a factory that returns null end alike: the running scene stays.
    kyr::Scene* scene = factory ? factory() : nullptr;
    if (!scene) {
        kyr::log("MenuNavigator: no %s screen to go to", screenName(screen));
        return false;
    }
    kyr::Director::getInstance()->replaceScene(kyr::TransitionFade::create(FADE_SECONDS, scene));
    return true;
}

UIFooterMenuNode* MenuNavigator::createFooter(Screen current) {
    auto to = [current](Screen target) -> UIFooterMenuNode::Callback {
        // For ALBUM the third callback is empty and the other three lead away, so the footer
        // cannot reload the screen it stands on.
        if (target == current)
            return {};
        // The target is captured by value because the callback outlives this call.
        return [target](kyr::Ref*) { go(target); };
    };
    return UIFooterMenuNode::create(to(Screen::HOME), to(Screen::FRIEND_BATTLE), to(Screen::ALBUM), to(Screen::SHOP));
}
