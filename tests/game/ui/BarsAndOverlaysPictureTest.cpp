// The bars and the tutorial overlays drawn on a screen: each picture must show the bars' art where they are
// placed (not a blank screen). With KYR_UI_SHOTS set, the pictures are also saved there for a designer.
#include "src/ui/HoleButton.h"
#include "src/ui/MenuNavigator.h"
#include "src/ui/TapImage.h"
#include "src/ui/UIFooterMenuNode.h"
#include "src/ui/UIHeaderBattleNode.h"
#include "src/ui/UIHeaderCoinNode.h"
#include "src/ui/UITutorialDialogNode.h"

#include "engine/renderer/Image.h"
#include "engine/scene/Sprite.h"
#include "engine/director/Director.h"
#include "tests/game/ui/UiTestWorld.h"

#include <set>

namespace {

class BarsAndOverlaysPicture : public UiTestWorld {
protected:
    void SetUp() override {
        UiTestWorld::SetUp();
        // Pictures: every frame is drawn.
        kyr::Director::getInstance()->setDrawingSkipped(false);
        if (auto* background = kyr::Sprite::create("Game/UI/bg.png")) {
            background->setPosition(Game::SCREEN_CENTER);
            scene->addChild(background, -1);
        }
    }
    // Distinct colours in a band of rows (y from the top of the picture): a drawn bar has many, an empty
    // background few.
    static size_t coloursInRows(const kyr::Image& picture, int top, int bottom) {
        std::set<uint32_t> colours;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < picture.getWidth(); x += 2) {
                const uint8_t* p = &picture.getData()[(static_cast<size_t>(y) * picture.getWidth() + x) * 4];
                colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
            }
        return colours.size();
    }
    static kyr::Image* draw() {
        frames(2);
        return kyr::ScreenCapture::readFramebuffer();
    }
};

} // namespace

TEST_F(BarsAndOverlaysPicture, HeadersAndTheFooterWithEachButtonSelected) {
    auto* coinHeader = UIHeaderCoinNode::create();
    auto* battleHeader = UIHeaderBattleNode::create();
    ASSERT_NE(coinHeader, nullptr);
    ASSERT_NE(battleHeader, nullptr);
    coinHeader->setPosition(Game::SCREEN_CENTER.x, Game::SCREEN_SIZE.height - coinHeader->getContentSize().height / 2);
    coinHeader->setCoin(123456);
    scene->addChild(coinHeader, 2005);
    battleHeader->setPosition(Game::SCREEN_CENTER.x, 700);
    battleHeader->setStageNum(7);
    battleHeader->setGift(250);
    scene->addChild(battleHeader, 2015);

    const std::pair<MenuNavigator::Screen, const char*> screens[] = {
        {MenuNavigator::Screen::HOME, "home"},
        {MenuNavigator::Screen::FRIEND_BATTLE, "friend"},
        {MenuNavigator::Screen::ALBUM, "album"},
        {MenuNavigator::Screen::SHOP, "shop"},
    };
    for (const auto& [screen, name] : screens) {
        auto* footer = MenuNavigator::createFooter(screen);
        ASSERT_NE(footer, nullptr);
        footer->setPosition(Game::SCREEN_CENTER.x, 200);
        scene->addChild(footer, 2005);
        kyr::Image* picture = draw();
        ASSERT_NE(picture, nullptr);
        const int h = picture->getHeight();
        EXPECT_GT(coloursInRows(*picture, 0, 104), 8u) << "coin header drawn";
        EXPECT_GT(coloursInRows(*picture, h - 700 - 52, h - 700 + 52), 8u) << "battle header drawn";
        EXPECT_GT(coloursInRows(*picture, h - 260, h - 140), 8u) << "footer drawn";
        screenshot(std::string("bars-footer-") + name);
        footer->removeFromParent();
    }

    // A long name at its cap, and a count with its floating change.
    coinHeader->profileConfirmBtnCallback(25, "とても長い名前のプレーヤーさんです");
    coinHeader->addCoin(123756);
    frames(6);
    coinHeader->update(0.1f);
    screenshot("bars-coin-header-long-name-and-gain");
}

TEST_F(BarsAndOverlaysPicture, HoleWithArrowAndDialog) {
    auto* footer = MenuNavigator::createFooter(MenuNavigator::Screen::HOME);
    ASSERT_NE(footer, nullptr);
    footer->setPosition(Game::SCREEN_CENTER.x, 200);
    scene->addChild(footer, 2005);

    // The guided first run: the hole over the shop button, the arrow pointing down at it, the dialog above.
    const kyr::Vec2 shop = footer->getShopBtnPosition();
    auto* hole = HoleButton::create(shop, kyr::Size(160, 170));
    auto* arrow = TapImage::createDownArrow();
    auto* dialog = UITutorialDialogNode::create(GameConstant::TUTORIAL_STEP_1, 0);
    ASSERT_NE(hole, nullptr);
    ASSERT_NE(arrow, nullptr);
    ASSERT_NE(dialog, nullptr);
    scene->addChild(hole, 3000);
    arrow->setPosition(shop + kyr::Vec2(0, 85));
    scene->addChild(arrow, 3005);
    dialog->setPosition(Game::SCREEN_CENTER + kyr::Vec2(0, 150));
    scene->addChild(dialog, 3010);
    kyr::Image* picture = draw();
    ASSERT_NE(picture, nullptr);
    EXPECT_GT(coloursInRows(*picture, 1136 - 568 - 200, 1136 - 568 + 50), 8u) << "dialog drawn";
    screenshot("tutorial-hole-arrow-dialog");

    dialog->setTutorialIndex(GameConstant::TUTORIAL_INTRO, 0);
    hole->setHoldSize(kyr::Size(0, 0));
    arrow->setVisible(false);
    draw();
    screenshot("tutorial-intro-dialog");
}
