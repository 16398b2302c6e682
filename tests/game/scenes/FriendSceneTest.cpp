// The friend matching screen on the sweep's heights: the matching dialog, its tips and its cancel button stand
// above the footer (on a 2:3 screen they sat on it about the centre).
#include "src/scenes/FriendScene.h"

#include "engine/ui/Button.h"
#include "src/app/GameConstant.h"
#include "src/data/OneTimeFlags.h"
#include "src/ui/UIHeaderCoinNode.h"
#include "tests/game/scenes/MenuSceneWorld.h"

namespace {

// Runs the friend screen at three heights and compares its matching nodes with the footer and
// header. Each pass sets the height, builds and shows a fresh scene, fires the Bluetooth-started
// handler by hand, measures, then cancels.
class FriendMatching : public MenuSceneWorld {};

TEST_F(FriendMatching, TheMatchingGroupStandsAboveTheFooterAndBelowTheHeader) {
    OneTimeFlags::setHelpPageShown(GameConstant::TUTORIAL_PAGE_FRIEND_BATTLE, true);
    for (float height : {1136.0f, 1024.0f, 960.0f}) {
        SCOPED_TRACE(height);
        // Must precede create(), so that the scene is laid out with this height; the old metrics
        // return when the pass ends.
        ScreenHeightGuard guard(height);
        FriendScene* scene = show(FriendScene::create());
        ASSERT_NE(scene, nullptr);
        ASSERT_NE(scene->getBluetoothManager(), nullptr);
        scene->onBluetoothStarted();
        ASSERT_NE(scene->getMatchNode(), nullptr);
        kyr::Node* footer = scene->getChildByName("UIFooterMenuNode");
        auto* cancel = dynamic_cast<kyr::ui::Button*>(scene->getMatchNode()->getChildByName("matchCancelBtn"));
        kyr::Node* dialog = scene->getMatchNode()->getChildByName("matchDialog");
        ASSERT_NE(footer, nullptr);
        ASSERT_NE(cancel, nullptr);
        ASSERT_NE(dialog, nullptr);
        // Half the height is added because the footer's position is taken as its middle.
        const float footerTop = footer->getPositionY() + footer->getContentSize().height / 2;
        EXPECT_GE(cancel->getBoundingBox().getMinY(), footerTop);
        EXPECT_LE(dialog->getBoundingBox().getMaxY(), height - scene->getHeaderNode()->getContentSize().height);
        // The guard puts the centre at half the height, so 1136 gives 568 - 260 = 308.
        if (height == Game::MAX_VISIBLE_HEIGHT)
            EXPECT_FLOAT_EQ(cancel->getPositionY(), Game::SCREEN_CENTER.y - 260.0f) << "where it belongs";
        // Ends the matching while this pass's scene and metrics still stand; a failed ASSERT
        // returns before it.
        scene->matchCancelBtnCallback(nullptr);
    }
}

} // namespace
