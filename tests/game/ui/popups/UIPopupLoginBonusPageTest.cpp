// The login bonus popup: the countdown and today's reward on a normal day, the fifth-day banner adding two packs,
// the extra-pack button used once, and taps blocked while the banner runs; the special-card popup opening the
// card pack panel for its card.
#include "src/ui/popups/UIPopupLoginBonusPage.h"

#include "engine/base/UserDefault.h"
#include "engine/scene/CharMapLabel.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/Button.h"
#include "src/data/Card.h"
#include "src/ui/popups/UIDrawCardNode.h"
#include "src/ui/popups/UIPopupSPCardPage.h"
#include "tests/game/ui/popups/PanelTestWorld.h"

using namespace kyr;

namespace {

// Runs the login bonus popup in a headless scene and counts what it reports. open() hands the
// popup two handlers that only raise closes and extraPacks, so a test taps a button and then reads
// the counter and the labels. The counters add up over every popup a test opens, which is why a
// loop has to reset them. The tests step time by hand, so each wait is chosen against the 0.3 s
// opening animation or the banner's timeline.
class UIPopupLoginBonusPageTest : public PanelTestWorld {
protected:
    // Keeps the new popup in page, which the label helpers read, so call it before packTotal() or
    // countdown(). A failed create returns null and skips the scene work; callers assert on the
    // result before going on.
    UIPopupLoginBonusPage* open(int count, int total) {
        page = UIPopupLoginBonusPage::create([this](Ref*) { ++closes; }, [this] { ++extraPacks; }, count, total);
        if (page) {
            page->setPosition(Game::SCREEN_CENTER);
            scene->addChild(page, 4000);
            page->showByScale(false, 0.3f);
        }
        return page;
    }
    std::string packTotal() const { return page->getCardPackTotalLabel()->getString(); }
    std::string countdown() const { return page->getCountdownLabel()->getString(); }

    // Not cleared when a test removes the popup from the scene: it must not be used again until
    // the next open() replaces it.
    UIPopupLoginBonusPage* page = nullptr;
    int closes = 0;
    int extraPacks = 0;
};

} // namespace

TEST_F(UIPopupLoginBonusPageTest, ANormalDayShowsTheCountdownAndTodaysRewardAndTheExtraPackOnce) {
    const struct {
        int count;
        // The expected texts fit (5 - count % 5) % 5 with C++'s truncating remainder: 7 gives 5 -
        // 2 = 3, and a damaged -1 gives 6 % 5 = 1.
        const char* countdown;
    } cases[] = {{7, "3"}, {1, "4"}, {4, "1"}, {-1, "1"}};
    for (const auto& c : cases) {
        ASSERT_NE(open(c.count, 12), nullptr);
        // Longer than the 0.3 s opening, so the popup is at rest before it is read and tapped.
        advance(0.4f);
        EXPECT_EQ(countdown(), c.countdown) << c.count;
        ASSERT_NE(page->getTodayRewardGroup(), nullptr);
        EXPECT_TRUE(shows(page->getTodayRewardGroup()));
        EXPECT_FALSE(page->getTotalGroup()->isVisible());
        EXPECT_EQ(find(page, UIPopupLoginBonusPage::BANNER_NAME), nullptr);
        EXPECT_EQ(dynamic_cast<CharMapLabel*>(find(page, "todayCoins"))->getString(), "50");

        // The extra pack joins the day's one, giving "/ 2", and the totals take the place of
        // today's reward.
        tapNamed(page, UIPopupLoginBonusPage::VIDEO_BTN_NAME);
        EXPECT_EQ(extraPacks, 1);
        EXPECT_EQ(packTotal(), "/ 2");
        EXPECT_EQ(dynamic_cast<CharMapLabel*>(find(page, "coinTotal"))->getString(), "/ 50");
        EXPECT_TRUE(shows(page->getTotalGroup()));
        EXPECT_FALSE(page->getTodayRewardGroup()->isVisible());
        EXPECT_FALSE(page->getVideoBtn()->isVisible());
        EXPECT_EQ(page->getGetBtn()->getPosition(), Vec2(0, -260));
        page->processVideoDone(); // once per popup, whatever calls it
        EXPECT_EQ(extraPacks, 1);
        EXPECT_EQ(packTotal(), "/ 2");
        tapNamed(page, UIPopupLoginBonusPage::GET_BTN_NAME);
        EXPECT_EQ(closes, 1);
        page->removeFromParent();
        // The next case expects exactly one close and one extra pack again, so both counters go
        // back to zero.
        closes = extraPacks = 0;
    }
}

// A count of 10 is a multiple of five, so the countdown starts at 0 and the totals show from the
// start. The checks follow the banner in time: hidden after one frame, visible with the old total
// at about 0.6 s, packs added by about 1.05 s, everything gone by about 3.05 s.
TEST_F(UIPopupLoginBonusPageTest, AFifthDayBannerAddsTwoPacksAtItsMidpointAndBlocksTapsForThreeSeconds) {
    ASSERT_NE(open(10, 10), nullptr);
    frames(1);
    EXPECT_EQ(countdown(), "0");
    EXPECT_EQ(page->getTodayRewardGroup(), nullptr);
    EXPECT_TRUE(shows(page->getTotalGroup()));
    EXPECT_EQ(packTotal(), "/ 1");
    Node* banner = find(page, UIPopupLoginBonusPage::BANNER_NAME);
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(banner->isVisible());
    advance(0.6f);
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(packTotal(), "/ 1");
    tapOn(page->getGetBtn());
    EXPECT_EQ(closes, 0) << "the blocker let a tap through during the banner";
    advance(0.45f);
    EXPECT_EQ(packTotal(), "/ 3");
    // The banner's midpoint changes both labels together: packs 1 + 2 = 3, and the countdown from
    // 0 to a full 5.
    EXPECT_EQ(countdown(), "5");
    advance(2.0f);
    // Looked up by name to prove that banner and blocker have left the tree; a blocker that was
    // merely hidden would still be found.
    EXPECT_EQ(find(page, UIPopupLoginBonusPage::BANNER_NAME), nullptr);
    EXPECT_EQ(find(page, UIPopupLoginBonusPage::BLOCKER_NAME), nullptr);
    tapNamed(page, UIPopupLoginBonusPage::VIDEO_BTN_NAME);
    EXPECT_EQ(packTotal(), "/ 4");
    tapNamed(page, UIPopupLoginBonusPage::GET_BTN_NAME);
    EXPECT_EQ(closes, 1);
}

TEST_F(UIPopupLoginBonusPageTest, TheLoginBonusOnDaysOneFiveAndSevenForTheGallery) {
    const struct {
        int count;
        // How long to wait before the picture. Day 5 needs 1.2 s to catch the banner on screen,
        // while the other days only need the opening to finish.
        float seconds;
        const char* name;
    } cases[] = {{1, 0.5f, "login-bonus-day1"},  // a new player's first login bonus
                 {5, 1.2f, "login-bonus-day5"},  // the fifth day, its banner in the middle of the screen
                 {7, 0.5f, "login-bonus-day7"}}; // three days to the next fifth-day bonus
    for (const auto& c : cases) {
        ASSERT_NE(open(c.count, c.count), nullptr);
        advance(c.seconds);
        screenshot(c.name);
        galleryPicture(c.name);
        // Leaves the scene empty, so the next picture holds one popup only.
        page->removeFromParent();
    }
}

TEST_F(PanelTestWorld, TheSpecialCardPopupRevealsItsCardWithThePackPanelAndClosesFromItsResultPage) {
    int closes = 0;
    cardManager()->getCard(154)->setHasOwned(true); // the home screen marks it owned before it opens the popup
    UIPopupSPCardPage* page = UIPopupSPCardPage::create(154, [&closes](Ref*) { ++closes; });
    ASSERT_NE(page, nullptr);
    page->setPosition(Game::SCREEN_CENTER);
    scene->addChild(page, 4000);
    page->showByScale(false, 0.3f);
    advance(0.5f);
    EXPECT_NE(find(page, "picture"), nullptr);
    screenshot("special-card");
    galleryPicture("special-card");
    tapNamed(page, UIPopupSPCardPage::RECEIVE_BTN_NAME);
    UIDrawCardNode* panel = page->getDrawCardNode();
    ASSERT_NE(panel, nullptr);
    // Receiving hides the popup's own content and makes its background fully transparent, but the
    // popup itself stays as the owner of the panel.
    EXPECT_FALSE(page->getContentGroup()->isVisible());
    EXPECT_EQ(page->getBgBtn()->getOpacity(), 0);
    ASSERT_EQ(panel->getCards().size(), 1u);
    EXPECT_EQ(panel->getCards()[0]->getCardData()->getIndex(), 154);
    // The card counts as new here even though it was marked owned before the popup opened.
    EXPECT_EQ(panel->getNewFlags(), std::vector<bool>{true});
    advance(0.3f);
    galleryPicture("special-card-reveal");
    tapOn(panel->getOkBtn());
    // The back button is searched for inside the panel, yet its tap has to reach the close handler
    // given to the popup.
    tapNamed(panel, UIDrawCardNode::BACK_BTN_NAME);
    EXPECT_EQ(closes, 1);
}

TEST_F(UIPopupLoginBonusPageTest, DamagedStoredCountsAndFlagsReadAsTheStoreSaysAndOpenWithoutFault) {
    for (const char* key : {"KEY_GAME_LOGIN_COUNT", "KEY_GAME_LOGIN_TOTAL_COUNT", "KEY_GAME_SHARE_CARD_DAILY_FLAG",
                            "KEY_GAME_CARD_DATA_5"})
        UserDefault::getInstance()->setStringForKey(key, "%%%not base64");
    // Reads the stores again so that the damaged strings reach the getters; the asserts below
    // confirm that before any popup is built on them.
    gameManager()->loadData();
    cardManager()->getCard(5)->loadData();
    // A damaged integer reads -1, a damaged flag true.
    ASSERT_EQ(gameManager()->getLoginCount(), -1);
    ASSERT_EQ(gameManager()->getLoginTotalCount(), -1);
    ASSERT_TRUE(gameManager()->canGetShareCardReward());
    ASSERT_NE(open(gameManager()->getLoginCount(), gameManager()->getLoginTotalCount()), nullptr);
    advance(0.4f);
    EXPECT_EQ(countdown(), "1");
    // The damaged total of -1 is shown as 0, not as a negative number.
    EXPECT_EQ(dynamic_cast<TextLabel*>(find(page, "loginTotal"))->getString(), "0");
    tapNamed(page, UIPopupLoginBonusPage::VIDEO_BTN_NAME);
    EXPECT_EQ(packTotal(), "/ 2");

    UIDrawCardNode* panel =
        UIDrawCardNode::create(nullptr, {cardManager()->getCard(5), cardManager()->getCard(6)}, {true, true});
    ASSERT_NE(panel, nullptr);
    panel->setPosition(Game::SCREEN_CENTER);
    scene->addChild(panel, 4010);
    EXPECT_EQ(panel->getShareBtn()->getNormalFile(), "btn_share_pack_off.png");
    // Called directly with a null sender, so neither this handler nor the skip handler below may
    // depend on the button that was tapped.
    panel->openCardPackBtnCallback(nullptr);
    advance(0.6f);
    panel->skipBtnCallback(nullptr);
    EXPECT_NE(panel->getResultNode(), nullptr);
}
