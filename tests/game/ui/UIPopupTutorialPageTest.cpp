// The one-time help pages: the picture of each page index, created hidden, and the OK button.
#include "src/ui/UIPopupTutorialPage.h"

#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "src/audio/AudioManager.h"
#include "tests/game/ui/UiKitFixture.h"
#include "tests/support/TempStore.h"

using namespace kyr;

namespace {

// Checks the help popup first as a freshly created node tree for each page index, then as a live
// page driven by taps. SetUp registers the picture and button frames under the file names the
// first test expects to read back. The second test puts the page over a full-screen button, so one
// tap position shows whether the page takes a touch or lets it through.
class UIPopupTutorialPageTest : public test::UiKitFixture {
protected:
    void SetUp() override {
        UiKitFixture::SetUp();
        for (const char* frame : {"topics_friend.png", "topics_pass.png", "topics_skill.png", "topics_clct.png"})
            makeFrame(frame, 500, 400);
        makeFrame("btn_check_off.png", 160, 80);
        makeFrame("btn_check_on.png", 160, 80);
    }
    void TearDown() override {
        AudioManager::destroyInstance();
        UiKitFixture::TearDown();
    }
    TempStore store{"tutorial-page"};
};

} // namespace

TEST_F(UIPopupTutorialPageTest, EachHelpPageShowsItsPictureAboveTheOkButton) {
    const struct {
        // Indices without a picture, negative ones included, must still give a usable page.
        int index;
        const char* picture; // null: only the OK button
    } cases[] = {{GameConstant::TUTORIAL_PAGE_FRIEND_BATTLE, "topics_friend.png"},
                 {GameConstant::TUTORIAL_PAGE_PASS, "topics_pass.png"},
                 {GameConstant::TUTORIAL_PAGE_SKILL, "topics_skill.png"},
                 {GameConstant::TUTORIAL_PAGE_ALBUM, "topics_clct.png"},
                 {4, nullptr},
                 {9, nullptr},
                 {-1, nullptr}};
    for (const auto& c : cases) {
        UIPopupTutorialPage* page = UIPopupTutorialPage::create(nullptr, c.index);
        ASSERT_NE(page, nullptr);
        EXPECT_FALSE(page->isVisible()) << c.index;
        EXPECT_FALSE(page->getBgBtn()->isVisible()) << c.index;
        Node* base = page->getBaseNode();
        // The cast gives null for a missing child and also for a child that is not a Sprite; the
        // child count below tells the two apart.
        auto* picture = dynamic_cast<Sprite*>(base->getChildByName(UIPopupTutorialPage::PICTURE_NAME));
        if (c.picture) {
            ASSERT_NE(picture, nullptr) << c.index;
            EXPECT_EQ(picture->getResourceName(), c.picture);
            EXPECT_EQ(picture->getPosition(), Vec2(0, 130));
            EXPECT_EQ(picture->getLocalZOrder(), 2000);
        } else {
            EXPECT_EQ(picture, nullptr) << c.index;
        }
        ui::Button* ok = page->getCloseBtn();
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->getParent(), base);
        EXPECT_EQ(ok->getPosition(), Vec2(0, -200));
        EXPECT_EQ(ok->getLocalZOrder(), 3000);
        EXPECT_EQ(ok->getNormalFile(), "btn_check_off.png");
        EXPECT_EQ(ok->getPressedFile(), "btn_check_on.png");
        // Picture plus OK button make 2, the button alone 1, so a stray extra node fails here.
        EXPECT_EQ(base->getChildrenCount(), c.picture ? 2u : 1u) << c.index;
    }
}

TEST_F(UIPopupTutorialPageTest, OkButtonCallsTheOwnerWhoClosesThePage) {
    int below = 0;
    makeScreenButton(below);
    std::vector<Ref*> senders;
    // Declared before create because the callback captures it by reference and reads it only at
    // the click, when it is already assigned.
    UIPopupTutorialPage* page = nullptr;
    page = UIPopupTutorialPage::create(
        [&](Ref* sender) {
            senders.push_back(sender);
            page->hideByScale(false, true, 0.3f);
        },
        GameConstant::TUTORIAL_PAGE_PASS);
    page->setPosition(Vec2(320, 512));
    scene->addChild(page, 3000);
    page->showByScale(false, 0.3f);
    // 0.4 s outlasts the 0.3 s growth, so the button is at rest when tapped.
    advance(0.4f);
    // The OK button sits 200 points below the page's centre.
    tap({320, 312});
    ASSERT_EQ(senders.size(), 1u);
    EXPECT_EQ(senders[0], page->getCloseBtn());
    // No time has passed since the hide began: the closing page must not answer twice.
    tap({320, 312});
    EXPECT_EQ(senders.size(), 1u);
    advance(0.4f);
    // Only the full-screen button remains, the page having left the scene.
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    tap({320, 312});
    // One click in total proves that the two earlier taps did not reach the button below.
    EXPECT_EQ(below, 1);
}
