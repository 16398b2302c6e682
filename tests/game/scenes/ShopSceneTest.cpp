// The shop: the rate text of the rarity page, the buy buttons' states against the balance, a purchase (coins,
// cards, the header), the rarity page kept between openings, the tutorial's end, and a leaving shop that stops
// its per-frame work when its fade starts.
#include "src/scenes/ShopScene.h"

#include "engine/input/KeyCode.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/Button.h"
#include "src/data/Card.h"
#include "src/data/CardManager.h"
#include "src/ui/HoleButton.h"
#include "src/ui/TapImage.h"
#include "src/ui/UICustomPage.h"
#include "src/ui/UIFooterMenuNode.h"
#include "src/ui/UIHeaderCoinNode.h"
#include "src/ui/UITutorialDialogNode.h"
#include "src/ui/popups/UIDrawCardNode.h"
#include "tests/game/scenes/MenuSceneWorld.h"

namespace {

// Drives the shop through taps and callbacks and checks its buttons, header, popups and tutorial
// overlay against the balance the game manager holds. Coins, tutorial step and owned cards are set
// before the scene is created, so the screen starts from them. A purchase runs in two stages: the
// manager is charged and credited at once, while the header and the buttons show only what was
// left after paying until the card panel closes. Several tests rely on this gap between the
// manager's balance and the displayed one. Animations and delays are passed by stepping frames.
class Shop : public MenuSceneWorld {
protected:
    // These tests read the scene graph only (the pictures are MenuScenesPictureTest's): frames step without drawing.
    void SetUp() override {
        MenuSceneWorld::SetUp();
        // The director is a shared instance and MenuScenesPictureTest turns drawing on, so the
        // flag is set for each test here and not left as it was found.
        kyr::Director::getInstance()->setDrawingSkipped(true);
    }
    // The coins go in before the scene is created, so its header and buttons start from this
    // balance. Calling it again in a test replaces the shop with a new one.
    ShopScene* open(int coins) {
        setCoins(coins);
        return show(ShopScene::create());
    }
    // Card numbers start at 1 and include CARD_COUNT. With all of them owned no drawn card can be
    // new, so a purchase has a known smallest payout.
    static void ownAllCards() {
        for (int i = 1; i <= CardData::CARD_COUNT; ++i)
            manager()->getCardManager()->getCard(i)->setHasOwned(true);
    }
};

} // namespace

// Weights are hundredths of a percent: 10000 is "100", 250 is "2.5" and 5 is "0.05". Trailing
// zeros go, but zeros between digits stay, as in 1010, which gives "10.1".
TEST(ShopRates, WeightsShowAsPercentagesWithoutTrailingZeros) {
    const std::pair<int, const char*> cases[] = {{5300, "53"},   {2600, "26"}, {250, "2.5"},   {600, "6"},
                                                 {49, "0.49"},   {1, "0.01"},  {10000, "100"}, {0, "0"},
                                                 {1010, "10.1"}, {5, "0.05"}};
    for (const auto& [weight, text] : cases)
        EXPECT_EQ(ShopScene::formatRate(weight), text) << weight;
    // One line per rarity. The seven rates add up to exactly 100: 53 + 26 + 12 + 6 + 2.5 + 0.49 +
    // 0.01.
    EXPECT_EQ(ShopScene::getRarityRateText(), "53%\n26%\n12%\n6%\n2.5%\n0.49%\n0.01%");
}

TEST_F(Shop, EachBuyButtonIsEnabledExactlyWhenTheBalancePaysForIt) {
    // The cases sit on both sides of each price: 299 and 300 for one pack, 1399 and 1400 for five.
    // A balance equal to the price is enough.
    const struct {
        int coins;
        bool one;
        bool five;
    } cases[] = {{0, false, false}, {299, false, false}, {300, true, false}, {1399, true, false}, {1400, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.coins);
        ShopScene* shop = open(c.coins);
        ASSERT_NE(shop, nullptr);
        EXPECT_EQ(shop->getBuyOnePackBtn()->isEnabled(), c.one);
        EXPECT_EQ(shop->getBuyFivePacksBtn()->isEnabled(), c.five);
        // A button the player cannot use looks darker.
        EXPECT_EQ(shop->getBuyOnePackBtn()->getColor() == kyr::Color3B::WHITE, c.one);
        // A new shop shows its whole balance at once, without counting up from zero, so no frames
        // are needed before this check.
        EXPECT_EQ(shop->getHeaderNode()->getDisplayedCoin(), static_cast<float>(c.coins));
        EXPECT_FALSE(shop->isInTutorial());
        EXPECT_EQ(shop->getTutorialHole(), nullptr);
    }
}

TEST_F(Shop, BuyingTakesThePriceRecordsTheCardsAndRefreshesTheButtons) {
    ownAllCards(); // every card drawn is a duplicate and pays coins back
    // Each balance equals the price exactly, so nothing is left after paying. Whatever the manager
    // holds afterwards comes from duplicates alone.
    for (auto [packs, price] : {std::pair{1, 300}, {5, 1400}}) {
        SCOPED_TRACE(packs);
        ShopScene* shop = open(price);
        const int coinBefore = manager()->getCoin();
        ASSERT_EQ(coinBefore, price);
        tapOn(packs == 1 ? shop->getBuyOnePackBtn() : shop->getBuyFivePacksBtn());
        // The header counts down to what was left after paying; the duplicates' coins are already credited.
        EXPECT_EQ(shop->getHeaderNode()->getTargetCoin(), 0.0f);
        // A pack holds two cards, so one pack pays for at least 2 duplicates and five packs for at
        // least 10, each counted at the first entry of the coin table.
        EXPECT_GE(manager()->getCoin(), 2 * packs * GAME_CARD_COIN_ARRAY[0]);
        // The buttons follow the zero left after paying, not the manager's balance, which already
        // includes the duplicates' coins.
        EXPECT_FALSE(shop->getBuyOnePackBtn()->isEnabled());
        EXPECT_FALSE(shop->getBuyFivePacksBtn()->isEnabled());
        EXPECT_NE(shop->getDrawCardNode(), nullptr);

        // When the panel closes, the header shows the whole balance and the buttons follow it.
        shop->drawCardCloseBtnCallback(nullptr);
        EXPECT_EQ(shop->getDrawCardNode(), nullptr);
        EXPECT_EQ(shop->getHeaderNode()->getDisplayedCoin(), static_cast<float>(manager()->getCoin()));
        // The payout depends on the rarities drawn, so the expected state is worked out from the
        // real balance and not fixed.
        EXPECT_EQ(shop->getBuyOnePackBtn()->isEnabled(), manager()->getCoin() >= 300);
    }
}

TEST_F(Shop, DuplicatesThatPayBackAPackEnableItsButtonWhenThePanelCloses) {
    ownAllCards();
    // 590 coins less the price of 300 leave 290, ten short of another pack. Two duplicates close
    // that gap, so the button must go from disabled to enabled without any other income.
    ShopScene* shop = open(300 + 290);
    tapOn(shop->getBuyOnePackBtn());
    EXPECT_FALSE(shop->getBuyOnePackBtn()->isEnabled()) << "290 coins left at first";
    // This is the condition for the last check: without at least 300 coins the button would
    // rightly stay disabled after the panel closes.
    ASSERT_GE(manager()->getCoin(), 300) << "two duplicates pay at least 10";
    shop->drawCardCloseBtnCallback(nullptr);
    EXPECT_TRUE(shop->getBuyOnePackBtn()->isEnabled());
}

TEST_F(Shop, TheRarityPageIsMadeOnceAndKeptBetweenOpenings) {
    ShopScene* shop = open(0);
    // The page does not exist until the first tap on the rarity button.
    EXPECT_EQ(shop->getRarityPage(), nullptr);
    auto* rarityBtn = shop->getChildByName("packPanel")->getChildByName("rarityBtn");
    ASSERT_NE(rarityBtn, nullptr);
    tapOn(rarityBtn);
    frames(30);
    UICustomPage* page = shop->getRarityPage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisible());
    auto* frame = page->getBaseNode()->getChildByName("rarityFrame");
    ASSERT_NE(frame, nullptr);
    auto* label = dynamic_cast<kyr::TextLabel*>(frame->getChildByName("rarityLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), ShopScene::getRarityRateText());

    tapOn(page->getBaseNode()->getChildByName("closeBtn"));
    frames(30);
    // A closed page is recognised by its scale of zero and its hidden background button. It
    // remains a child of the shop, so its parent does not tell whether it is open.
    EXPECT_EQ(page->getPageNode()->getScale(), 0.0f);
    EXPECT_FALSE(page->getBgBtn()->isVisible());
    EXPECT_EQ(page->getParent(), shop) << "kept for the next opening";
    tapOn(rarityBtn);
    frames(30);
    // The same pointer as before shows that the second opening reuses the first page.
    EXPECT_EQ(shop->getRarityPage(), page);
    EXPECT_EQ(page->getPageNode()->getScale(), 1.0f);
    EXPECT_TRUE(page->getBgBtn()->isVisible());
}

TEST_F(Shop, TheTutorialLeadsThroughTheFirstPurchaseAndGoesHomeAfterItsThirdText) {
    manager()->setTutorialIndex(GameConstant::TUTORIAL_STEP_3);
    // 300 coins pay for exactly one pack, the least with which the shop starts its tutorial.
    ShopScene* shop = open(300);
    ASSERT_TRUE(shop->isInTutorial());
    HoleButton* hole = shop->getTutorialHole();
    ASSERT_NE(hole, nullptr);
    kyr::Node* onePack = shop->getBuyOnePackBtn()->getParent();
    // The hole is placed in world coordinates, while a node's position is relative to its parent,
    // so the position is converted through the parent before comparing.
    EXPECT_EQ(hole->getHolePosition(), onePack->getParent()->convertToWorldSpace(onePack->getPosition()));
    EXPECT_EQ(hole->getHoleSize(), onePack->getContentSize());
    EXPECT_TRUE(shop->getTutorialArrow()->isVisible());
    EXPECT_FALSE(shop->getTutorialDialog()->isVisible());
    EXPECT_FALSE(shop->getTutorialTapBtn()->isVisible());

    // Outside the hole nothing can be tapped; the buy button under it can.
    tapOn(shop->getBuyFivePacksBtn());
    EXPECT_EQ(manager()->getCoin(), 300);
    tapOn(shop->getBuyOnePackBtn());
    // The tutorial counts as finished from the purchase on, although three texts still follow.
    // Those texts do not depend on the stored step.
    EXPECT_EQ(manager()->getCurrTutorialIndex(), GameConstant::TUTORIAL_FINISHED);
    EXPECT_FALSE(hole->isVisible());
    // The size is zero as well as the overlay hidden, so when the overlay returns with the dialog
    // it has no opening left over the buy button.
    EXPECT_EQ(hole->getHoleSize(), kyr::Size::ZERO);
    EXPECT_FALSE(shop->getTutorialArrow()->isVisible());

    // The panel closes onto the dark screen with the dialog; the panel stays underneath.
    auto* panel = shop->getDrawCardNode();
    shop->drawCardCloseBtnCallback(nullptr);
    EXPECT_EQ(shop->getDrawCardNode(), panel);
    EXPECT_TRUE(hole->isVisible());
    EXPECT_TRUE(shop->getTutorialDialog()->isVisible());
    EXPECT_EQ(shop->getTutorialDialog()->getTxtIndex(), 1);
    kyr::ui::Button* tap = shop->getTutorialTapBtn();
    // 25 frames are about 0.42 s at 60 frames a second, and the ten after them bring it to about
    // 0.58 s, so the two checks lie on either side of the half second.
    frames(25);
    EXPECT_FALSE(tap->isVisible()) << "the tap target waits half a second";
    frames(10);
    ASSERT_TRUE(tap->isVisible());

    // Each tap shows the next text and hides the tap target again. The 35 frames at the end of a
    // round bring it back for the next tap.
    for (int next = 2; next <= 3; ++next) {
        tapOn(tap);
        EXPECT_EQ(shop->getTutorialDialog()->getTxtIndex(), next);
        EXPECT_FALSE(tap->isVisible());
        tapOn(tap); // too early: swallowed by nothing, changes nothing
        EXPECT_EQ(shop->getTutorialDialog()->getTxtIndex(), next);
        frames(35);
    }
    tapOn(tap);
    EXPECT_EQ(sceneAfterFade(), "TitleScene");
}

TEST_F(Shop, ALeavingShopStopsItsPerFrameWorkWhenTheFadeStarts) {
    ShopScene* shop = open(500);
    // The scene change would otherwise let go of the shop, and the header is still read while the
    // fade runs. The matching release comes after the last use.
    shop->retain();
    ASSERT_TRUE(MenuNavigator::go(MenuNavigator::Screen::ALBUM));
    frames(2); // the fade has begun: the shop is still drawn, but its exit has started
    shop->getHeaderNode()->addCoin(900);
    const float shown = shop->getHeaderNode()->getDisplayedCoin();
    frames(5);
    EXPECT_EQ(shop->getHeaderNode()->getDisplayedCoin(), shown) << "no header counting after the exit began";
    EXPECT_EQ(sceneAfterFade(), "AlbumScene");
    shop->release();
}

TEST_F(Shop, TheFooterOpensTheOtherMenuScreens) {
    for (auto [button, scene] : {std::pair{"homeBtn", "TitleScene"}, {"albumBtn", "AlbumScene"}}) {
        // Every round needs a new shop, because the footer tap of the previous round has left the
        // old one.
        ShopScene* shop = open(0);
        auto* footer = shop->getFooterNode();
        EXPECT_FALSE(footer->getShopBtn()->isLookupTouchable());
        tapOn(footer->getChildByName(button));
        EXPECT_EQ(sceneAfterFade(), scene);
    }
}

TEST_F(Shop, TheBackKeyDoesNothingOnTheShopOrItsRarityPage) {
    ShopScene* shop = open(1400);
    // The closed state must come first: both rounds use the same shop, and the page opened in the
    // second round stays open.
    for (bool rarityOpen : {false, true}) {
        SCOPED_TRACE(rarityOpen);
        if (rarityOpen) {
            shop->rarityBtnCallback(nullptr);
            frames(30);
        }
        // Counted after the page is opened, since the first opening adds the page as a child and
        // would look like a change made by the key.
        const size_t children = shop->getChildrenCount();
        headless.get()->injectKeyPress(kyr::KeyCode::KEY_BACK);
        frames(30);
        EXPECT_EQ(running(), shop);
        EXPECT_EQ(shop->getChildrenCount(), children);
        EXPECT_EQ(manager()->getCoin(), 1400);
        if (rarityOpen) {
            EXPECT_EQ(shop->getRarityPage()->getPageNode()->getScale(), 1.0f) << "the page stays open";
        }
    }
}

TEST_F(Shop, ATutorialPlayerWhoCannotPayForThePackGetsTheShopWithoutTheTutorial) {
    manager()->setTutorialIndex(GameConstant::TUTORIAL_STEP_3);
    ShopScene* shop = open(120); // a damaged store: the tutorial's player always has the price of a pack
    EXPECT_FALSE(shop->isInTutorial());
    EXPECT_EQ(shop->getTutorialHole(), nullptr) << "nothing covers the footer";
    EXPECT_EQ(manager()->getCurrTutorialIndex(), GameConstant::TUTORIAL_FINISHED);
    // The tap has to reach the footer, which shows that no tutorial overlay lies over it.
    tapOn(shop->getFooterNode()->getHomeBtn());
    EXPECT_EQ(sceneAfterFade(), "TitleScene");
}

TEST_F(Shop, ThePackPanelShowsTheBoughtCardsAndItsOkClosesItOntoTheWholeBalance) {
    // Half the catalogue owned: the packs mix new cards and duplicates that pay coins back.
    for (int i = 1; i <= CardData::CARD_COUNT; i += 2)
        manager()->getCardManager()->getCard(i)->setHasOwned(true);
    ShopScene* shop = open(1400);
    tapOn(shop->getBuyFivePacksBtn());
    UIDrawCardNode* panel = shop->getDrawCardNode();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getParent(), shop);
    EXPECT_EQ(panel->getLocalZOrder(), 2010);
    EXPECT_EQ(panel->getPosition(), Game::SCREEN_CENTER);
    ASSERT_EQ(panel->getCards().size(), 10u) << "five packs of two";
    // The balance was spent to zero, so the manager must hold exactly this sum. The new flags
    // decide which cards count, entry i belonging to card i: the drawn cards are already recorded
    // as owned, so ownership no longer tells new from duplicate.
    int duplicateCoins = 0;
    for (size_t i = 0; i < panel->getCards().size(); ++i)
        if (!panel->getNewFlags()[i])
            duplicateCoins +=
                GAME_CARD_COIN_ARRAY[static_cast<size_t>(panel->getCards()[i]->getCardData()->getCardRarity())];
    EXPECT_EQ(manager()->getCoin(), duplicateCoins) << "the cards were recorded and paid before the panel opened";

    // Closing removes the panel from the shop, and its parent is read after that, so the test
    // keeps its own reference until then.
    panel->retain();
    panel->skipBtnCallback(nullptr);
    frames(2);
    panel->backBtnCallback(nullptr);
    frames(2);
    EXPECT_EQ(panel->getParent(), nullptr) << "removed";
    panel->release();
    EXPECT_EQ(shop->getDrawCardNode(), nullptr);
    EXPECT_EQ(shop->getHeaderNode()->getDisplayedCoin(), static_cast<float>(duplicateCoins));
    EXPECT_EQ(shop->getBuyOnePackBtn()->isEnabled(), duplicateCoins >= 300);
}

TEST_F(Shop, OnAShortScreenThePackPanelStaysBelowTheHeader) {
    for (float height : {1136.0f, 1024.0f, 960.0f}) {
        SCOPED_TRACE(height);
        // The guard must exist before the scene is created, because the layout is worked out from
        // the height at that moment.
        ScreenHeightGuard guard(height);
        ShopScene* shop = ShopScene::create();
        ASSERT_NE(shop, nullptr);
        kyr::Node* panel = shop->getChildByName("packPanel");
        const float top = panel->getPositionY() + panel->getContentSize().height / 2;
        const float headerBottom = height - shop->getHeaderNode()->getContentSize().height;
        if (height == 1136.0f)
            EXPECT_EQ(panel->getPositionY(), height / 2 + 250.0f) << "where it belongs";
        // The panel may reach at most 16 points under the header's lower edge. On the tallest
        // screen its centre is at 568 + 250 = 818.
        EXPECT_LE(top, headerBottom + 16.0f);
        // The rarity button stays on the panel whatever the screen's width.
        kyr::Node* rarityBtn = panel->getChildByName("rarityBtn");
        EXPECT_LT(rarityBtn->getPositionX(), panel->getContentSize().width);
    }
}
