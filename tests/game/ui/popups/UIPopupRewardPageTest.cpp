// The reward popup: which lines show for coins and card packs, where they sit, and OK.
#include "src/ui/popups/UIPopupRewardPage.h"

#include "engine/scene/TextLabel.h"
#include "tests/game/ui/popups/PanelTestWorld.h"

using namespace kyr;

// Builds the reward popup from a table of amounts and checks which lines exist and where they sit.
// A line for an amount of zero or less is never created, so the test looks for a missing child,
// not a hidden one. The pages are not added to the scene or shown, which is why each is still
// invisible when checked.
TEST_F(PanelTestWorld, RewardPageShowsALineForEachKindOfReward) {
    const struct {
        int coins, packs;
        bool coinLine, packLine;
        float coinY, packY;
    } cases[] = {
        {0, 2, false, true, 0, 15},   // only the card-pack line, at (0, 15)
        {120, 0, true, false, 15, 0}, // only the coin line
        {50, 1, true, true, 50, -15}, // both: coins up by 35, packs down by 30
        {0, 0, false, false, 0, 0},   // nothing but OK
        {-5, -1, false, false, 0, 0},
    };
    for (const auto& c : cases) {
        UIPopupRewardPage* page = UIPopupRewardPage::create(nullptr, c.coins, c.packs);
        ASSERT_NE(page, nullptr);
        EXPECT_FALSE(page->isVisible());
        Node* coin = page->getBaseNode()->getChildByName(UIPopupRewardPage::COIN_GROUP_NAME);
        Node* pack = page->getBaseNode()->getChildByName(UIPopupRewardPage::PACK_GROUP_NAME);
        // Stops the test on a mismatch; the blocks below then only run for lines that exist.
        ASSERT_EQ(coin != nullptr, c.coinLine) << c.coins << "/" << c.packs;
        ASSERT_EQ(pack != nullptr, c.packLine) << c.coins << "/" << c.packs;
        if (coin) {
            EXPECT_EQ(coin->getPosition(), Vec2(0, c.coinY));
            EXPECT_EQ(dynamic_cast<TextLabel*>(coin->getChildByName("amount"))->getString(),
                      "x " + std::to_string(c.coins));
            // The bounding box includes the icon's scale, so this checks the height as drawn, not
            // the picture's own size.
            EXPECT_FLOAT_EQ(coin->getChildByName("icon")->getBoundingBox().size.height, 65.0f);
        }
        if (pack) {
            EXPECT_EQ(pack->getPosition(), Vec2(0, c.packY));
            EXPECT_EQ(dynamic_cast<TextLabel*>(pack->getChildByName("amount"))->getString(),
                      "x " + std::to_string(c.packs));
        }
    }
}

TEST_F(PanelTestWorld, RewardPageOkCallsTheCloseHandler) {
    int closes = 0;
    UIPopupRewardPage* page = UIPopupRewardPage::create([&closes](Ref*) { ++closes; }, 0, 1);
    ASSERT_NE(page, nullptr);
    page->setPosition(Game::SCREEN_CENTER);
    scene->addChild(page, 2010);
    page->showByScale(false, 0.3f);
    // Waits past the 0.3 s opening, so the picture and the tap meet a popup at rest.
    advance(0.5f);
    screenshot("reward");
    tapNamed(page, UIPopupRewardPage::CLOSE_BTN_NAME);
    EXPECT_EQ(closes, 1);
}
