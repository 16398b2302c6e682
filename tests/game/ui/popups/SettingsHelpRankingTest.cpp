// The settings, help, review and ranking popups over the real asset pack: the volume sliders through real
// touches, the share and mail buttons' host calls, the help pages' arrows and OK, the review answers and the
// ranking rows.
#include "src/ui/popups/UIPopupHelpPage.h"
#include "src/ui/popups/UIPopupRankingPage.h"
#include "src/ui/popups/UIPopupReviewPage.h"
#include "src/ui/popups/UIPopupSettingPage.h"

#include "engine/base/Settings.h"
#include "engine/base/UserDefault.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/Button.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "src/battle/BattleRank.h"
#include "src/data/GameManager.h"
#include "src/ui/SmartButton.h"
#include "tests/game/ui/UiTestWorld.h"
#include "tests/support/RecordingBridge.h"

using namespace kyr;

namespace {

// Opens the settings, help, review and ranking popups in a running scene and checks what they
// show, what they store and what they ask of the host. `present` places and shows a page; a test
// then acts on it by taps, or by single touch phases where the middle of a drag matters. The
// recording bridge lives as long as the test, so its call counts add up over all the pages a test
// opens. Volumes, settings and rankings are held outside the pages, so tests set them before the
// page or the button that reads them is used.
class PopupWorld : public UiTestWorld {
protected:
    // Settings are kept in a shared instance, so the support address set by one test would
    // otherwise be found by the next.
    void TearDown() override {
        Settings::getInstance()->clear();
        UiTestWorld::TearDown();
    }
    // A template, so the caller gets its own page type back and can use that page's getters. The
    // page joins the scene before `show` is called, and two frames run before anything is tapped.
    template <typename Page> Page* present(Page* page) {
        EXPECT_NE(page, nullptr);
        page->setPosition(Game::SCREEN_CENTER);
        scene->addChild(page);
        page->show();
        frames(2);
        return page;
    }
    // Sends one phase and runs one frame, so a test can look at the page between the start, the
    // moves and the end of a drag.
    void touch(TouchPhase phase, const Vec2& p) {
        headless.get()->injectTouch(phase, 0, p);
        frames(1);
    }
    // Reads the stored value and not the audio manager's, to tell "heard" from "saved". The
    // fallback of -1 lies outside the volume range, so a missing key can't pass for a stored
    // volume.
    static float storedBgm() { return UserDefault::getInstance()->getFloatForKey("KEY_AUDIO_BGM_VOLUME", -1.0f); }
    RecordingBridge bridge;
};

// Gives the world point at a fraction of the node's width and half its height: 0.3 on a node 200
// wide is local x 60. Touches are injected in world coordinates, hence the conversion.
Vec2 worldAt(const Node* node, float fractionX) {
    const Size size = node->getContentSize();
    return node->convertToWorldSpace(Vec2(size.width * fractionX, size.height / 2));
}

} // namespace

TEST_F(PopupWorld, MusicSliderChangesTheSoundWhileDraggedAndStoresOnceAtRelease) {
    AudioManager::getInstance()->setBgmVolume(1.0f, true);
    auto* page = present(UIPopupSettingPage::create(nullptr));
    ui::Slider* slider = page->getBgmSlider();
    EXPECT_EQ(page->getBgmVolumeLabel()->getString(), "100");

    touch(TouchPhase::BEGAN, worldAt(slider, 0.9f));
    touch(TouchPhase::MOVED, worldAt(slider, 0.5f));
    // Heard at once, not stored yet.
    EXPECT_NEAR(AudioManager::getInstance()->getBgmVolume(), 0.5f, 0.02f);
    // The sound already follows the finger at about 0.5, while the store still has the 1.0 set at
    // the start. Only the end of the touch writes.
    EXPECT_FLOAT_EQ(storedBgm(), 1.0f);
    touch(TouchPhase::MOVED, worldAt(slider, 0.3f));
    // The touch may land up to 2 off the aimed 30, so the percentage is read back and used as the
    // exact expectation for the label and the stored value.
    const int percent = slider->getPercent();
    EXPECT_NEAR(percent, 30, 2);
    EXPECT_EQ(page->getBgmVolumeLabel()->getString(), std::to_string(percent));
    EXPECT_FLOAT_EQ(storedBgm(), 1.0f);
    touch(TouchPhase::ENDED, worldAt(slider, 0.3f));
    EXPECT_FLOAT_EQ(storedBgm(), static_cast<float>(percent) / 100.0f);
    // The effects stayed where they were.
    EXPECT_EQ(page->getSfxVolumeLabel()->getString(), "100");
}

TEST_F(PopupWorld, VolumesShowAsTruncatedPercentages) {
    // Fractions are cut, not rounded: 0.999 gives 99 and 0.004 gives 0. Values outside the range
    // are held to it, so -0.3 gives 0 and 7.0 gives 100. 0.29 is a delicate one: the float lies
    // just below 0.29, and its product with 100 reaches 29 in float arithmetic but would be cut to
    // 28 in double.
    const struct {
        float volume;
        int shown;
    } cases[] = {{0.555f, 55}, {0.29f, 29}, {0.999f, 99}, {1.0f, 100}, {0.0f, 0}, {0.004f, 0}, {-0.3f, 0}, {7.0f, 100}};
    for (const auto& c : cases)
        EXPECT_EQ(UIPopupSettingPage::toPercent(c.volume), c.shown) << c.volume;
    AudioManager::getInstance()->setSfxVolume(0.555f, true);
    auto* page = present(UIPopupSettingPage::create(nullptr));
    EXPECT_EQ(page->getSfxVolumeLabel()->getString(), "55");
    EXPECT_EQ(page->getSfxSlider()->getPercent(), 55);
}

TEST_F(PopupWorld, DamagedStoredVolumeReadsZeroAndIsShown) {
    UserDefault::getInstance()->setStringForKey("KEY_AUDIO_BGM_VOLUME", "not-a-number");
    // The audio manager is dropped after the bad text is stored, so the next use builds a new one
    // that reads it. A manager that was already running could still hold an earlier volume.
    AudioManager::destroyInstance();
    auto* page = present(UIPopupSettingPage::create(nullptr));
    EXPECT_EQ(page->getBgmVolumeLabel()->getString(), "0");
    EXPECT_EQ(page->getBgmSlider()->getPercent(), 0);
}

TEST_F(PopupWorld, ShareAndMailReachTheHostWithTheTextsOfTheStringFile) {
    // Set before the mail button is tapped, since the version, system and model appear in the
    // title and text that the mail hands over.
    bridge.packageVersion = "2.3.4";
    bridge.osVersion = "14";
    bridge.modelName = "Pixel";
    auto* page = present(UIPopupSettingPage::create(nullptr));

    tapOn(page->getBaseNode()->getChildByName("shareBtn"));
    ASSERT_EQ(bridge.count("showGameShare"), 1);
    EXPECT_EQ(bridge.shareUrl, LocaleManager::getInstance()->getString("URL_SHARE_ANDROID", ""));
    // The text has to contain the link itself, and no "%s" may remain, which shows that the
    // placeholder was filled in.
    EXPECT_NE(bridge.shareText.find(bridge.shareUrl), std::string::npos);
    EXPECT_EQ(bridge.shareText.find("%s"), std::string::npos);
    EXPECT_EQ(bridge.shareTitle, LocaleManager::getInstance()->getString("TEXT_APP_NAME", ""));

    // Set after the page was built and still expected in the mail, so the address has to be read
    // at the tap and not when the page is created.
    Settings::getInstance()->set(UIPopupSettingPage::SUPPORT_MAIL_SETTING, "help@kyr.example");
    tapOn(page->getBaseNode()->getChildByName("emailBtn"));
    EXPECT_EQ(bridge.count("showGameShareMail help@kyr.example"), 1);
    EXPECT_EQ(bridge.shareTitle, LocaleManager::getInstance()->getString("TEXT_APP_NAME", "") + " Android v2.3.4");
    EXPECT_NE(bridge.shareText.find("\nOS: Android 14\nDevice: Pixel\n"), std::string::npos);
    EXPECT_TRUE(bridge.shareUrl.empty());
}

TEST_F(PopupWorld, SharingPageTakesTheAnswerAndGivesTheSlotBackWhenDestroyed) {
    auto* page = present(UIPopupSettingPage::create(nullptr));
    tapOn(page->getBaseNode()->getChildByName("shareBtn"));
    // There is one listener slot, and the tap puts the page into it until an answer arrives or the
    // page is destroyed.
    EXPECT_EQ(Game::getInstance()->getSocialShareListener(), page);
    // Closed before the answer came: the answer then reaches nothing freed.
    page->removeFromParent();
    frames(1);
    EXPECT_EQ(Game::getInstance()->getSocialShareListener(), nullptr);
    Game::getInstance()->onCommonCallback("GameShare", "1");

    auto* again = present(UIPopupSettingPage::create(nullptr));
    tapOn(again->getBaseNode()->getChildByName("shareBtn"));
    // Here the page is still open, and an answer of "0" empties the slot just as destruction did
    // before.
    Game::getInstance()->onCommonCallback("GameShare", "0");
    EXPECT_EQ(Game::getInstance()->getSocialShareListener(), nullptr);
}

TEST_F(PopupWorld, HelpArrowsFollowThePageAndTheTutorialFormShowsOkFromTheLastPage) {
    // The plain form shows OK from the start; the tutorial form holds it back until the last page
    // has been reached.
    for (const bool tutorial : {false, true}) {
        auto* page = present(UIPopupHelpPage::create(nullptr, tutorial));
        EXPECT_FALSE(page->getLeftArrow()->isVisible());
        EXPECT_TRUE(page->getRightArrow()->isVisible());
        EXPECT_EQ(page->getOkBtn()->isVisible(), !tutorial);
        // Three pages, walked 0, 1, 2, 1, 0. The left arrow is missing on page 0 and the right one
        // on page 2. The OK check below excuses one step: the tutorial's first arrival at page 1,
        // before page 2 was seen.
        const struct {
            bool toLeft;
            int page;
            bool left, right;
        } steps[] = {{false, 1, true, true}, {false, 2, true, false}, {true, 1, true, true}, {true, 0, false, true}};
        for (const auto& step : steps) {
            tapOn(step.toLeft ? page->getLeftArrow() : page->getRightArrow());
            // Both hidden while the page moves.
            EXPECT_FALSE(page->getLeftArrow()->isVisible());
            EXPECT_FALSE(page->getRightArrow()->isVisible());
            // The arrows come back once the page has settled, so 40 frames pass before the new
            // page and its arrows are checked.
            frames(40);
            EXPECT_EQ(page->getPageView()->getCurrentPageIndex(), step.page);
            EXPECT_EQ(page->getLeftArrow()->isVisible(), step.left) << step.page;
            EXPECT_EQ(page->getRightArrow()->isVisible(), step.right) << step.page;
            // Once the last page was reached, OK stays.
            EXPECT_TRUE(page->getOkBtn()->isVisible() || (tutorial && step.page == 1 && !step.toLeft));
        }
        page->removeFromParent();
    }
}

TEST_F(PopupWorld, HelpOkCallsTheOwner) {
    int closed = 0;
    // The plain form is used because its OK button can be tapped without paging through first.
    auto* page = present(UIPopupHelpPage::create([&](Ref*) { ++closed; }, false));
    tapOn(page->getOkBtn());
    EXPECT_EQ(closed, 1);
}

TEST_F(PopupWorld, BothReviewAnswersEndWithTheSameCloseAndRewardNothing) {
    GameManager* manager = Game::getInstance()->getGameManager();
    const int coins = manager->getCoin();
    // Rows give the first answer, the image that proves the second step is showing, the button
    // that ends it and the host call expected. Calls are counted over the whole test, so a count
    // of 1 works because just one row mails.
    const struct {
        const char* answer;
        const char* step;
        const char* button;
        const char* hostCall;
    } cases[] = {{"yesBtn", "txt_review.png", "reviewBtn", nullptr},
                 {"yesBtn", "txt_review.png", "reviewNoBtn", nullptr},
                 {"noBtn", "txt_email.png", "emailBtn", "showGameShareMail"},
                 {"noBtn", "txt_email.png", "nextBtn", nullptr}};
    for (const auto& c : cases) {
        std::vector<bool> closes;
        auto* page = present(UIPopupReviewPage::create([&](bool value) { closes.push_back(value); }));
        tapOn(page->getContentNode()->getChildByName(c.answer));
        // The answer changes the content, so a frame runs and the second step is confirmed before
        // its button is looked up.
        frames(1);
        ASSERT_NE(page->getContentNode()->getChildByName(c.step), nullptr) << c.answer;
        tapOn(page->getContentNode()->getChildByName(c.button));
        // A list with a single false means that the callback ran exactly once and with that value;
        // a second close would make it longer.
        EXPECT_EQ(closes, std::vector<bool>{false}) << c.button;
        if (c.hostCall) {
            EXPECT_EQ(bridge.count(c.hostCall), 1);
        }
        page->removeFromParent();
    }
    EXPECT_EQ(manager->getCoin(), coins);
}

TEST_F(PopupWorld, RankingShowsEachRunWithItsCardsBestFirst) {
    GameManager* manager = Game::getInstance()->getGameManager();
    // The fourth run has -1 between two cards and is expected to show one icon: neither the -1 nor
    // card 150 after it gets one.
    manager->setRanking({BattleRank(42, {12, 57, 101}), BattleRank(30, {5, 17}), BattleRank(21, {8}),
                         BattleRank(12, {3, -1, 150}), BattleRank(7, {1})});
    auto* page = present(UIPopupRankingPage::create(nullptr));
    ASSERT_NE(page->getScrollView(), nullptr);
    // Five rows fit the 550-point view: no bar.
    EXPECT_EQ(page->getScrollBar(), nullptr);
    const struct {
        const char* row;
        const char* stage;
        size_t icons;
    } rows[] = {{"rankRow1", "42", 3},
                {"rankRow2", "30", 2},
                {"rankRow3", "21", 1},
                {"rankRow4", "12", 1},
                {"rankRow5", "7", 1}};
    // World y grows upward, so best first means that each row's y is below the one before. The
    // huge start value lets the first row pass.
    float lastY = 1e9f;
    for (const auto& r : rows) {
        Node* row = page->getScrollView()->getInnerContainer()->getChildByName(r.row);
        ASSERT_NE(row, nullptr) << r.row;
        EXPECT_LT(row->getPositionY(), lastY);
        lastY = row->getPositionY();
        EXPECT_EQ(dynamic_cast<TextLabel*>(row->getChildByName("stage"))->getString(), r.stage);
        size_t icons = 0;
        for (Node* child : row->getChildren())
            icons += child->getName() == "cardIcon";
        EXPECT_EQ(icons, r.icons) << r.row;
    }
    screenshot("ranking-five-runs");
}

TEST_F(PopupWorld, RankingWithoutRunsShowsOnlyItsButtons) {
    auto* page = present(UIPopupRankingPage::create(nullptr));
    // No scroll view is built for an empty ranking, so code that uses the getter has to allow for
    // null.
    EXPECT_EQ(page->getScrollView(), nullptr);
    EXPECT_EQ(page->getListHolder()->getChildrenCount(), 0u);
    ASSERT_NE(page->getBaseNode()->getChildByName("worldRankingBtn"), nullptr);
    // Signed out on the desktop: the button asks for the sign-in and the board without failing.
    tapOn(page->getBaseNode()->getChildByName("worldRankingBtn"));
}
