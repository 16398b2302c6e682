// The card pack panel: opening, revealing, the result page and the daily share reward.
#include "src/ui/popups/UIDrawCardNode.h"

#include "engine/actions/Animate.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "src/app/Game.h"
#include "src/app/GameConstant.h"
#include "src/app/TextUtils.h"
#include "src/audio/AudioManager.h"
#include "src/data/Card.h"
#include "src/data/CardManager.h"
#include "src/data/GameManager.h"
#include "src/ui/CardImage.h"
#include "src/ui/SmartButton.h"
#include "src/ui/StandardScrollList.h"
#include "src/ui/TapImage.h"
#include "src/ui/popups/PanelParts.h"
#include "src/ui/popups/PopupParts.h"
#include "src/ui/popups/UIPopupCardInformPage.h"
#include "src/ui/popups/UIPopupRewardPage.h"

#include <cmath>

using namespace kyr;

namespace {

// --- Opening sequence ---
const Vec2 SKIP_BTN_INSET(30, 50); // from the screen's top-right corner
constexpr float TAP_ARROW_ABOVE = 200.0f;
constexpr int TAP_ARROW_Z = 2000;
// With OK 370 points below the card, the button ends up at y = 20 - 370 = -350.
constexpr float CARD_ABOVE_CENTRE = 20.0f;
constexpr float OK_BELOW_CARD = 370.0f;
const Vec2 SHARE_BTN_OFFSET(220, 10); // from the middle of OK
// The times overlap on purpose of the sequence: rotation runs from 0.05 to 0.4 s and the fade from
// 0.2 to 0.4 s, so a half is already invisible when the first card comes at 0.45 s, and the rest
// of its one-second move is not seen.
constexpr float PACK_HALF_MOVE_SECONDS = 1.0f;
constexpr float PACK_HALF_ROTATE_DELAY = 0.05f;
constexpr float PACK_HALF_ROTATE_SECONDS = 0.35f;
constexpr float PACK_LEFT_ROTATION = -10.0f;
constexpr float PACK_RIGHT_ROTATION = 15.0f;
constexpr float PACK_HALF_FADE_DELAY = 0.2f;
constexpr float PACK_HALF_FADE_SECONDS = 0.2f;
constexpr float FIRST_CARD_DELAY = 0.45f;
constexpr float REVEAL_START_SCALE = 1.05f;
constexpr float REVEAL_SECONDS = 0.1f;
// As long as the reveal itself, so OK appears when the card has reached full size and opacity.
constexpr float OK_SHOW_DELAY = 0.1f;

// --- Result page ---
const Vec2 RESULT_BACKGROUND_POSITION(0, 80);
constexpr int RESULT_BACKGROUND_Z = 2000;
const Size LIST_VIEW_SIZE(570, 570);
// The lower-left corner of the view, which therefore covers x from -295 to 275 and y from -205 to
// 365. Its middle height is 80, the same as the background's and the bar's, and the bar stands 10
// points right of the view. A change of the view size has to be followed in both positions.
const Vec2 LIST_POSITION(-295, -205);
const Vec2 LIST_BAR_POSITION(285, 80);
const Vec2 CARD_BTN_POSITION(70, 85); // in its cell
constexpr float CARD_BTN_SCALE = 0.3f;
constexpr int CARD_BTN_Z = 2000;
const Vec2 NEW_BADGE_OFFSET(-25, 55);
constexpr int NEW_BADGE_Z = 2005;
constexpr int COIN_EFFECT_Z = 2015;
constexpr float COIN_EFFECT_DELAY = 0.2f;
constexpr int COIN_EFFECT_FRAMES = 3;
// Three frames make a burst of 0.09 s.
constexpr float COIN_EFFECT_SECONDS_PER_FRAME = 0.03f;
const Vec2 COIN_VALUE_OFFSET(15, -55);
constexpr int COIN_VALUE_Z = 2005;
// Multiplied into the picture, this leaves about half of each colour channel.
const Color3B CONVERTED_TINT(128, 128, 128);

const char* const CARD_FRAME_FORMAT = "c_%03d.png";

} // namespace

// --- Creation ---

UIDrawCardNode::~UIDrawCardNode() {
    // The Game holds a plain pointer to the panel while a share is running, so it must be
    // withdrawn before the panel is gone.
    leaveShareListener();
}

// Shows one known card without a pack to open. An index the catalogue does not know is logged and
// still gives a panel, with the dimmer and an empty content node only; the single-card form is
// skipped because it needs a first card.
UIDrawCardNode* UIDrawCardNode::create(CloseCallback closeCallback, int cardIndex) {
    auto* panel = new UIDrawCardNode();
    GameManager* manager = Game::getInstance()->getGameManager();
    Card* card = manager ? manager->getCardManager()->getCard(cardIndex) : nullptr;
    if (!card)
        log("UIDrawCardNode: no catalogue card %d to show", cardIndex);
    const std::vector<Card*> shown = card ? std::vector<Card*>{card} : std::vector<Card*>{};
    // The card is always flagged as new here, so its result cell gets the badge and not the coins.
    if (!panel->init() || !panel->setupCommon(std::move(closeCallback), shown, {true}) ||
        (card && !panel->setupSingleCardForm())) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

UIDrawCardNode* UIDrawCardNode::create(CloseCallback closeCallback, const std::vector<Card*>& cards,
                                       const std::vector<bool>& newFlags) {
    auto* panel = new UIDrawCardNode();
    // The order matters: the pack form fills the content node and reads the card list that
    // setupCommon prepares.
    if (!panel->init() || !panel->setupCommon(std::move(closeCallback), cards, newFlags) || !panel->setupPackForm()) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

bool UIDrawCardNode::setupCommon(CloseCallback callback, const std::vector<Card*>& shownCards,
                                 const std::vector<bool>& flags) {
    gameManager = Game::getInstance()->getGameManager();
    cardManager = gameManager ? gameManager->getCardManager() : nullptr;
    if (!gameManager)
        return false;
    closeCallback = std::move(callback);
    cards = shownCards;
    newFlags = flags;
    // Keeps one flag per card, which addResultCell relies on when it indexes both lists with one
    // position. Missing flags count as not new: {true} for three cards becomes true, false, false.
    // Surplus flags are cut off.
    newFlags.resize(cards.size(), false);
    nextIndex = 0;
    showPendingNotice = true;
    voiceId = NO_VOICE;

    // The dimmer covers the screen and takes every touch meant for the screen behind.
    ui::Button* dimmer = PanelParts::makeTouchBlocker(Game::DIMMER_IMAGE, DIMMER_NAME);
    if (dimmer)
        addChild(dimmer, DIMMER_Z);
    contentNode = Node::create();
    contentNode->setName(CONTENT_NODE_NAME);
    addChild(contentNode, CONTENT_NODE_Z);
    return true;
}

bool UIDrawCardNode::setupPackForm() {
    // An even count without null entries is required, because confirmBtnCallback tells the first
    // card of a pack from the second by parity and showNextCard uses each entry unchecked.
    const bool wholePacks =
        !cards.empty() && cards.size() % 2 == 0 && std::find(cards.begin(), cards.end(), nullptr) == cards.end();
    if (!wholePacks) {
        // Only whole packs are ever opened; anything else leaves the bare dimmer (the owner's OK never comes).
        log("UIDrawCardNode: %zu card(s) are not whole packs; nothing to open", cards.size());
        // Both lists are emptied together to keep their lengths equal, and success is returned so
        // that the caller still gets a panel. The pack, card and OK pointers stay null in this
        // form.
        cards.clear();
        newFlags.clear();
        return true;
    }
    // Coordinates count from the screen's centre, so SCREEN_CENTER as an offset is the top-right
    // corner. The anchor set below makes the inset apply to the button's own top-right corner.
    const Vec2 corner = Game::SCREEN_CENTER - SKIP_BTN_INSET;
    if (ui::Button* skip = PopupParts::addButton(contentNode, SKIP_BTN_NAME, "btn_skip_off.png", "btn_skip_on.png",
                                                 corner, BUTTON_Z, [this](Ref* sender) { skipBtnCallback(sender); }))
        skip->setAnchorPoint(Vec2(1.0f, 1.0f));

    packBtn = PopupParts::addButton(contentNode, PACK_BTN_NAME, "open_pack_0.png", "open_pack_0.png", Vec2::ZERO,
                                    BUTTON_Z, [this](Ref* sender) { openCardPackBtnCallback(sender); });
    if (!packBtn)
        return false;
    // A child of the pack button, so it disappears and returns with the pack. The arrow is
    // optional; its absence does not fail the set-up.
    if (TapImage* arrow = TapImage::createDownArrow()) {
        const Size size = packBtn->getContentSize();
        arrow->setPosition(size.width / 2, size.height / 2 + TAP_ARROW_ABOVE);
        packBtn->addChild(arrow, TAP_ARROW_Z);
    }
    packLeft = Sprite::createWithSpriteFrameName("open_pack_2.png");
    packRight = Sprite::createWithSpriteFrameName("open_pack_1.png");
    // The halves wait at the pack's own place and are used again for each pack;
    // openCardPackBtnCallback puts them back before it moves them.
    for (Sprite* half : {packLeft, packRight}) {
        if (!half)
            return false;
        half->setPosition(packBtn->getPosition());
        contentNode->addChild(half, PACK_HALF_Z);
    }
    packLeft->setName("packLeft");
    packRight->setName("packRight");

    // The card and OK must exist before showCardPack, which hides them until the pack is opened.
    if (!addCardAndButtons(packBtn->getPosition() + Vec2(0, CARD_ABOVE_CENTRE)))
        return false;
    showCardPack();
    return true;
}

bool UIDrawCardNode::setupSingleCardForm() {
    if (!addCardAndButtons(Vec2(0, CARD_ABOVE_CENTRE)))
        return false;
    // There is no pack to tap, so the card is revealed during creation and nextIndex is already 1
    // when the caller gets the panel.
    showNextCard();
    return true;
}

bool UIDrawCardNode::addCardAndButtons(const Vec2& cardPosition) {
    // The first card only gives the image something to start with; showNextCard sets the right one
    // on each reveal. The list must not be empty here.
    cardImage = CardImage::create(cards.front());
    if (!cardImage)
        return false;
    cardImage->setName("cardImage");
    cardImage->setCardImageType(GameConstant::CARD_IMAGE_CARD);
    cardImage->setPosition(cardPosition);
    contentNode->addChild(cardImage, CARD_Z);

    okBtn = PopupParts::addButton(contentNode, OK_BTN_NAME, "btn_check_off.png", "btn_check_on.png",
                                  cardPosition - Vec2(0, OK_BELOW_CARD), BUTTON_Z,
                                  [this](Ref* sender) { confirmBtnCallback(sender); });
    if (!okBtn)
        return false;
    const bool reward = gameManager->canGetShareCardReward();
    const Size okSize = okBtn->getContentSize();
    // Placed under OK, so hiding OK hides sharing too. Its position is therefore counted from OK's
    // lower-left corner: half of OK's size gives the middle, and the offset moves it 220 right and
    // 10 up. The pictures depend on whether a reward can be had at this moment.
    shareBtn = PopupParts::addButton(okBtn, SHARE_BTN_NAME, reward ? "btn_share_pack_off.png" : "btn_share_off.png",
                                     reward ? "btn_share_pack_on.png" : "btn_share_on.png",
                                     Vec2(okSize.width / 2, okSize.height / 2) + SHARE_BTN_OFFSET, BUTTON_Z,
                                     [this](Ref* sender) { shareBtnCallback(sender); });
    return shareBtn != nullptr;
}

// --- Opening and revealing ---

void UIDrawCardNode::showCardPack() {
    // Returns to the closed pack, at the start and between two packs. The null tests allow a call
    // in a form that lacks some of these parts.
    if (packBtn)
        packBtn->setVisible(true);
    if (cardImage)
        cardImage->setVisible(false);
    if (okBtn)
        okBtn->setVisible(false);
}

void UIDrawCardNode::openCardPackBtnCallback(Ref*) {
    PopupParts::playSound(PanelParts::SOUND_OPEN_PACK);
    packBtn->setVisible(false);
    const float halfWay = Game::SCREEN_CENTER.x;
    const struct {
        Sprite* half;
        float direction, rotation;
    } halves[] = {{packLeft, -1.0f, PACK_LEFT_ROTATION}, {packRight, 1.0f, PACK_RIGHT_ROTATION}};
    for (const auto& h : halves) {
        // After an earlier pack the halves are moved apart, turned and transparent. Without this
        // reset a second pack would open from there, and the relative move and rotation would add
        // up.
        h.half->stopAllActions();
        h.half->setPosition(packBtn->getPosition());
        h.half->setRotation(0);
        h.half->setOpacity(255);
        // The three motions run side by side; the delays inside the sequences only hold back the
        // turn and the fade.
        h.half->runAction(Spawn::create(
            MoveBy::create(PACK_HALF_MOVE_SECONDS, Vec2(h.direction * halfWay, 0)),
            Sequence::create(DelayTime::create(PACK_HALF_ROTATE_DELAY),
                             RotateBy::create(PACK_HALF_ROTATE_SECONDS, h.rotation)),
            Sequence::create(DelayTime::create(PACK_HALF_FADE_DELAY), FadeOut::create(PACK_HALF_FADE_SECONDS))));
    }
    // Run on the content node so that showResultPage can cancel it: a skip within the 0.45 s would
    // otherwise reveal a card, with voice and sound, behind the result page.
    contentNode->runAction(
        Sequence::create(DelayTime::create(FIRST_CARD_DELAY), CallFunc::create([this] { showNextCard(); })));
}

void UIDrawCardNode::showNextCard() {
    // Makes a call after the last card, or with an empty list, do nothing.
    if (nextIndex < 0 || nextIndex >= static_cast<int>(cards.size()))
        return;
    Card* card = cards[static_cast<size_t>(nextIndex)];
    CardData* data = card->getCardData();
    // The id is kept so that OK or Skip can cut the voice short.
    voiceId = GameManager::playCardVoice(data->getIndex(), GameConstant::CARD_VOICE_APPEAR);
    // A negative rarity turns into a huge unsigned value and fails the range test as well, so no
    // sound is played for it.
    const auto rarity = static_cast<size_t>(data->getCardRarity());
    if (rarity < SOUND_SFX_CARD_RARITY_ARRAY.size())
        PopupParts::playSound(SOUND_SFX_CARD_RARITY_ARRAY[rarity]);

    cardImage->setCard(card);
    // From here on nextIndex is the number of cards revealed, and the card on show is at nextIndex
    // - 1. confirmBtnCallback and shareBtnCallback both count on this.
    ++nextIndex;
    cardImage->setVisible(true);
    okBtn->setVisible(false);

    // A reveal still running would go on changing scale and opacity after the start values are
    // set.
    cardImage->stopAllActions();
    cardImage->setScale(REVEAL_START_SCALE);
    cardImage->setOpacity(0);
    cardImage->playCardEffectAnimation();
    cardImage->runAction(Spawn::create(ScaleTo::create(REVEAL_SECONDS, 1.0f), FadeIn::create(REVEAL_SECONDS)));
    okBtn->stopAllActions();
    okBtn->runAction(Sequence::create(DelayTime::create(OK_SHOW_DELAY), Show::create()));
}

void UIDrawCardNode::stopVoice() {
    if (voiceId != NO_VOICE)
        AudioManager::getInstance()->stopSfx(voiceId);
    // Forgets the id, so that a second call does not stop whatever might be playing under it by
    // then.
    voiceId = NO_VOICE;
}

void UIDrawCardNode::confirmBtnCallback(Ref*) {
    PopupParts::playSound(PopupParts::SOUND_TAP);
    stopVoice();
    // With four cards, OK after the first (nextIndex 1) reveals the second, after the second (2)
    // brings the next closed pack, after the third (3) reveals the fourth, and after the fourth
    // (4) ends in the result page. The end is tested first because 4 is even too. A single card
    // goes straight to the result page.
    if (nextIndex >= static_cast<int>(cards.size()))
        showResultPage();
    else if (nextIndex % 2 == 1)
        showNextCard();
    else
        showCardPack();
}

void UIDrawCardNode::skipBtnCallback(Ref*) {
    PopupParts::playSound(PopupParts::SOUND_TAP);
    stopVoice();
    // The result page is built from the whole card list, so cards that were never revealed are on
    // it as well.
    showResultPage();
}

// --- Result page ---

void UIDrawCardNode::showResultPage() {
    // The page is built once; a further call must not stack a second one or show the notice again.
    if (resultNode)
        return;
    // Switched off for a panel nested in another one.
    if (showPendingNotice)
        gameManager->showPendingNoticeMsg();
    // Stops the pending reveal of openCardPackBtnCallback. The node is then hidden, not removed,
    // as okBtn and shareBtn inside it are still used later.
    contentNode->stopAllActions();
    contentNode->setVisible(false);

    resultNode = Node::create();
    resultNode->setName(RESULT_NODE_NAME);
    addChild(resultNode, RESULT_NODE_Z);
    if (Sprite* background = Sprite::createWithSpriteFrameName("bg_cardpack.png")) {
        background->setName("resultBackground");
        background->setPosition(RESULT_BACKGROUND_POSITION);
        resultNode->addChild(background, RESULT_BACKGROUND_Z);
    }
    // The new button takes the place OK had. Without OK the same numbers give (0, -350).
    const Vec2 okPosition = okBtn ? okBtn->getPosition() : Vec2(0, CARD_ABOVE_CENTRE - OK_BELOW_CARD);
    PopupParts::addButton(resultNode, BACK_BTN_NAME, "btn_check_off.png", "btn_check_on.png", okPosition, BUTTON_Z,
                          [this](Ref* sender) { backBtnCallback(sender); });
    createContentPage();
}

void UIDrawCardNode::createContentPage() {
    // Rounds up for a partly filled last row: with four columns, ten cards give (10 + 3) / 4 = 3
    // rows.
    const int rows = static_cast<int>((cards.size() + COLUMNS - 1) / COLUMNS);
    const float innerHeight = static_cast<float>(rows) * CELL_HEIGHT;
    createScrollView(LIST_VIEW_SIZE, Size(LIST_VIEW_SIZE.width, innerHeight), LIST_POSITION);
    if (!scrollView)
        return;
    Node* content = scrollView->getInnerContainer();
    const float rowWidth = COLUMNS * CELL_WIDTH;
    for (int r = 0; r < rows; ++r) {
        // Each row is as wide as four cells and centred in the list; its cells follow one another from its left.
        Node* row = Node::create();
        row->setName(ROW_NAME);
        row->setContentSize(Size(rowWidth, CELL_HEIGHT));
        // Heights grow upwards, so rows are counted down from the top: of three rows the first
        // starts two cell heights above the bottom and the last at 0.
        row->setPosition((LIST_VIEW_SIZE.width - rowWidth) / 2, innerHeight - static_cast<float>(r + 1) * CELL_HEIGHT);
        content->addChild(row);
        for (int column = 0; column < COLUMNS; ++column) {
            const size_t position = static_cast<size_t>(r * COLUMNS + column);
            // The last row may have fewer cards than columns.
            if (position < cards.size())
                addResultCell(row, position, Vec2(static_cast<float>(column) * CELL_WIDTH, 0));
        }
    }
}

void UIDrawCardNode::createScrollView(const Size& viewSize, const Size& innerSize, const Vec2& position) {
    listHolder = Node::create();
    listHolder->setName("listHolder");
    resultNode->addChild(listHolder, LIST_HOLDER_Z);
    scrollView =
        StandardScrollList::createScrollView(listHolder, viewSize, innerSize, position, LIST_BAR_POSITION).scrollView;
}

// Builds one cell at an origin counted from its row. A new card gets the badge and is done; any
// other card plays its conversion into coins, timed so that burst, coin value and grey tint follow
// one another.
void UIDrawCardNode::addResultCell(Node* row, size_t position, const Vec2& origin) {
    Card* card = cards[position];
    const int index = card->getCardData()->getIndex();
    Node* cell = Node::create();
    cell->setName("resultCell");
    cell->setContentSize(Size(CELL_WIDTH, CELL_HEIGHT));
    cell->setPosition(origin);
    row->addChild(cell);

    const std::string frame = PopupParts::frameName(CARD_FRAME_FORMAT, index);
    SmartButton* button = SmartButton::create(frame, frame, "");
    // The empty cell stays in the row, without badge or coins.
    if (!button)
        return;
    button->setName(PopupParts::frameName(CARD_BTN_NAME, index));
    button->setPosition(CARD_BTN_POSITION);
    button->setScale(CARD_BTN_SCALE);
    button->addClickEventListener([this, index](Ref* sender) { cardBtnCallback(sender, index); });
    cell->addChild(button, CARD_BTN_Z);

    // The flag comes from the list given at creation, not from the card, so opening the card's
    // page does not change this cell.
    if (newFlags[position]) {
        PanelParts::addNewBadge(cell, CARD_BTN_POSITION + NEW_BADGE_OFFSET, NEW_BADGE_Z);
        return;
    }
    // A duplicate: a short burst over the card, then the coins it was turned into and the card greyed.
    Sprite* effect = Sprite::createWithSpriteFrameName("effect_change_coins_01.png");
    Animation* animation = Animation::create();
    // Numbered from 1 to 3; a frame that is not found is left out, which shortens the burst but
    // not the fixed delay computed below.
    for (int f = 1; f <= COIN_EFFECT_FRAMES; ++f)
        if (SpriteFrame* spriteFrame = SpriteFrameCache::getInstance()->getSpriteFrameByName(
                PopupParts::frameName("effect_change_coins_%02d.png", f)))
            animation->addSpriteFrame(spriteFrame);
    animation->setDelayPerUnit(COIN_EFFECT_SECONDS_PER_FRAME);
    if (effect) {
        effect->setName(COIN_EFFECT_NAME);
        effect->setPosition(CARD_BTN_POSITION);
        effect->setVisible(false);
        cell->addChild(effect, COIN_EFFECT_Z);
        // Removes itself when played, as the cell has no further use for it.
        effect->runAction(Sequence::create(DelayTime::create(COIN_EFFECT_DELAY), Show::create(),
                                           Animate::create(animation), RemoveSelf::create()));
    }
    const auto rarity = static_cast<size_t>(card->getCardData()->getCardRarity());
    // A rarity outside the table takes the first entry's coins.
    const int coins = rarity < GAME_CARD_COIN_ARRAY.size() ? GAME_CARD_COIN_ARRAY[rarity] : GAME_CARD_COIN_ARRAY[0];
    // The burst starts at 0.2 s and lasts 3 * 0.03 s, so the coins and the tint come at 0.29 s,
    // just as it ends.
    const float converted = COIN_EFFECT_DELAY + COIN_EFFECT_FRAMES * COIN_EFFECT_SECONDS_PER_FRAME;
    if (Sprite* value = Sprite::createWithSpriteFrameName(PopupParts::frameName("coins_%03d.png", coins))) {
        value->setName(COIN_VALUE_NAME);
        value->setPosition(CARD_BTN_POSITION + COIN_VALUE_OFFSET);
        value->setVisible(false);
        cell->addChild(value, COIN_VALUE_Z);
        value->runAction(Sequence::create(DelayTime::create(converted), Show::create()));
    }
    // The action runs on the very button it captures, so it cannot outlive that pointer.
    button->runAction(Sequence::create(DelayTime::create(converted),
                                       CallFunc::create([button] { button->setColor(CONVERTED_TINT); })));
}

// Works on a local copy of the callback: the member is destroyed with the panel, possibly while
// the call is still running.
void UIDrawCardNode::backBtnCallback(Ref* sender) {
    PopupParts::playSound(PopupParts::SOUND_TAP);
    // The owner removes the panel from inside this call: nothing of the panel is used after it.
    const CloseCallback callback = closeCallback;
    if (callback)
        callback(sender);
}

void UIDrawCardNode::cardBtnCallback(Ref*, int cardIndex) {
    Card* card = cardManager ? cardManager->getCard(cardIndex) : nullptr;
    // One page at a time; a tap while a page is open is dropped without a sound.
    if (!card || cardInformPage)
        return;
    PopupParts::playSound(PopupParts::SOUND_TAP);
    cardInformPage = UIPopupCardInformPage::create(
        card, [this](Ref* sender) { cardInformCloseBtnCallback(sender); },
        [this](int index, int position) { cardInformResultBtnCallback(index, position); });
    if (!cardInformPage)
        return;
    addChild(cardInformPage, CARD_INFORM_Z);
    cardInformPage->showByScale(false, 0.3f);
    // Reached only when a page was really shown, so a failed creation leaves the card marked as
    // new.
    card->setIsNew(false);
}

void UIDrawCardNode::cardInformCloseBtnCallback(Ref*) {
    if (!cardInformPage)
        return;
    // Removed (not only hidden) so that opening card after card does not pile up hidden pages.
    cardInformPage->hide(true);
    // Clearing the pointer is what lets cardBtnCallback open the next card.
    cardInformPage = nullptr;
}

void UIDrawCardNode::cardInformResultBtnCallback(int cardIndex, int position) {
    // The card is looked up again by its index, since the page hands back numbers only. An unknown
    // index is ignored.
    if (Card* card = cardManager ? cardManager->getCard(cardIndex) : nullptr)
        card->setHasNewResult(position, false);
}

// --- Sharing ---

void UIDrawCardNode::updateShareBtnImages(bool withReward) {
    if (!shareBtn)
        return;
    // Swaps the pictures on the existing button, which keeps its place and its handler.
    shareBtn->loadTextures(withReward ? "btn_share_pack_off.png" : "btn_share_off.png",
                           withReward ? "btn_share_pack_on.png" : "btn_share_on.png", "", ui::TextureResType::PLIST);
}

void UIDrawCardNode::shareBtnCallback(Ref*) {
    // Sharing needs a revealed card; the range also guarantees that nextIndex - 1 is a valid place
    // in the list. With nextIndex 2 the second card is shared.
    if (nextIndex < 1 || nextIndex > static_cast<int>(cards.size()))
        return;
    PopupParts::playSound(PopupParts::SOUND_TAP);
    // Registered before the share starts, so that its outcome finds this panel. Both outcomes and
    // the destructor withdraw it.
    Game::getInstance()->setSocialShareListener(this);
    // Hidden so that it is not in the screenshot.
    shareBtn->setVisible(false);
    CardData* data = cards[static_cast<size_t>(nextIndex - 1)]->getCardData();
    const auto rarity = static_cast<size_t>(data->getCardRarity());
    // An unknown rarity leaves this part of the text empty.
    const std::string rarityText = rarity < GAME_CARD_RARITY_TXT_ARRAY.size() ? GAME_CARD_RARITY_TXT_ARRAY[rarity] : "";
    const std::string text =
        TextUtils::fillStrings(PopupParts::localized("TEXT_GAME_SHARE_DRAW_CARD"),
                               {rarityText, data->getName(), PopupParts::localized("TEXT_APP_NAME")});
    Game::getInstance()->shareScreenshot(text, SHARE_TARGET_ALL);
}

void UIDrawCardNode::leaveShareListener() {
    // Withdraws only its own registration: another panel, such as the nested one, may have taken
    // the place since. Asking for the instance only if it exists keeps a late destructor from
    // creating a Game.
    if (Game* game = Game::getInstanceIfCreated(); game && game->getSocialShareListener() == this)
        game->setSocialShareListener(nullptr);
}

void UIDrawCardNode::onSocialShareFailed() {
    leaveShareListener();
    // Undoes the hiding done for the screenshot, so the player can try again.
    if (shareBtn)
        shareBtn->setVisible(true);
}

void UIDrawCardNode::onSocialShareSuccess() {
    leaveShareListener();
    if (shareBtn)
        shareBtn->setVisible(true);
    // The page pointer is tested too, so a second success while a reward page is open does not
    // open another.
    if (gameManager->canGetShareCardReward() && !rewardPage) {
        gameManager->receivedShareCardReward();
        rewardPage = UIPopupRewardPage::create([this](Ref* sender) { rewardCloseBtnCallback(sender); }, 0, 1);
        if (rewardPage) {
            addChild(rewardPage, REWARD_PAGE_Z);
            rewardPage->showByScale(false, 0.3f);
        }
    }
    // Runs after each success, with or without a reward, and leaves the plain share pictures on
    // the button.
    updateShareBtnImages(false);
}

void UIDrawCardNode::rewardCloseBtnCallback(Ref*) {
    if (rewardPage) {
        // The reward is handed over on closing: the page goes first, then the pack is drawn and
        // opened on top of this panel.
        rewardPage->hide(true);
        rewardPage = nullptr;
    }
    std::vector<Card*> packCards;
    std::vector<bool> packFlags;
    // Fills both lists, which then go to the nested panel together as its cards and flags. It is
    // called before the checks below, whether or not a panel can be shown afterwards.
    gameManager->addCard(1, packCards, packFlags);
    if (nestedDrawCardNode || packCards.empty())
        return;
    nestedDrawCardNode =
        UIDrawCardNode::create([this](Ref* sender) { drawCardCloseBtnCallback(sender); }, packCards, packFlags);
    if (!nestedDrawCardNode)
        return;
    // In time although the panel is already built, because the flag is first read when the result
    // page opens. The notice is left to the outer panel.
    nestedDrawCardNode->setCanShowPendingNotice(false);
    addChild(nestedDrawCardNode, NESTED_PANEL_Z);
}

void UIDrawCardNode::drawCardCloseBtnCallback(Ref*) {
    if (!nestedDrawCardNode)
        return;
    // Called from inside the nested panel's backBtnCallback, which touches nothing of its own
    // afterwards. Clearing the pointer lets a later reward open a panel again.
    nestedDrawCardNode->removeFromParent();
    nestedDrawCardNode = nullptr;
}
