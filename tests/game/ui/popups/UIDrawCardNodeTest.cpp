// The card pack panel over the shipped catalogue and the player's real progress: packs opened and cards revealed
// by real taps, skip, the result page's rows, badges and coin frames, voices stopped, the once-a-day share reward
// (brought back only by a new day's login bonus), held-back achievement notices, and the share listener slot.
#include "src/ui/popups/UIDrawCardNode.h"

#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "src/data/Card.h"
#include "src/ui/CardImage.h"
#include "src/ui/popups/PanelParts.h"
#include "src/ui/popups/PopupParts.h"
#include "src/ui/popups/UIPopupCardInformPage.h"
#include "src/ui/popups/UIPopupRewardPage.h"
#include "tests/game/ui/popups/PanelTestWorld.h"
#include "tests/support/RecordingBridge.h"

#include <algorithm>

using namespace kyr;

namespace {

// Runs the card pack panel through its stages, from closed pack to revealed cards to the result
// page, with skip as the short way there. `openPanel` draws through the player progress, while
// `place` takes a panel built from cards chosen by the test; both leave it in `panel`, which the
// tap helpers use. The scene owns the panel, so that pointer is good only until the panel is
// removed. Animations need the virtual clock, so the helpers step it after a tap, and tests that
// tap directly do so themselves. Share answers enter through the game's host callback and reach
// whichever panel holds the listener slot.
class UIDrawCardNodeTest : public PanelTestWorld {
protected:
    // Opens `packs` packs through the player progress, as every owner does before it opens the panel.
    UIDrawCardNode* openPanel(int packs) {
        std::vector<Card*> drawn;
        std::vector<bool> flags;
        // The draw fills both lists, two cards for a pack, and changes the player's progress.
        // Cards that should turn up as duplicates therefore have to be marked owned before
        // `openPanel`.
        gameManager()->addCard(packs, drawn, flags);
        return place(UIDrawCardNode::create([this](Ref*) { ++closes; }, drawn, flags));
    }
    // Also stores a null, so callers can assert on the returned value. A new panel replaces the
    // pointer but does not remove the old one from the scene.
    UIDrawCardNode* place(UIDrawCardNode* created) {
        panel = created;
        if (panel) {
            panel->setPosition(Game::SCREEN_CENTER);
            scene->addChild(panel, 4010);
            frames(1);
        }
        return panel;
    }
    void tapPack() {
        tapNamed(panel, UIDrawCardNode::PACK_BTN_NAME);
        // 0.6 s, or 36 frames, takes the clock past the opening of the pack and the fade of its
        // first card, which is then expected at full opacity.
        advance(0.6f);
    }
    void tapOk() {
        tapOn(panel->getOkBtn());
        // Gives the next card, the returning pack or the result page 0.2 s to come in.
        advance(0.2f);
    }
    bool voicePlaying(int id) const {
        const auto& list = AudioManager::getInstance()->getSfxList();
        // A voice counts as playing while its id is in the audio manager's list, so stopping has
        // to take the entry out.
        return std::any_of(list.begin(), list.end(), [id](const auto& entry) { return entry.first == id; });
    }
    // Cards with a voice file (the reveal starts one).
    std::vector<Card*> voicedCards(size_t n) {
        std::vector<Card*> list;
        // Searches from card 1 and stops at `n` hits. The list comes back shorter if fewer voice
        // files exist, so the caller checks its size.
        for (int i = 1; i <= CardData::CARD_COUNT && list.size() < n; ++i)
            if (FileUtils::getInstance()->isFileExist(
                    GameManager::getCardVoicePath(i, GameConstant::CARD_VOICE_APPEAR)))
                list.push_back(cardManager()->getCard(i));
        return list;
    }
    std::vector<Node*> rows() {
        std::vector<Node*> list;
        for (Node* child : panel->getScrollView()->getInnerContainer()->getChildren())
            if (child->getName() == UIDrawCardNode::ROW_NAME)
                list.push_back(child);
        // Sorted by falling y, which is top row first, so tests don't depend on the order in which
        // the rows were added.
        std::sort(list.begin(), list.end(), [](Node* a, Node* b) { return a->getPositionY() > b->getPositionY(); });
        return list;
    }
    static void shareAnswer(bool shared) { Game::getInstance()->onCommonCallback("GameShare", shared ? "1" : "0"); }
    // A new day: the last login bonus was yesterday, and the home screen's login check runs.
    void newDay() {
        GameManager* gm = gameManager();
        // Moves only the date of the last login back and keeps both counts, so the bonus check
        // sees a new day for the same player.
        gm->setLoginRecord(gm->getLoginCount(), gm->getLoginTotalCount(), Game::getInstance()->getDateTxt(-1));
        ASSERT_TRUE(gm->processLoginBonus());
    }

    UIDrawCardNode* panel = nullptr;
    // Counts the runs of the close callback, so a test can tell one close from none or two.
    int closes = 0;
};

} // namespace

TEST_F(UIDrawCardNodeTest, SixRevealsFromThreePacksBringThePackBackAfterTheSecondAndFourth) {
    ASSERT_NE(openPanel(3), nullptr);
    ASSERT_EQ(panel->getCards().size(), 6u);
    EXPECT_TRUE(shows(panel->getPackBtn()));
    EXPECT_FALSE(shows(panel->getCardImage()));
    EXPECT_FALSE(shows(panel->getOkBtn()));
    for (int pack = 0; pack < 3; ++pack) {
        tapPack();
        EXPECT_FALSE(shows(panel->getPackBtn())) << pack;
        for (int card = 0; card < 2; ++card) {
            // Pack 0 covers positions 0 and 1, pack 1 covers 2 and 3, pack 2 covers 4 and 5. The
            // next index has already moved on when a card shows, so it reads position + 1.
            const size_t position = static_cast<size_t>(pack * 2 + card);
            EXPECT_EQ(panel->getNextIndex(), static_cast<int>(position) + 1);
            EXPECT_EQ(panel->getCardImage()->getCard(), panel->getCards()[position]);
            EXPECT_TRUE(shows(panel->getCardImage())) << position;
            EXPECT_TRUE(shows(panel->getOkBtn())) << position;
            EXPECT_EQ(panel->getCardImage()->getOpacity(), 255);
            tapOk();
        }
        // After the third pack no card is left, so the result page opens in place of another pack.
        if (pack < 2) {
            EXPECT_TRUE(shows(panel->getPackBtn())) << "the next pack after card " << pack * 2 + 2;
            EXPECT_FALSE(shows(panel->getCardImage()));
            EXPECT_EQ(panel->getResultNode(), nullptr);
        }
    }
    ASSERT_NE(panel->getResultNode(), nullptr);
    EXPECT_FALSE(panel->getContentNode()->isVisible());
    // A row holds four cells, so six cards make a row of four and a row of two.
    EXPECT_EQ(rows().size(), 2u);
    tapNamed(panel, UIDrawCardNode::BACK_BTN_NAME);
    EXPECT_EQ(closes, 1);
}

TEST_F(UIDrawCardNodeTest, SkipDuringTheFirstCardListsEveryCardWithBadgesAndCoinConversions) {
    // Some of the cards already owned, so both kinds show.
    for (int i = 1; i <= CardData::CARD_COUNT; i += 2)
        cardManager()->getCard(i)->setHasOwned(true);
    ASSERT_NE(openPanel(3), nullptr);
    tapPack();
    ASSERT_EQ(panel->getNextIndex(), 1);
    tapNamed(panel, UIDrawCardNode::SKIP_BTN_NAME);
    ASSERT_NE(panel->getResultNode(), nullptr);
    advance(0.5f);
    const auto& flags = panel->getNewFlags();
    // Expected numbers come from the panel's own flags, so the check holds whichever cards were
    // drawn. A card has either a badge or a coin value, and the two counts add up to 6.
    const int fresh = static_cast<int>(std::count(flags.begin(), flags.end(), true));
    EXPECT_EQ(count(panel->getResultNode(), PanelParts::NEW_BADGE_NAME), fresh);
    EXPECT_EQ(count(panel->getResultNode(), UIDrawCardNode::COIN_VALUE_NAME), 6 - fresh);
    EXPECT_EQ(count(panel->getResultNode(), "resultCell"), 6);
}

TEST_F(UIDrawCardNodeTest, SkipWhileThePackOpensStopsTheFirstRevealFromComing) {
    ASSERT_NE(openPanel(1), nullptr);
    tapNamed(panel, UIDrawCardNode::PACK_BTN_NAME);
    // Tapped without stepping the clock as `tapPack` would, so the first reveal is still waiting.
    // The full second afterwards is longer than a reveal needs, so one that was not cancelled
    // would raise the next index to 1.
    tapNamed(panel, UIDrawCardNode::SKIP_BTN_NAME);
    advance(1.0f);
    EXPECT_EQ(panel->getNextIndex(), 0) << "the pending reveal ran after skip";
    EXPECT_EQ(panel->getVoiceId(), UIDrawCardNode::NO_VOICE);
    EXPECT_NE(panel->getResultNode(), nullptr);
}

TEST_F(UIDrawCardNodeTest, TenCardsMakeThreeCentredRowsTheLastHoldingTwoAtItsLeft) {
    for (int i = 2; i <= CardData::CARD_COUNT; i += 2)
        cardManager()->getCard(i)->setHasOwned(true);
    ASSERT_NE(openPanel(5), nullptr);
    panel->skipBtnCallback(nullptr);
    const std::vector<Node*> list = rows();
    ASSERT_EQ(list.size(), 3u);
    // Ten cards at four a row give 4 + 4 + 2, so three rows of 190 and a content height of 570.
    EXPECT_EQ(panel->getScrollView()->getInnerContainerSize(), Size(570, 3 * 190));
    for (size_t r = 0; r < list.size(); ++r) {
        // Rows are 560 wide in a content of 570, which leaves a margin of 5 on each side. The last
        // row keeps the full width, so its two cells start at 0 and 140 and are not centred.
        EXPECT_FLOAT_EQ(list[r]->getPositionX(), (570.0f - 560.0f) / 2) << r;
        EXPECT_EQ(list[r]->getChildrenCount(), r < 2 ? 4u : 2u) << r;
    }
    std::vector<float> lastRowX;
    for (Node* cell : list[2]->getChildren())
        lastRowX.push_back(cell->getPositionX());
    std::sort(lastRowX.begin(), lastRowX.end());
    EXPECT_EQ(lastRowX, (std::vector<float>{0.0f, 140.0f}));
    // The cards in the order given, top row first.
    Node* firstCell = list[0]->getChildren().front();
    const int firstIndex = panel->getCards()[0]->getCardData()->getIndex();
    // Cells carry their card's catalogue index in the button's name, so the first cell can be
    // matched to the first card given.
    EXPECT_NE(firstCell->getChildByName(PopupParts::frameName(UIDrawCardNode::CARD_BTN_NAME, firstIndex)), nullptr);
    advance(0.5f);
    screenshot("pack-result-10");
    galleryPicture("pack-result");
}

TEST_F(UIDrawCardNodeTest, DuplicatesShowTheCoinsOfTheirRarityAndTurnGrey) {
    const int lowest = cardManager()->getCardIndexList(GameConstant::CARD_RARITY_N).front();
    const int highest = cardManager()->getCardIndexList(GameConstant::CARD_RARITY_SEC).front();
    std::vector<Card*> list = {cardManager()->getCard(highest), cardManager()->getCard(lowest)};
    // Built directly and not through a draw, so that the rarities are known. Both flags are false,
    // which makes both cards duplicates worth coins.
    ASSERT_NE(place(UIDrawCardNode::create(nullptr, list, {false, false})), nullptr);
    panel->skipBtnCallback(nullptr);
    Node* result = panel->getResultNode();
    auto* button =
        dynamic_cast<ui::Button*>(find(result, PopupParts::frameName(UIDrawCardNode::CARD_BTN_NAME, highest)));
    ASSERT_NE(button, nullptr);
    // Looked up beside the button in its own cell. Both cells have a node of this name, so a
    // search through the whole result could return the other card's value.
    Node* value = button->getParent()->getChildByName(UIDrawCardNode::COIN_VALUE_NAME);
    ASSERT_NE(value, nullptr);
    // Straight after skip the burst is there, the value is hidden and the card still has its own
    // colour. 0.35 s later the value shows, the card is grey and the burst is gone.
    EXPECT_FALSE(value->isVisible());
    EXPECT_NE(find(result, UIDrawCardNode::COIN_EFFECT_NAME), nullptr);
    EXPECT_EQ(button->getColor(), Color3B::WHITE);
    advance(0.35f);
    EXPECT_TRUE(value->isVisible());
    EXPECT_EQ(dynamic_cast<Sprite*>(value)->getResourceName(), "coins_500.png");
    EXPECT_EQ(button->getColor(), Color3B(128, 128, 128));
    EXPECT_EQ(find(result, UIDrawCardNode::COIN_EFFECT_NAME), nullptr) << "the burst removes itself";
    Node* low = find(result, PopupParts::frameName(UIDrawCardNode::CARD_BTN_NAME, lowest))->getParent();
    EXPECT_EQ(dynamic_cast<Sprite*>(low->getChildByName(UIDrawCardNode::COIN_VALUE_NAME))->getResourceName(),
              "coins_005.png");
}

TEST_F(UIDrawCardNodeTest, OkOrSkipDuringARevealStopsThatCardsVoice) {
    // Four cards are two packs, so OK after the first card leads to another card of the same pack,
    // whose voice can then be cut off by skip.
    const std::vector<Card*> voiced = voicedCards(4);
    ASSERT_EQ(voiced.size(), 4u) << "the pack has voice files";
    ASSERT_NE(place(UIDrawCardNode::create(nullptr, voiced, {true, true, true, true})), nullptr);
    tapPack();
    // The id is taken before OK, because the panel then moves on to the second card and reports
    // that one's voice.
    const int first = panel->getVoiceId();
    ASSERT_NE(first, UIDrawCardNode::NO_VOICE);
    ASSERT_TRUE(voicePlaying(first));
    tapOk();
    EXPECT_FALSE(voicePlaying(first)) << "OK left the first card's voice playing";
    const int second = panel->getVoiceId();
    ASSERT_NE(second, UIDrawCardNode::NO_VOICE);
    tapNamed(panel, UIDrawCardNode::SKIP_BTN_NAME);
    EXPECT_FALSE(voicePlaying(second)) << "skip left the second card's voice playing";
    EXPECT_EQ(panel->getVoiceId(), UIDrawCardNode::NO_VOICE);
}

TEST_F(UIDrawCardNodeTest, TheShareRewardComesOnceADayAndBackWithANewDaysLoginBonus) {
    RecordingBridge bridge;
    // Starts from a fresh login bonus, so the reward is available whatever the player's earlier
    // state was.
    newDay();
    ASSERT_TRUE(gameManager()->canGetShareCardReward());
    ASSERT_NE(openPanel(1), nullptr);
    // The button's image tells whether a reward is waiting: the pack version before the share, the
    // plain one after it.
    EXPECT_EQ(panel->getShareBtn()->getNormalFile(), "btn_share_pack_off.png");
    tapPack();
    tapNamed(panel, UIDrawCardNode::SHARE_BTN_NAME);
    EXPECT_EQ(Game::getInstance()->getSocialShareListener(), panel);
    EXPECT_FALSE(panel->getShareBtn()->isVisible()) << "the share button shows in the screenshot";
    // The call to the host is expected only after two frames have run. The button stays hidden
    // until the answer and shows again whether that is a success or a failure.
    frames(2);
    EXPECT_EQ(bridge.count("showGameShare"), 1);
    shareAnswer(true);
    EXPECT_EQ(Game::getInstance()->getSocialShareListener(), nullptr);
    EXPECT_TRUE(panel->getShareBtn()->isVisible());
    EXPECT_EQ(panel->getShareBtn()->getNormalFile(), "btn_share_off.png");
    EXPECT_FALSE(gameManager()->canGetShareCardReward());
    ASSERT_NE(panel->getRewardPage(), nullptr);
    advance(0.5f);
    // Taken before the reward page closes, because closing draws the free pack. Duplicates in that
    // draw can add coins, so the later check allows for more.
    const int coins = gameManager()->getCoin();
    tapNamed(panel->getRewardPage(), UIPopupRewardPage::CLOSE_BTN_NAME);
    EXPECT_EQ(panel->getRewardPage(), nullptr);
    // Closing the reward page opens a second panel inside the first, with one pack of two cards.
    // It has a result page and back button of its own, and going back drops it from the outer
    // panel.
    UIDrawCardNode* nested = panel->getNestedDrawCardNode();
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->getCards().size(), 2u);
    EXPECT_FALSE(nested->canShowPendingNotice());
    EXPECT_GE(gameManager()->getCoin(), coins);
    nested->skipBtnCallback(nullptr);
    tapNamed(nested, UIDrawCardNode::BACK_BTN_NAME);
    EXPECT_EQ(panel->getNestedDrawCardNode(), nullptr);
    EXPECT_EQ(find(panel, UIDrawCardNode::CONTENT_NODE_NAME), panel->getContentNode()) << "the nested panel is gone";

    // A second share the same day gives nothing, nor does a failed one.
    tapNamed(panel, UIDrawCardNode::SHARE_BTN_NAME);
    shareAnswer(true);
    EXPECT_EQ(panel->getRewardPage(), nullptr);
    tapNamed(panel, UIDrawCardNode::SHARE_BTN_NAME);
    shareAnswer(false);
    EXPECT_EQ(panel->getRewardPage(), nullptr);
    EXPECT_TRUE(panel->getShareBtn()->isVisible());
    // The old panel goes before the new day starts, and `openPanel` then sets the pointer to a new
    // one.
    panel->removeFromParent();

    // Only the next day's login bonus brings the reward back.
    newDay();
    ASSERT_NE(openPanel(1), nullptr);
    EXPECT_EQ(panel->getShareBtn()->getNormalFile(), "btn_share_pack_off.png");
    tapPack();
    tapNamed(panel, UIDrawCardNode::SHARE_BTN_NAME);
    shareAnswer(true);
    EXPECT_NE(panel->getRewardPage(), nullptr);
}

// No answer arrives while the panel lives, so its destruction has to clear the slot. Otherwise the
// two late answers would be passed to a freed object.
TEST_F(UIDrawCardNodeTest, APanelDestroyedDuringAShareLeavesTheListenerSlot) {
    RecordingBridge bridge;
    ASSERT_NE(openPanel(1), nullptr);
    tapPack();
    tapNamed(panel, UIDrawCardNode::SHARE_BTN_NAME);
    ASSERT_EQ(Game::getInstance()->getSocialShareListener(), panel);
    panel->removeFromParent(); // the scene held the only reference
    frames(1);
    EXPECT_EQ(Game::getInstance()->getSocialShareListener(), nullptr);
    shareAnswer(true); // reaches nothing freed
    shareAnswer(false);
}

TEST_F(UIDrawCardNodeTest, HeldBackNoticesShowAtTheOuterResultPageNotTheNestedOne) {
    RecordingBridge bridge;
    // Eleven cards owned besides the starter: the next pack completes the first card-count achievement.
    for (int i = 1; i <= 12; ++i)
        cardManager()->getCard(i)->setHasOwned(true);
    ASSERT_NE(openPanel(1), nullptr);
    ASSERT_FALSE(gameManager()->getPendingNoticeList().empty()) << "addCard unlocks silently";
    tapPack();
    tapNamed(panel, UIDrawCardNode::SHARE_BTN_NAME);
    shareAnswer(true);
    ASSERT_NE(panel->getRewardPage(), nullptr);
    panel->rewardCloseBtnCallback(nullptr);
    UIDrawCardNode* nested = panel->getNestedDrawCardNode();
    ASSERT_NE(nested, nullptr);
    // Counted after the nested panel exists, since its own draw may add notices. Only what the
    // nested result page does is compared.
    const size_t pending = gameManager()->getPendingNoticeList().size();
    nested->skipBtnCallback(nullptr);
    EXPECT_EQ(gameManager()->getPendingNoticeList().size(), pending) << "the nested result page showed the notices";
    // The nested panel is closed first; the outer result page then takes over the waiting notices,
    // and they end up on screen or in the notice queue.
    nested->backBtnCallback(nullptr);
    panel->skipBtnCallback(nullptr);
    EXPECT_TRUE(gameManager()->getPendingNoticeList().empty());
    EXPECT_TRUE(gameManager()->isNoticeShowing() || !gameManager()->getNoticeQueue().empty());
}

TEST_F(UIDrawCardNodeTest, ACardOpenedFromTheResultPageIsNoLongerNewAndItsResultsCanBeRead) {
    ASSERT_NE(openPanel(1), nullptr);
    panel->skipBtnCallback(nullptr);
    Card* card = panel->getCards()[0];
    // Marks a result against opponent 3 as unread before the card's page is built, so that there
    // is something for the tap to clear.
    card->setIsWinCard(3, true);
    const int index = card->getCardData()->getIndex();
    tapNamed(panel, PopupParts::frameName(UIDrawCardNode::CARD_BTN_NAME, index));
    ASSERT_NE(panel->getCardInformPage(), nullptr);
    // Opening the page is what ends the card's "new" state. The result stays unread until its own
    // opponent button is tapped.
    EXPECT_FALSE(card->isNew());
    advance(0.5f);
    tapNamed(panel->getCardInformPage(), PopupParts::frameName(UIPopupCardInformPage::OPPONENT_BTN_NAME, 3));
    EXPECT_FALSE(card->hasNewResult(3));
    // The result view lies over the card's page, so it is closed first and the page after it.
    tapNamed(panel->getCardInformPage(), UIPopupCardInformPage::RESULT_CLOSE_BTN_NAME);
    tapNamed(panel->getCardInformPage(), UIPopupCardInformPage::CLOSE_BTN_NAME);
    EXPECT_EQ(panel->getCardInformPage(), nullptr);
    frames(2);
    EXPECT_EQ(find(panel, "listHolder") != nullptr, true);
    EXPECT_EQ(count(panel, "detailsFrame"), 0) << "the closed page is removed";
}

TEST_F(UIDrawCardNodeTest, TheSingleCardFormShowsTheCardAtOnceAndOkGoesToTheResultPage) {
    // Takes a card number in place of lists. The card is already revealed, so the next index is 1
    // at once and there is neither a pack nor a skip button.
    ASSERT_NE(place(UIDrawCardNode::create([this](Ref*) { ++closes; }, 154)), nullptr);
    EXPECT_EQ(panel->getNextIndex(), 1);
    EXPECT_EQ(panel->getPackBtn(), nullptr);
    EXPECT_EQ(find(panel, UIDrawCardNode::SKIP_BTN_NAME), nullptr);
    advance(0.2f);
    tapOk();
    ASSERT_NE(panel->getResultNode(), nullptr);
    EXPECT_EQ(count(panel->getResultNode(), PanelParts::NEW_BADGE_NAME), 1);
    tapNamed(panel, UIDrawCardNode::BACK_BTN_NAME);
    EXPECT_EQ(closes, 1);
}

TEST_F(UIDrawCardNodeTest, ListsThatAreNotWholePacksBuildOnlyTheDimmer) {
    Card* one = cardManager()->getCard(3);
    // The first four rows are refused: no cards, an odd count of 1 or 3, and a pair with a null.
    // The last is a whole pack that merely has no flags, so it is accepted with both cards counted
    // as owned.
    const struct {
        std::vector<Card*> cards;
        std::vector<bool> flags;
    } cases[] = {{{}, {}},
                 {{one}, {true}},
                 {{one, one, one}, {true, false, true}},
                 {{one, nullptr}, {true, true}},
                 {{one, one}, {}}};
    for (const auto& c : cases) {
        UIDrawCardNode* made = UIDrawCardNode::create(nullptr, c.cards, c.flags);
        ASSERT_NE(made, nullptr);
        // Picks out that last row. The pair with a null also has two entries, but its second one
        // fails the test and it goes on to the checks for an empty panel.
        if (c.cards.size() == 2 && c.cards[1]) {
            EXPECT_EQ(made->getNewFlags(), (std::vector<bool>{false, false})) << "missing flags read as owned";
            continue;
        }
        EXPECT_EQ(made->getPackBtn(), nullptr);
        EXPECT_EQ(made->getContentNode()->getChildrenCount(), 0u);
        EXPECT_NE(made->getChildByName(UIDrawCardNode::DIMMER_NAME), nullptr);
        made->skipBtnCallback(nullptr); // nothing to show, no crash
    }
    // No card has the number 0, so the single-card form ends up with an empty list and still
    // returns a panel.
    EXPECT_EQ(UIDrawCardNode::create(nullptr, 0)->getCards().size(), 0u);
}

TEST_F(UIDrawCardNodeTest, APackMidRevealForTheGallery) {
    // The UR card stands first because the first card of the pack is the one in the picture.
    std::vector<Card*> list = {cardManager()->getCard(cardManager()->getCardIndexList(GameConstant::CARD_RARITY_UR)[0]),
                               cardManager()->getCard(2)};
    ASSERT_NE(place(UIDrawCardNode::create(nullptr, list, {true, false})), nullptr);
    frames(2);
    galleryPicture("pack-closed");
    tapNamed(panel, UIDrawCardNode::PACK_BTN_NAME);
    // 0.65 s, or 39 frames, is a little more than `tapPack` waits, so the first card is in view
    // when the picture is taken.
    advance(0.45f + 0.2f);
    screenshot("pack-reveal");
    galleryPicture("pack-reveal");
}
