// The card information popup: the card, its art, and its record against every opponent.
#include "src/ui/popups/UIPopupCardInformPage.h"

#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "src/app/Game.h"
#include "src/app/GameConstant.h"
#include "src/data/Card.h"
#include "src/data/CardManager.h"
#include "src/data/GameManager.h"
#include "src/ui/CardImage.h"
#include "src/ui/SmartButton.h"
#include "src/ui/StandardScrollList.h"
#include "src/ui/popups/PanelParts.h"
#include "src/ui/popups/PopupParts.h"

using namespace kyr;

namespace {

// Shows one card with a switch between its picture and its bare art, above a scrolling grid with a
// cell for each opponent. Setup stores the card before building the grid, because every cell asks
// it for its results. An opponent the card has won or lost against becomes a button; the others
// show a placeholder. Tapping such a button removes its new badge, fills the result overlay and
// reports the pair of cards to the owner. The overlay is built on the first tap, then only hidden
// and refilled.
const char* const RARITY_FRAME_FORMAT = "flame_clct_%d.png";
const char* const DETAILS_FRAME = "flame_clct_details.png";
const char* const CARD_FRAME_FORMAT = "c_%03d.png";
const char* const UNKNOWN_FRAME = "card_unknown.png";
const char* const RESULT_FRAME = "flame_clct_txt_list.png";
const char* const STICKER_FORMAT = "Game/game/card/sticker/s_%03d.png";
const char* const SOUND_OPEN_RESULT = "sounds/NSE-S441-067 1.mp3";

const Vec2 CLOSE_BTN_OFFSET(250, 345);
const Vec2 SWITCH_BTN_OFFSET(220, 265);
const Vec2 CARD_OFFSET(0, 160);
constexpr float CARD_PICTURE_SCALE = 0.66f;
constexpr float CARD_ART_SCALE = 0.6f;

const Size GRID_VIEW_SIZE(525, 245);
// The scroll view is placed by its lower left corner: the wanted centre (-10, -195) less half of
// the 525 by 245 view gives (-272.5, -317.5). A change of GRID_VIEW_SIZE needs the halves changed
// here too.
const Vec2 GRID_VIEW_OFFSET(-10 - 262.5f, -195 - 122.5f);
constexpr float BAR_INSET = 10.0f;
const Vec2 NUMBER_POSITION(60, 132.5f);
constexpr float NUMBER_FONT_SIZE = 26.0f;
constexpr int NUMBER_Z = 2000;
const Vec2 OPPONENT_POSITION(60, 57.5f);
constexpr float OPPONENT_SCALE = 0.25f;
constexpr float UNKNOWN_SCALE = 0.85f;
constexpr int OPPONENT_Z = 2000;
// Relative to the opponent's picture, so the badge sits at (35, 107.5) in the cell, at the upper
// left; BADGE_Z keeps it above the picture.
const Vec2 BADGE_OFFSET(-25, 50);
constexpr int BADGE_Z = 2005;

constexpr float RESULT_BLOCKER_SCALE = 1.5f;
constexpr int RESULT_FRAME_Z = 5;
constexpr int RESULT_CLOSE_Z = 3000;
constexpr int RESULT_TEXT_Z = 2000;
const Vec2 RESULT_CLOSE_OFFSET(220, -80);
const Vec2 STICKER_OFFSET(-195, -150);
constexpr float STICKER_SCALE = 0.27f;
const Vec2 NAME_OFFSET(-230, -82);
constexpr float NAME_FONT_SIZE = 18.0f;
const Vec2 WIN_TEXT_OFFSET(60, -165);
const Size RESULT_TEXT_BOX(380, 80);
constexpr float RESULT_TEXT_FONT_SIZE = 20.0f;
// The distance between the two text positions. With boxes 80 high it leaves 25 between them, so a
// taller RESULT_TEXT_BOX needs a larger value here.
constexpr float LOSE_TEXT_BELOW = 105.0f;

const Color4B BLACK(0, 0, 0, 255);

} // namespace

UIPopupCardInformPage::~UIPopupCardInformPage() = default;

UIPopupCardInformPage* UIPopupCardInformPage::create(Card* card, CloseCallback closeCallback,
                                                     ResultCallback resultCallback) {
    // The card is passed on as a plain pointer, while the callbacks are moved out of create's
    // parameters, so the lambda may run only once.
    return createHidden(new UIPopupCardInformPage(), [&](UIPopupCardInformPage& page) {
        return page.setup(card, std::move(closeCallback), std::move(resultCallback));
    });
}

bool UIPopupCardInformPage::setup(Card* shownCard, CloseCallback close, ResultCallback result) {
    // The card is tested first, so a null card fails before any node is made.
    if (!shownCard || !setupBaseNode())
        return false;
    // The page lives inside a panel that is itself centred on the screen: its full-screen buttons centre on it.
    getBgBtn()->setPosition(Vec2::ZERO);
    getDummyBtn()->setPosition(Vec2::ZERO);

    gameManager = Game::getInstance()->getGameManager();
    cardManager = gameManager ? gameManager->getCardManager() : nullptr;
    closeCallback = std::move(close);
    resultCallback = std::move(result);
    // The page keeps this pointer and reads the card again on later taps, so the card must outlive
    // the page.
    card = shownCard;
    // A null resultNode means that the overlay hasn't been built; showBattleResult relies on this.
    resultNode = nullptr;
    scrollView = nullptr;

    Node* base = getBaseNode();
    CardData* data = card->getCardData();
    // The frame numbers start one higher than the rarity values: rarity 0 takes flame_clct_1.png.
    if (Sprite* rarityFrame =
            Sprite::createWithSpriteFrameName(PopupParts::frameName(RARITY_FRAME_FORMAT, data->getCardRarity() + 1)))
        base->addChild(rarityFrame, RARITY_FRAME_Z);
    detailsFrame = Sprite::createWithSpriteFrameName(DETAILS_FRAME);
    // An empty sprite stands in for a missing frame, because the position of everything below, the
    // grid and the overlay is taken from this node.
    if (!detailsFrame)
        detailsFrame = Sprite::create();
    detailsFrame->setName("detailsFrame");
    base->addChild(detailsFrame, DETAILS_FRAME_Z);
    const Vec2 d = detailsFrame->getPosition();

    PopupParts::addButton(base, CLOSE_BTN_NAME, "btn_close_off.png", "btn_close_on.png", d + CLOSE_BTN_OFFSET, BUTTON_Z,
                          [this](Ref* sender) { closeBtnCallback(sender); });
    PopupParts::addButton(base, SWITCH_BTN_NAME, "btn_switch_off.png", "btn_switch_on.png", d + SWITCH_BTN_OFFSET,
                          BUTTON_Z, [this](Ref* sender) { switchBtnCallback(sender); });

    cardPicture = CardImage::create(card);
    cardPicture->setName("cardPicture");
    cardPicture->setPosition(d + CARD_OFFSET);
    cardPicture->setScale(CARD_PICTURE_SCALE);
    base->addChild(cardPicture, CARD_Z);
    cardArt = Sprite::createWithSpriteFrameName(PopupParts::frameName(CARD_FRAME_FORMAT, data->getIndex()));
    // Here too an empty sprite replaces missing art, so the switch button can use cardArt without
    // a null check.
    if (!cardArt)
        cardArt = Sprite::create();
    cardArt->setName("cardArt");
    cardArt->setPosition(d + CARD_OFFSET);
    cardArt->setScale(CARD_ART_SCALE);
    // The picture and the art share place and depth, and exactly one may be visible. The switch
    // flips both flags, so they must start out opposite.
    cardArt->setVisible(false);
    base->addChild(cardArt, CARD_Z);

    createContentPage();
    return true;
}

// Opponents count from 1 and the array from 0. Null means a number out of range, no new result, or
// a badge already removed by a tap.
Sprite* UIPopupCardInformPage::getNewBadge(int opponentIndex) const {
    if (opponentIndex < 1 || opponentIndex > CardData::CARD_COUNT)
        return nullptr;
    return newBadges[static_cast<size_t>(opponentIndex - 1)];
}

// --- Opponent grid ---

void UIPopupCardInformPage::createContentPage() {
    const Vec2 position = detailsFrame->getPosition() + GRID_VIEW_OFFSET;
    createScrollView(GRID_VIEW_SIZE, Size(GRID_VIEW_SIZE.width, GRID_ROWS * CELL_HEIGHT), position);
    // Without a scroll view the popup still opens, just with no grid.
    if (!scrollView)
        return;
    Node* content = scrollView->getInnerContainer();
    const float innerHeight = GRID_ROWS * CELL_HEIGHT;
    // The four cells of a row sit in the middle of the view's width.
    const float left = (GRID_VIEW_SIZE.width - GRID_COLUMNS * CELL_WIDTH) / 2;
    for (int opponent = 1; opponent <= CardData::CARD_COUNT; ++opponent) {
        // Cells fill row by row from the top. With four columns, opponent 6 has row 5 / 4 = 1 and
        // column 5 % 4 = 1, the second cell of the second row.
        const int row = (opponent - 1) / GRID_COLUMNS;
        const int column = (opponent - 1) % GRID_COLUMNS;
        // The y axis points up and a cell is placed by its lower edge, hence row + 1: the first
        // row starts one cell height below the top and the last of GRID_ROWS at 0. GRID_ROWS must
        // therefore be large enough for all CARD_COUNT cells.
        addOpponentCell(content, opponent,
                        Vec2(left + column * CELL_WIDTH, innerHeight - static_cast<float>(row + 1) * CELL_HEIGHT));
    }
}

void UIPopupCardInformPage::createScrollView(const Size& viewSize, const Size& innerSize, const Vec2& position) {
    listHolder = Node::create();
    listHolder->setName("listHolder");
    getBaseNode()->addChild(listHolder, LIST_HOLDER_Z);
    // The bar stands BAR_INSET inside the view's right edge at half its height; for the grid that
    // is (242.5, -195) from the details frame.
    const Vec2 bar(position.x + viewSize.width - BAR_INSET, position.y + viewSize.height / 2);
    scrollView = StandardScrollList::createScrollView(listHolder, viewSize, innerSize, position, bar).scrollView;
}

void UIPopupCardInformPage::addOpponentCell(Node* content, int opponentIndex, const Vec2& origin) {
    Node* cell = Node::create();
    cell->setName(PopupParts::frameName(CELL_NAME, opponentIndex));
    cell->setContentSize(Size(CELL_WIDTH, CELL_HEIGHT));
    cell->setPosition(origin);
    content->addChild(cell);

    TextLabel* number =
        PopupParts::makeLabel(PopupParts::frameName("%03d", opponentIndex), GAME_FONT_2, NUMBER_FONT_SIZE, BLACK);
    number->setPosition(NUMBER_POSITION);
    cell->addChild(number, NUMBER_Z);
    // Cleared before the branches below, so a cell without a badge, or one left early, never
    // leaves a stale pointer in the array.
    newBadges[static_cast<size_t>(opponentIndex - 1)] = nullptr;

    // One result of either kind is enough for a button; the overlay then shows UNKNOWN_TEXT for
    // the side that is still missing.
    if (card->isWin(opponentIndex) || card->isLose(opponentIndex)) {
        const std::string frame = PopupParts::frameName(CARD_FRAME_FORMAT, opponentIndex);
        SmartButton* button = SmartButton::create(frame, frame, "");
        if (!button)
            return;
        button->setName(PopupParts::frameName(OPPONENT_BTN_NAME, opponentIndex));
        button->setPosition(OPPONENT_POSITION);
        button->setScale(OPPONENT_SCALE);
        // The opponent's number is captured by value, so each button keeps its own.
        button->addClickEventListener(
            [this, opponentIndex](Ref* sender) { cardResultBtnCallback(sender, opponentIndex); });
        cell->addChild(button, OPPONENT_Z);
        // The badge belongs to the cell; the array only points to it so that a tap can find and
        // remove it.
        if (card->hasNewResult(opponentIndex))
            newBadges[static_cast<size_t>(opponentIndex - 1)] =
                PanelParts::addNewBadge(cell, OPPONENT_POSITION + BADGE_OFFSET, BADGE_Z);
        return;
    }
    if (Sprite* unknown = Sprite::createWithSpriteFrameName(UNKNOWN_FRAME)) {
        unknown->setName(UNKNOWN_NAME);
        unknown->setPosition(OPPONENT_POSITION);
        unknown->setScale(UNKNOWN_SCALE);
        cell->addChild(unknown, OPPONENT_Z);
    }
}

// --- Handlers ---

void UIPopupCardInformPage::closeBtnCallback(Ref* sender) {
    PopupParts::playSound(PopupParts::SOUND_CLOSE);
    // Unlike the result callback, this one gets the pressed button. It is called last, since it
    // may close the page.
    if (closeCallback)
        closeCallback(sender);
}

void UIPopupCardInformPage::switchBtnCallback(Ref*) {
    PopupParts::playSound(PopupParts::SOUND_TAP);
    cardPicture->setVisible(!cardPicture->isVisible());
    cardArt->setVisible(!cardArt->isVisible());
}

// Handles a tap on an opponent. The range check comes first because the number indexes newBadges
// and the method can be called without a button.
void UIPopupCardInformPage::cardResultBtnCallback(Ref*, int opponentIndex) {
    if (opponentIndex < 1 || opponentIndex > CardData::CARD_COUNT)
        return;
    PopupParts::playSound(SOUND_OPEN_RESULT);
    // A reference to the array's slot, not a copy: setting it to null after the removal keeps
    // getNewBadge from returning a removed node and makes a second tap skip this step.
    Sprite*& badge = newBadges[static_cast<size_t>(opponentIndex - 1)];
    if (badge) {
        badge->removeFromParent();
        badge = nullptr;
    }
    // The opponent's card is needed only for its name. Without a card manager or that card, the
    // overlay still opens with UNKNOWN_TEXT as the name.
    Card* opponent = cardManager ? cardManager->getCard(opponentIndex) : nullptr;
    const std::string name = opponent ? opponent->getCardData()->getName() : UNKNOWN_TEXT;
    CardData* data = card->getCardData();
    // Both texts come from the shown card's data, and each is read only if that result has
    // happened.
    const std::string winText = card->isWin(opponentIndex) ? data->getBattleWinTxt(opponentIndex) : UNKNOWN_TEXT;
    const std::string loseText = card->isLose(opponentIndex) ? data->getBattleLoseTxt(opponentIndex) : UNKNOWN_TEXT;
    showBattleResult(opponentIndex, name, winText, loseText);
    // Reported after the overlay is filled, as the shown card's index and then the opponent's.
    if (resultCallback)
        resultCallback(data->getIndex(), opponentIndex);
}

void UIPopupCardInformPage::cardResultCloseBtnCallback(Ref*) {
    PopupParts::playSound(PopupParts::SOUND_CLOSE);
    // Hiding is enough: the node and its labels stay for the next result.
    if (resultNode)
        resultNode->setVisible(false);
}

// --- Result overlay ---

void UIPopupCardInformPage::setupBattleResultNode() {
    resultNode = Node::create();
    resultNode->setName(RESULT_NODE_NAME);
    getBaseNode()->addChild(resultNode, RESULT_NODE_Z);

    // The blocker lies at the bottom of the overlay and is fully transparent. It takes the touches
    // meant for the grid and buttons below, so only the overlay's close button responds.
    if (ui::Button* blocker = PanelParts::makeTouchBlocker(UICustomPage::BG_IMAGE, "resultBgBtn")) {
        blocker->Node::setScale(RESULT_BLOCKER_SCALE * Game::SCREEN_SIZE.width,
                                RESULT_BLOCKER_SCALE * Game::SCREEN_SIZE.height);
        blocker->setOpacity(0);
        resultNode->addChild(blocker, 0);
    }
    const Vec2 d = detailsFrame->getPosition();
    if (Sprite* frame = Sprite::createWithSpriteFrameName(RESULT_FRAME)) {
        frame->setPosition(d);
        resultNode->addChild(frame, RESULT_FRAME_Z);
    }
    PopupParts::addButton(resultNode, RESULT_CLOSE_BTN_NAME, "btn_close_off.png", "btn_close_on.png",
                          d + RESULT_CLOSE_OFFSET, RESULT_CLOSE_Z,
                          [this](Ref* sender) { cardResultCloseBtnCallback(sender); });

    // Picture 1 is just a starting value; showBattleResult sets the real one before the overlay is
    // seen. The empty sprite below keeps the pointer usable if picture 1 is missing.
    opponentSticker = Sprite::create(PopupParts::frameName(STICKER_FORMAT, 1));
    if (!opponentSticker)
        opponentSticker = Sprite::create();
    opponentSticker->setName("opponentSticker");
    opponentSticker->setPosition(d + STICKER_OFFSET);
    opponentSticker->setScale(STICKER_SCALE);
    resultNode->addChild(opponentSticker, RESULT_TEXT_Z);

    // Anchored at the middle of its left edge, so names of different lengths start at the same
    // place and grow to the right.
    opponentNameLabel = PopupParts::makeLabel(UNKNOWN_TEXT, GAME_FONT_1, NAME_FONT_SIZE, BLACK, Vec2(0.0f, 0.5f));
    opponentNameLabel->setPosition(d + NAME_OFFSET);
    resultNode->addChild(opponentNameLabel, RESULT_TEXT_Z);

    auto makeText = [&](const Vec2& position) {
        TextLabel* label = TextLabel::create(UNKNOWN_TEXT, GAME_FONT_1, RESULT_TEXT_FONT_SIZE, RESULT_TEXT_BOX,
                                             Label::HAlignment::LEFT, TextLabel::VAlignment::TOP);
        label->setTextColor(BLACK);
        label->setPosition(position);
        resultNode->addChild(label, RESULT_TEXT_Z);
        return label;
    };
    winTextLabel = makeText(d + WIN_TEXT_OFFSET);
    loseTextLabel = makeText(d + WIN_TEXT_OFFSET - Vec2(0, LOSE_TEXT_BELOW));
}

void UIPopupCardInformPage::showBattleResult(int opponentIndex, const std::string& name, const std::string& winText,
                                             const std::string& loseText) {
    // The labels and the sticker exist only once the overlay is built, so this must come before
    // they are filled.
    if (!resultNode)
        setupBattleResultNode();
    opponentNameLabel->setString(name);
    winTextLabel->setString(winText);
    loseTextLabel->setString(loseText);
    const std::string sticker = PopupParts::frameName(STICKER_FORMAT, opponentIndex);
    // A missing picture keeps the previous one (the texture cache logs it).
    opponentSticker->setTexture(sticker);
    // Shown last, so the overlay never appears with the previous opponent's texts.
    resultNode->setVisible(true);
}
