// The footer: the current screen's button selected and untouchable, the others calling their callbacks with
// the button as sender, the shop button's world position, and the menu navigation behind the buttons.
#include "src/ui/MenuNavigator.h"
#include "src/ui/UIFooterMenuNode.h"

#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "tests/game/ui/UiTestWorld.h"

#include <array>

namespace {

// Restores the menu screens' scene factories when a test ends.
struct NavigatorGuard {
    // A destructor does this because it also runs when an ASSERT_ leaves the test body early, so a
    // factory set by one test cannot reach the next.
    ~NavigatorGuard() { MenuNavigator::restoreDefaultFactories(); }
};

class FooterMenu : public UiTestWorld {
protected:
    // The order is that of the arguments of UIFooterMenuNode::create, so one index stands for the
    // same button in the callbacks, the expected looks and this array.
    static std::array<kyr::ui::Button*, 4> buttons(const UIFooterMenuNode* footer) {
        return {footer->getHomeBtn(), footer->getMultiBtn(), footer->getAlbumBtn(), footer->getShopBtn()};
    }
    NavigatorGuard navigator;
};

} // namespace

TEST_F(FooterMenu, TheCurrentScreensButtonIsSelectedAndUntouchable) {
    const char* selectedLooks[] = {"btn_home_selected.png", "btn_VS_selected.png", "btn_clct_selected.png",
                                   "btn_shop_selected.png"};
    for (int current = 0; current < 4; ++current) {
        // The callbacks hold this vector by reference and it lives for one round, so the round's
        // footer has to leave the scene before the round ends.
        std::vector<std::pair<int, kyr::Ref*>> taps;
        // The slot of the current screen stays empty. Nothing else differs between the rounds, so
        // the empty callback is what tells the footer which button to show as selected.
        UIFooterMenuNode::Callback callbacks[4];
        for (int i = 0; i < 4; ++i)
            if (i != current)
                callbacks[i] = [&taps, i](kyr::Ref* sender) { taps.emplace_back(i, sender); };
        auto* footer = UIFooterMenuNode::create(callbacks[0], callbacks[1], callbacks[2], callbacks[3]);
        ASSERT_NE(footer, nullptr);
        footer->setPosition(Game::SCREEN_CENTER.x, 200);
        scene->addChild(footer, 2005);
        frames(1);
        // The footer spans the whole screen width and is as tall as its home button.
        EXPECT_EQ(footer->getContentSize(),
                  kyr::Size(Game::SCREEN_SIZE.width, footer->getHomeBtn()->getContentSize().height));

        const auto all = buttons(footer);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE("screen " + std::to_string(current) + ", button " + std::to_string(i));
            kyr::ui::Button* button = all[i];
            EXPECT_EQ(button->isLookupTouchable(), i != current);
            EXPECT_EQ(button->getRendererDisabled()->isVisible(), i == current) << "the selected look";
            EXPECT_EQ(button->getDisabledFile(), selectedLooks[i]);
            // Cleared before each tap, so that the count below belongs to this button alone.
            taps.clear();
            tapOn(button);
            if (i == current) {
                EXPECT_TRUE(taps.empty());
            } else {
                // This has to be an ASSERT_, since the next lines read taps[0], which an empty
                // vector does not have.
                ASSERT_EQ(taps.size(), 1u);
                EXPECT_EQ(taps[0].first, i);
                EXPECT_EQ(taps[0].second, button) << "the button is the sender";
            }
        }
        // The next round puts its footer at the same place, where a footer left behind would lie
        // under the same taps.
        footer->removeFromParent();
    }
}

TEST_F(FooterMenu, ButtonsSitInARowAndTheShopPositionIsInWorldCoordinates) {
    auto* footer = MenuNavigator::createFooter(MenuNavigator::Screen::HOME);
    ASSERT_NE(footer, nullptr);
    footer->setPosition(Game::SCREEN_CENTER.x, 200);
    scene->addChild(footer, 2005);
    // Offsets from the footer's own position, 160 apart and symmetric about its middle.
    const float xs[] = {-240, -80, 80, 240};
    const auto all = buttons(footer);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(all[i]->getPosition(), kyr::Vec2(xs[i], 0));
    // The shop button is at (240, 0) inside the footer and the footer at (centre, 200), which
    // gives (centre + 240, 200) on the screen.
    EXPECT_EQ(footer->getShopBtnPosition(), kyr::Vec2(Game::SCREEN_CENTER.x + 240, 200));
    EXPECT_EQ(footer->getShopBtn()->getName(), "shopBtn");
}

TEST_F(FooterMenu, NavigationGoesToRegisteredScreensWithAFadeAndRefusesTheOthers) {
    auto* footer = MenuNavigator::createFooter(MenuNavigator::Screen::SHOP);
    ASSERT_NE(footer, nullptr);
    footer->setPosition(Game::SCREEN_CENTER.x, 200);
    scene->addChild(footer, 2005);
    frames(1);
    EXPECT_FALSE(footer->getShopBtn()->isLookupTouchable());
    EXPECT_TRUE(footer->getAlbumBtn()->isLookupTouchable());

    // A screen without a factory: the tap stays on this screen.
    MenuNavigator::setSceneFactory(MenuNavigator::Screen::FRIEND_BATTLE, {});
    EXPECT_FALSE(MenuNavigator::hasScene(MenuNavigator::Screen::FRIEND_BATTLE));
    tapOn(footer->getMultiBtn());
    // Long enough for a fade to finish, so a scene change started by mistake would show in the
    // next check.
    frames(30);
    EXPECT_EQ(kyr::Director::getInstance()->getRunningScene(), scene);

    int made = 0;
    // The factory is replaced while the footer is already on screen, and the same button then
    // navigates: the factory is looked up at the tap, not when the footer is made.
    MenuNavigator::setSceneFactory(MenuNavigator::Screen::FRIEND_BATTLE, [&made] {
        ++made;
        auto* friendScene = kyr::Scene::create();
        friendScene->setName("StandInFriendScene");
        return friendScene;
    });
    tapOn(footer->getMultiBtn());
    frames(30); // past the 0.3-s fade
    EXPECT_EQ(made, 1);
    // Guards the dereference on the next line.
    ASSERT_NE(kyr::Director::getInstance()->getRunningScene(), nullptr);
    EXPECT_EQ(kyr::Director::getInstance()->getRunningScene()->getName(), "StandInFriendScene");

    // Every menu screen is built in: each has its factory once the test's own are gone.
    MenuNavigator::restoreDefaultFactories();
    for (auto screen : {MenuNavigator::Screen::HOME, MenuNavigator::Screen::FRIEND_BATTLE, MenuNavigator::Screen::ALBUM,
                        MenuNavigator::Screen::SHOP})
        EXPECT_TRUE(MenuNavigator::hasScene(screen));
    // From here on the running scene is no longer the fixture's, so the footer and its buttons are
    // not used again.
    EXPECT_TRUE(MenuNavigator::go(MenuNavigator::Screen::HOME));
    frames(30);
    EXPECT_EQ(kyr::Director::getInstance()->getRunningScene()->getName(), "TitleScene");
}
