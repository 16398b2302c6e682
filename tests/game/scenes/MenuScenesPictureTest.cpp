// The shop and album drawn on the screen: the panels' art where they are placed (not a blank screen). With
// KYR_UI_SHOTS set, the pictures are also saved there for a designer.
#include "src/scenes/AlbumScene.h"
#include "src/scenes/ShopScene.h"

#include "engine/renderer/Image.h"
#include "src/data/Card.h"
#include "src/data/CardManager.h"
#include "src/data/OneTimeFlags.h"
#include "engine/director/Director.h"
#include "tests/game/scenes/MenuSceneWorld.h"

#include <set>

namespace {

class MenuScenesPicture : public MenuSceneWorld {
protected:
    void SetUp() override {
        MenuSceneWorld::SetUp();
        // Pictures: every frame is drawn.
        kyr::Director::getInstance()->setDrawingSkipped(false);
    }
    // Distinct colours in a band of rows (y from the top of the picture).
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
        frames(40);
        return kyr::ScreenCapture::readFramebuffer();
    }
};

} // namespace

TEST_F(MenuScenesPicture, TheShopWithItsOffersItsRarityPageAndItsTutorial) {
    for (auto [coins, tutorial, name] : {std::tuple{1400, false, "shop"}, {300, true, "shop-tutorial"}}) {
        if (tutorial)
            manager()->setTutorialIndex(GameConstant::TUTORIAL_STEP_3);
        setCoins(coins);
        ShopScene* shop = show(ShopScene::create());
        ASSERT_NE(shop, nullptr);
        kyr::Image* picture = draw();
        ASSERT_NE(picture, nullptr);
        const int h = picture->getHeight();
        EXPECT_GT(coloursInRows(*picture, h / 2 - 400, h / 2 - 100), 8u) << "pack panel drawn";
        screenshot(name);
        if (!tutorial) {
            shop->rarityBtnCallback(nullptr);
            picture = draw();
            EXPECT_GT(coloursInRows(*picture, h / 2 - 200, h / 2 + 200), 8u) << "rarity page drawn";
            screenshot("shop-rarity");
        }
    }
}

TEST_F(MenuScenesPicture, TheAlbumOfANewPlayerAndOfACollector) {
    OneTimeFlags::setHelpPageShown(GameConstant::TUTORIAL_PAGE_ALBUM, true);
    show(AlbumScene::create());
    kyr::Image* picture = draw();
    ASSERT_NE(picture, nullptr);
    const int h = picture->getHeight();
    EXPECT_GT(coloursInRows(*picture, h / 2 - 300, h / 2 + 100), 8u) << "grid drawn";
    screenshot("album-new");
    for (int i = 1; i <= CardData::CARD_COUNT; i += 2)
        manager()->getCardManager()->getCard(i)->setHasOwned(true);
    show(AlbumScene::create());
    draw();
    screenshot("album-collector");
}
