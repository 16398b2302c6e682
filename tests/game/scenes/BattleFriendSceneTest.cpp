// The friend battle screen against a scripted friend on an in-process radio: messages of another round or of the
// wrong shape are ignored, and a round message naming a card outside the catalogue ends the link (nothing
// recorded, back to the matching screen) instead of leaving the round hanging.
#include "src/scenes/BattleFriendScene.h"

#include "src/app/GameRandom.h"
#include "src/battle/BattleFriendManager.h"
#include "src/data/GameManager.h"
#include "src/link/BluetoothManager.h"
#include "src/scenes/FriendLink.h"
#include "src/scenes/FriendScene.h"
#include "tests/game/link/LinkTestSupport.h"
#include "tests/game/ui/UiTestWorld.h"

namespace {

class BattleFriendSceneTest : public UiTestWorld {
protected:
    void SetUp() override {
        UiTestWorld::SetUp();
        FriendLink::setSource([this] { return &own; });
        friendLink.setBluetoothListener(&friendEvents);
        own.connect("1324DA0A3Own");
        friendLink.connect("2324DA0A3Friend");
        for (int i = 0; i < 600 && friendEvents.count("connected 1324DA0A3Own") == 0; ++i)
            stepLink();
        ASSERT_EQ(friendEvents.count("connected 1324DA0A3Own"), 1u);
        auto* manager = Game::getInstance()->getGameManager();
        battle = manager->getBattleFriendManager();
        battle->reset();
        battle->setFriendData(2, "Friend");
        scene = BattleFriendScene::create();
        ASSERT_NE(scene, nullptr);
        kyr::Director::getInstance()->replaceScene(scene);
        step(2);
        ASSERT_TRUE(scene->isListening());
    }
    void TearDown() override {
        FriendLink::setSource({});
        UiTestWorld::TearDown();
    }
    void stepLink() {
        radio.step(DT);
        own.update(DT);
        friendLink.update(DT);
    }
    // Frames of the game (the scene updates its link) with the friend's side and the radio running alongside.
    void step(int n) {
        for (int i = 0; i < n; ++i) {
            radio.step(DT);
            friendLink.update(DT);
            frames(1, DT);
        }
    }
    // A message from the friend, stepped until it is acknowledged.
    void friendSends(const std::string& message) {
        const size_t before = friendEvents.count("send-ok");
        friendLink.sendMessage(message);
        for (int i = 0; i < 300 && friendEvents.count("send-ok") == before &&
                        own.getBluetoothManagerState() == BLUETOOTH_MANAGER_RUNNING;
             ++i)
            step(1);
    }
    std::string roundMessage(int round, int card) const {
        // The friend plays the other role.
        return own.isHostSide() ? "0," + std::to_string(round) + "," + std::to_string(card)
                                : "1," + std::to_string(round) + "," + std::to_string(card) + ",1";
    }
    static std::string runningScene() {
        auto* running = kyr::Director::getInstance()->getRunningScene();
        return running ? running->getName() : "";
    }

    static constexpr float DT = 1.0f / 60.0f;
    linktest::PairedRadio radio;
    GameRandom ownRandom{101}, friendRandom{202};
    BluetoothManager own{radio.a, ownRandom};
    BluetoothManager friendLink{radio.b, friendRandom};
    linktest::EventLog friendEvents;
    BattleFriendManager* battle = nullptr;
    BattleFriendScene* scene = nullptr;
};

TEST_F(BattleFriendSceneTest, MessagesOfAnotherRoundOrShapeAreIgnored) {
    ASSERT_NE(own.isHostSide(), friendLink.isHostSide());
    for (const std::string& message : {roundMessage(2, 5), std::string("9,1,5"), std::string("hello"),
                                       own.isHostSide() ? std::string("1,1,5,0") : std::string("0,1,5")}) {
        SCOPED_TRACE(message);
        friendSends(message);
        step(10);
        EXPECT_EQ(runningScene(), "BattleFriendScene");
        EXPECT_EQ(own.getBluetoothManagerState(), BLUETOOTH_MANAGER_RUNNING);
        EXPECT_EQ(battle->getFriendBattleCardIndex(), -1);
        EXPECT_EQ(battle->getWinOwnCount() + battle->getWinFriendCount(), 0);
    }
}

class OutsideCard : public BattleFriendSceneTest, public ::testing::WithParamInterface<int> {};

TEST_P(OutsideCard, EndsTheLinkAndRecordsNothing) {
    friendSends(roundMessage(1, GetParam()));
    step(10);
    EXPECT_EQ(own.getBluetoothManagerState(), BLUETOOTH_MANAGER_IDLE);
    EXPECT_EQ(runningScene(), "FriendScene");
    EXPECT_EQ(battle->getWinOwnCount() + battle->getWinFriendCount(), 0);
    EXPECT_EQ(battle->getFriendBattleCardIndex(), -1);
}

INSTANTIATE_TEST_SUITE_P(BattleFriendScene, OutsideCard, ::testing::Values(0, 159, 999));

} // namespace
