// The achievement notices on screen: one banner at a time, the next one starting as the last one
// leaves, the layer following the running scene, and the black band above a tall screen's play area.
#include "tests/game/battle/BattleTestWorld.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "src/data/GameManager.h"
#include "tests/support/ScopedHeadlessView.h"

#include <gtest/gtest.h>

namespace {
int countNamed(kyr::Node* node, const std::string& name) {
    int count = node->getName() == name ? 1 : 0;
    for (kyr::Node* child : node->getChildren())
        count += countNamed(child, name);
    return count;
}

void advance(float seconds) {
    for (float t = 0; t < seconds; t += 1.0f / 60)
        kyr::Director::getInstance()->mainLoop(1.0f / 60);
}

class NoticeTest : public ::testing::Test {
protected:
    void start(const kyr::Size& frame, kyr::ResolutionPolicy policy) {
        headless = std::make_unique<ScopedHeadlessView>(frame);
        ASSERT_NE(headless->get(), nullptr);
        headless->get()->setDesignResolutionSize(640, 1024, policy);
        world = std::make_unique<test::BattleWorld>();
        scene = kyr::Scene::create();
        kyr::Director::getInstance()->runWithScene(scene);
        advance(0.05f);
    }
    GameManager* game() const { return world->game(); }

    std::unique_ptr<ScopedHeadlessView> headless;
    std::unique_ptr<test::BattleWorld> world;
    kyr::Scene* scene = nullptr;
};
} // namespace

TEST_F(NoticeTest, OneBannerAtATimeAndTheNextAsTheLastLeaves) {
    start(kyr::Size(640, 1024), kyr::ResolutionPolicy::FIXED_WIDTH);
    game()->setParentNode(scene);
    EXPECT_EQ(countNamed(scene, "blackBand"), 0) << "the screen is no taller than the play area";
    game()->showNoticeMsg(1);
    game()->showNoticeMsg(2);
    EXPECT_TRUE(game()->isNoticeShowing());
    EXPECT_EQ(game()->getNoticeQueue().size(), 1u);
    EXPECT_EQ(countNamed(scene, "noticeBanner"), 1);
    // The banner lies over the header (its settings button among others) and is only a picture: it takes no tap.
    for (kyr::Node* child : scene->getChildByName("noticeLayer")->getChildByName("noticeBanner")->getChildren())
        if (auto* button = dynamic_cast<kyr::ui::Button*>(child))
            EXPECT_FALSE(button->isTouchEnabled());

    advance(2.5f); // in (0.4 s) and two seconds shown: the second comes in while the first leaves
    EXPECT_TRUE(game()->isNoticeShowing());
    EXPECT_TRUE(game()->getNoticeQueue().empty());
    EXPECT_EQ(countNamed(scene, "noticeBanner"), 2);

    // A new screen takes the layer when it is created; the banners go on once it runs.
    kyr::Scene* next = kyr::Scene::create();
    game()->setParentNode(next);
    kyr::Director::getInstance()->replaceScene(next);
    advance(0.5f);
    ASSERT_TRUE(next->isRunning());
    EXPECT_EQ(countNamed(next, "noticeBanner"), 1) << "the first one has left";
    advance(2.5f);
    EXPECT_FALSE(game()->isNoticeShowing());
    advance(0.5f);
    EXPECT_EQ(countNamed(next, "noticeBanner"), 0);
}

TEST_F(NoticeTest, ATallScreenGetsTheBlackBandOnce) {
    start(kyr::Size(1080, 2400), kyr::ResolutionPolicy::FIXED_WIDTH);
    ASSERT_GT(kyr::Director::getInstance()->getVisibleSize().height, 1136.0f);
    game()->setParentNode(scene);
    EXPECT_EQ(countNamed(scene, "blackBand"), 1);
    kyr::Scene* next = kyr::Scene::create();
    game()->setParentNode(next);
    EXPECT_EQ(countNamed(scene, "blackBand"), 0);
    EXPECT_EQ(countNamed(next, "blackBand"), 1);
    game()->setParentNode(nullptr);
    EXPECT_EQ(countNamed(next, "blackBand"), 0);
    // Off every scene and onto the next one: still a single band.
    kyr::Scene* third = kyr::Scene::create();
    game()->setParentNode(third);
    EXPECT_EQ(countNamed(third, "blackBand"), 1);
}

// Without a view (the simulator) a notice is dropped unseen: no banner is built, so no sprite frame is looked up
// and nothing is logged, and the next notice finds the queue free.
TEST(NoticeWithoutScreen, IsDroppedSilently) {
    kyr::Director::destroyInstance();
    test::BattleWorld world;
    std::vector<std::string> lines;
    kyr::setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    world.game()->showNoticeMsg(1);
    world.game()->showNoticeMsg(2);
    kyr::setLogSink(nullptr);
    EXPECT_FALSE(world.game()->isNoticeShowing());
    EXPECT_TRUE(world.game()->getNoticeQueue().empty());
    EXPECT_EQ(lines, std::vector<std::string>{});
}
