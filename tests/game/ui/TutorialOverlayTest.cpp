// The tutorial overlays: the hole that lets touches through only inside it, the bobbing arrows, and the
// dialog's steps and texts.
#include "src/ui/HoleButton.h"
#include "src/ui/TapImage.h"
#include "src/ui/UITutorialDialogNode.h"

#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"
#include "src/data/LocaleManager.h"
#include "tests/game/ui/UiTestWorld.h"

namespace {

// Fixture for the overlay tests. An overlay is added to the scene above a full-screen widget that
// counts clicks, so a test learns whether a touch was let through by reading the count instead of
// asking the overlay. Dialog tests use the text lookup instead, which goes through the same locale
// table and key as the dialog they check.
class TutorialOverlay : public UiTestWorld {
protected:
    // A touchable widget under the whole screen counting the taps that reach it.
    void addScreenBelow() {
        // Anchored at its bottom-left corner and left at the origin, so it spans exactly the
        // screen; at z-order 0 it lies under the overlays, which the tests add at 3000.
        below = kyr::ui::Widget::create();
        below->setAnchorPoint(kyr::Vec2::ZERO);
        below->setContentSize(Game::SCREEN_SIZE);
        below->setTouchEnabled(true);
        below->addClickEventListener([this](kyr::Ref*) { ++reached; });
        scene->addChild(below, 0);
    }
    // Takes the step first and the text number second; swapping them would still compile and look
    // up another text.
    static std::string tutorialText(int step, int text) {
        return LocaleManager::getInstance()->getString(UITutorialDialogNode::TEXT_KEY, {step, text}, "");
    }

    // Owned by the scene once added; this is only a borrowed pointer.
    kyr::ui::Widget* below = nullptr;
    // Runs on across taps, so a test that probes several points has to set it back to 0 itself.
    int reached = 0;
};

} // namespace

TEST_F(TutorialOverlay, AHoleAtTheCentreLetsTouchesThroughOnlyInsideIt) {
    addScreenBelow();
    // (160, 170) at the centre (320, 568): x from 240 to 400, y from 483 to 653.
    auto* hole = HoleButton::create(Game::SCREEN_CENTER, kyr::Size(160, 170));
    ASSERT_NE(hole, nullptr);
    scene->addChild(hole, 3000);
    frames(1);

    struct Probe {
        const char* where;
        kyr::Vec2 point;
        bool reaches;
    };
    // Each edge is probed one point to either side and never on the edge itself, so the test
    // leaves open which side the exact border belongs to. The left edge is at 320 - 160 / 2 = 240,
    // hence 239 and 241.
    const Probe probes[] = {
        {"inside the left edge", {241, 568}, true},
        {"outside the left edge", {239, 568}, false},
        {"inside the right edge", {399, 568}, true},
        {"outside the right edge", {401, 568}, false},
        {"inside the bottom edge", {320, 484}, true},
        {"outside the bottom edge", {320, 482}, false},
        {"inside the top edge", {320, 652}, true},
        {"outside the top edge", {320, 654}, false},
        {"inside the bottom-left corner", {241, 484}, true},
        {"outside the bottom-left corner", {239, 482}, false},
        {"inside the top-right corner", {399, 652}, true},
        {"outside the top-right corner", {401, 654}, false},
        {"the centre", {320, 568}, true},
        {"the screen's bottom-left", {2, 2}, false},
        {"the screen's top-right", {638, 1134}, false},
    };
    for (const Probe& probe : probes) {
        // Cleared for each probe, so one wrong result does not spill into the next.
        reached = 0;
        tapAt(probe.point);
        EXPECT_EQ(reached, probe.reaches ? 1 : 0) << probe.where;
    }
}

TEST_F(TutorialOverlay, TheBarsTileTheScreenAroundTheHoleAndAClosedHoleCoversAll) {
    addScreenBelow();
    // The hole spans x 150 to 250 and y 270 to 330. It is off-centre so that all four bars differ
    // in size and a mix-up of sides shows. The bars and hole must add up to the screen: 150 + 100
    // + 390 = 640 across and 270 + 60 + 806 = 1136 up.
    auto* hole = HoleButton::create({200, 300}, kyr::Size(100, 60));
    ASSERT_NE(hole, nullptr);
    scene->addChild(hole, 3000);
    frames(1);
    // Above the hole: the full width down to y 330; below: up to y 270; the sides the hole's height at y 300.
    EXPECT_EQ(hole->getTopBar()->getBoundingBox(), kyr::Rect(0, 330, 640, 806));
    EXPECT_EQ(hole->getBottomBar()->getBoundingBox(), kyr::Rect(0, 0, 640, 270));
    EXPECT_EQ(hole->getLeftBar()->getBoundingBox(), kyr::Rect(0, 270, 150, 60));
    EXPECT_EQ(hole->getRightBar()->getBoundingBox(), kyr::Rect(250, 270, 390, 60));

    // The hole now spans x 450 to 550 and y 870 to 930, well clear of its old place.
    hole->setHolePosition({500, 900});
    tapAt({200, 300});
    EXPECT_EQ(reached, 0) << "the old hole is covered";
    tapAt({500, 900});
    // The count was not cleared after the tap on the old place, so 1 means that this tap alone
    // came through.
    EXPECT_EQ(reached, 1) << "the moved hole lets the tap through";

    // The position stays at (500, 900), so the first tap below hits the very point where the bars
    // close up.
    hole->setHoldSize(kyr::Size(0, 0));
    reached = 0;
    for (const kyr::Vec2& p : {kyr::Vec2(500, 900), kyr::Vec2(320, 568), kyr::Vec2(5, 5)})
        tapAt(p);
    EXPECT_EQ(reached, 0) << "a hole of size (0, 0) leaves the screen covered";
}

TEST_F(TutorialOverlay, OpacityGoesToTheFourBarsAndBackTo150) {
    auto* hole = HoleButton::create(Game::SCREEN_CENTER, kyr::Size(160, 170));
    ASSERT_NE(hole, nullptr);
    // The bars are asked one by one, because each is a button with an opacity of its own.
    const kyr::ui::Button* bars[] = {hole->getTopBar(), hole->getBottomBar(), hole->getLeftBar(), hole->getRightBar()};
    for (const auto* bar : bars)
        EXPECT_EQ(bar->getOpacity(), 150);
    hole->setOpacity(0);
    for (const auto* bar : bars)
        EXPECT_EQ(bar->getOpacity(), 0);
    hole->resetOpacity();
    for (const auto* bar : bars)
        EXPECT_EQ(bar->getOpacity(), 150);
}

TEST_F(TutorialOverlay, ArrowsShowOneDirectionAndBobAwayFromTheTarget) {
    auto* up = TapImage::createUpArrow();
    auto* down = TapImage::createDownArrow();
    ASSERT_NE(up, nullptr);
    ASSERT_NE(down, nullptr);
    EXPECT_TRUE(up->getUpArrow()->isVisible());
    EXPECT_FALSE(up->getDownArrow()->isVisible());
    EXPECT_FALSE(down->getUpArrow()->isVisible());
    EXPECT_TRUE(down->getDownArrow()->isVisible());
    // The up arrow hangs below the position, the down arrow stands above it.
    EXPECT_EQ(up->getUpArrow()->getAnchorPoint(), kyr::Vec2(0.5f, 1.0f));
    EXPECT_EQ(up->getDownArrow()->getAnchorPoint(), kyr::Vec2(0.5f, 0.0f));
    EXPECT_EQ(up->getUpArrow()->getPosition(), kyr::Vec2(5, 0));

    scene->addChild(up);
    scene->addChild(down);
    // A frame of zero length adds no time to the motion, so the frame counts below measure from
    // its start.
    frames(1, 0.0f);
    frames(18); // 0.3 s
    EXPECT_NEAR(up->getUpArrow()->getPositionY(), -20.0f, 0.01f);
    EXPECT_NEAR(down->getDownArrow()->getPositionY(), 20.0f, 0.01f);
    frames(18);
    // Down and back takes 36 frames, 0.6 s in all.
    EXPECT_NEAR(up->getUpArrow()->getPositionY(), 0.0f, 0.01f);
    frames(9);
    // 45 frames are 0.75 s: 0.15 s into the second round, half of the 0.3 s way down, so half of
    // the 20 points.
    EXPECT_NEAR(up->getUpArrow()->getPositionY(), -10.0f, 0.01f) << "bobbing goes on";

    // Both arrows exist in either kind of image, so turning it round only swaps which one is
    // visible.
    up->setIsUpArrow(false);
    EXPECT_FALSE(up->getUpArrow()->isVisible());
    EXPECT_TRUE(up->getDownArrow()->isVisible());
}

TEST_F(TutorialOverlay, DialogFramesAndTextsFollowStepAndTextNumber) {
    // Makes sure the table really holds tutorial texts, since the comparisons below look up their
    // expected values in it.
    ASSERT_FALSE(tutorialText(1, 1).empty());
    auto* dialog = UITutorialDialogNode::create(1, 0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getTutorialIndex(), 1);
    EXPECT_EQ(dialog->getTxtIndex(), 0);
    EXPECT_EQ(dialog->getTextLabel()->getString(), tutorialText(1, 0));
    EXPECT_EQ(dialog->getFrameSprite()->getResourceName(), "tutorial_dialog.png");
    EXPECT_EQ(dialog->getFrameSprite()->getPosition(), kyr::Vec2(0, 0));
    EXPECT_EQ(dialog->getTextLabel()->getPosition(), kyr::Vec2(0, -50));
    EXPECT_EQ(dialog->getTextLabel()->getLocalZOrder(), 2000);
    EXPECT_EQ(dialog->getTextLabel()->getContentSize(), kyr::Size(455, 190));

    // The same step again keeps the text; only setTxtIndex changes it.
    dialog->setTutorialIndex(1, 1);
    // The call passed text number 1, but for an unchanged step that argument has no effect.
    EXPECT_EQ(dialog->getTxtIndex(), 0);
    EXPECT_EQ(dialog->getTextLabel()->getString(), tutorialText(1, 0));
    dialog->setTxtIndex(1);
    EXPECT_EQ(dialog->getTxtIndex(), 1);
    EXPECT_EQ(dialog->getTextLabel()->getString(), tutorialText(1, 1));

    // The intro's tall frame replaces the box: one frame at a time.
    dialog->setTutorialIndex(GameConstant::TUTORIAL_INTRO, 1);
    EXPECT_EQ(dialog->getFrameSprite()->getResourceName(), "tutorial_dialog_top.png");
    EXPECT_EQ(dialog->getFrameSprite()->getPosition(), kyr::Vec2(0, -60));
    EXPECT_EQ(dialog->getTextLabel()->getPosition(), kyr::Vec2(0, -265));
    // Here the step did change, so the text number passed with it counts: step 0, text 1.
    EXPECT_EQ(dialog->getTextLabel()->getString(), tutorialText(0, 1));
    // One frame and the label; a third child would mean the old frame was left behind.
    EXPECT_EQ(dialog->getChildrenCount(), 2u);

    // A text that is not in the table shows the key.
    dialog->setTxtIndex(99);
    EXPECT_EQ(dialog->getTextLabel()->getString(), UITutorialDialogNode::TEXT_KEY);
}
