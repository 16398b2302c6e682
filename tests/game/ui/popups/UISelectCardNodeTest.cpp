// The card selection panel over the shipped catalogue and a fresh player: the grid for lists of every size, the
// choice through taps (marks, preview, greeting voices), start and back, the add-a-card form, and owners that
// remove the panel from their callbacks.
#include "src/ui/popups/UISelectCardNode.h"

#include "engine/renderer/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "src/battle/BattleTowerManager.h"
#include "src/data/Card.h"
#include "src/data/CardManager.h"
#include "src/data/GameManager.h"
#include "src/platform/CommonFunction.h"
#include "src/ui/ScrollBar.h"
#include "src/ui/SmartButton.h"
#include "tests/game/ui/UiTestWorld.h"

#include <algorithm>
#include <cstdio>

namespace {

// Builds the path of a card's greeting, with the index padded to three digits: card 4 gives
// "sounds/voice/kyr004_voice1.mp3". isPlaying() compares whole strings, so the format has to match
// the path the panel plays exactly.
std::string voiceOf(int cardIndex) {
    char path[64];
    std::snprintf(path, sizeof(path), "sounds/voice/kyr%03d_voice1.mp3", cardIndex);
    return path;
}

// Makes the game believe it runs on a tablet for as long as the object lives. It has to exist
// before the panel is created, and its destructor leaves no bridge installed instead of putting an
// earlier one back.
class TabletBridge final : public CommonFunction {
public:
    TabletBridge() { CommonFunction::setInstance(this); }
    ~TabletBridge() override { CommonFunction::setInstance(nullptr); }
    bool isTablet() override { return true; }
};

// Opens the selection panel over real game data and records its reports: confirmed, backs and
// chosen grow as the panel calls its handlers. Tests drive it with taps at world positions that
// the panel gives, and read the audio and texture managers to see the side effects of a choice.
class SelectCardPanel : public UiTestWorld {
protected:
    GameManager* game() const { return Game::getInstance()->getGameManager(); }
    Card* card(int index) const { return game()->getCardManager()->getCard(index); }
    // The first `count` cards of the catalogue, owned.
    std::vector<Card*> ownFirst(int count) const {
        // Card indices start at 1. Owned marks are only ever added, never taken away, so within
        // one test a later call with a smaller count would still return the longer list.
        for (int i = 1; i <= count; ++i)
            card(i)->setHasOwned(true);
        return game()->getCardManager()->getCardList(GameConstant::CARD_SORT_INDEX, true);
    }
    // Opens the panel as the home screen does: at the centre, z-order 2005, counting what it reports.
    UISelectCardNode* open(std::vector<Card*> cards, bool withBack = true) {
        // Stays empty without a back handler, and the panel then builds no back button.
        UISelectCardNode::SenderCallback back;
        if (withBack)
            back = [this](kyr::Ref*) { ++backs; };
        auto* panel = UISelectCardNode::create([this](int index) { confirmed.push_back(index); }, std::move(cards),
                                               back, [this](kyr::Ref*) { ++chosen; });
        // Reports a failed create but still returns null, so callers need their own assert before
        // using the panel.
        EXPECT_NE(panel, nullptr);
        if (panel) {
            panel->setPosition(Game::SCREEN_CENTER);
            scene->addChild(panel, 2005);
        }
        frames(1);
        return panel;
    }
    // Looks for the file among the sound effects the audio manager lists at this moment; a stopped
    // sound has to leave that list for the "no longer playing" checks to hold.
    static bool isPlaying(const std::string& file) {
        const auto& list = AudioManager::getInstance()->getSfxList();
        return std::any_of(list.begin(), list.end(), [&](const auto& entry) { return entry.second == file; });
    }
    // Compares texture pointers, relying on the cache to return the same texture for the same
    // path. The first test keeps a sprite without a texture from matching a failed load.
    static bool showsTexture(const kyr::Sprite* sprite, const std::string& file) {
        return sprite->getTexture() && sprite->getTexture() == kyr::TextureCache::getInstance()->addImage(file);
    }
    // Compares the texture and the rectangle within it, because frames of one atlas share a
    // texture and differ only in their rectangle. A missing frame on either side counts as no
    // match.
    static bool showsFrame(const kyr::Sprite* sprite, const std::string& frameName) {
        const kyr::SpriteFrame* shown = sprite->getSpriteFrame();
        const kyr::SpriteFrame* wanted = kyr::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
        return shown && wanted && shown->getTexture() == wanted->getTexture() && shown->getRect() == wanted->getRect();
    }
    // A finger put down at `from` for a frame, then dragged up 25 points a frame for `steps` frames and lifted.
    void press(const kyr::Vec2& from) {
        // Leaves the finger down. The test has to end the touch itself, with the same id 1, by
        // lifting in place or through dragUpAndLift().
        headless.get()->injectTouch(kyr::TouchPhase::BEGAN, 1, from);
        frames(1);
    }
    void dragUpAndLift(const kyr::Vec2& from, int steps) {
        for (int step = 1; step <= steps; ++step) {
            headless.get()->injectTouch(kyr::TouchPhase::MOVED, 1, from + kyr::Vec2(0, step * 25.0f));
            frames(1);
        }
        // Lifts where the last move ended, so 20 steps carry the finger 500 points and 10 steps
        // 250.
        headless.get()->injectTouch(kyr::TouchPhase::ENDED, 1, from + kyr::Vec2(0, steps * 25.0f));
        frames(1);
    }
    // The world box of the scroll view.
    static kyr::Rect viewBox(const UISelectCardNode* panel) {
        // Takes the view's position as its lower-left corner and adds the unscaled content size.
        const kyr::ui::ScrollView* view = panel->getScrollView();
        const kyr::Vec2 origin = view->getParent()->convertToWorldSpace(view->getPosition());
        return {origin.x, origin.y, view->getContentSize().width, view->getContentSize().height};
    }

    // Holds card indices, not places in the list: confirming position 22 of the full catalogue
    // records 23.
    std::vector<int> confirmed;
    int backs = 0;
    int chosen = 0;
};

} // namespace

// --- Grid ---

TEST_F(SelectCardPanel, GridRowsScrollingAndPlacesForEachListLength) {
    struct Case {
        int cards;
        int rows;
        bool scrolls;
    };
    // Four cards fill a row, so rows are cards / 4 rounded up: 158 gives 40. One row of 190 fits
    // the 360-high view, while two need 380 and bring the scroll bar. The counts must rise from
    // case to case, because ownFirst() never takes a card away.
    const Case cases[] = {{1, 1, false}, {4, 1, false}, {5, 2, true}, {9, 3, true}, {158, 40, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cards);
        UISelectCardNode* panel = open(ownFirst(c.cards));
        ASSERT_NE(panel, nullptr);
        ASSERT_EQ(panel->getCardList().size(), static_cast<size_t>(c.cards));
        kyr::ui::ScrollView* view = panel->getScrollView();
        // The container is never lower than the view: one row still gives 360, and 40 rows give
        // 7600.
        EXPECT_FLOAT_EQ(view->getInnerContainerSize().height, std::max(360.0f, c.rows * 190.0f));
        EXPECT_EQ(panel->getScrollBar() != nullptr, c.scrolls);
        EXPECT_FLOAT_EQ(view->getContentSize().width, 570);
        EXPECT_FLOAT_EQ(view->getContentSize().height, 360);

        // The first row starts at the view's top: its card buttons sit 20 below the middle of a 190-high cell.
        const kyr::Rect box = viewBox(panel);
        const float centreX = box.origin.x + box.size.width / 2;
        EXPECT_NEAR(panel->getCardPosition(0).y, box.origin.y + box.size.height - 95 - 20, 0.01);
        // Each row centred: the last row's cards are spread evenly around the view's middle.
        const int last = c.cards - 1;
        // What the full rows leave over: 158 - 39 * 4 = 2, so the last row holds positions 156 and
        // 157.
        const int inLastRow = c.cards - (c.rows - 1) * 4;
        const int firstOfLast = last - inLastRow + 1;
        // The midpoint of the row's outer cards. With a single card, as for 9, both ends are the
        // same card, so its own x must be the centre.
        const float rowMiddle = (panel->getCardPosition(firstOfLast).x + panel->getCardPosition(last).x) / 2;
        EXPECT_NEAR(rowMiddle, centreX, 0.01);
        // Cards stand 140 apart, so a row spans one gap fewer than its cards: four cards cover
        // 420, one card 0.
        EXPECT_NEAR(panel->getCardPosition(last).x - panel->getCardPosition(firstOfLast).x, (inLastRow - 1) * 140.0f,
                    0.01);
        EXPECT_NEAR(panel->getCardPosition(firstOfLast).y, panel->getCardPosition(0).y - (c.rows - 1) * 190.0f, 0.01);
        panel->removeFromParent();
    }
}

TEST_F(SelectCardPanel, NumbersExistForTheRowsInViewAndFollowTheScroll) {
    UISelectCardNode* panel = open(ownFirst(158));
    ASSERT_NE(panel, nullptr);
    kyr::ui::ScrollView* view = panel->getScrollView();
    // The numbers in the container, each checked to sit 90 above its card button (70 above the cell's middle).
    auto numbers = [&] {
        std::vector<std::string> texts;
        for (kyr::Node* child : view->getInnerContainer()->getChildren())
            if (auto* label = dynamic_cast<kyr::TextLabel*>(child)) {
                texts.push_back(label->getString());
                // The list is the whole catalogue in index order, so the printed number minus one
                // is the card's position: "041" belongs to position 40.
                const int position = std::stoi(label->getString()) - 1;
                const kyr::Vec2 world = view->getInnerContainer()->convertToWorldSpace(label->getPosition());
                EXPECT_NEAR(world.x, panel->getCardPosition(position).x, 0.01) << label->getString();
                EXPECT_NEAR(world.y, panel->getCardPosition(position).y + 90, 0.01) << label->getString();
            }
        // Children come in the order they were made. The numbers are padded to three digits, so
        // sorting them as text also sorts them by value.
        std::sort(texts.begin(), texts.end());
        return texts;
    };
    const std::vector<std::string> top = {"001", "002", "003", "004", "005", "006", "007", "008"};
    EXPECT_EQ(numbers(), top) << "the two rows the view shows at first";

    // The view's bottom 10 above row 13's top: rows 11 and 12 (cards 41 to 48) show and get their numbers, the
    // earlier ones stay.
    const float rowsAbove = 40 - 12;
    // The container's y is 0 when its bottom shows. Row 12 ends 28 * 190 = 5320 above that bottom,
    // so at 5330 the view spans 5330 to 5690. Row 11 reaches up to 5700, which keeps row 10 just
    // out of view. The jump skips rows 3 to 10, so they get no numbers.
    view->setInnerContainerPosition(kyr::Vec2(0, -(rowsAbove * 190.0f + 10)));
    frames(1);
    std::vector<std::string> expected = top;
    for (int index = 41; index <= 48; ++index)
        expected.push_back("0" + std::to_string(index));
    EXPECT_EQ(numbers(), expected);
}

TEST_F(SelectCardPanel, TabletViewIsLower) {
    // Declared before the panel opens, because the view's height is checked without any later call
    // that could change it.
    TabletBridge tablet;
    UISelectCardNode* panel = open(ownFirst(4));
    ASSERT_NE(panel, nullptr);
    EXPECT_FLOAT_EQ(panel->getScrollView()->getContentSize().height, 340);
    EXPECT_EQ(panel->getScrollBar(), nullptr);
}

TEST_F(SelectCardPanel, EmptyListGivesAnEmptyGridAndAStartThatStaysOff) {
    UISelectCardNode* panel = open({});
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getCardBtn(0), nullptr);
    EXPECT_EQ(panel->getScrollBar(), nullptr);
    // Asking for a place that does not exist gives the zero point, just as the button lookup above
    // gives null.
    EXPECT_EQ(panel->getCardPosition(0), kyr::Vec2::ZERO);
    EXPECT_FALSE(panel->getConfirmBtn()->isEnabled());
    tapAt(panel->getConfirmBtnPosition());
    // Goes around the disabled button, so the handler itself has to refuse when nothing is chosen.
    panel->confirmBtnCallback(nullptr);
    EXPECT_TRUE(confirmed.empty());
}

// --- Choosing, starting, going back ---

TEST_F(SelectCardPanel, NewPlayerChoosesTheOneOwnedCardAndStarts) {
    // A fresh player owns card 1 only: the rules offer it alone.
    const std::vector<Card*> available = game()->getBattleTowerManager()->getAvailableCardList();
    ASSERT_EQ(available.size(), 1u);
    UISelectCardNode* panel = open(available);
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->getPreviewSprite()->isVisible());
    EXPECT_FALSE(panel->getConfirmBtn()->isEnabled());

    // Start does nothing before a choice.
    tapAt(panel->getConfirmBtnPosition());
    EXPECT_TRUE(confirmed.empty());

    tapAt(panel->getCardPosition(0));
    // One tap has many effects to keep together: the position, the owner's callback, the preview,
    // the mark, the disabled card button, the enabled start button and two sounds.
    EXPECT_EQ(panel->getSelectedPosition(), 0);
    EXPECT_EQ(chosen, 1);
    EXPECT_TRUE(panel->getPreviewSprite()->isVisible());
    EXPECT_TRUE(showsTexture(panel->getPreviewSprite(), "Game/game/card/sticker/s_001.png"));
    EXPECT_TRUE(panel->getSelectMark(0)->isVisible());
    EXPECT_FALSE(panel->getCardBtn(0)->isEnabled());
    EXPECT_TRUE(panel->getConfirmBtn()->isEnabled());
    EXPECT_TRUE(isPlaying(voiceOf(1)));
    EXPECT_TRUE(isPlaying(UISelectCardNode::SOUND_CHOOSE));

    // The chosen card cannot be pressed again.
    tapAt(panel->getCardPosition(0));
    EXPECT_EQ(chosen, 1);

    tapAt(panel->getConfirmBtnPosition());
    EXPECT_EQ(confirmed, std::vector<int>{1});
    // Confirming stops the greeting and resets the stored voice id, so the panel keeps no id of a
    // sound that has ended.
    EXPECT_FALSE(isPlaying(voiceOf(1)));
    EXPECT_EQ(panel->getVoiceId(), AudioManager::NO_SOUND_ID);
}

TEST_F(SelectCardPanel, ChoosingAnotherCardMovesTheMarkAndTheVoice) {
    // A deck that already holds card 2 is not offered it again.
    ownFirst(6);
    // Card 2 is already in the deck, so five of the six owned cards are offered, and from position
    // 1 on the position and the card index differ by two.
    game()->getBattleTowerManager()->addCard(2);
    const std::vector<Card*> available = game()->getBattleTowerManager()->getAvailableCardList();
    ASSERT_EQ(available.size(), 5u);
    UISelectCardNode* panel = open(available);
    ASSERT_NE(panel, nullptr);
    // Positions 0, 1, 2: cards 1, 3, 4.
    tapAt(panel->getCardPosition(1));
    EXPECT_TRUE(isPlaying(voiceOf(3)));
    tapAt(panel->getCardPosition(2));
    EXPECT_EQ(chosen, 2);
    EXPECT_EQ(panel->getSelectedPosition(), 2);
    EXPECT_FALSE(isPlaying(voiceOf(3))) << "the first greeting stops before the next starts";
    EXPECT_TRUE(isPlaying(voiceOf(4)));
    // The card chosen before gets its button back and loses its mark; without that it could not be
    // chosen again below.
    EXPECT_TRUE(panel->getCardBtn(1)->isEnabled());
    EXPECT_FALSE(panel->getSelectMark(1)->isVisible());
    EXPECT_FALSE(panel->getCardBtn(2)->isEnabled());
    EXPECT_TRUE(panel->getSelectMark(2)->isVisible());
    EXPECT_TRUE(showsTexture(panel->getPreviewSprite(), "Game/game/card/sticker/s_004.png"));
    // The first card can be chosen again now.
    tapAt(panel->getCardPosition(1));
    EXPECT_EQ(panel->getSelectedPosition(), 1);
    tapAt(panel->getConfirmBtnPosition());
    // Position 1 holds card 3 here, which shows that the panel reports the card's index and not
    // its place.
    EXPECT_EQ(confirmed, std::vector<int>{3});
}

// The preview's picture is decoded while the finger is down on a card, and taken by the tap; a press that becomes a
// scroll gives the decoding up (nothing is left waiting for a load that will not come).
TEST_F(SelectCardPanel, APressedCardsPreviewIsDecodedAheadAndAScrollGivesItUp) {
    auto* cache = kyr::TextureCache::getInstance();
    cache->setDecodingDeferred(false); // as in a window; the world sets it back
    UISelectCardNode* panel = open(ownFirst(158));
    ASSERT_NE(panel, nullptr);
    const std::string second = "Game/game/card/sticker/s_002.png", third = "Game/game/card/sticker/s_003.png";
    // The picture must not be in the cache yet, or the press would have nothing to decode ahead.
    ASSERT_EQ(cache->getTextureForKey(second), nullptr);
    press(panel->getCardPosition(1));
    EXPECT_TRUE(cache->isPrefetching(second));
    // Lifting at the same point makes the press a tap, which takes over the picture being decoded
    // and shows it at once.
    headless.get()->injectTouch(kyr::TouchPhase::ENDED, 1, panel->getCardPosition(1));
    frames(1);
    EXPECT_FALSE(cache->isPrefetching(second));
    EXPECT_TRUE(showsTexture(panel->getPreviewSprite(), second));

    press(panel->getCardPosition(2));
    EXPECT_TRUE(cache->isPrefetching(third));
    dragUpAndLift(panel->getCardPosition(2), 10);
    // The one choice counted is the earlier tap on the second card.
    EXPECT_EQ(chosen, 1) << "the drag chose nothing";
    EXPECT_FALSE(cache->isPrefetching(third));
    // Giving up also means that no texture of the third card is left in the cache.
    EXPECT_EQ(cache->getTextureForKey(third), nullptr);
}

TEST_F(SelectCardPanel, CollectorScrollsToALaterRowAndChoosesThere) {
    UISelectCardNode* panel = open(ownFirst(158));
    ASSERT_NE(panel, nullptr);
    const kyr::Rect box = viewBox(panel);
    // Card 23 (row 6) lies below the view until the list is dragged up.
    const int position = 22;
    // Row 6's buttons sit 5 * 190 + 115 = 1065 below the top of the list, far beyond the 360 the
    // view shows.
    EXPECT_LT(panel->getCardPosition(position).y, box.origin.y);
    const kyr::Vec2 from(box.origin.x + 100, box.origin.y + 40);
    press(from);
    dragUpAndLift(from, 20);
    // The finger's 500 points are not enough: the card comes into view only after at least 1065 -
    // 360 = 705. These frames let the list glide on after the lift and come to rest before the
    // tap.
    frames(119);
    EXPECT_EQ(chosen, 0) << "a drag chooses nothing";
    // World positions move with the scrolling, so the place is read again here; the assert then
    // makes sure the tap lands inside the view.
    const kyr::Vec2 target = panel->getCardPosition(position);
    ASSERT_TRUE(box.containsPoint(target)) << target.x << "," << target.y;
    tapAt(target);
    EXPECT_EQ(panel->getSelectedPosition(), position);
    tapAt(panel->getConfirmBtnPosition());
    EXPECT_EQ(confirmed, std::vector<int>{23});
}

TEST_F(SelectCardPanel, BackButtonOnlyWithABackCallback) {
    UISelectCardNode* withBack = open(ownFirst(3), true);
    ASSERT_NE(withBack, nullptr);
    ASSERT_NE(withBack->getBackBtn(), nullptr);
    // The title moves left to make room for the back button; without one it stays in the middle,
    // as checked at the end.
    EXPECT_FLOAT_EQ(withBack->getTitleSprite()->getPositionX(), -60);
    EXPECT_FLOAT_EQ(withBack->getBackBtn()->getPositionX(), 220);
    EXPECT_FLOAT_EQ(withBack->getBackBtn()->getPositionY(), withBack->getTitleSprite()->getPositionY());
    tapAt(withBack->getCardPosition(0));
    ASSERT_TRUE(isPlaying(voiceOf(1)));
    tapOn(withBack->getBackBtn());
    EXPECT_EQ(backs, 1);
    EXPECT_FALSE(isPlaying(voiceOf(1))) << "going back stops the greeting";
    EXPECT_TRUE(isPlaying(UISelectCardNode::SOUND_BACK));
    EXPECT_TRUE(confirmed.empty());
    // The first panel has to go before the second opens at the same place, or both would sit in
    // the scene together.
    withBack->removeFromParent();

    UISelectCardNode* withoutBack = open(ownFirst(3), false);
    ASSERT_NE(withoutBack, nullptr);
    EXPECT_EQ(withoutBack->getBackBtn(), nullptr);
    EXPECT_EQ(withoutBack->getChildByName(UISelectCardNode::BACK_BTN_NAME), nullptr);
    EXPECT_FLOAT_EQ(withoutBack->getTitleSprite()->getPositionX(), 0);
}

TEST_F(SelectCardPanel, OwnersRemoveThePanelFromTheirCallbacks) {
    // The home screen removes the panel on confirm and on back, inside the button's tap.
    for (bool viaBack : {false, true}) {
        SCOPED_TRACE(viaBack);
        // The handlers capture this variable by reference, because they are made before create()
        // returns the panel they have to remove. Clearing it in remove also shows that the removal
        // ran.
        UISelectCardNode* panel = nullptr;
        int reports = 0;
        auto remove = [&] {
            ++reports;
            panel->removeFromParent();
            panel = nullptr;
        };
        // No handler for choices is given here, so the tap on a card must also work without one.
        panel = UISelectCardNode::create([&](int) { remove(); }, ownFirst(2), [&](kyr::Ref*) { remove(); });
        ASSERT_NE(panel, nullptr);
        panel->setPosition(Game::SCREEN_CENTER);
        scene->addChild(panel, 2005);
        frames(1);
        // Both places are read while the panel exists; the second tap on the button comes after it
        // has been removed.
        const kyr::Vec2 card = panel->getCardPosition(1);
        const kyr::Vec2 button =
            viaBack ? panel->getBackBtn()->convertToWorldSpaceAR(kyr::Vec2::ZERO) : panel->getConfirmBtnPosition();
        tapAt(card);
        tapAt(button);
        EXPECT_EQ(reports, 1);
        EXPECT_EQ(panel, nullptr);
        frames(2);
        // Taps the empty place where the button was: a removed panel must not report a second
        // time.
        tapAt(button);
        EXPECT_EQ(reports, 1);
    }
}

// --- The add-a-card form ---

TEST_F(SelectCardPanel, AddNewCardFormKeepsPlacesAndAction) {
    UISelectCardNode* panel = open(ownFirst(5), false);
    ASSERT_NE(panel, nullptr);
    const kyr::Vec2 titlePosition = panel->getTitleSprite()->getPosition();
    const kyr::Vec2 confirmPosition = panel->getConfirmBtnPosition();
    // Kept only to compare addresses with the new button, never used to reach the old one after
    // the change.
    kyr::ui::Button* start = panel->getConfirmBtn();

    panel->changeToAddNewCardUI();
    frames(1);
    EXPECT_TRUE(panel->isAddNewCardUI());
    EXPECT_TRUE(showsFrame(panel->getTitleSprite(), "txt_battle_add_card.png"));
    EXPECT_EQ(panel->getTitleSprite()->getPosition(), titlePosition);
    kyr::ui::Button* add = panel->getConfirmBtn();
    ASSERT_NE(add, start);
    EXPECT_EQ(add->getNormalFile(), "btn_addcard_off.png");
    EXPECT_EQ(add->getPressedFile(), "btn_addcard_on.png");
    EXPECT_EQ(panel->getConfirmBtnPosition(), confirmPosition);
    // The new button takes over the old one's name as well as its place, so a lookup by name finds
    // the button in use.
    EXPECT_EQ(panel->getChildByName(UISelectCardNode::CONFIRM_BTN_NAME), add);
    EXPECT_EQ(add->getParent(), panel);
    // Nothing has been chosen yet, so the replacement starts disabled, and the tap below confirms
    // nothing.
    EXPECT_FALSE(add->isEnabled());
    // A second call changes nothing.
    panel->changeToAddNewCardUI();
    EXPECT_EQ(panel->getConfirmBtn(), add);

    tapAt(confirmPosition);
    EXPECT_TRUE(confirmed.empty());
    // The grid keeps working after the change: choosing position 4 enables the new button, which
    // then reports card 5.
    tapAt(panel->getCardPosition(4));
    EXPECT_TRUE(add->isEnabled());
    tapAt(confirmPosition);
    EXPECT_EQ(confirmed, std::vector<int>{5});
}

TEST_F(SelectCardPanel, AddNewCardFormAfterAChoiceCanConfirmAtOnce) {
    UISelectCardNode* panel = open(ownFirst(3), false);
    ASSERT_NE(panel, nullptr);
    tapAt(panel->getCardPosition(2));
    panel->changeToAddNewCardUI();
    frames(1);
    // The new button takes its state from the choice already made, so the player does not have to
    // choose the card again.
    EXPECT_TRUE(panel->getConfirmBtn()->isEnabled());
    tapAt(panel->getConfirmBtnPosition());
    EXPECT_EQ(confirmed, std::vector<int>{3});
}
