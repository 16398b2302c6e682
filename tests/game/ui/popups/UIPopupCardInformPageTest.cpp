// The card information popup over the shipped catalogue: the opponent grid from the card's record, the battle
// result overlay opened by a real tap, the switch between picture and art, and the closing callback.
#include "src/ui/popups/UIPopupCardInformPage.h"

#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/ScrollView.h"
#include "src/data/Card.h"
#include "src/ui/CardImage.h"
#include "src/ui/popups/PanelParts.h"
#include "tests/game/ui/popups/PanelTestWorld.h"

using namespace kyr;

namespace {

// Puts the popup on screen for one card and records what it tells its owner: a count of closes,
// and a pair of card index and opponent for each result opened. The callbacks do nothing else, so
// what changes on the popup after a tap is its own doing.
class UIPopupCardInformPageTest : public PanelTestWorld {
protected:
    // The popup for the card inside a holder centred on the screen (as the album and the pack panel hold it).
    UIPopupCardInformPage* open(Card* card) {
        // The page is given no position of its own; the holder's place puts it at the centre of
        // the screen.
        holder = Node::create();
        holder->setPosition(Game::SCREEN_CENTER);
        scene->addChild(holder);
        page = UIPopupCardInformPage::create(
            card, [this](Ref*) { ++closes; },
            [this](int cardIndex, int opponent) { results.emplace_back(cardIndex, opponent); });
        // A failed creation is passed on as null, so the test can assert on the return value.
        if (page) {
            holder->addChild(page, 2020);
            page->showByScale(false, 0.3f);
            // Longer than the 0.3 seconds of the scaling, so the buttons have their final size and
            // place before a test taps them.
            advance(0.5f);
        }
        return page;
    }
    // Fills the opponent's number into the page's name pattern, so the tests look buttons up under
    // the names that the page gives them.
    static std::string opponentBtn(int opponent) {
        char name[32];
        std::snprintf(name, sizeof name, UIPopupCardInformPage::OPPONENT_BTN_NAME, opponent);
        return name;
    }

    Node* holder = nullptr;
    UIPopupCardInformPage* page = nullptr;
    int closes = 0;
    std::vector<std::pair<int, int>> results;
};

} // namespace

TEST_F(UIPopupCardInformPageTest, ACardThatNeverFoughtShowsOnlyPlaceholders) {
    ASSERT_NE(open(cardManager()->getCard(5)), nullptr);
    // One placeholder for each opponent, and the loop below checks that no button or badge stands
    // beside it.
    EXPECT_EQ(count(page, UIPopupCardInformPage::UNKNOWN_NAME), CardData::CARD_COUNT);
    for (int opponent = 1; opponent <= CardData::CARD_COUNT; ++opponent) {
        EXPECT_EQ(find(page, opponentBtn(opponent)), nullptr) << opponent;
        EXPECT_EQ(page->getNewBadge(opponent), nullptr) << opponent;
    }
    // The overlay is built at the first tap on a result, so until then there is none.
    EXPECT_EQ(page->getResultNode(), nullptr);
    // 40 rows of 155 points behind a 245-point view.
    EXPECT_EQ(page->getScrollView()->getInnerContainerSize(), Size(525, 40 * 155));
    EXPECT_EQ(page->getScrollView()->getContentSize(), Size(525, 245));
}

TEST_F(UIPopupCardInformPageTest, ATappedResultShowsItsTextsClearsItsBadgeAndTellsTheOwner) {
    Card* card = cardManager()->getCard(10);
    // The record is written before the popup opens, because the grid is built from it. Opponent 2
    // keeps its new mark and so gets a badge; that of opponent 3 is cleared by hand.
    card->setIsWinCard(2, true);  // only beaten: the lose text is unknown
    card->setIsLoseCard(3, true); // only lost to: the win text is unknown
    card->setHasNewResult(3, false);
    ASSERT_NE(open(card), nullptr);
    // Either kind of result, won or lost, turns a placeholder into a button, so two are gone.
    EXPECT_EQ(count(page, UIPopupCardInformPage::UNKNOWN_NAME), CardData::CARD_COUNT - 2);
    ASSERT_NE(page->getNewBadge(2), nullptr);
    EXPECT_EQ(page->getNewBadge(3), nullptr) << "a result already read has no badge";

    tapNamed(page, opponentBtn(2));
    EXPECT_EQ(page->getNewBadge(2), nullptr);
    EXPECT_EQ(count(page, PanelParts::NEW_BADGE_NAME), 0);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], std::make_pair(10, 2));
    Node* overlay = page->getResultNode();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(shows(overlay));
    EXPECT_EQ(page->getOpponentNameLabel()->getString(), cardManager()->getCard(2)->getCardData()->getName());
    EXPECT_EQ(page->getWinTextLabel()->getString(), card->getCardData()->getBattleWinTxt(2));
    EXPECT_EQ(page->getLoseTextLabel()->getString(), "??????");
    EXPECT_EQ(page->getOpponentSticker()->getResourceName(), "Game/game/card/sticker/s_002.png");

    // The overlay swallows taps on the grid below it; its close button hides it for reuse.
    tapNamed(page, UIPopupCardInformPage::RESULT_CLOSE_BTN_NAME);
    // Hidden but still in the tree, which is why the same pointer is expected again after the next
    // tap.
    EXPECT_FALSE(overlay->isVisible());
    tapNamed(page, opponentBtn(3));
    EXPECT_EQ(page->getResultNode(), overlay) << "built once, reused";
    // The known and unknown sides are now swapped, so a text left over from opponent 2 would show
    // up in either label.
    EXPECT_EQ(page->getWinTextLabel()->getString(), "??????");
    EXPECT_EQ(page->getLoseTextLabel()->getString(), card->getCardData()->getBattleLoseTxt(3));
    EXPECT_EQ(page->getOpponentSticker()->getResourceName(), "Game/game/card/sticker/s_003.png");
    // A result already read is reported to the owner as well, though it has no badge to clear.
    ASSERT_EQ(results.size(), 2u);
}

TEST_F(UIPopupCardInformPageTest, TheResultOverlaySwallowsTapsOnTheGridBelow) {
    Card* card = cardManager()->getCard(10);
    card->setIsWinCard(1, true);
    card->setIsWinCard(2, true);
    ASSERT_NE(open(card), nullptr);
    tapNamed(page, opponentBtn(1));
    ASSERT_EQ(results.size(), 1u);
    // Aimed at the second button while the overlay is still open above it. Its badge is checked
    // too, since a tap that got through would have cleared it.
    tapOn(find(page, opponentBtn(2)));
    EXPECT_EQ(results.size(), 1u) << "the tap reached the grid through the overlay";
    EXPECT_NE(page->getNewBadge(2), nullptr);
}

TEST_F(UIPopupCardInformPageTest, TheSwitchTogglesBetweenPictureAndArtAndCloseTellsTheOwner) {
    ASSERT_NE(open(cardManager()->getCard(1)), nullptr);
    EXPECT_TRUE(page->getCardPicture()->isVisible());
    EXPECT_FALSE(page->getCardArt()->isVisible());
    EXPECT_EQ(page->getCardArt()->getResourceName(), "c_001.png");
    for (int i = 0; i < 3; ++i) {
        tapNamed(page, UIPopupCardInformPage::SWITCH_BTN_NAME);
        // The popup starts with the picture, so the first and third taps show the art and the
        // second brings the picture back.
        const bool art = i % 2 == 0;
        EXPECT_EQ(page->getCardPicture()->isVisible(), !art) << i;
        EXPECT_EQ(page->getCardArt()->isVisible(), art) << i;
    }
    tapNamed(page, UIPopupCardInformPage::CLOSE_BTN_NAME);
    EXPECT_EQ(closes, 1);
}

TEST_F(UIPopupCardInformPageTest, TheCardInformationPictureForTheGallery) {
    Card* card = cardManager()->getCard(12);
    // Mixes beaten opponents, one that won, one result already read and many placeholders, so one
    // picture shows the different states of the grid.
    for (int opponent : {1, 4, 6, 7})
        card->setIsWinCard(opponent, true);
    card->setIsLoseCard(3, true);
    card->setHasNewResult(4, false);
    ASSERT_NE(open(card), nullptr);
    frames(2);
    screenshot("card-inform");
    galleryPicture("card-inform");
    // Opponent 3 was only lost to, so the second picture has the overlay with one known text and
    // one unknown.
    tapNamed(page, opponentBtn(3));
    frames(2);
    galleryPicture("card-inform-result");
}
