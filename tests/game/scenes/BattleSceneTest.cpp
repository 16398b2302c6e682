// The tower battle screen driven frame by frame on a headless view: the stage cut-in's timings, a battle from the
// card choice to the next stage, boss floors, the end of the run, the continue offer, the pass and give-up
// dialogs, the skill drag and sharing.
#include "src/scenes/BattleScene.h"
#include "engine/director/Director.h"
#include "engine/scene/LookupNamed.h"
#include "engine/ui/Button.h"
#include "src/app/Game.h"
#include "src/app/GameRandom.h"
#include "src/app/TextUtils.h"
#include "src/battle/BattleCard.h"
#include "src/battle/BattleTowerManager.h"
#include "src/data/BattleFloorStoryManager.h"
#include "src/data/Card.h"
#include "src/data/CardManager.h"
#include "src/data/GameManager.h"
#include "src/data/LocaleManager.h"
#include "src/data/OneTimeFlags.h"
#include "src/ui/UIHeaderBattleNode.h"
#include "src/ui/UITutorialDialogNode.h"
#include "tests/game/ui/UiTestWorld.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdlib>
#include <set>

namespace {

// Searches depth first, beginning with the root itself, and returns the first match in child
// order, so of two nodes with one name the earlier wins. A null root gives null, which lets a
// lookup start from the result of another one.
kyr::Node* findNamed(kyr::Node* root, const std::string& name) {
    if (!root)
        return nullptr;
    if (root->getName() == name)
        return root;
    for (kyr::Node* child : root->getChildren())
        if (kyr::Node* found = findNamed(child, name))
            return found;
    return nullptr;
}

// A node's own flag says nothing about its parents, so the walk goes up to the top: a visible
// button in a hidden group is not shown. Position and covering nodes are not considered.
bool shownOnScreen(kyr::Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible())
            return false;
    return true;
}

// Fixture that plays the tower battle through its screen. The run itself (stage, deck, gifts,
// skills) lives in the tower manager and not in the scene, so a test arranges the run there first,
// opens the scene with openRun(), and then alternates taps with waits, because each phase of the
// screen appears after a delay. Results are read both from the manager and from the named nodes in
// the scene.
class BattleSceneTest : public UiTestWorld {
protected:
    void SetUp() override {
        UiTestWorld::SetUp();
        // These tests read the scene graph only: stepping without drawing keeps a whole run's frames cheap.
        kyr::Director::getInstance()->setDrawingSkipped(true);
        // Kept apart from SetUp() because the short-screen test replaces the game object and has
        // to fetch the managers and the player's state again.
        prepareGame();
    }
    // A finished player owning cards 1 to 4, on the facade installed now.
    void prepareGame() {
        gameManager = Game::getInstance()->getGameManager();
        ASSERT_NE(gameManager, nullptr);
        tower = gameManager->getBattleTowerManager();
        gameManager->setTutorialIndex(GameConstant::TUTORIAL_FINISHED);
        // Today's login bonus given: the home screen that a run ends on hands out no coins of its own.
        gameManager->setLoginRecord(1, 1, TextUtils::getDateTxt(0));
        for (int index : {1, 2, 3, 4})
            gameManager->getCardManager()->getCard(index)->setHasOwned(true);
        // Each test starts from an empty deck at stage 1, whatever an earlier run left behind.
        tower->reset();
    }
    void TearDown() override {
        // The run is cleared while the world that owns the manager still exists. Drawing is
        // switched on again because the director is shared with other tests.
        tower->reset();
        kyr::Director::getInstance()->setDrawingSkipped(false);
        UiTestWorld::TearDown();
    }

    // A run from home: the first card is in the deck before the screen opens.
    BattleScene* openRun(int firstCard = 1) {
        // Pass 0 when the test has already filled the deck and chosen the stage. Adding a card
        // here would then change the run it prepared.
        if (firstCard > 0)
            tower->addCard(firstCard);
        BattleScene* battle = BattleScene::create();
        EXPECT_NE(battle, nullptr);
        kyr::Director::getInstance()->replaceScene(battle);
        frames(2);
        return battle;
    }
    // Waits in steps of 1/20 s: the screen's timings are multiples of 0.05 s, and fewer frames keep the test fast.
    static void seconds(float s) { frames(static_cast<int>(s * 20.0f + 0.5f), 0.05f); }
    // Checks that the button exists and is shown before tapping, so a failure names the button
    // instead of appearing later as a missing effect. A failed ASSERT leaves this helper alone and
    // the calling test goes on.
    void pressButton(kyr::Node* root, const std::string& name) {
        auto* button = dynamic_cast<kyr::ui::Button*>(findNamed(root, name));
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(shownOnScreen(button)) << name;
        tapOn(button);
    }
    // The cut-in ended, the card of slot 0 chosen and fought; the result's continue button is up.
    void fightFirstSlot(BattleScene* battle) {
        // The extra second lets the card choice come in after the cut-in. Tapping earlier would
        // meet controls that are not in place yet.
        seconds(BattleScene::CUTIN_SECONDS + 1.0f);
        ASSERT_TRUE(shownOnScreen(battle->getMainNode()));
        tapOn(battle->getSlotBtn(0));
        seconds(0.5f);
        // The battle button is enabled by the choice of a card, so this confirms that the tap on
        // the slot arrived.
        ASSERT_TRUE(battle->getBattleBtn()->isEnabled());
        tapOn(battle->getBattleBtn());
        // The result appears after the fight and its continue button after a further delay. The
        // last 0.3 s is a margin, so that the next press finds the button shown.
        seconds(BattleScene::FIGHT_SECONDS + BattleScene::RESULT_CONTINUE_DELAY + 0.3f);
    }

    GameManager* gameManager = nullptr;
    BattleTowerManager* tower = nullptr;
};

TEST_F(BattleSceneTest, OrdinaryCutInEndsAfterTwoAndAHalfSecondsAndABattleLeadsToTheNextStage) {
    BattleScene* battle = openRun();
    ASSERT_NE(findNamed(battle, BattleScene::CUTIN_NODE_NAME), nullptr);
    // The battle's controls are built when the cut-in ends, so during it there is no main node to
    // look into.
    EXPECT_EQ(battle->getMainNode(), nullptr);
    seconds(0.6f);
    screenshot("battle_cutin");
    // The waits add up to 2.3 s here, just short of the cut-in's 2.5 s, and to 2.7 s after the
    // next one, which brackets its end from both sides.
    seconds(1.7f);
    EXPECT_NE(findNamed(battle, BattleScene::CUTIN_NODE_NAME), nullptr) << "the cut-in stays 2.5 s";
    seconds(0.4f);
    EXPECT_EQ(findNamed(battle, BattleScene::CUTIN_NODE_NAME), nullptr);
    ASSERT_NE(battle->getMainNode(), nullptr);
    EXPECT_FALSE(battle->getBattleBtn()->isEnabled()) << "no card chosen yet";

    // Read from the rules before the choice, so the gauge is compared with an independent number.
    const int rate = tower->getBattleCard(0)->getWinRate();
    seconds(1.0f);
    tapOn(battle->getSlotBtn(0));
    seconds(0.5f);
    // The target jumps to the card's rate while the displayed value has to reach it. Half a second
    // after the tap the two must agree.
    EXPECT_FLOAT_EQ(battle->getTargetWinPercent(), static_cast<float>(rate));
    EXPECT_FLOAT_EQ(battle->getDisplayedWinPercent(), static_cast<float>(rate));
    screenshot("battle_chosen");
    tapOn(battle->getBattleBtn());
    seconds(1.0f);
    screenshot("battle_fight");
    // Together with the second already waited this makes the fight's length plus 0.1 s: the result
    // is up, but its continue button is still hidden.
    seconds(BattleScene::FIGHT_SECONDS - 0.9f);
    // Stage 1 is always won.
    ASSERT_NE(findNamed(battle, BattleScene::WIN_BTN_NAME), nullptr);
    EXPECT_EQ(tower->getTotalGift(), 1);
    EXPECT_FALSE(shownOnScreen(findNamed(battle, BattleScene::WIN_BTN_NAME))) << "continue only after 2 s";
    seconds(BattleScene::RESULT_CONTINUE_DELAY);
    screenshot("battle_win");
    pressButton(battle, BattleScene::WIN_BTN_NAME);
    frames(2);
    EXPECT_EQ(tower->getCurrStage(), 2);
    EXPECT_NE(findNamed(battle, BattleScene::CUTIN_NODE_NAME), nullptr);
    seconds(1.0f);
    // The gift won in stage 1 is shown by the header of the new stage, whose counter has had a
    // second to arrive at 1.
    EXPECT_FLOAT_EQ(battle->getHeader()->getDisplayedGift(), 1.0f);
}

// On a short (2:3) screen the groups laid out for the tallest screen shrink about the centre: the bottom row of
// buttons stays on the screen, the opponent below the header, and the result's caption too.
TEST_F(BattleSceneTest, OnAShortScreenTheBattleFitsBetweenTheHeaderAndTheBottomEdge) {
    tower->reset();
    // A frame of 640 by 960 with the width fixed gives a visible height of 960, which the
    // assertion below confirms before anything is measured.
    headless.get()->setFrameSize(kyr::Size(640, 960));
    headless.get()->setDesignResolutionSize(Game::DESIGN_WIDTH, Game::DESIGN_HEIGHT,
                                            kyr::ResolutionPolicy::FIXED_WIDTH);
    // The screen size is taken over when the game object is made, so it is replaced after the view
    // has changed. The old manager pointers die with it, and prepareGame() fetches new ones.
    Game::destroyInstance();
    Game::getInstance();
    prepareGame();
    ASSERT_FLOAT_EQ(Game::SCREEN_SIZE.height, 960.0f);
    BattleScene* battle = openRun();
    seconds(BattleScene::CUTIN_SECONDS + 1.0f);
    const float headerBottom = Game::SCREEN_SIZE.height - battle->getHeader()->getContentSize().height;
    // The button's own origin is its lower left corner, so its world height shows whether the
    // button reaches below the screen.
    for (kyr::ui::Button* button :
         {battle->getSkillBtn(), battle->getPassBtn(), battle->getGiveUpBtn(), battle->getBattleBtn()})
        EXPECT_GE(button->convertToWorldSpace(kyr::Vec2::ZERO).y, 0.0f) << button->getName();

    tapOn(battle->getSlotBtn(0));
    seconds(0.5f);
    tapOn(battle->getBattleBtn());
    seconds(BattleScene::FIGHT_SECONDS + BattleScene::RESULT_CONTINUE_DELAY + 0.3f);
    kyr::Node* result = findNamed(battle, BattleScene::RESULT_NODE_NAME);
    ASSERT_NE(result, nullptr);
    const kyr::Node* caption = findNamed(result, "resultCaption");
    ASSERT_NE(caption, nullptr);
    // Here the upper edge of the caption counts, so the point converted is at the caption's full
    // height.
    EXPECT_LT(caption->convertToWorldSpace(kyr::Vec2(0, caption->getContentSize().height)).y, headerBottom);
    // The share button still takes its tap over the result's full-screen button.
    pressButton(result, BattleScene::RESULT_SHARE_BTN_NAME);
    // The visible blocker proves that the share button got the tap. Had the full-screen button
    // taken it, the battle would have moved on instead.
    EXPECT_TRUE(battle->getShareBlocker()->isVisible());
}

// The card joining the deck at stage 3 comes from the game's generator: the run's seed decides it (a replayed
// seed gives the same card, other seeds other cards), whatever the C library's generator holds.
TEST_F(BattleSceneTest, TheNewCardAtStageThreeIsDrawnFromTheRunsSeed) {
    // Plays stages 1 and 2 with both generators seeded and returns the number of the card that
    // joins at stage 3, or -1 if none did. It uses EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    auto newCardFor = [this](long seed, long libcSeed) {
        // Without the reset the deck would still hold the cards of the previous seed's run, and
        // the count of two would be wrong.
        tower->reset();
        GameRandom::shared().seed48(seed);
        srand48(libcSeed);
        BattleScene* battle = openRun();
        for (int stage = 1; stage <= 2; ++stage) {
            fightFirstSlot(battle);
            pressButton(battle, BattleScene::WIN_BTN_NAME);
            frames(2);
        }
        EXPECT_NE(findNamed(battle, BattleScene::NEW_CARD_NODE_NAME), nullptr) << "seed " << seed;
        EXPECT_EQ(tower->getTotalCard(), 2) << "seed " << seed;
        // Slot 0 holds the card the run began with, so the new one is in slot 1.
        return tower->getTotalCard() == 2 ? tower->getBattleCard(1)->getCard()->getCardData()->getIndex() : -1;
    };
    std::set<int> cards;
    for (long seed = 1; seed <= 6; ++seed)
        cards.insert(newCardFor(seed, 7));
    // Different seeds may draw the same card, so the six runs need to give just two different ones
    // between them.
    EXPECT_GT(cards.size(), 1U) << "every seed drew the same new card";
    // Seed 3 is replayed with another state of the C library's generator. A draw that used that
    // generator could differ here.
    EXPECT_EQ(newCardFor(3, 7), newCardFor(3, 12345));
}

TEST_F(BattleSceneTest, BossCutInWaitsForATapAndThePassButtonIsDisabledThere) {
    BattleFloorStoryManager* floors = gameManager->getBattleFloorStoryManager();
    tower->addCard(1);
    // Climbs through the rules alone, without playing. The limit of ten steps ends the loop if no
    // boss floor is found, and the assertion then reports the stage reached.
    for (int climb = 0; climb < 10 && !floors->isBossFloor(tower->getCurrStage()); ++climb)
        tower->goToNextStage();
    ASSERT_TRUE(floors->isBossFloor(tower->getCurrStage())) << "stage " << tower->getCurrStage();
    const int stage = tower->getCurrStage();
    // The stages were skipped without a scene, so the boss is set as the opponent by hand.
    tower->setOpponentCard(floors->getBossCardIndex(stage));
    // The boss floor's before-story was seen: the card choice comes straight in.
    floors->setBeforeStoryFloor(stage);
    BattleScene* battle = openRun(0);
    ASSERT_NE(findNamed(battle, BattleScene::BOSS_HEAD_NAME), nullptr);
    // More than twice the 2.5 s of an ordinary cut-in, so one that ended by itself would be gone
    // by now.
    seconds(6.0f);
    screenshot("battle_boss_cutin");
    // The boss's flames stay within the opponent's band, their flat foot not hanging below it.
    kyr::Node* fire = findNamed(battle, BattleScene::BOSS_FIRE_NAME);
    ASSERT_NE(fire, nullptr);
    // The bounding box is in the parent's coordinates, so the band reaches from 0 to the parent's
    // height.
    const kyr::Rect flames = fire->getBoundingBox();
    EXPECT_GE(flames.getMinY(), 0.0f);
    EXPECT_LE(flames.getMaxY(), fire->getParent()->getContentSize().height);
    ASSERT_NE(findNamed(battle, BattleScene::CUTIN_NODE_NAME), nullptr) << "a boss cut-in waits for a tap";
    pressButton(battle, BattleScene::CUTIN_TAP_BTN_NAME);
    frames(2);
    EXPECT_EQ(findNamed(battle, BattleScene::CUTIN_NODE_NAME), nullptr);
    ASSERT_NE(battle->getMainNode(), nullptr);
    EXPECT_FALSE(battle->getPassBtn()->isEnabled());
}

TEST_F(BattleSceneTest, LosingTheLastCardOffersTheContinueOnceAndThenEndsTheRun) {
    BattleScene* battle = openRun();
    // Stage 1 is otherwise won in any case, so the loss has to be forced. With one card in the
    // deck, losing it leaves nothing to play.
    tower->setMustLose(true);
    fightFirstSlot(battle);
    pressButton(battle, BattleScene::LOSE_BTN_NAME);
    frames(30);
    screenshot("battle_continue");
    ASSERT_NE(findNamed(battle, BattleScene::CONTINUE_POPUP_NAME), nullptr);
    pressButton(findNamed(battle, BattleScene::CONTINUE_POPUP_NAME), "continueBtn");
    seconds(1.0f);
    // The revived card must be usable in the rules and its slot enabled on the screen, as the two
    // are kept separately.
    ASSERT_TRUE(tower->getBattleCard(0)->canUse());
    EXPECT_TRUE(battle->getSlotBtn(0)->isEnabled());

    // The revived card wins; the next loss ends the run without a second offer.
    tapOn(battle->getSlotBtn(0));
    seconds(0.5f);
    tapOn(battle->getBattleBtn());
    seconds(BattleScene::FIGHT_SECONDS + BattleScene::RESULT_CONTINUE_DELAY + 0.3f);
    ASSERT_NE(findNamed(battle, BattleScene::WIN_BTN_NAME), nullptr);
    pressButton(battle, BattleScene::WIN_BTN_NAME);
    // The forced loss holds for one fight, as the win in between shows, so it is set again for the
    // second.
    tower->setMustLose(true);
    fightFirstSlot(battle);
    // Both numbers are taken before the button is pressed: ending the run pays the gifts and
    // resets the tower, after which the total could no longer be read.
    const int coinsBefore = gameManager->getCoin();
    const int gift = tower->getTotalGiftCoin();
    pressButton(battle, BattleScene::LOSE_BTN_NAME);
    frames(30);
    EXPECT_EQ(findNamed(battle, BattleScene::CONTINUE_POPUP_NAME), nullptr);
    ASSERT_NE(battle->getEndGameNode(), nullptr);
    screenshot("battle_end");
    EXPECT_EQ(gameManager->getCoin(), coinsBefore + gift);
    EXPECT_EQ(tower->getCurrStage(), 1) << "the rules' endGame reset the run";
    EXPECT_EQ(gameManager->getPlayCount(), 1);
}

TEST_F(BattleSceneTest, PassIsFreeFirstThenPricedAndDisabledWithTooFewCoins) {
    // The pass button would otherwise open its help page first and cover the dialog this test
    // needs.
    OneTimeFlags::setHelpPageShown(GameConstant::TUTORIAL_PAGE_PASS, true);
    BattleScene* battle = openRun();
    seconds(BattleScene::CUTIN_SECONDS + 1.0f);
    tapOn(battle->getPassBtn());
    seconds(0.5f);
    ASSERT_NE(battle->getPassDialog(), nullptr);
    auto* ok = dynamic_cast<kyr::ui::Button*>(findNamed(battle->getPassDialog(), BattleScene::PASS_OK_BTN_NAME));
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->isEnabled());
    tapOn(ok);
    frames(2);
    EXPECT_EQ(tower->getCurrStage(), 2);
    EXPECT_EQ(tower->getSkipCount(), 1);

    // Taking away the whole balance and adding 20 gives an exact amount, whatever the player
    // started with.
    gameManager->addCoin(-gameManager->getCoin());
    gameManager->addCoin(20);
    seconds(BattleScene::CUTIN_SECONDS + 1.0f);
    tapOn(battle->getPassBtn());
    seconds(0.5f);
    // Looked up again because the earlier pointer belongs to the dialog of the stage that was
    // passed.
    ok = dynamic_cast<kyr::ui::Button*>(findNamed(battle->getPassDialog(), BattleScene::PASS_OK_BTN_NAME));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(tower->getSkipRequiredCoin(), 50);
    EXPECT_FALSE(ok->isEnabled()) << "20 coins do not pay a 50-coin pass";
    screenshot("battle_pass_short");
    pressButton(battle->getPassDialog(), BattleScene::PASS_CANCEL_BTN_NAME);
    // Cancelling hides the dialog and keeps the node, so its visibility is tested and not its
    // absence.
    EXPECT_FALSE(battle->getPassDialog()->isVisible());
    EXPECT_EQ(gameManager->getCoin(), 20);
}

TEST_F(BattleSceneTest, GiveUpPaysTheGiftsWithoutARankingEntry) {
    BattleScene* battle = openRun();
    // The gift coins are added by hand, so the payment is known: the balance must rise by exactly
    // 45.
    tower->addGiftCoin(45);
    seconds(BattleScene::CUTIN_SECONDS + 1.0f);
    const int coins = gameManager->getCoin();
    tapOn(battle->getGiveUpBtn());
    seconds(0.5f);
    screenshot("battle_give_up");
    pressButton(battle->getGiveUpDialog(), BattleScene::GIVE_UP_YES_BTN_NAME);
    EXPECT_EQ(gameManager->getCoin(), coins + 45);
    // A run given up is paid but not ranked, unlike one that ends by losing the last card.
    EXPECT_TRUE(gameManager->getBattleRankList().empty());
    EXPECT_EQ(tower->getTotalCard(), 0) << "the run was reset";
}

TEST_F(BattleSceneTest, DraggingASkillPastTwentyPointsOntoACardAppliesIt) {
    OneTimeFlags::setHelpPageShown(GameConstant::TUTORIAL_PAGE_SKILL, true);
    BattleScene* battle = openRun();
    seconds(BattleScene::CUTIN_SECONDS + 1.0f);
    tapOn(battle->getSkillBtn());
    seconds(0.5f);
    ASSERT_TRUE(shownOnScreen(battle->getSkillGroup()));
    kyr::ui::Button* skill = battle->getSkillSlotBtn(0);
    // A node's position is in its parent's coordinates, while touches are given in world
    // coordinates, so the parent converts it.
    const kyr::Vec2 from = skill->getParent()->convertToWorldSpace(skill->getPosition());
    auto* view = headless.get();
    // A move of 10 points does not pick the skill up.
    view->injectTouch(kyr::TouchPhase::BEGAN, 1, from);
    // One frame after each touch lets the scene handle it before the next. The whole drag uses
    // touch id 1, as a single finger would.
    frames(1);
    view->injectTouch(kyr::TouchPhase::MOVED, 1, from + kyr::Vec2(10, 0));
    frames(1);
    // The finger has moved 10 points, below the 20 that start a drag, so no skill is selected and
    // the index stays at -1.
    EXPECT_EQ(battle->getSelectedSkillPosIndex(), -1);
    kyr::ui::Button* slot = battle->getSlotBtn(0);
    const kyr::Vec2 to = slot->getParent()->convertToWorldSpace(slot->getPosition());
    // Halfway to the card is far enough to pass the threshold but not yet on the target, so
    // picking up and dropping are tested apart.
    view->injectTouch(kyr::TouchPhase::MOVED, 1, (from + to) * 0.5f);
    frames(1);
    EXPECT_EQ(battle->getSelectedSkillPosIndex(), 0);
    view->injectTouch(kyr::TouchPhase::MOVED, 1, to);
    frames(1);
    screenshot("battle_skill_drag");
    // Read before the finger is lifted, because the drop applies the bonus at once.
    const int before = tower->getBattleCard(0)->getWinRate();
    view->injectTouch(kyr::TouchPhase::ENDED, 1, to);
    frames(1);
    EXPECT_FALSE(tower->canUseSkill(0));
    const GameConstant::CardSkillType type = tower->getSkillType(0);
    // The rate must rise by the bonus this card has for this type of skill, since the bonus is
    // looked up in the card's own data.
    EXPECT_EQ(tower->getBattleCard(0)->getWinRate(),
              before + tower->getBattleCard(0)->getCard()->getCardData()->getSkillBonus(type));
    EXPECT_NE(findNamed(battle, BattleScene::SKILL_EFFECT_NAME), nullptr);
}

TEST_F(BattleSceneTest, AFailedCaptureUnblocksTheShareAndTheScreenUnregistersWhenDestroyed) {
    BattleScene* battle = openRun();
    fightFirstSlot(battle);
    const int coins = gameManager->getCoin();
    pressButton(battle, BattleScene::RESULT_SHARE_BTN_NAME);
    // While a share is under way the screen is the registered listener and the blocker lies over
    // it. Both must be undone whatever the outcome, or the player could not tap again.
    EXPECT_EQ(Game::getInstance()->getSocialShareListener(), battle);
    EXPECT_TRUE(battle->getShareBlocker()->isVisible());
    // The false reports that no picture was taken. The share ends there, without a reward.
    Game::getInstance()->screenshotCallback(false, "", SHARE_TARGET_ALL, "text");
    EXPECT_FALSE(battle->getShareBlocker()->isVisible());
    EXPECT_EQ(Game::getInstance()->getSocialShareListener(), nullptr);
    EXPECT_TRUE(shownOnScreen(findNamed(battle, BattleScene::RESULT_SHARE_BTN_NAME)));
    EXPECT_EQ(gameManager->getCoin(), coins);

    // Registered by hand to stand for a share still open when the screen goes. The listener is a
    // plain pointer, so a screen that stayed registered would leave it pointing at a destroyed
    // object.
    Game::getInstance()->setSocialShareListener(battle);
    kyr::Director::getInstance()->replaceScene(kyr::Scene::create());
    frames(3);
    EXPECT_EQ(Game::getInstance()->getSocialShareListener(), nullptr);
}

TEST_F(BattleSceneTest, EndOfRunSharesPayTheDaysRewardOnceEachAndACancelledShareNothing) {
    // A run lost at stage 3 beats the best of 0: the new-record cut-in comes before the end group.
    tower->addCard(1);
    // Two steps from stage 1 lead to stage 3.
    tower->goToNextStage();
    tower->goToNextStage();
    BattleScene* battle = openRun(0);
    tower->setMustLose(true);
    fightFirstSlot(battle);
    pressButton(battle, BattleScene::LOSE_BTN_NAME);
    frames(30);
    // Declining the continue offer is what ends the run here.
    pressButton(findNamed(battle, BattleScene::CONTINUE_POPUP_NAME), "closeBtn");
    seconds(0.6f);
    ASSERT_NE(findNamed(battle, BattleScene::NEW_RECORD_NODE_NAME), nullptr);
    EXPECT_FALSE(battle->getMainNode()->isVisible()) << "the battle's controls are put away at the end";
    EXPECT_FALSE(battle->getEndGameNode()->isVisible());

    Game* game = Game::getInstance();
    // Taken after the run has ended, so the differences below come from the shares alone.
    const int coins = gameManager->getCoin();
    // Shares the named button's text and answers with the host's outcome.
    auto share = [&](const char* button, const char* outcome) {
        pressButton(battle, button);
        EXPECT_EQ(game->getSocialShareListener(), battle);
        EXPECT_TRUE(battle->getShareBlocker()->isVisible());
        // The host answers through the general callback: "1" means shared and "0" cancelled. In
        // both cases the blocker and the registration must be gone and the button back.
        game->onCommonCallback("GameShare", outcome);
        EXPECT_FALSE(battle->getShareBlocker()->isVisible()) << button << " " << outcome;
        EXPECT_EQ(game->getSocialShareListener(), nullptr);
        EXPECT_TRUE(shownOnScreen(findNamed(battle, button))) << button;
        frames(20);
    };
    // A paid share opens a reward popup, which has to be closed before the next button can be
    // tapped. Shares that pay nothing open none, so they are not followed by this call.
    auto closeReward = [&] {
        kyr::Node* popup = findNamed(battle, BattleScene::REWARD_POPUP_NAME);
        ASSERT_NE(popup, nullptr);
        pressButton(popup, "closeBtn");
        seconds(0.5f);
    };
    share(BattleScene::NEW_RECORD_SHARE_BTN_NAME, "0");
    EXPECT_EQ(gameManager->getCoin(), coins) << "a cancelled share pays nothing";
    EXPECT_EQ(findNamed(battle, BattleScene::REWARD_POPUP_NAME), nullptr);
    // The cancelled share must not use up the day's reward, or the successful one below would pay
    // less than 300.
    EXPECT_TRUE(gameManager->canGetShareGameoverReward());
    share(BattleScene::NEW_RECORD_SHARE_BTN_NAME, "1");
    EXPECT_EQ(gameManager->getCoin(), coins + 300) << "the day's first game-over share";
    EXPECT_FALSE(gameManager->canGetShareGameoverReward());
    closeReward();
    share(BattleScene::NEW_RECORD_SHARE_BTN_NAME, "1");
    EXPECT_EQ(gameManager->getCoin(), coins + 300) << "the same share again";

    seconds(1.0f);
    pressButton(battle, BattleScene::NEW_RECORD_BTN_NAME);
    EXPECT_EQ(findNamed(battle, BattleScene::NEW_RECORD_NODE_NAME), nullptr);
    EXPECT_TRUE(battle->getEndGameNode()->isVisible());
    share(BattleScene::END_SHARE_BTN_NAME, "1");
    // The first share of the day paid 300 and this one 10, which makes 310 above the starting
    // balance.
    EXPECT_EQ(gameManager->getCoin(), coins + 310) << "the next game-over share of the day";
    closeReward();
    // A cancelled and then a completed share on a button that has already paid, so neither outcome
    // may add to the 310.
    share(BattleScene::END_SHARE_BTN_NAME, "0");
    share(BattleScene::END_SHARE_BTN_NAME, "1");
    EXPECT_EQ(gameManager->getCoin(), coins + 310) << "the end group's share pays once";
}

TEST_F(BattleSceneTest, ABossFloorWithoutStoryLinesSkipsBothStoriesAndGoesOn) {
    // The string file without any line of the first boss's stories.
    const std::string text = kyr::FileUtils::getInstance()->getStringFromFile(LocaleManager::STRING_FILE);
    rapidjson::Document strings;
    strings.Parse(text.c_str());
    ASSERT_TRUE(strings.IsObject());
    rapidjson::Value& stories = strings["TEXT_GAME_FLOOR_BOSS_STORY"];
    ASSERT_TRUE(stories.IsArray() && !stories.Empty());
    // The first boss's entry is emptied and not removed, so the later bosses keep their places in
    // the list.
    stories[0].SetArray();
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    strings.Accept(writer);
    LocaleManager::getInstance()->loadDocumentFromText(buffer.GetString());
    BattleFloorStoryManager* floors = gameManager->getBattleFloorStoryManager();
    // Makes the floor manager take its lines from the edited strings before any story is asked
    // for.
    floors->reloadTxtData();

    tower->addCard(1);
    // The bound of 20 stops the climb if no boss floor turns up, and the assertion after it then
    // fails.
    while (!floors->isBossFloor(tower->getCurrStage()) && tower->getCurrStage() < 20)
        tower->goToNextStage();
    const int stage = tower->getCurrStage();
    ASSERT_TRUE(floors->isBossFloor(stage));
    ASSERT_TRUE(floors->getStoryList(stage, true).empty());
    // The story is still due, although it has no lines. Marking it as seen, as the other boss test
    // does, would go round the case tested here.
    ASSERT_TRUE(floors->canShowBeforeStory(stage));
    tower->setOpponentCard(floors->getBossCardIndex(stage));
    BattleScene* battle = openRun(0);
    // The cut-in's tap is tried after its guard time has passed, with a tenth of a second to
    // spare.
    seconds(BattleScene::CUTIN_TAP_GUARD + 0.1f);
    pressButton(battle, BattleScene::CUTIN_TAP_BTN_NAME);
    seconds(1.0f);
    EXPECT_EQ(findNamed(battle, BattleScene::STORY_NAME), nullptr);
    EXPECT_FALSE(floors->canShowBeforeStory(stage)) << "the empty story counts as shown";
    ASSERT_TRUE(shownOnScreen(battle->getSlotBtn(0))) << "the card choice came in";

    tower->setMustWin(true);
    tapOn(battle->getSlotBtn(0));
    seconds(0.5f);
    tapOn(battle->getBattleBtn());
    seconds(BattleScene::FIGHT_SECONDS + BattleScene::RESULT_CONTINUE_DELAY + 0.3f);
    // Read before the win is continued, because the boss's reward is added to the gifts when its
    // screen appears.
    const int coinGift = tower->getTotalGiftCoin();
    pressButton(battle, BattleScene::WIN_BTN_NAME);
    frames(2);
    EXPECT_EQ(findNamed(battle, BattleScene::STORY_NAME), nullptr);
    ASSERT_NE(findNamed(battle, BattleScene::BOSS_REWARD_NAME), nullptr) << "the reward follows at once";
    EXPECT_EQ(tower->getTotalGiftCoin(), coinGift + floors->getRewardCoin(stage));
    seconds(0.6f);
    pressButton(battle, BattleScene::BOSS_REWARD_BTN_NAME);
    frames(2);
    EXPECT_EQ(tower->getCurrStage(), stage + 1);
    EXPECT_NE(findNamed(battle, BattleScene::CUTIN_NODE_NAME), nullptr);
}

TEST_F(BattleSceneTest, TheBattleTutorialDisablesSideActionsWinsStageOneAndEndsInStepTwo) {
    // Replaces the finished state from prepareGame(). It has to come before openRun(), as the
    // scene has settled whether it is a tutorial by the time it is returned.
    gameManager->setTutorialIndex(GameConstant::TUTORIAL_STEP_1);
    BattleScene* battle = openRun();
    ASSERT_TRUE(battle->isBattleTutorial());
    EXPECT_EQ(tower->getOpponentCard()->getCardData()->getIndex(), BattleScene::TUTORIAL_FIRST_OPPONENT);
    seconds(BattleScene::CUTIN_SECONDS + 1.5f);
    EXPECT_FALSE(battle->getSkillBtn()->isEnabled());
    EXPECT_FALSE(battle->getPassBtn()->isEnabled());
    EXPECT_FALSE(battle->getGiveUpBtn()->isEnabled());
    // The script's texts are numbered through both stages, and the card choice of stage 1 begins
    // at text 3.
    ASSERT_EQ(battle->getTutorialDialog()->getTxtIndex(), 3);

    // Walks the script by its tap area and the controls under the hole.
    screenshot("battle_tutorial_3");
    // The wait after each tap lets the next text settle, so that the following tap moves the
    // script one step.
    auto tapArea = [&] {
        pressButton(battle, BattleScene::TUTORIAL_TAP_BTN_NAME);
        seconds(0.7f);
    };
    // Stage 1 takes the script from text 3 to 13 and stage 2 from 13 to 20. The numbers of taps
    // are tied to the script: one more or less leaves the index off at the checks below.
    for (int stage = 1; stage <= 2; ++stage) {
        tapArea(); // 3 -> 4 (13 -> 14)
        tapArea(); // -> 5: choose the first card
        if (stage == 1)
            screenshot("battle_tutorial_choose");
        tapOn(battle->getSlotBtn(0));
        seconds(0.8f);
        // Stage 1: 5, 6, 7 (picture), 8 (gauge), 8 -> 9 battle; stage 2: 15, 16 -> 17 battle.
        for (int tap = 0; tap < (stage == 1 ? 5 : 2); ++tap)
            tapArea();
        tapOn(battle->getBattleBtn());
        seconds(BattleScene::FIGHT_SECONDS + BattleScene::RESULT_CONTINUE_DELAY + 0.8f);
        EXPECT_EQ(findNamed(battle, BattleScene::RESULT_SHARE_BTN_NAME), nullptr) << "no share in the tutorial";
        // Stage 1: 9, 10, 11, 12 -> 13; stage 2: 17, 18, 19 -> 20; then the result is continued by hand.
        for (int tap = 0; tap < (stage == 1 ? 4 : 3); ++tap)
            tapArea();
        EXPECT_EQ(battle->getTutorialDialog()->getTxtIndex(), stage == 1 ? 13 : 20);
        // The scripted run wins its first stage and loses its second, so the button to continue
        // differs.
        pressButton(battle, stage == 1 ? BattleScene::WIN_BTN_NAME : BattleScene::LOSE_BTN_NAME);
        if (stage == 1) {
            frames(2);
            EXPECT_EQ(tower->getOpponentCard()->getCardData()->getIndex(), BattleScene::TUTORIAL_OPPONENT);
            seconds(BattleScene::CUTIN_SECONDS + 1.5f);
            // The text reached at the end of stage 1 is still the current one when stage 2 opens,
            // so the cut-in between them does not advance the script.
            EXPECT_EQ(battle->getTutorialDialog()->getTxtIndex(), 13);
        }
    }
    frames(2);
    ASSERT_NE(battle->getEndGameNode(), nullptr);
    // The step is advanced by the end of the run, and the end group then hides retry and share,
    // leaving the player the way on through the tutorial.
    EXPECT_EQ(gameManager->getCurrTutorialIndex(), GameConstant::TUTORIAL_STEP_2);
    EXPECT_FALSE(findNamed(battle->getEndGameNode(), BattleScene::RETRY_BTN_NAME)->isVisible());
    EXPECT_FALSE(findNamed(battle->getEndGameNode(), BattleScene::END_SHARE_BTN_NAME)->isVisible());
}

// Each %d or %s takes the next value from left to right, whatever its letter. Inserted text is not
// searched again, so a value of "%d" stays as it is. Markers left over when the values run out
// remain, as in "a %s", and other sequences such as "%%", "%n" and "%x" are copied unchanged
// without using up a value.
TEST(BattleSceneText, FillTextReplacesMarkersInOrderAndNeverFormats) {
    struct Case {
        std::string text;
        std::vector<std::string> values;
        std::string expected;
    } cases[] = {
        {"%d階で%sに", {"12", "スライム"}, "12階でスライムに"},
        {"%s と %s", {"%d", "b"}, "%d と b"},
        {"100%% %d", {"5"}, "100%% 5"},
        {"%s %s", {"a"}, "a %s"},
        {"%n%x", {"a"}, "%n%x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BattleScene::fillText(c.text, c.values), c.expected) << c.text;
}

} // namespace
