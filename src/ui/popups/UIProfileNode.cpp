// The profile editor.
#include "src/ui/popups/UIProfileNode.h"

#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "src/app/Game.h"
#include "src/data/Card.h"
#include "src/data/CardData.h"
#include "src/data/CardManager.h"
#include "src/data/GameManager.h"
#include "src/ui/SmartButton.h"
#include "src/ui/StandardScrollList.h"
#include "src/ui/popups/PopupParts.h"

#include <cmath>

using namespace kyr;

namespace {

const char* const SOUND_SELECT = "sounds/NSE-S441-067 1.mp3";
const Vec2 BACKGROUND_POSITION(0, 215);
const float TITLE_RAISE = 94.0f;
const Vec2 FRAME_OFFSET(160, -20);
// The name field (200 points wide) ends just left of the 96-point profile frame.
const float NAME_LEFT_OF_FRAME = 150.0f;
const float NAME_FONT_SIZE = 28.0f;
const Size EDIT_BOX_SIZE(200, 40);
const float CONFIRM_DROP = 115.0f;
// With a back button the two (220 and 160 points wide) stand side by side with a gap between them.
const float CONFIRM_SHIFT_WITH_BACK = 100.0f;
// Measured from the confirm button, which has moved left by then: confirm sits at (-100, 100) and
// back at (100, 105). At 220 and 160 points wide they cover x -210 to 10 and 20 to 180, leaving a
// gap of 10.
const Vec2 BACK_OFFSET(200, 5);
const Vec2 LIST_BACKGROUND_POSITION(0, -170);
const Size VIEW_SIZE(570, 360);
// Lower left corner of the view. With VIEW_SIZE it covers x -295 to 275 and y -350 to 10, which
// centres its height on the list background at y -170 and leaves the bar at x 285 just right of
// it.
const Vec2 VIEW_ORIGIN(-295, -350);
const Vec2 BAR_POSITION(285, -170);
const Vec2 CARD_IN_CELL(70, 75);
const Vec2 NUMBER_IN_CELL(70, 165);
const float NUMBER_FONT_SIZE = 28.0f;

// -1 stands for a null card or one without card data. setup drops such cards, so later code may
// call getCardData() on an entry of cards without a check.
int cardNumber(const Card* card) {
    return card && card->getCardData() ? card->getCardData()->getIndex() : -1;
}

} // namespace

// The half-built node is deleted here if init or setup fails. The caller gets null or an
// autoreleased node, which it must add to a parent or retain to keep.
UIProfileNode* UIProfileNode::create(ConfirmCallback confirmCallback, const std::vector<Card*>& cards,
                                     CancelCallback cancelCallback) {
    auto* node = new UIProfileNode();
    if (!node->init() || !node->setup(std::move(confirmCallback), cards, std::move(cancelCallback))) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

// The name field holds this node as its delegate. Cutting the link keeps a field that is still
// held elsewhere from calling into a destroyed node. It is null when setup failed before making
// it.
UIProfileNode::~UIProfileNode() {
    if (nameEditBox)
        nameEditBox->setDelegate(nullptr);
}

// The order matters: addProfileArea reads both managers, createContentPage reads the filtered
// cards and may set selectedPosition, and refreshConfirmBtn needs the confirm button, the name
// label and that selection. Creation fails without the frame, icon, label, name field or confirm
// button, while missing backgrounds, title or back button are passed over.
bool UIProfileNode::setup(ConfirmCallback confirm, const std::vector<Card*>& list, CancelCallback cancel) {
    setName("UIProfileNode");
    gameManager = Game::getInstance()->getGameManager();
    cardManager = gameManager ? gameManager->getCardManager() : nullptr;
    if (!gameManager || !cardManager)
        return false;
    confirmCallback = std::move(confirm);
    cancelCallback = std::move(cancel);
    for (Card* card : list)
        if (cardNumber(card) != -1)
            cards.push_back(card);
    selectedPosition = -1;

    // The black full-screen button dims and blocks the screen below; it does nothing itself.
    if (auto* blocker = ui::Button::create(Game::DIMMER_IMAGE, Game::DIMMER_IMAGE)) {
        blocker->setName("bgBtn");
        addChild(blocker, 0);
    }
    if (auto* background = Sprite::createWithSpriteFrameName("bg_select.png")) {
        background->setPosition(BACKGROUND_POSITION);
        addChild(background, 5);
    }
    if (auto* title = Sprite::createWithSpriteFrameName("txt_profile_change.png")) {
        title->setPosition(BACKGROUND_POSITION + Vec2(0, TITLE_RAISE));
        addChild(title, 2000);
    }
    if (!addProfileArea(BACKGROUND_POSITION))
        return false;

    Vec2 confirmPosition = BACKGROUND_POSITION - Vec2(0, CONFIRM_DROP);
    if (cancelCallback)
        confirmPosition.x -= CONFIRM_SHIFT_WITH_BACK;
    confirmBtn = PopupParts::addButton(this, "confirmBtn", "btn_change_off.png", "btn_change_on.png", confirmPosition,
                                       2010, [this](Ref* sender) { confirmBtnCallback(sender); });
    if (!confirmBtn)
        return false;
    if (cancelCallback)
        PopupParts::addButton(this, "backBtn", "btn_back_off.png", "btn_back_on.png", confirmPosition + BACK_OFFSET,
                              2010, [this](Ref* sender) { cancelBtnCallback(sender); });

    if (auto* listBackground = Sprite::createWithSpriteFrameName("bg_list.png")) {
        listBackground->setPosition(LIST_BACKGROUND_POSITION);
        addChild(listBackground, 2000);
    }
    createContentPage();
    refreshConfirmBtn();
    return true;
}

bool UIProfileNode::addProfileArea(const Vec2& backgroundPosition) {
    const int current = gameManager->getProfileCardIndex();
    const Vec2 framePosition = backgroundPosition + FRAME_OFFSET;
    // Frame pictures are numbered from 1, so the rarity value is raised by one: value 0 gives
    // profile_frame_1.png. cardBtnCallback follows the same rule.
    profileFrame = Sprite::createWithSpriteFrameName(
        PopupParts::frameName("profile_frame_%d.png", static_cast<int>(gameManager->getProfileCardRarity()) + 1));
    profileIcon = Sprite::createWithSpriteFrameName("icon_001.png");
    if (!profileFrame || !profileIcon)
        return false;
    profileFrame->setName("profileFrame");
    profileFrame->setPosition(framePosition);
    addChild(profileFrame, 2005);
    profileIcon->setName("profileIcon");
    profileIcon->setPosition(framePosition);
    // A damaged stored profile card reads -1: no icon then.
    profileIcon->setVisible(current != -1);
    if (current != -1)
        showCard(cardManager->getCard(current));
    addChild(profileIcon, 2010);

    // The frame is centred at (160, 195), so the name is centred at x 160 - 150 = 10. The field
    // covers x -90 to 110, and the frame begins at 160 - 48 = 112.
    const Vec2 namePosition = framePosition - Vec2(NAME_LEFT_OF_FRAME, 0);
    const std::string& storedName = gameManager->getProfileName();
    // A stored name is shown only when it is one that could have been typed.
    acceptedText = isAcceptableName(storedName) ? utf8::truncate(storedName, NAME_MAX_LENGTH) : std::string();
    nameLabel = PopupParts::makeLabel("", GAME_FONT_1, NAME_FONT_SIZE, Color4B::BLACK);
    if (!nameLabel)
        return false;
    nameLabel->setName("nameLabel");
    nameLabel->setPosition(namePosition);
    addChild(nameLabel, 2010);
    showName(acceptedText);

    nameEditBox = ui::EditBox::create(EDIT_BOX_SIZE, "profile_flame.png", ui::TextureResType::PLIST);
    if (!nameEditBox)
        return false;
    nameEditBox->setName("nameEditBox");
    nameEditBox->setAnchorPoint(Vec2(0.5f, 0.5f));
    nameEditBox->setPosition(namePosition);
    nameEditBox->setInputMode(ui::EditBox::InputMode::SINGLE_LINE);
    nameEditBox->setReturnType(ui::EditBox::KeyboardReturnType::DONE);
    nameEditBox->setMaxLength(NAME_MAX_LENGTH);
    nameEditBox->setFont(GAME_FONT_1, NAME_FONT_SIZE);
    nameEditBox->setFontColor(Color4B::BLACK);
    nameEditBox->setCascadeOpacityEnabled(true);
    nameEditBox->setText(acceptedText);
    nameEditBox->setDelegate(this);
    // The field's own text shows only while the player types; otherwise the name label (fitted to the field's
    // width) shows the name in its place.
    if (TextLabel* typed = nameEditBox->getTextLabel())
        typed->setVisible(false);
    addChild(nameEditBox, 2000);
    return true;
}

void UIProfileNode::createContentPage() {
    // Rounds up: 9 cards give (9 + 3) / 4 = 3 rows, 8 give 11 / 4 = 2, and an empty list gives 0
    // rows and an inner height of 0.
    const int rows = static_cast<int>((cards.size() + COLUMNS - 1) / COLUMNS);
    listHolder = Node::create();
    listHolder->setName("listHolder");
    addChild(listHolder, 2010);
    createScrollView(VIEW_SIZE, Size(VIEW_SIZE.width, CELL_HEIGHT * static_cast<float>(rows)), VIEW_ORIGIN);
}

// Adds to cardButtons and selectMarks together or to neither, so one position serves both. Nothing
// is cleared first: a second call would append to the earlier entries.
void UIProfileNode::createScrollView(const Size& viewSize, const Size& innerSize, const Vec2& position) {
    const StandardScrollList list =
        StandardScrollList::createScrollView(listHolder, viewSize, innerSize, position, BAR_POSITION);
    scrollView = list.scrollView;
    if (!scrollView)
        return;
    Node* inner = scrollView->getInnerContainer();
    // Rows go down from the inner size's top edge; a list shorter than the view is brought to the view's top.
    const float innerHeight = innerSize.height;
    const int current = gameManager->getProfileCardIndex();
    for (size_t i = 0; i < cards.size(); ++i) {
        const int number = cardNumber(cards[i]);
        const int row = static_cast<int>(i) / COLUMNS;
        const int column = static_cast<int>(i) % COLUMNS;
        // Lower left corner of the cell. With 8 cards the inner height is 380; i = 5 is row 1,
        // column 1, so the cell starts at (140, 380 - 380 = 0), its button at (210, 75) and its
        // number at (210, 165).
        const Vec2 cell(CELL_WIDTH * static_cast<float>(column),
                        innerHeight - CELL_HEIGHT * static_cast<float>(row + 1));

        const std::string frame = PopupParts::frameName("c_%03d.png", number);
        // One picture serves the normal, pressed and disabled states, so the selected card, though
        // disabled, is told apart by its mark.
        auto* button = SmartButton::create(frame, frame, frame, ui::TextureResType::PLIST);
        Sprite* mark = Sprite::createWithSpriteFrameName("icon_select.png");
        if (!button || !mark) {
            log("UIProfileNode: card %d has no picture", number);
            continue;
        }
        button->setName(PopupParts::frameName("cardBtn_%03d", number));
        button->setPosition(cell + CARD_IN_CELL);
        button->setScale(CARD_SCALE);
        // Taken from the buttons made so far rather than from i, so a card skipped above leaves no
        // gap.
        const int position = static_cast<int>(cardButtons.size());
        button->addClickEventListener([this, position](Ref* sender) { cardBtnCallback(sender, position); });
        inner->addChild(button, 2005);
        mark->setName("selectMark");
        mark->setPosition(Vec2(button->getContentSize().width / 2, button->getContentSize().height / 2));
        mark->setVisible(false);
        button->addChild(mark, 2010);
        if (auto* label = PopupParts::makeLabel(PopupParts::frameName("%03d", number), GAME_FONT_2, NUMBER_FONT_SIZE,
                                                Color4B::BLACK)) {
            label->setPosition(cell + NUMBER_IN_CELL);
            inner->addChild(label, 2005);
        }
        cardButtons.push_back(button);
        selectMarks.push_back(mark);
        // Puts the stored card in the state a tap would leave it in, without the sound;
        // addProfileArea has already set the icon and frame. A stored -1 matches nothing here,
        // since setup dropped cards without a number.
        if (number == current) {
            selectedPosition = position;
            button->setEnabled(false);
            mark->setVisible(true);
        }
    }
    // Cards that had no picture were left out: the list keeps only the ones shown, in the same order.
    if (cardButtons.size() != cards.size()) {
        // cardBtnCallback and confirmBtnCallback use a button's position as an index into cards.
        // With cards 3, 7 and 9 and no picture for 7, buttons 0 and 1 stand for 3 and 9, so 7 has
        // to leave this list too.
        std::vector<Card*> shown;
        for (Card* card : cards)
            if (Sprite::createWithSpriteFrameName(PopupParts::frameName("c_%03d.png", cardNumber(card))))
                shown.push_back(card);
        cards = std::move(shown);
    }
}

// Changes the selection inside the panel; the choice reaches the owner when confirmBtnCallback
// hands it on.
void UIProfileNode::cardBtnCallback(Ref*, int position) {
    if (position < 0 || position >= static_cast<int>(cardButtons.size()))
        return;
    PopupParts::playSound(SOUND_SELECT);
    if (selectedPosition == -1) {
        profileIcon->setVisible(true);
    } else {
        ui::Button* previous = cardButtons[static_cast<size_t>(selectedPosition)];
        // The old card is released before the new one is marked, so a call for the position
        // already selected still ends with that card disabled and marked.
        previous->setEnabled(true);
        // It may still carry the shrink of the press that selected it.
        previous->setScale(CARD_SCALE);
        selectMarks[static_cast<size_t>(selectedPosition)]->setVisible(false);
    }
    selectedPosition = position;
    const Card* card = cards[static_cast<size_t>(position)];
    profileFrame->setSpriteFrame(
        PopupParts::frameName("profile_frame_%d.png", static_cast<int>(card->getCardData()->getCardRarity()) + 1));
    showCard(card);
    cardButtons[static_cast<size_t>(position)]->setEnabled(false);
    selectMarks[static_cast<size_t>(position)]->setVisible(true);
    refreshConfirmBtn();
}

void UIProfileNode::showCard(const Card* card) {
    const int number = cardNumber(card);
    if (number != -1)
        profileIcon->setSpriteFrame(PopupParts::frameName("icon_%03d.png", number));
}

// Reads the label, not the field, so a name of nothing but spaces counts as empty once editing
// ends. While the player types, the label and this button keep their earlier state.
void UIProfileNode::refreshConfirmBtn() {
    confirmBtn->setEnabled(selectedPosition != -1 && !nameLabel->getString().empty());
}

void UIProfileNode::showName(const std::string& name) {
    nameLabel->setString(name);
    // Back to full size first, because a name that fits gets no other scale and would keep the
    // shrink of a longer one before it. A width of 250 gives 200 / 250 = 0.8.
    nameLabel->setScale(1.0f);
    const float width = nameLabel->getContentSize().width;
    if (width > NAME_MAX_WIDTH)
        nameLabel->setScale(NAME_MAX_WIDTH / width);
}

// Hands over the card's number, not its position, and the name as the label holds it. The callback
// comes last because the owner removes this node from it.
void UIProfileNode::confirmBtnCallback(Ref*) {
    if (selectedPosition == -1)
        return;
    PopupParts::playSound(PopupParts::SOUND_TAP);
    if (confirmCallback)
        confirmCallback(cardNumber(cards[static_cast<size_t>(selectedPosition)]), nameLabel->getString());
}

void UIProfileNode::cancelBtnCallback(Ref* sender) {
    PopupParts::playSound(PopupParts::SOUND_CLOSE);
    if (cancelCallback)
        cancelCallback(sender);
}

// --- Text field ---

void UIProfileNode::editBoxEditingDidBegin(ui::EditBox* editBox) {
    nameLabel->setVisible(false);
    if (TextLabel* typed = editBox->getTextLabel())
        typed->setVisible(true);
}

// Unacceptable text is replaced before it is stored, and the label is set before refreshConfirmBtn
// reads it. After three spaces are typed, the field and acceptedText keep them, the label is empty
// and the confirm button is disabled.
void UIProfileNode::editBoxEditingDidEnd(ui::EditBox* editBox) {
    if (TextLabel* typed = editBox->getTextLabel())
        typed->setVisible(false);
    if (!isAcceptableName(editBox->getText()))
        editBox->setText(acceptedText);
    acceptedText = editBox->getText();
    showName(normalizedName(acceptedText));
    nameLabel->setVisible(true);
    refreshConfirmBtn();
}

void UIProfileNode::editBoxTextChanged(ui::EditBox* editBox, const std::string& text) {
    if (isAcceptableName(text)) {
        acceptedText = text;
        return;
    }
    log("UIProfileNode: typed text refused (not UTF-8 or a control character)");
    editBox->setText(acceptedText);
}

void UIProfileNode::editBoxReturn(ui::EditBox*) {}

bool UIProfileNode::isAcceptableName(const std::string& text) {
    std::u32string chars;
    if (!utf8::toUtf32(text, chars))
        return false;
    // Refuses tab (0x09), line feed (0x0a) and delete (0x7f), for example, while a letter such as
    // U+00E9 passes. The loop finds nothing to refuse in empty text.
    for (char32_t c : chars) {
        if (c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0xfffd)
            return false;
    }
    return true;
}

// Only the plain space counts as blank, and spaces around other characters stay: " Al " comes back
// as it is.
std::string UIProfileNode::normalizedName(const std::string& text) {
    return text.find_first_not_of(' ') == std::string::npos ? std::string() : text;
}
