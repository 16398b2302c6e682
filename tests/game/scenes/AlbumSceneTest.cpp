// The album: the grid of 158 cells in 40 centred rows, the owned count, pictures and placeholders, new badges
// cleared by the first tap, the two orders, the card's music and the menu music, the result callback clearing
// the new-result flag, and the help page shown once.
#include "src/scenes/AlbumScene.h"

#include "engine/input/KeyCode.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionFade.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "src/audio/AudioManager.h"
#include "src/data/Card.h"
#include "src/data/CardManager.h"
#include "src/data/OneTimeFlags.h"
#include "src/ui/UIFooterMenuNode.h"
#include "src/ui/UIHeaderCoinNode.h"
#include "src/ui/UIPopupTutorialPage.h"
#include "src/ui/popups/UIAlbumNode.h"
#include "src/ui/popups/UIPopupCardInformPage.h"
#include "tests/game/scenes/MenuSceneWorld.h"

namespace {

// Fixture for the album tests. A test sets card ownership and battle results on the shared card
// manager first, then calls open() and inspects the grid the scene has built. The grid is read
// through node names: "content" holds rows, a row holds cells such as "cell005", and an owned
// card's cell holds a button such as "card005". The helpers below walk that tree, so renaming a
// node breaks them. Card numbers start at 1, while getNewBadge() and the last argument of
// cardBtnCallback() count from 0.
class Album : public MenuSceneWorld {
protected:
    // The base world has to exist first, since the flag set here belongs to the game it prepares.
    // Tests about the help page set the flag back to false before they create a scene.
    void SetUp() override {
        MenuSceneWorld::SetUp();
        // The help page has its own test; elsewhere it would cover the grid.
        OneTimeFlags::setHelpPageShown(GameConstant::TUTORIAL_PAGE_ALBUM, true);
    }
    static CardManager* cards() { return manager()->getCardManager(); }
    static Card* card(int index) { return cards()->getCard(index); }
    AlbumScene* open() { return show(AlbumScene::create()); }

    // The grid's content: rows of cells, top row first.
    static std::vector<kyr::Node*> rows(const UIAlbumNode* album) {
        // The content node is looked up on every call and a copy of its child list is returned, so
        // the pointers describe the grid of that moment. After a sort switch the rows must be
        // fetched again. A missing content node gives an empty list, which the size checks then
        // report.
        kyr::Node* content = album->getScrollView()->getInnerContainer()->getChildByName("content");
        return content ? content->getChildren() : std::vector<kyr::Node*>{};
    }
    // The card numbers of the grid in its order.
    static std::vector<int> order(const UIAlbumNode* album) {
        // Reads top row first and left to right within a row. Dropping the four letters of "cell"
        // leaves the digits, so "cell005" becomes 5 and "cell158" becomes 158. std::stoi throws on
        // a name without digits, which fails the test.
        std::vector<int> numbers;
        for (kyr::Node* row : rows(album))
            for (kyr::Node* cell : row->getChildren())
                numbers.push_back(std::stoi(cell->getName().substr(4)));
        return numbers;
    }
    // The button of an owned card, or null.
    static kyr::Node* cardButton(const UIAlbumNode* album, int index) {
        // Both names pad the number to three digits, so card 5 is looked up as "cell005" and
        // "card005". The longest name in use has seven characters and its end mark, well within 16
        // bytes.
        char cellName[16];
        char buttonName[16];
        std::snprintf(cellName, sizeof cellName, "cell%03d", index);
        std::snprintf(buttonName, sizeof buttonName, "card%03d", index);
        // The search ends at the row that holds the cell. If that cell has no button, the result
        // is null as well, so null covers both a card not owned and a number outside the grid.
        for (kyr::Node* row : rows(album))
            if (kyr::Node* cell = row->getChildByName(cellName))
                return cell->getChildByName(buttonName);
        return nullptr;
    }
};

} // namespace

TEST_F(Album, ANewPlayerSeesOneOwnedCardAndPlaceholdersElsewhere) {
    AlbumScene* scene = open();
    ASSERT_NE(scene, nullptr);
    UIAlbumNode* album = scene->getAlbumNode();
    EXPECT_EQ(album->getOwnedLabel()->getString(), "001");
    EXPECT_EQ(album->getTotalLabel()->getString(), "/158");
    EXPECT_EQ(album->getOwnedLabel()->getPosition(), album->getTotalLabel()->getPosition())
        << "the two labels meet and read owned/total";

    const auto allRows = rows(album);
    // Four cells a row: 158 cards fill 39 rows with 156 and leave 2 for the fortieth.
    ASSERT_EQ(allRows.size(), 40u);
    int pictures = 0;
    int placeholders = 0;
    for (kyr::Node* row : allRows)
        for (kyr::Node* cell : row->getChildren()) {
            // Card 1 is the one a new player owns, so its cell is the one expected to hold a
            // button.
            bool owned = cell->getName() == "cell001";
            bool hasButton = false;
            bool hasPlaceholder = false;
            // The children are scanned in full and the findings gathered with |=, so the order in
            // which a cell adds its picture, frame and badge does not matter.
            for (kyr::Node* child : cell->getChildren()) {
                hasButton |= child->getName() == "card001";
                if (auto* sprite = dynamic_cast<kyr::Sprite*>(child))
                    hasPlaceholder |= sprite->getResourceName() == UIAlbumNode::UNKNOWN_CARD_FRAME;
            }
            // The two checks together make picture and placeholder exclude each other: a cell with
            // both, or with neither, fails under its own name.
            EXPECT_EQ(hasButton, owned) << cell->getName();
            EXPECT_EQ(hasPlaceholder, !owned) << cell->getName();
            pictures += hasButton;
            placeholders += hasPlaceholder;
        }
    // The sums catch missing or surplus cells that the checks per cell cannot see: 1 picture and
    // 157 placeholders make 158.
    EXPECT_EQ(pictures, 1);
    EXPECT_EQ(placeholders, 157);
    EXPECT_NE(album->getNewBadge(0), nullptr) << "card 1 was never looked at";
}

TEST_F(Album, FortyRowsCentredInTheListWithTheLastTwoCardsAtTheLeftEnd) {
    UIAlbumNode* album = open()->getAlbumNode();
    const auto allRows = rows(album);
    ASSERT_EQ(allRows.size(), 40u);
    const kyr::Size inner = album->getScrollView()->getInnerContainerSize();
    // The height is 40 rows of 190 points, 7600 in all, and has to count the last row although it
    // is half empty.
    EXPECT_EQ(inner, kyr::Size(625, 40 * 190));
    for (size_t i = 0; i < allRows.size(); ++i) {
        kyr::Node* row = allRows[i];
        // A row's position is its left lower corner, so adding half its width gives its middle,
        // which must be 312.5 in a list 625 wide.
        EXPECT_FLOAT_EQ(row->getPositionX() + row->getContentSize().width / 2, inner.width / 2) << "row " << i;
        // Heights count upwards from the bottom, so the top row has the greatest y: row 0 lies at
        // 7600 - 190 = 7410 and row 39 at 7600 - 7600 = 0.
        EXPECT_FLOAT_EQ(row->getPositionY(), inner.height - 190.0f * static_cast<float>(i + 1)) << "row " << i;
    }
    // The short last row keeps the column positions of a full one. Centring its two cells by
    // themselves would move them away from the first two columns.
    const auto& last = allRows.back()->getChildren();
    ASSERT_EQ(last.size(), 2u);
    const auto& first = allRows.front()->getChildren();
    EXPECT_EQ(last[0]->getPositionX(), first[0]->getPositionX());
    EXPECT_EQ(last[1]->getPositionX(), first[1]->getPositionX());
    EXPECT_EQ(last[1]->getName(), "cell158");
}

TEST_F(Album, SortingSwitchesTheOrderAndTheVisibleButtonNamesTheOtherOne) {
    UIAlbumNode* album = open()->getAlbumNode();
    std::vector<int> byNumber(CardData::CARD_COUNT);
    for (int i = 0; i < CardData::CARD_COUNT; ++i)
        byNumber[static_cast<size_t>(i)] = i + 1;
    // The expected rarity order comes from the card manager rather than from a fixed list, so
    // changed card data does not break the test.
    std::vector<int> byRarity;
    for (Card* c : cards()->getCardList(GameConstant::CARD_SORT_RARITY, false))
        byRarity.push_back(c->getCardData()->getIndex());
    // If both orders were the same, the comparisons below could not tell whether the tap had any
    // effect.
    ASSERT_NE(byRarity, byNumber);

    EXPECT_EQ(order(album), byNumber);
    // Button 0 switches to number order and button 1 to rarity order. The one for the order
    // already in use is hidden.
    EXPECT_FALSE(album->getSortBtn(0)->isVisible());
    EXPECT_TRUE(album->getSortBtn(1)->isVisible());
    tapOn(album->getSortBtn(1));
    EXPECT_EQ(cards()->getCardSortType(), GameConstant::CARD_SORT_RARITY);
    EXPECT_EQ(order(album), byRarity);
    EXPECT_TRUE(album->getSortBtn(0)->isVisible());
    EXPECT_FALSE(album->getSortBtn(1)->isVisible());
    // With y counted upwards, a list shows its top when the inner container's y is the window's
    // height minus the content's height, a negative number for content this tall. A y of 0 would
    // show the last row.
    EXPECT_EQ(album->getScrollView()->getInnerContainerPosition().y,
              album->getScrollView()->getContentSize().height - album->getScrollView()->getInnerContainerSize().height)
        << "the new grid shows its top";

    tapOn(album->getSortBtn(0));
    EXPECT_EQ(cards()->getCardSortType(), GameConstant::CARD_SORT_INDEX);
    EXPECT_EQ(order(album), byNumber);
    EXPECT_TRUE(album->getSortBtn(1)->isVisible());
}

TEST_F(Album, TheFirstTapClearsTheNewBadgeForGood) {
    // A card that was given but never opened counts as new. Badge 4 below belongs to card 5,
    // because badges count from 0.
    card(5)->setHasOwned(true);
    UIAlbumNode* album = open()->getAlbumNode();
    ASSERT_TRUE(card(5)->isNew());
    kyr::Sprite* badge = album->getNewBadge(4);
    ASSERT_NE(badge, nullptr);
    EXPECT_GT(badge->getNumberOfRunningActions(), 0u) << "it pulses";
    // The tap also opens the card's information page, which is closed again below and given its
    // frames to leave, so that it does not cover the sort button.
    tapOn(cardButton(album, 5));
    EXPECT_FALSE(badge->isVisible());
    EXPECT_FALSE(card(5)->isNew());
    album->cardInformCloseBtnCallback(nullptr);
    frames(30);

    // Neither a sort switch nor a new album brings it back.
    tapOn(album->getSortBtn(1));
    // The badge is recognised by the cell it sits in, not by its index, so the check holds however
    // badges are numbered in rarity order. Slots without a badge are null and are skipped.
    for (int i = 0; i < CardData::CARD_COUNT; ++i) {
        kyr::Sprite* other = album->getNewBadge(i);
        if (other) {
            EXPECT_NE(other->getParent()->getName(), "cell005");
        }
    }
    // Number order is restored before the new album is opened, so that index 4 means card 5 again
    // and index 0 card 1.
    tapOn(album->getSortBtn(0));
    album = open()->getAlbumNode();
    EXPECT_EQ(album->getNewBadge(4), nullptr);
    EXPECT_NE(album->getNewBadge(0), nullptr) << "card 1 is still new";
}

TEST_F(Album, ACardWithItsOwnMusicPlaysItAndClosingReturnsToTheMenuMusic) {
    // The two cards must differ in this respect, or one half of the test would prove nothing.
    ASSERT_TRUE(cards()->hasBGM(31));
    ASSERT_FALSE(cards()->hasBGM(1));
    card(31)->setHasOwned(true);
    UIAlbumNode* album = open()->getAlbumNode();
    // The menu music is started by hand to give the later comparisons a known starting point.
    AudioManager::getInstance()->playBgm(UIAlbumNode::MENU_MUSIC, true, UIAlbumNode::MENU_MUSIC_VOLUME);

    // The callback takes the card's number and its index, 31 and 30. Calling it directly avoids
    // scrolling to the card.
    album->cardBtnCallback(nullptr, 31, 30);
    EXPECT_EQ(AudioManager::getInstance()->getBgmFile(), "sounds/kyr_no31_bgm.mp3");
    album->cardInformCloseBtnCallback(nullptr);
    EXPECT_EQ(AudioManager::getInstance()->getBgmFile(), UIAlbumNode::MENU_MUSIC);
    EXPECT_EQ(album->getCardInformPage(), nullptr);

    album->cardBtnCallback(nullptr, 1, 0);
    EXPECT_EQ(AudioManager::getInstance()->getBgmFile(), UIAlbumNode::MENU_MUSIC) << "card 1 has no music";
    album->cardInformCloseBtnCallback(nullptr);
    EXPECT_EQ(AudioManager::getInstance()->getBgmFile(), UIAlbumNode::MENU_MUSIC);
}

TEST_F(Album, AReadBattleResultLosesItsNewFlag) {
    // Both results start out as new, so a handler that clears the whole card instead of one
    // opponent is caught by the last check.
    card(1)->setIsWinCard(20, true);
    card(1)->setIsLoseCard(21, true);
    ASSERT_TRUE(card(1)->hasNewResult(20));
    UIAlbumNode* album = open()->getAlbumNode();
    album->cardInformResultBtnCallback(1, 20);
    EXPECT_FALSE(card(1)->hasNewResult(20));
    EXPECT_TRUE(card(1)->hasNewResult(21)) << "only the result read";
}

TEST_F(Album, TheCountShowsEveryOwnedCardWithThreeDigits) {
    for (int i = 1; i <= CardData::CARD_COUNT; ++i)
        card(i)->setHasOwned(true);
    UIAlbumNode* album = open()->getAlbumNode();
    EXPECT_EQ(album->getOwnedLabel()->getString(), "158");
    // The label could be right while a cell still shows the placeholder, so each card's button is
    // looked up too.
    for (int i = 1; i <= CardData::CARD_COUNT; ++i)
        EXPECT_NE(cardButton(album, i), nullptr) << i;
}

TEST_F(Album, TheHelpPageOpensOnceWhenTheEntryHasFinished) {
    // Undoes what SetUp() did, so that this player has not seen the page yet.
    OneTimeFlags::setHelpPageShown(GameConstant::TUTORIAL_PAGE_ALBUM, false);
    auto* scene = AlbumScene::create();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getTutorialPage(), nullptr);
    // The fade lasts 0.3 s. Five frames end inside it and thirty more carry past it, which
    // separates opening at the end of the entry from opening at creation.
    kyr::Director::getInstance()->replaceScene(kyr::TransitionFade::create(0.3f, scene));
    frames(5);
    EXPECT_EQ(scene->getTutorialPage(), nullptr) << "not during the fade";
    frames(30);
    UIPopupTutorialPage* page = scene->getTutorialPage();
    ASSERT_NE(page, nullptr);
    page->retain(); // looked at after the scene lets it go
    frames(30); // its entry motion
    EXPECT_TRUE(OneTimeFlags::isHelpPageShown(GameConstant::TUTORIAL_PAGE_ALBUM));
    tapOn(page->getCloseBtn());
    // The scene forgets the page at once, while the node stays in the tree until its closing
    // motion has run. The retained reference keeps the later getParent() call valid and is given
    // back by release().
    EXPECT_EQ(scene->getTutorialPage(), nullptr);
    frames(30);
    EXPECT_EQ(page->getParent(), nullptr) << "removed after its motion";
    page->release();

    // The flag was set when the page opened, so a second album opens without it.
    AlbumScene* again = open();
    frames(30);
    EXPECT_EQ(again->getTutorialPage(), nullptr);
}

TEST_F(Album, TheBackKeyDoesNothingOnTheAlbumOrItsHelpPage) {
    OneTimeFlags::setHelpPageShown(GameConstant::TUTORIAL_PAGE_ALBUM, false);
    AlbumScene* scene = open();
    frames(30);
    ASSERT_NE(scene->getTutorialPage(), nullptr);
    // The first round presses the key with the help page open, the second on the bare album after
    // the page was closed by its button.
    for (int round = 0; round < 2; ++round) {
        // Counted anew in each round, since closing the page changes the number. An equal count
        // after the key shows that nothing was opened or removed.
        const size_t children = scene->getChildrenCount();
        headless.get()->injectKeyPress(kyr::KeyCode::KEY_BACK);
        frames(30);
        EXPECT_EQ(running(), scene);
        EXPECT_EQ(scene->getChildrenCount(), children);
        if (round == 0) {
            EXPECT_NE(scene->getTutorialPage(), nullptr) << "the help page stays";
            tapOn(scene->getTutorialPage()->getCloseBtn());
            frames(30);
        }
    }
}

TEST_F(Album, AnOwnedCardOpensItsInformationWhoseReadResultsLoseTheirNewFlag) {
    card(1)->setIsWinCard(20, true);
    card(1)->setIsLoseCard(21, true);
    UIAlbumNode* album = open()->getAlbumNode();
    tapOn(cardButton(album, 1));
    UIPopupCardInformPage* page = album->getCardInformPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getCard(), card(1));
    EXPECT_EQ(page->getParent(), album);
    EXPECT_EQ(page->getLocalZOrder(), 2020);
    // The page is centred 30 points above the album's background, in the album's own coordinates,
    // as it is the album's child.
    EXPECT_EQ(page->getPosition(), album->getBackground()->getPosition() + kyr::Vec2(0, 30));
    frames(30);

    // Reading the win over card 20 in the popup clears that flag through the album's handler, not the other one.
    page->cardResultBtnCallback(nullptr, 20);
    EXPECT_FALSE(card(1)->hasNewResult(20));
    EXPECT_TRUE(card(1)->hasNewResult(21));

    // As with the help page, the album lets go of the page at once and the node leaves later, so
    // the test holds its own reference until it has checked the parent.
    page->retain();
    page->closeBtnCallback(nullptr);
    EXPECT_EQ(album->getCardInformPage(), nullptr);
    EXPECT_EQ(AudioManager::getInstance()->getBgmFile(), UIAlbumNode::MENU_MUSIC);
    frames(30);
    EXPECT_EQ(page->getParent(), nullptr) << "removed after its motion";
    page->release();
}

TEST_F(Album, LeavingWithACardsMusicPlayingReturnsToTheMenuMusic) {
    card(31)->setHasOwned(true);
    UIAlbumNode* album = open()->getAlbumNode();
    // Index 30 falls in the eighth row of four, 1330 to 1520 points below the top of the list.
    album->cardBtnCallback(cardButton(album, 31), 31, 30); // its row lies below the list's window
    ASSERT_NE(album->getCardInformPage(), nullptr);
    ASSERT_EQ(AudioManager::getInstance()->getBgmFile(), UIAlbumNode::getCardMusicFile(31));
    // The footer is still there to tap over the popup.
    ASSERT_TRUE(MenuNavigator::go(MenuNavigator::Screen::SHOP));
    // Two frames after the change has begun the music must already be back. Waiting for the fade
    // first would hide a late switch.
    frames(2);
    EXPECT_EQ(AudioManager::getInstance()->getBgmFile(), UIAlbumNode::MENU_MUSIC);
    EXPECT_EQ(sceneAfterFade(), "ShopScene");
}

TEST_F(Album, OnAShortScreenTheAlbumShrinksToFitBetweenTheBars) {
    for (float height : {1136.0f, 1024.0f, 960.0f}) {
        SCOPED_TRACE(height);
        // The height has to be in place before the scene is created, because the album's scale and
        // position are read straight after creation, without running the scene.
        ScreenHeightGuard guard(height);
        AlbumScene* scene = AlbumScene::create();
        ASSERT_NE(scene, nullptr);
        UIAlbumNode* album = scene->getAlbumNode();
        // The header hangs from the top edge, so its lower edge is the screen height less its own
        // height. The footer is centred at y 200, so its upper edge is half its height above that.
        const float headerBottom = height - scene->getHeaderNode()->getContentSize().height;
        const float footerTop = 200.0f + scene->getFooterNode()->getContentSize().height / 2;
        // The album is placed by its centre, so half of its scaled height reaches up and down from
        // its position.
        const float half = album->getContentSize().height * album->getScale() / 2;
        // At 1136 the album has to keep its full size and usual place. This stops a layout that
        // shrinks everywhere from passing the two fit checks below.
        if (height == 1136.0f) {
            EXPECT_EQ(album->getScale(), 1.0f);
            EXPECT_EQ(album->getPositionY(), height / 2 + AlbumScene::ALBUM_RAISE) << "where it belongs";
        } else {
            EXPECT_LT(album->getScale(), 1.0f);
        }
        EXPECT_GE(album->getPositionY() - half, footerTop - AlbumScene::FIT_TOLERANCE);
        EXPECT_LE(album->getPositionY() + half, headerBottom + AlbumScene::FIT_TOLERANCE);
    }
}
