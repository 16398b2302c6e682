// The friend battle screen against a scripted friend on an in-process radio: messages of another round or of the
// wrong shape are ignored, a round message naming a card outside the catalogue ends the link (nothing recorded,
// back to the matching screen) instead of leaving the round hanging, and a round played with a kept winning card
// goes on when the friend's side of it came before this side's round had started.
#include "src/scenes/BattleFriendScene.h"

#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "src/app/GameRandom.h"
#include "src/battle/BattleCard.h"
#include "src/battle/BattleFriendManager.h"
#include "src/data/Card.h"
#include "src/data/CardData.h"
#include "src/data/CardManager.h"
#include "src/data/GameManager.h"
#include "src/link/BluetoothManager.h"
#include "src/scenes/FriendLink.h"
#include "src/scenes/FriendScene.h"
#include "tests/game/link/LinkTestSupport.h"
#include "tests/game/scenes/MenuSceneWorld.h"
#include "tests/game/ui/UiTestWorld.h"

namespace {

class BattleFriendSceneTest : public UiTestWorld {
protected:
    struct Seeds {
        long own;
        long friendSide;
    };
    // The generators' seeds that make the scene's link the host (or the guest): the link with the greater id is.
    static Seeds seedsFor(bool sceneIsHost) {
        constexpr long A = 101, B = 202;
        auto id = [](long seed) { return GameRandom(seed).nextMod(9999) + 1; };
        const bool aIsHost = id(A) > id(B);
        return aIsHost == sceneIsHost ? Seeds{A, B} : Seeds{B, A};
    }
    explicit BattleFriendSceneTest(Seeds seeds = {101, 202}) : ownRandom{seeds.own}, friendRandom{seeds.friendSide} {}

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
    void step(int n, float dt = DT) {
        for (int i = 0; i < n; ++i) {
            radio.step(dt);
            friendLink.update(dt);
            frames(1, dt);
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
    // Steps the game in 20 frames a second until the condition holds or the seconds have passed; the condition's
    // last value. The link still paces and repeats as it does at 60.
    bool stepUntil(const std::function<bool()>& condition, float seconds) {
        constexpr float COARSE_DT = 0.05f;
        for (int i = 0; i < static_cast<int>(seconds / COARSE_DT) && !condition(); ++i)
            step(1, COARSE_DT);
        return condition();
    }
    static int cardManagerRate(int card, int opponent) {
        Card* own = Game::getInstance()->getGameManager()->getCardManager()->getCard(card);
        return own ? own->getCardData()->getBattleRateWin(opponent) : 0;
    }
    int playedRounds() const { return battle->getWinOwnCount() + battle->getWinFriendCount(); }
    // The first card of this side's panel, chosen and confirmed with the battle button as the player would.
    int chooseAndConfirm() {
        EXPECT_TRUE(
            stepUntil([this] { return scene->getCardSelectNode() && scene->getCardSelectNode()->isVisible(); }, 5.0f));
        const std::vector<BattleCard*> cards = battle->getBattleCardList();
        EXPECT_FALSE(cards.empty());
        const int card = cards.front()->getCard()->getCardData()->getIndex();
        scene->selectCardBtnCallback(nullptr, card);
        EXPECT_TRUE(scene->getBattleBtn()->isEnabled());
        return card;
    }
    static std::string runningScene() {
        auto* running = kyr::Director::getInstance()->getRunningScene();
        return running ? running->getName() : "";
    }

    static constexpr float DT = 1.0f / 60.0f;
    linktest::PairedRadio radio;
    GameRandom ownRandom, friendRandom;
    BluetoothManager own{radio.a, ownRandom};
    BluetoothManager friendLink{radio.b, friendRandom};
    linktest::EventLog friendEvents;
    BattleFriendManager* battle = nullptr;
    BattleFriendScene* scene = nullptr;
};

// The round marks stay between the header and the bottom edge at every height of the sweep: on a 2:3 screen the
// friend's lay over the header about the centre until the main group shrank with the screen.
TEST_F(BattleFriendSceneTest, TheRoundMarksStayBetweenTheHeaderAndTheBottomEdge) {
    for (float height : {1136.0f, 1024.0f, 960.0f}) {
        SCOPED_TRACE(height);
        ScreenHeightGuard guard(height);
        scene = BattleFriendScene::create();
        ASSERT_NE(scene, nullptr);
        kyr::Director::getInstance()->replaceScene(scene);
        ASSERT_TRUE(stepUntil([this] { return scene->getFriendWinFrame() != nullptr; }, 5.0f));
        const kyr::Node* header = scene->getChildByName(BattleFriendScene::HEADER_NAME);
        ASSERT_NE(header, nullptr);
        const kyr::Sprite* friendMarks = scene->getFriendWinFrame();
        const kyr::Sprite* ownMarks = scene->getOwnWinFrame();
        const float headerBottom = height - header->getContentSize().height;
        EXPECT_LE(friendMarks->convertToWorldSpace(kyr::Vec2(0, friendMarks->getContentSize().height)).y, headerBottom);
        EXPECT_GE(ownMarks->convertToWorldSpace(kyr::Vec2::ZERO).y, 0.0f);
    }
}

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

// The round after a round won by one side: the winner keeps its card and does not choose, so the host can decide
// that round, or the guest can send its choice for it, while the other device is still showing the last round's
// result. The early message is acknowledged by the link, so dropping it would leave the round hanging for good.
class KeptCard : public BattleFriendSceneTest {
protected:
    explicit KeptCard(bool sceneIsHost) : BattleFriendSceneTest(seedsFor(sceneIsHost)) {}
    void SetUp() override {
        BattleFriendSceneTest::SetUp();
        // Two rounds are half a minute of full-screen layers: only the rules and the link matter here, so the
        // scene is not drawn (its timers, actions and updates run as ever).
        if (scene)
            scene->setVisible(false);
    }
    // The friend's first message that starts with this text.
    std::string friendReceived(const std::string& start) const {
        for (const auto& event : friendEvents.events)
            if (event.rfind("received " + start, 0) == 0)
                return event.substr(9);
        return {};
    }
};

class GuestKeepsItsCard : public KeptCard {
protected:
    GuestKeepsItsCard() : KeptCard(false) {}
};

TEST_F(GuestKeepsItsCard, TheHostsResultThatComesDuringTheLastRoundsResultIsPlayedWhenTheRoundStarts) {
    ASSERT_FALSE(scene->isHost());
    const int card = chooseAndConfirm();
    scene->battleBtnCallback(nullptr);
    ASSERT_TRUE(stepUntil([&] { return !friendReceived("0,1,").empty(); }, 5.0f));
    EXPECT_EQ(friendReceived("0,1,"), "0,1," + std::to_string(card));
    // The scripted host: the guest won round 1 against card 5.
    friendSends("1,1,5,1");
    ASSERT_TRUE(stepUntil([this] { return scene->getResultNode() != nullptr; }, 10.0f));
    EXPECT_EQ(battle->getWinOwnCount(), 1);
    // The host knows the kept card and decides round 2 at once (the host won it) while the guest still shows round 1.
    friendSends("1,2,7,0");
    ASSERT_NE(scene->getResultNode(), nullptr) << "the result came during the last round's result display";
    EXPECT_EQ(playedRounds(), 1) << "nothing recorded before the round has started";
    ASSERT_TRUE(stepUntil([this] { return playedRounds() == 2; }, 15.0f)) << "round 2 hangs";
    EXPECT_EQ(battle->getWinFriendCount(), 1);
    EXPECT_EQ(battle->getFriendBattleCardIndex(), 7);
    // The fight of round 2 plays and its result follows, as for any round.
    EXPECT_TRUE(stepUntil([this] { return scene->getResultNode() != nullptr; }, 10.0f));
    EXPECT_EQ(scene->getLastWinnerCardIndex(), 7);
    EXPECT_EQ(runningScene(), "BattleFriendScene");
}

class HostKeepsItsCard : public KeptCard {
protected:
    HostKeepsItsCard() : KeptCard(true) {}
};

TEST_F(HostKeepsItsCard, TheGuestsChoiceThatComesDuringTheLastRoundsResultIsDecidedWhenTheRoundStarts) {
    ASSERT_TRUE(scene->isHost());
    // The scripted guest chooses first; the host waits for its own confirmation.
    const int card = chooseAndConfirm();
    int friendCard = 1;
    for (int i = 1; i <= 158; ++i)
        if (cardManagerRate(card, i) > cardManagerRate(card, friendCard))
            friendCard = i;
    ASSERT_GT(cardManagerRate(card, friendCard), 0);
    friendSends("0,1," + std::to_string(friendCard));
    EXPECT_EQ(battle->getFriendBattleCardIndex(), friendCard);
    // The host's draw (the next number modulo 100 below the rate) comes out 0: the host wins round 1.
    long seed = 0;
    while (GameRandom(seed).next() % 100 != 0)
        ++seed;
    GameRandom::shared().seed48(seed);
    scene->battleBtnCallback(nullptr);
    ASSERT_EQ(battle->getWinOwnCount(), 1);
    ASSERT_TRUE(stepUntil([&] { return !friendReceived("1,1,").empty(); }, 5.0f));
    EXPECT_EQ(friendReceived("1,1,"), "1,1," + std::to_string(card) + ",0");
    ASSERT_TRUE(stepUntil([this] { return scene->getResultNode() != nullptr; }, 10.0f));
    // The guest lost and chooses for round 2 while the host still shows round 1's result.
    friendSends("0,2,9");
    ASSERT_NE(scene->getResultNode(), nullptr) << "the choice came during the last round's result display";
    EXPECT_EQ(playedRounds(), 1);
    ASSERT_TRUE(stepUntil([this] { return playedRounds() == 2; }, 15.0f)) << "round 2 hangs";
    EXPECT_EQ(battle->getSelectedBattleCardIndex(), card) << "decided with the kept card";
    ASSERT_TRUE(stepUntil([&] { return !friendReceived("1,2,").empty(); }, 5.0f));
    EXPECT_EQ(friendReceived("1,2,").rfind("1,2," + std::to_string(card) + ",", 0), 0u);
    EXPECT_TRUE(stepUntil([this] { return scene->getResultNode() != nullptr; }, 10.0f)) << "the fight follows";
}

} // namespace
