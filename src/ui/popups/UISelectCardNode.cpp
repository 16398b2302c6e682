// The card selection panel.
#include "src/ui/popups/UISelectCardNode.h"

#include "engine/base/Log.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "src/app/Game.h"
#include "src/app/GameConstant.h"
#include "src/audio/AudioManager.h"
#include "src/data/Card.h"
#include "src/data/GameManager.h"
#include "src/platform/CommonFunction.h"
#include "src/ui/SmartButton.h"
#include "src/ui/StandardScrollList.h"

#include <algorithm>
#include <cstdio>

using namespace kyr;

namespace {

// Art.
const char* const BACKGROUND_FRAME = "bg_select.png";
const char* const TITLE_FRAME = "txt_battle_select.png";
const char* const TITLE_ADD_FRAME = "txt_battle_add_card.png";
const char* const BACK_NORMAL = "btn_back_off.png";
const char* const BACK_PRESSED = "btn_back_on.png";
const char* const START_NORMAL = "btn_start_off.png";
const char* const START_PRESSED = "btn_start_on.png";
const char* const START_DISABLED = "btn_start_noselect.png";
const char* const ADD_NORMAL = "btn_addcard_off.png";
const char* const ADD_PRESSED = "btn_addcard_on.png";
const char* const LIST_BACKGROUND_FRAME = "bg_list.png";
const char* const SELECT_MARK_FRAME = "icon_select.png";
const char* const CARD_FRAME_FORMAT = "c_%03d.png";
const char* const STICKER_FILE_FORMAT = "Game/game/card/sticker/s_%03d.png";

// Layout around the panel's centre.
const Vec2 BACKGROUND_POSITION(0, 290);
const Vec2 TITLE_OFFSET(0, 113);             // from the background
constexpr float TITLE_SHIFT_WITH_BACK = -60; // the title moves left to make room for the back button
constexpr float BACK_OFFSET_X = 280;         // from the title
const Vec2 PREVIEW_OFFSET(0, -65);           // from the background's centre
constexpr float PREVIEW_SCALE = 0.5f;
const Vec2 CONFIRM_POSITION(0, 30);
const Vec2 LIST_BACKGROUND_POSITION(0, -240);
constexpr float CARD_BTN_SCALE = 0.3f;
constexpr float CARD_BTN_OFFSET_Y = -20; // from the cell's centre
constexpr float CARD_NUMBER_OFFSET_Y = 70;
constexpr float CARD_NUMBER_FONT_SIZE = 28;
// A disabled add button (no disabled art) is drawn at this brightness.
const Color3B ADD_DISABLED_TINT(128, 128, 128);

constexpr int BACKGROUND_Z = 0;
constexpr int LIST_BACKGROUND_Z = 1;
constexpr int SCROLL_Z = 2;
constexpr int CONTENT_Z = 3; // title, preview, buttons
constexpr int SELECT_MARK_Z = 10;

// The format must take exactly one int. The longest one here gives 32 characters for a three-digit
// card; text beyond the buffer would be cut, not written past its end.
std::string formatted(const char* format, int value) {
    char text[64];
    std::snprintf(text, sizeof(text), format, value);
    return text;
}

} // namespace

// --- Creation ---

UISelectCardNode::~UISelectCardNode() = default;

// Static, so it can run before a panel exists. It asks for the two pictures that setup loads by
// file name, the dimmer and card 1's sticker; the titles, backgrounds and buttons come from sprite
// frames.
void UISelectCardNode::prefetchArt() {
    TextureCache* cache = TextureCache::getInstance();
    cache->prefetchImage(Game::DIMMER_IMAGE);
    cache->prefetchImage(formatted(STICKER_FILE_FORMAT, 1));
}

// Gives null if init or setup fails, after deleting the half-built node. Otherwise the node is
// autoreleased, so the caller has to add it to a parent or retain it.
UISelectCardNode* UISelectCardNode::create(ConfirmCallback confirm, std::vector<Card*> cards, SenderCallback back,
                                           SenderCallback chosen) {
    auto* node = new UISelectCardNode();
    if (!node->init() || !node->setup(std::move(confirm), std::move(cards), std::move(back), std::move(chosen))) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

// The title, the confirm button, the scroll view and, when a back callback is given, the back
// button are required; a missing blocker or background is passed over. createContentPage signals
// failure by leaving scrollView null, hence the final return value.
bool UISelectCardNode::setup(ConfirmCallback confirm, std::vector<Card*> list, SenderCallback back,
                             SenderCallback chosen) {
    confirmCallback = std::move(confirm);
    backCallback = std::move(back);
    chosenCallback = std::move(chosen);
    // Null entries are dropped, so positions from here on count the kept cards. A card without
    // card data stays and goes by index 0 through cardIndexOf.
    for (Card* card : list)
        if (card)
            cards.push_back(card);

    // Keeps touches from the screen behind; it does nothing itself.
    if (auto* blocker = ui::Button::create(Game::DIMMER_IMAGE)) {
        blocker->setName(TOUCH_BLOCKER_NAME);
        addChild(blocker, BACKGROUND_Z);
    }

    auto* background = Sprite::createWithSpriteFrameName(BACKGROUND_FRAME);
    const Vec2 backgroundPosition = BACKGROUND_POSITION;
    if (background) {
        background->setPosition(backgroundPosition);
        addChild(background, BACKGROUND_Z);
    }

    titleSprite = Sprite::createWithSpriteFrameName(TITLE_FRAME);
    if (!titleSprite)
        return false;
    titleSprite->setName(TITLE_NAME);
    Vec2 titlePosition = backgroundPosition + TITLE_OFFSET;
    if (backCallback)
        titlePosition.x += TITLE_SHIFT_WITH_BACK;
    titleSprite->setPosition(titlePosition);
    addChild(titleSprite, CONTENT_Z);

    if (backCallback) {
        backBtn = ui::Button::create(BACK_NORMAL, BACK_PRESSED, "", ui::TextureResType::PLIST);
        if (!backBtn)
            return false;
        backBtn->setName(BACK_BTN_NAME);
        backBtn->setPosition(titlePosition + Vec2(BACK_OFFSET_X, 0));
        backBtn->addClickEventListener([this](Ref* sender) { backBtnCallback(sender); });
        addChild(backBtn, CONTENT_Z);
    }

    // Shows card 1 until a card is chosen; hidden until then.
    previewSprite = Sprite::create(formatted(STICKER_FILE_FORMAT, 1));
    // An empty sprite takes its place when the picture can't be loaded, so that cardBtnCallback
    // can use previewSprite without a check.
    if (!previewSprite)
        previewSprite = Sprite::create();
    previewSprite->setName(PREVIEW_NAME);
    previewSprite->setPosition(backgroundPosition + PREVIEW_OFFSET);
    previewSprite->setScale(PREVIEW_SCALE);
    previewSprite->setVisible(false);
    addChild(previewSprite, CONTENT_Z);

    confirmBtn = ui::Button::create(START_NORMAL, START_PRESSED, START_DISABLED, ui::TextureResType::PLIST);
    if (!confirmBtn)
        return false;
    confirmBtn->setName(CONFIRM_BTN_NAME);
    confirmBtn->setPosition(CONFIRM_POSITION);
    confirmBtn->addClickEventListener([this](Ref* sender) { confirmBtnCallback(sender); });
    confirmBtn->setEnabled(false);
    addChild(confirmBtn, CONTENT_Z);

    if (auto* listBackground = Sprite::createWithSpriteFrameName(LIST_BACKGROUND_FRAME)) {
        listBackground->setPosition(LIST_BACKGROUND_POSITION);
        addChild(listBackground, LIST_BACKGROUND_Z);
    }

    createContentPage();
    return scrollView != nullptr;
}

// --- Grid ---

void UISelectCardNode::createContentPage() {
    const float viewHeight = CommonFunction::getInstance()->isTablet() ? VIEW_HEIGHT_TABLET : VIEW_HEIGHT;
    const Size viewSize(VIEW_WIDTH, viewHeight);
    const int count = static_cast<int>(cards.size());
    // Rounds up: if a row held 4 cells, 9 cards would give (9 + 3) / 4 = 3 rows. No cards give 0
    // rows and a content height of 0.
    const int rows = (count + CELLS_PER_ROW - 1) / CELLS_PER_ROW;
    const Size contentSize(VIEW_WIDTH, rows * CELL_HEIGHT);
    // The view is centred on the list background.
    createScrollView(viewSize, contentSize, LIST_BACKGROUND_POSITION - Vec2(viewSize.width / 2, viewSize.height / 2));
    if (!scrollView)
        return;

    Node* container = scrollView->getInnerContainer();
    for (int position = 0; position < count; ++position) {
        const int row = position / CELLS_PER_ROW;
        const int column = position % CELLS_PER_ROW;
        // The last row may be short. With 4 cells to a row and 6 cards, row 1 holds min(4, 6 - 4)
        // = 2, and its cells lie at 0 - 0.5 and 1 - 0.5 cell widths from the middle.
        const int inRow = std::min(CELLS_PER_ROW, count - row * CELLS_PER_ROW);
        // Each row is centred; rows run down from the content's top.
        const Vec2 cell(contentSize.width / 2 + (column - (inRow - 1) / 2.0f) * CELL_WIDTH,
                        contentSize.height - (row + 0.5f) * CELL_HEIGHT);
        const int cardIndex = cardIndexOf(cards[static_cast<size_t>(position)]);
        const std::string frame = formatted(CARD_FRAME_FORMAT, cardIndex);

        SmartButton* button = SmartButton::create(frame, frame, frame, ui::TextureResType::PLIST);
        Sprite* mark = nullptr;
        if (button) {
            button->setScale(CARD_BTN_SCALE);
            button->setPosition(cell + Vec2(0, CARD_BTN_OFFSET_Y));
            button->addClickEventListener([this, position](Ref* sender) { cardBtnCallback(sender, position); });
            // The preview's picture is decoded on a worker while the finger is down, so that the tap that shows
            // it only uploads it; a press that turns into a scroll gives the decoding up.
            button->addTouchEventListener([cardIndex](Ref*, ui::Widget::TouchEventType type) {
                const std::string sticker = formatted(STICKER_FILE_FORMAT, cardIndex);
                // The end of a tap is not handled, so the prefetched picture is not dropped before
                // cardBtnCallback sets the same file as the preview's texture.
                if (type == ui::Widget::TouchEventType::BEGAN)
                    TextureCache::getInstance()->prefetchImage(sticker);
                else if (type == ui::Widget::TouchEventType::CANCELED)
                    TextureCache::getInstance()->dropPrefetch(sticker);
            });
            container->addChild(button);
            mark = Sprite::createWithSpriteFrameName(SELECT_MARK_FRAME);
            if (mark) {
                mark->setName(SELECT_MARK_NAME);
                const Size size = button->getContentSize();
                mark->setPosition(size.width / 2, size.height / 2);
                mark->setVisible(false);
                button->addChild(mark, SELECT_MARK_Z);
            }
        }
        // Null entries are stored too, so that cardBtns, selectMarks, numberPositions and cards
        // share one position per card. A valid position can therefore still yield a null button or
        // mark, which callers have to check.
        cardBtns.push_back(button);
        selectMarks.push_back(mark);
        numberPositions.push_back(cell + Vec2(0, CARD_NUMBER_OFFSET_Y));
    }
    // One flag per card, needed before createVisibleNumbers runs, since that loops over these
    // flags and would find nothing to do.
    numbersMade.assign(cards.size(), false);
    createVisibleNumbers();
    // The numbers of rows scrolled into view follow, whether or not frames are drawn.
    scheduleUpdate();
}

void UISelectCardNode::createVisibleNumbers() {
    if (!scrollView)
        return;
    // Each number is drawn as its own picture: only the rows inside the view's clip get theirs, the others when
    // they scroll into it, so a long list opens without rasterising every number at once.
    Node* container = scrollView->getInnerContainer();
    // Turns the view's edges into container coordinates, where y grows upwards. With content 1000
    // high, a view 400 high and the container at y -600, the view covers 600 to 1000, the top of
    // the list.
    const float viewBottom = -scrollView->getInnerContainerPosition().y;
    const float viewTop = viewBottom + scrollView->getContentSize().height;
    const float contentHeight = scrollView->getInnerContainerSize().height;
    for (size_t position = 0; position < numbersMade.size(); ++position) {
        if (numbersMade[position])
            continue;
        const int row = static_cast<int>(position) / CELLS_PER_ROW;
        const float rowTop = contentHeight - row * CELL_HEIGHT;
        const float rowBottom = rowTop - CELL_HEIGHT;
        // A row that just touches an edge counts as visible. In the same example with rows 200
        // high, row 2 (400 to 600) still gets its numbers, while row 3 (200 to 400) is skipped.
        if (rowTop < viewBottom || rowBottom > viewTop)
            continue;
        // Set before the label is made, so that a label that can't be created is not tried again
        // each time update or visit runs.
        numbersMade[position] = true;
        const int cardIndex = cardIndexOf(cards[position]);
        if (auto* number = TextLabel::create(formatted("%03d", cardIndex), GAME_FONT_2, CARD_NUMBER_FONT_SIZE)) {
            number->setTextColor(Color4B::BLACK);
            number->setPosition(numberPositions[position]);
            container->addChild(number);
        }
    }
}

void UISelectCardNode::update(float) {
    createVisibleNumbers();
}

void UISelectCardNode::visit(Renderer* renderer, const AffineTransform& parentToClip) {
    // The view may have moved since the update (a drag, an auto-scroll): the rows it shows now are drawn complete.
    createVisibleNumbers();
    // Comes after the labels are added because it draws the children; the other way round, a row
    // just scrolled into view could appear without its numbers for a frame.
    Node::visit(renderer, parentToClip);
}

// The holder is made once and reused, while scrollView and scrollBar are overwritten by the
// result. A null scrollView is tested for in setup, createContentPage and createVisibleNumbers.
void UISelectCardNode::createScrollView(const Size& viewSize, const Size& contentSize, const Vec2& position) {
    if (!scrollNode) {
        scrollNode = Node::create();
        addChild(scrollNode, SCROLL_Z);
    }
    const StandardScrollList list = StandardScrollList::createScrollView(scrollNode, viewSize, contentSize, position);
    scrollView = list.scrollView;
    scrollBar = list.scrollBar;
}

// --- Buttons ---

void UISelectCardNode::cardBtnCallback(Ref* sender, int position) {
    if (position < 0 || position >= static_cast<int>(cards.size()))
        return;
    RefPtr<UISelectCardNode> keep(this); // the chosen callback may remove the panel
    AudioManager::getInstance()->playSfx(SOUND_CHOOSE, false);
    const int previous = selectedPosition;
    selectedPosition = position;

    // The old voice is stopped before voiceId is overwritten; afterwards its id would be lost and
    // the two voices could overlap.
    stopCardVoice();
    const int cardIndex = cardIndexOf(cards[static_cast<size_t>(position)]);
    voiceId = GameManager::playCardVoice(cardIndex, GameConstant::CARD_VOICE_APPEAR);

    // The first choice unlocks the confirm button and reveals the preview. Later choices release
    // the former card instead, and a repeated call for the same card does neither.
    if (previous == -1) {
        setConfirmBtnEnabled(true);
        previewSprite->setVisible(true);
    } else if (previous != position) {
        if (SmartButton* button = getCardBtn(previous))
            button->setEnabled(true);
        if (Sprite* mark = getSelectMark(previous))
            mark->setVisible(false);
    }

    previewSprite->setTexture(formatted(STICKER_FILE_FORMAT, cardIndex));
    if (SmartButton* button = getCardBtn(position))
        button->setEnabled(false);
    if (Sprite* mark = getSelectMark(position))
        mark->setVisible(true);

    // Comes last so that the callback finds the selection finished. The function object is a
    // member, so keep also preserves it while it runs, even if it removes the panel.
    if (chosenCallback)
        chosenCallback(sender);
}

// Hands over the card's index rather than its position and leaves the selection as it is. The add
// button made by changeToAddNewCardUI ends up here as well.
void UISelectCardNode::confirmBtnCallback(Ref*) {
    if (selectedPosition < 0 || selectedPosition >= static_cast<int>(cards.size()))
        return;
    AudioManager::getInstance()->playSfx(SOUND_CONFIRM, false);
    stopCardVoice();
    if (confirmCallback)
        confirmCallback(cardIndexOf(cards[static_cast<size_t>(selectedPosition)]));
}

void UISelectCardNode::backBtnCallback(Ref* sender) {
    AudioManager::getInstance()->playSfx(SOUND_BACK, false);
    stopCardVoice();
    if (backCallback)
        backCallback(sender);
}

// --- Positions ---

Vec2 UISelectCardNode::getCardPosition(int position) const {
    // The button sits in the scroll container, so its world position shifts as the list scrolls
    // and has to be asked for anew. A position out of range or a cell without a button gives
    // Vec2::ZERO.
    const SmartButton* button = getCardBtn(position);
    if (!button || !button->getParent())
        return Vec2::ZERO;
    return button->getParent()->convertToWorldSpace(button->getPosition());
}

Vec2 UISelectCardNode::getConfirmBtnPosition() const {
    return convertToWorldSpace(confirmBtn->getPosition());
}

// --- The add-a-card form ---

void UISelectCardNode::changeToAddNewCardUI() {
    // The switch goes one way: once made, later calls end here.
    if (addNewCardUI)
        return;
    // Created before anything else changes, so that a failure leaves the start form complete.
    auto* addBtn = ui::Button::create(ADD_NORMAL, ADD_PRESSED, "", ui::TextureResType::PLIST);
    if (!addBtn) {
        log("UISelectCardNode: no add button art; the panel keeps its start button");
        return;
    }
    // Has to be set before setConfirmBtnEnabled below, which tints the button only in this form.
    addNewCardUI = true;
    titleSprite->setSpriteFrame(TITLE_ADD_FRAME);

    addBtn->setName(CONFIRM_BTN_NAME);
    // Read while the old button is still a child, since removing it may destroy it. The new button
    // also takes over its name, so a lookup by CONFIRM_BTN_NAME finds the one in use.
    addBtn->setPosition(confirmBtn->getPosition());
    addBtn->addClickEventListener([this](Ref* sender) { confirmBtnCallback(sender); });
    confirmBtn->removeFromParent();
    confirmBtn = addBtn;
    addChild(confirmBtn, CONTENT_Z);
    // Carries the state over: with a card already chosen the new button is enabled, otherwise it
    // is disabled and tinted.
    setConfirmBtnEnabled(selectedPosition != -1);
}

// --- Helpers ---

SmartButton* UISelectCardNode::getCardBtn(int position) const {
    if (position < 0 || position >= static_cast<int>(cardBtns.size()))
        return nullptr;
    return cardBtns[static_cast<size_t>(position)];
}

Sprite* UISelectCardNode::getSelectMark(int position) const {
    if (position < 0 || position >= static_cast<int>(selectMarks.size()))
        return nullptr;
    return selectMarks[static_cast<size_t>(position)];
}

// A null card or one without data yields 0, which the art formats turn into c_000.png and
// s_000.png.
int UISelectCardNode::cardIndexOf(const Card* card) {
    return card && card->getCardData() ? card->getCardData()->getIndex() : 0;
}

// The start button has a disabled picture of its own and needs no tint. On the add button, white
// gives back the plain picture and 128 of 255 about half its brightness.
void UISelectCardNode::setConfirmBtnEnabled(bool enabled) {
    confirmBtn->setEnabled(enabled);
    if (addNewCardUI)
        if (Sprite* look = confirmBtn->getRendererNormal())
            look->setColor(enabled ? Color3B::WHITE : ADD_DISABLED_TINT);
}

void UISelectCardNode::stopCardVoice() {
    // Only a started voice is stopped: the audio manager reads -1 as "every effect".
    if (voiceId >= 0)
        AudioManager::getInstance()->stopSfx(voiceId);
    // Done even when nothing was stopped, so voiceId names no voice until cardBtnCallback stores
    // the next one.
    voiceId = AudioManager::NO_SOUND_ID;
}
