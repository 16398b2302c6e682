// The album's collection book.
#include "src/ui/popups/UIAlbumNode.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "src/app/Game.h"
#include "src/audio/AudioManager.h"
#include "src/data/Card.h"
#include "src/data/CardManager.h"
#include "src/data/GameManager.h"
#include "src/ui/SmartButton.h"
#include "src/ui/StandardScrollList.h"
#include "src/ui/popups/UIPopupCardInformPage.h"

#include <cmath>
#include <cstdio>

using namespace kyr;

namespace {

// Builds a scrolling grid of cards inside a fixed frame of background, title, count and sort
// buttons, and opens a card's page with its music on a tap. The frame is made once in setup; the
// grid hangs under listHolder and is thrown away and rebuilt by refresh. Order and card state are
// read from the CardManager at each build, so a change there shows only after refresh. Taps are
// handled here first and then passed to the owner's callbacks, which may be empty.
constexpr int TOP_Z = 2000;
constexpr int LIST_HOLDER_Z = 2010;
constexpr int CARD_INFORM_Z = 2020;
constexpr int CELL_CHILD_Z = 2000;
// The number is drawn last in its cell, over the picture and the badge: each cell then ends with its own label,
// and the pictures (of a few sheets) and the badges of the cells in view are drawn together.
constexpr int NUMBER_Z = 2006;
constexpr int BADGE_Z = 2005;
constexpr float PAGE_MOTION_SECONDS = 0.3f;

constexpr const char* BACKGROUND_FRAME = "bg_clct.png";
constexpr const char* TITLE_FRAME = "header_clct.png";
const Vec2 BACKGROUND_POSITION(0.0f, -30.0f);
// The title sits 75 points left of the background's centre, 30 points above its top edge.
constexpr float TITLE_LEFT = 75.0f;
constexpr float TITLE_ABOVE_TOP = 30.0f;
// The count "owned/total": the two labels meet 80 points left of and 15 below the title's centre.
constexpr float COUNT_FONT_SIZE = 30.0f;
const Color4B COUNT_COLOR(211, 211, 211, 255);
const Vec2 COUNT_OFFSET(-80.0f, -15.0f);
const Vec2 SORT_BTN_OFFSET(310.0f, 15.0f);
// The panel is taller than its background by the title above it.
constexpr float EXTRA_HEIGHT = 90.0f;

// A cell: the number 70 points above its centre, the picture 20 points below it.
constexpr float NUMBER_FONT_SIZE = 28.0f;
const Vec2 NUMBER_POSITION(72.5f, 165.0f);
const Vec2 PICTURE_POSITION(72.5f, 75.0f);
constexpr float PICTURE_SCALE = 0.3f;
const Vec2 BADGE_OFFSET(-25.0f, 55.0f);
constexpr float BADGE_PULSE_SCALE = 1.1f;
constexpr float BADGE_PULSE_SECONDS = 0.5f;
const Vec2 CARD_INFORM_OFFSET(0.0f, 30.0f);

// The format must hold exactly one int conversion, since value is the only argument. Results
// beyond 63 characters are cut.
std::string formatNumber(const char* format, int value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

TextLabel* addCountLabel(Node* parent, const std::string& text, const Vec2& anchor, const Vec2& position) {
    auto* label = TextLabel::create(text, GAME_FONT_2, COUNT_FONT_SIZE);
    if (!label)
        return nullptr;
    label->setTextColor(COUNT_COLOR);
    label->enableBold();
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    parent->addChild(label, TOP_Z);
    return label;
}

} // namespace

// Until autorelease the node belongs to this function alone, so a failed init or setup has to
// delete it here.
UIAlbumNode* UIAlbumNode::create(SortingCallback sortingCallback, CardCallback cardCallback,
                                 ResultCallback resultCallback) {
    auto* node = new UIAlbumNode();
    if (node->init() && node->setup(std::move(sortingCallback), std::move(cardCallback), std::move(resultCallback))) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

// Two digits are a minimum width: 7 gives kyr_no07_bgm.mp3 and 105 gives kyr_no105_bgm.mp3. The
// name is built without a check that the card has music; cardBtnCallback asks hasBGM first.
std::string UIAlbumNode::getCardMusicFile(int cardIndex) {
    return formatNumber("sounds/kyr_no%02d_bgm.mp3", cardIndex);
}

ui::Button* UIAlbumNode::getSortBtn(int sortType) const {
    return sortType >= 0 && sortType < static_cast<int>(sortBtns.size()) ? sortBtns[static_cast<size_t>(sortType)]
                                                                         : nullptr;
}

// The index is a place in the current order, not a card index, so the same card can have another
// position after a refresh. Null also stands for a cell without a badge.
Sprite* UIAlbumNode::getNewBadge(int position) const {
    return position >= 0 && position < CardData::CARD_COUNT ? newBadges[static_cast<size_t>(position)] : nullptr;
}

// --- Set-up ---

bool UIAlbumNode::setup(SortingCallback sorting, CardCallback card, ResultCallback result) {
    setName("UIAlbumNode");
    const GameManager* manager = Game::getInstance()->getGameManager();
    cardManager = manager ? manager->getCardManager() : nullptr;
    // Everything below reads the catalogue, so set-up stops here, before a child is added or a
    // callback stored.
    if (!cardManager)
        return false;
    sortingCallback = std::move(sorting);
    cardCallback = std::move(card);
    resultCallback = std::move(result);

    background = Sprite::createWithSpriteFrameName(BACKGROUND_FRAME);
    if (!background)
        return false;
    background->setName("background");
    background->setPosition(BACKGROUND_POSITION);
    addChild(background, 0);
    const Size backgroundSize = background->getContentSize();

    // The background's offset of -30 and the 30 points above its top cancel out: for a background
    // 700 points high the title is at (-75, 350). The count and the sort buttons are placed from
    // this point, even when the title's own frame is missing.
    Vec2 titlePosition(BACKGROUND_POSITION.x - TITLE_LEFT,
                       backgroundSize.height / 2 + TITLE_ABOVE_TOP + BACKGROUND_POSITION.y);
    if (auto* title = Sprite::createWithSpriteFrameName(TITLE_FRAME)) {
        title->setName("title");
        title->setPosition(titlePosition);
        addChild(title, TOP_Z);
    }
    const Vec2 countPosition = titlePosition + COUNT_OFFSET;
    totalLabel =
        addCountLabel(this, formatNumber("/%d", CardData::CARD_COUNT), Vec2::ANCHOR_BOTTOM_LEFT, countPosition);
    // Anchored at its right end, while the total is anchored at its left end on the same point, so
    // the two texts read as one and grow apart from there. Three digits are kept by padding: 42
    // shows as 042. The count is read once; refresh does not rewrite this label.
    ownedLabel = addCountLabel(this, formatNumber("%03d", cardManager->getUnlockedCardCount(-1)),
                               Vec2::ANCHOR_BOTTOM_RIGHT, countPosition);
    if (totalLabel)
        totalLabel->setName("totalLabel");
    if (ownedLabel)
        ownedLabel->setName("ownedLabel");

    for (int i = 0; i < static_cast<int>(sortBtns.size()); ++i) {
        auto* button = ui::Button::create(formatNumber("btn_sort_%d_off.png", i), formatNumber("btn_sort_%d_on.png", i),
                                          "", ui::TextureResType::PLIST);
        // A missing button fails the whole set-up, because refreshSortButtons uses each entry
        // without a null test.
        if (!button)
            return false;
        button->setName(formatNumber("sortBtn%d", i));
        // Both buttons share one place; refreshSortButtons leaves at most one of them visible.
        button->setPosition(titlePosition + SORT_BTN_OFFSET);
        const auto sortType = static_cast<GameConstant::CardSortType>(i);
        // The order is captured by value, so each button reports its own one after the loop has
        // ended.
        button->addClickEventListener([this, sortType](Ref* sender) { sortingBtnCallback(sender, sortType); });
        addChild(button, TOP_Z);
        sortBtns[static_cast<size_t>(i)] = button;
    }
    // Needs the complete button array, and createContentPage needs the background and the
    // catalogue, so both calls come last.
    refreshSortButtons();
    createContentPage();
    setContentSize(Size(backgroundSize.width, backgroundSize.height + EXTRA_HEIGHT));
    return true;
}

void UIAlbumNode::refreshSortButtons() {
    // The button on show stands for the order a tap would switch to, not the current one: when the
    // next order is 1, button 1 is visible and button 0 hidden.
    const GameConstant::CardSortType next = cardManager->getNextCardSortType(cardManager->getCardSortType());
    for (size_t i = 0; i < sortBtns.size(); ++i)
        sortBtns[i]->setVisible(static_cast<int>(i) == next);
}

void UIAlbumNode::refresh() {
    refreshSortButtons();
    // Removing the holder takes the scroll view, the cells and the badges with it. The pointers to
    // them are cleared before the rebuild, so that a rebuild which ends early leaves null instead
    // of stale addresses.
    if (listHolder && listHolder->getParent())
        listHolder->removeFromParent();
    listHolder = nullptr;
    scrollView = nullptr;
    createContentPage();
}

// --- The grid ---

void UIAlbumNode::createScrollView(const Size& viewSize, const Size& innerSize, const Vec2& position) {
    scrollView = StandardScrollList::createScrollView(listHolder, viewSize, innerSize, position).scrollView;
}

void UIAlbumNode::createContentPage() {
    // The badges of an earlier grid went with its cells, and a shorter list would not overwrite
    // all the entries.
    newBadges.fill(nullptr);
    const std::vector<Card*> cards = cardManager->getCardList(cardManager->getCardSortType(), false);
    // Rounds up so that a last, partly filled row counts: 158 cards give (158 + 3) / 4 = 40 rows,
    // and an inner height of 40 * 190 = 7600 points.
    const int rows = static_cast<int>((cards.size() + COLUMNS - 1) / COLUMNS);
    const Size viewSize(VIEW_WIDTH, VIEW_HEIGHT);
    const Size innerSize(VIEW_WIDTH, static_cast<float>(rows) * CELL_HEIGHT);

    listHolder = Node::create();
    listHolder->setName("listHolder");
    addChild(listHolder, LIST_HOLDER_Z);
    const Vec2 centre = background->getPosition();
    // Turns the centre into the lower-left corner the list wants: with the background at (0, -30)
    // that is (-312.5, -345).
    createScrollView(viewSize, innerSize, centre - Vec2(viewSize.width / 2, viewSize.height / 2));
    if (!scrollView)
        return;

    // A vertical box of rows; each row a box of four cells' width centred in the list, its cells from its left.
    auto* content = ui::Layout::create();
    content->setName("content");
    content->setLayoutType(ui::Layout::Type::VERTICAL);
    // The size is read back from the list rather than taken from innerSize, so the box matches the
    // container it is put in.
    content->setContentSize(scrollView->getInnerContainerSize());
    // Of the forty rows, the view shows four or five: the others are not visited while drawing.
    content->setChildrenCulled(true);
    ui::LinearLayoutParameter rowPlacement;
    rowPlacement.gravity = ui::LinearLayoutParameter::Gravity::CENTER_HORIZONTAL;
    ui::Layout* row = nullptr;
    for (size_t position = 0; position < cards.size(); ++position) {
        // A new row starts at positions 0, 4, 8 and so on; position 5 is thus the second cell of
        // the second row. An empty list makes no row at all.
        if (position % COLUMNS == 0) {
            row = ui::Layout::create();
            row->setLayoutType(ui::Layout::Type::HORIZONTAL);
            row->setContentSize(Size(COLUMNS * CELL_WIDTH, CELL_HEIGHT));
            content->addChild(row);
            // Four cells take 580 of the 625 points, which leaves 22.5 on each side.
            content->setChildLayoutParameter(row, rowPlacement);
        }
        row->addChild(createCell(*cards[position], static_cast<int>(position)));
    }
    // Arranged now rather than at the first drawing, so that every cell is in place from the start.
    for (Node* box : content->getChildren())
        static_cast<ui::Layout*>(box)->forceDoLayout();
    content->forceDoLayout();
    scrollView->addChild(content);
}

Node* UIAlbumNode::createCell(const Card& card, int position) {
    auto* cell = ui::Layout::create();
    cell->setContentSize(Size(CELL_WIDTH, CELL_HEIGHT));
    const int cardIndex = card.getCardData()->getIndex();
    cell->setName(formatNumber("cell%03d", cardIndex));
    if (auto* number = TextLabel::create(formatNumber("%03d", cardIndex), GAME_FONT_2, NUMBER_FONT_SIZE)) {
        number->setTextColor(Color4B::BLACK);
        number->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        number->setPosition(NUMBER_POSITION);
        cell->addChild(number, NUMBER_Z);
    }
    // Set before the early returns below, so an unowned card or a failed button leaves no badge at
    // this position.
    newBadges[static_cast<size_t>(position)] = nullptr;

    if (!card.hasOwned()) {
        if (auto* unknown = Sprite::createWithSpriteFrameName(UNKNOWN_CARD_FRAME)) {
            unknown->setPosition(PICTURE_POSITION);
            cell->addChild(unknown, CELL_CHILD_Z);
        }
        return cell;
    }
    // One frame serves for normal and pressed.
    const std::string frame = formatNumber("c_%03d.png", cardIndex);
    auto* button = SmartButton::create(frame, frame, "", ui::TextureResType::PLIST);
    if (!button)
        return cell;
    button->setName(formatNumber("card%03d", cardIndex));
    button->setPosition(PICTURE_POSITION);
    button->setScale(PICTURE_SCALE);
    // Both numbers are needed later: the card index finds the card and its music, the position
    // finds the badge.
    button->addClickEventListener(
        [this, cardIndex, position](Ref* sender) { cardBtnCallback(sender, cardIndex, position); });
    cell->addChild(button, CELL_CHILD_Z);

    if (card.isNew()) {
        if (auto* badge = Sprite::createWithSpriteFrameName(NEW_BADGE_FRAME)) {
            badge->setName(formatNumber("newBadge%03d", cardIndex));
            // Lands at (47.5, 130) in the cell. The badge is a sibling of the button, not its
            // child, so the button's scale of 0.3 does not shrink it.
            badge->setPosition(button->getPosition() + BADGE_OFFSET);
            badge->runAction(RepeatForever::create(Sequence::create(
                ScaleTo::create(BADGE_PULSE_SECONDS, BADGE_PULSE_SCALE), ScaleTo::create(BADGE_PULSE_SECONDS, 1.0f))));
            cell->addChild(badge, BADGE_Z);
            newBadges[static_cast<size_t>(position)] = badge;
        }
    }
    return cell;
}

// --- Handlers ---

void UIAlbumNode::sortingBtnCallback(Ref*, GameConstant::CardSortType sortType) {
    AudioManager::getInstance()->playSfx(TAP_SOUND, false);
    // The order is not changed here, only reported; the grid stays as it is until refresh is
    // called.
    if (sortingCallback)
        sortingCallback(sortType);
}

void UIAlbumNode::cardBtnCallback(Ref*, int cardIndex, int position) {
    AudioManager::getInstance()->playSfx(OPEN_SOUND, false);
    // Only the sprite is hidden. The card's own new flag is not touched here, so a rebuild brings
    // the badge back for as long as isNew holds.
    if (Sprite* badge = getNewBadge(position); badge && badge->isVisible())
        badge->setVisible(false);
    if (Card* card = cardManager->getCard(cardIndex)) {
        cardInformPage = UIPopupCardInformPage::create(
            card, [this](Ref* sender) { cardInformCloseBtnCallback(sender); },
            [this](int index, int opponent) { cardInformResultBtnCallback(index, opponent); });
        // Without a page the tap still reaches the owner and still starts the card's music.
        if (cardInformPage) {
            cardInformPage->setPosition(background->getPosition() + CARD_INFORM_OFFSET);
            addChild(cardInformPage, CARD_INFORM_Z);
            cardInformPage->showByScale(false, PAGE_MOTION_SECONDS);
        }
    }
    if (cardCallback)
        cardCallback(cardIndex);
    // Cards without their own track leave the current music playing.
    if (cardManager->hasBGM(cardIndex))
        AudioManager::getInstance()->playBgm(getCardMusicFile(cardIndex), true, CARD_MUSIC_VOLUME);
}

void UIAlbumNode::cardInformCloseBtnCallback(Ref*) {
    if (cardInformPage)
        cardInformPage->hideByScale(false, true, PAGE_MOTION_SECONDS);
    // Dropped at once, although the closing motion was given 0.3 seconds, so nothing here uses the
    // page while it goes away.
    cardInformPage = nullptr;
    // Started on each close, also when the card had no music of its own.
    AudioManager::getInstance()->playBgm(MENU_MUSIC, true, MENU_MUSIC_VOLUME);
}

void UIAlbumNode::cardInformResultBtnCallback(int cardIndex, int opponentIndex) {
    if (resultCallback)
        resultCallback(cardIndex, opponentIndex);
}
