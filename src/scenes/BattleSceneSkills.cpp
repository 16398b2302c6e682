// The tower battle screen's side actions: skill mode with the drag of a skill onto a deck card and its effect,
// the pass dialog and the give-up dialog.
#include "src/scenes/BattleScene.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/input/Touch.h"
#include "engine/scene/CharMapLabel.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/Button.h"
#include "src/app/Game.h"
#include "src/audio/AudioManager.h"
#include "src/battle/BattleCard.h"
#include "src/battle/BattleTowerManager.h"
#include "src/data/GameManager.h"
#include "src/data/OneTimeFlags.h"
#include "src/ui/CardImage.h"
#include "src/ui/MenuNavigator.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr const char* PASS_CONFIRM_SOUND = "sounds/NSE-S411-179.mp3";
constexpr const char* GIVE_UP_SOUND = "sounds/SE-SE1-525.mp3";
constexpr const char* ARROW_UP_SOUND = "sounds/NSE-S302-25.mp3";
constexpr const char* ARROW_DOWN_SOUND = "sounds/NSE-S302-28.mp3";
constexpr const char* DIGITS_NORMAL = "Game/UI/number/num_price_off.png";
constexpr const char* DIGITS_PRESSED = "Game/UI/number/num_price_on.png";
constexpr const char* DIGITS_SHORT = "Game/UI/number/num_price_red.png";
constexpr int DIGIT_WIDTH = 24;
constexpr int DIGIT_HEIGHT = 28;
constexpr int DIGIT_START = 44;
constexpr float SKILL_CLOSE_MARGIN = 4.0f;

constexpr float SKILL_FRAME_BELOW_CENTER = 330.0f;
constexpr float SKILL_SPACING = 190.0f;
constexpr float SKILL_SCALE = 0.8f;
constexpr float SKILL_CAPTION_BELOW_TITLE = 45.0f;
constexpr float ARROW_LEFT_OF_CARD = 20.0f;
constexpr float ARROW_BELOW_CARD = 25.0f;
constexpr float BONUS_FONT_SIZE = 28.0f;
constexpr float BALLOON_ABOVE_TITLE = 40.0f;
constexpr float BALLOON_FONT_SIZE = 30.0f;
const kyr::Size BALLOON_TEXT_BOX(475.0f, 100.0f);
constexpr float DIALOG_ABOVE_CENTER = 60.0f;
constexpr float PASS_CARD_SCALE = 0.6f;
// This and PASS_CARD_Y are fractions of the pass panel's height, counted up from its centre,
// unlike the offsets above, which are plain scene units.
constexpr float PASS_CAPTION_Y = 0.34f;
constexpr float PASS_CARD_Y = 0.09f;
// Opacity runs from 0 to 255, so 150 leaves the stage visible at roughly 40 percent behind an open
// dialog.
constexpr int DIM_OPACITY = 150;

// Expects a pattern with exactly one int placeholder: "btn_skill_%02d_off.png" with 3 gives
// "btn_skill_03_off.png". The result is cut off at 63 characters, so longer names need a bigger
// buffer.
std::string format(const char* pattern, int value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, value);
    return buffer;
}

// Falls back to an empty sprite when the frame can't be had, because the callers position, measure
// and add the result without a null check.
kyr::Sprite* frameSprite(const std::string& frame) {
    kyr::Sprite* sprite = kyr::Sprite::createWithSpriteFrameName(frame);
    return sprite ? sprite : kyr::Sprite::create();
}

// Plays the opening of a dialog: from scale 0 past full size and back to 1. Actions still running
// on the node are stopped first, so reopening it quickly doesn't leave two scalings competing.
void growIn(kyr::Node* node) {
    node->stopAllActions();
    node->setVisible(true);
    node->setScale(0);
    node->runAction(kyr::EaseBackOut::create(kyr::ScaleTo::create(BattleScene::SLIDE_SECONDS, 1.0f)));
}

// A bounding box is given in the parent's coordinates, so the world point is converted into the
// parent's space, not the node's own. A null or detached node counts as not hit. Visibility is not
// looked at, which lets onTouchEnded test a skill button that is hidden during its drag.
bool isOver(kyr::Node* node, const kyr::Vec2& world) {
    if (!node || !node->getParent())
        return false;
    return node->getBoundingBox().containsPoint(node->getParent()->convertToNodeSpace(world));
}

} // namespace

// --- Skill mode ---

void BattleScene::createSkillGroup() {
    // Builds the hidden skill row once. It reads mainNode, selectNode, selectTitle and
    // towerManager, so these must exist before the call. skillNodePosition is kept as the resting
    // place that the slides in and out start from or return to.
    skillNodePosition = Game::SCREEN_CENTER - kyr::Vec2(0, SKILL_FRAME_BELOW_CENTER);
    skillNode = kyr::Node::create();
    skillNode->setName(SKILL_GROUP_NAME);
    skillNode->setPosition(skillNodePosition);
    skillNode->setVisible(false);
    mainNode->addChild(skillNode, 20);
    kyr::Sprite* frame = frameSprite("flame_skill.png");
    skillNode->addChild(frame, 0);
    const kyr::Size fs = frame->getContentSize();
    kyr::ui::Button* close = addFrameButton(
        skillNode, SKILL_CLOSE_BTN_NAME, "btn_close_off.png", "btn_close_on.png", "",
        [this](kyr::Ref* sender) { skillSelectCloseBtnCallback(sender); }, 5);
    // At the frame's top right corner, but wholly on the screen: the frame reaches almost to the screen's edge.
    const float onScreenX = Game::SCREEN_SIZE.width / 2 - close->getContentSize().width / 2 - SKILL_CLOSE_MARGIN;
    close->setPosition(std::min(fs.width / 2 - 20.0f, onScreenX), fs.height / 2 - 10.0f);
    // Each slot gets two sprites in one place: a button for the idle look and a highlight for the
    // selected look. Swapping their visibility is how a selection is shown and also how it is
    // remembered.
    for (int s = 0; s < BattleTowerManager::SKILL_SLOT_COUNT; ++s) {
        const auto at = static_cast<size_t>(s);
        const int type = towerManager->getSkillType(s);
        const std::string name = format(SKILL_SLOT_BTN_NAME, s);
        // Skill types count from 0 but the frame names from 1, so type 0 uses
        // btn_skill_01_off.png. The click callback is left empty because the scene's own touch
        // handlers drive the selection and the drag.
        kyr::ui::Button* button = addFrameButton(skillNode, name.c_str(), format("btn_skill_%02d_off.png", type + 1),
                                                 format("btn_skill_%02d_on.png", type + 1), "", {}, 3);
        // Slot 1 sits in the middle: slots 0, 1 and 2 land at x = -190, 0 and 190. The offset of 1
        // has to change if the number of slots does.
        button->setPosition((static_cast<float>(s) - 1.0f) * SKILL_SPACING, 0);
        button->setScale(SKILL_SCALE);
        button->setTag(type);
        // The touch must pass through the button to the scene, or onTouchBegan would not get to
        // start a drag from it.
        button->setSwallowTouches(false);
        setActionEnabled(button, towerManager->canUseSkill(s));
        skillSlotBtns[at] = button;
        kyr::Sprite* highlight = frameSprite(format("btn_skill_%02d_on.png", type + 1));
        highlight->setPosition(button->getPosition());
        highlight->setScale(SKILL_SCALE);
        highlight->setVisible(false);
        skillNode->addChild(highlight, 4);
        skillHighlights[at] = highlight;
    }
    skillTitle = frameSprite("txt_battle_skill.png");
    skillTitle->setName("skillTitle");
    // Shares the place of selectTitle, since the two take turns: one is hidden before the other is
    // shown.
    skillTitle->setPosition(selectTitle->getPosition());
    skillTitle->setVisible(false);
    selectNode->addChild(skillTitle, 1);
    skillCaption = frameSprite("txt_skill_01.png");
    // The caption is a child of the title, so it is shown and hidden with it. Its position counts
    // from the title's lower left corner, and the negative y puts it below.
    skillCaption->setPosition(skillTitle->getContentSize().width / 2, -SKILL_CAPTION_BELOW_TITLE);
    skillTitle->addChild(skillCaption);
}

// Changes only whether the deck buttons take touches, not their enabled look. Entries of slotBtns
// may be null and are skipped.
void BattleScene::setSlotButtonsTouchable(bool touchable) {
    for (kyr::ui::Button* button : slotBtns)
        if (button)
            button->setTouchEnabled(touchable);
}

// Enters skill mode: the skill and pass buttons are locked, and the deck buttons stop taking
// touches until selectSkillBtnCallback frees them. skillSelectCloseBtnCallback undoes this, so a
// lock added here needs its release there.
void BattleScene::skillSelectBtnCallback(kyr::Ref* sender) {
    AudioManager::getInstance()->playSfx(TAP_SOUND, false);
    skillUsedInMode = false;
    selectTitle->setVisible(false);
    skillNode->setVisible(true);
    skillBtn->setTouchEnabled(false);
    skipBtn->setTouchEnabled(false);
    setSlotButtonsTouchable(false);
    // Clears the selection left from the last visit. Closing the mode hides the highlights but
    // does not bring back a button hidden by its selection, so that happens here.
    for (int s = 0; s < BattleTowerManager::SKILL_SLOT_COUNT; ++s) {
        skillSlotBtns[static_cast<size_t>(s)]->setVisible(true);
        skillHighlights[static_cast<size_t>(s)]->setVisible(false);
    }
    showCardSelectBtnCallback(nullptr);
    (void)sender;
    showStageBlocker(SHORT_BLOCK_SECONDS);
    // A closing slide may still be running, and its last steps would hide the row again just after
    // it was opened. The row then comes in from one and a half screen widths to the left.
    skillNode->stopAllActions();
    skillNode->setPosition(skillNodePosition - kyr::Vec2(1.5f * Game::SCREEN_SIZE.width, 0));
    skillNode->runAction(kyr::MoveTo::create(SLIDE_SECONDS, skillNodePosition));
    // The help page waits until the row has finished sliding in, and is skipped once it has been
    // shown.
    if (!OneTimeFlags::isHelpPageShown(GameConstant::TUTORIAL_PAGE_SKILL))
        runAction(kyr::Sequence::create(kyr::DelayTime::create(SLIDE_SECONDS), kyr::CallFunc::create([this] {
                                            showTutorialPage(GameConstant::TUTORIAL_PAGE_SKILL);
                                        })));
}

// Notes which skill button the finger went down on; the skill is not selected yet. Both exits
// return true, because a touch that is not claimed here would send no move or end events. Hidden
// or disabled buttons can't start a drag.
bool BattleScene::onTouchBegan(kyr::Touch* touch, kyr::Event*) {
    skillDragging = false;
    draggedSkillSlot = -1;
    if (!skillNode || !skillNode->isVisible() || !mainNode->isVisible())
        return true;
    for (int s = 0; s < BattleTowerManager::SKILL_SLOT_COUNT; ++s) {
        kyr::ui::Button* button = skillSlotBtns[static_cast<size_t>(s)];
        if (button->isVisible() && button->isEnabled() && button->hitTest(touch->getLocation())) {
            draggedSkillSlot = s;
            skillDragging = true;
            dragStart = touch->getLocation();
            break;
        }
    }
    return true;
}

// A drag has two phases. Until the finger has moved more than SKILL_DRAG_THRESHOLD from its start
// nothing happens, so a shaky tap is no drag. Crossing it selects the skill, which hides the
// button, and the hidden button is from then on the sign that the highlight should follow the
// finger.
void BattleScene::onTouchMoved(kyr::Touch* touch, kyr::Event*) {
    if (!skillDragging || draggedSkillSlot < 0)
        return;
    const auto at = static_cast<size_t>(draggedSkillSlot);
    if (skillSlotBtns[at]->isVisible() && touch->getLocation().distance(dragStart) > SKILL_DRAG_THRESHOLD)
        selectSkillBtnCallback(nullptr, draggedSkillSlot);
    // Tested again rather than with an else, so the highlight jumps to the finger in the same
    // event that selected the skill. It is a child of skillNode and needs that node's coordinates.
    if (!skillSlotBtns[at]->isVisible())
        skillHighlights[at]->setPosition(skillNode->convertToNodeSpace(touch->getLocation()));
}

// Settles the drag in one of three ways: dropped on a usable card, the skill is applied to it;
// released elsewhere, it is deselected; released over its own place, the selection stays as it is.
void BattleScene::onTouchEnded(kyr::Touch* touch, kyr::Event*) {
    if (!skillDragging || draggedSkillSlot < 0)
        return;
    const int skillSlot = draggedSkillSlot;
    // The drag state is cleared before the callbacks below run, with the slot kept in a local, so
    // they find no drag in progress.
    skillDragging = false;
    draggedSkillSlot = -1;
    const auto at = static_cast<size_t>(skillSlot);
    const kyr::Vec2 world = touch->getLocation();
    int target = -1;
    for (int slot = 0; slot < BattleTowerManager::DECK_SIZE; ++slot) {
        const auto s = static_cast<size_t>(slot);
        // The card image tells whether the slot can be a target, while the slot button gives the
        // area to hit. There is no break, so if areas overlap the highest slot wins.
        if (slotImages[s]->isVisible() && slotImages[s]->isActivated() && isOver(slotBtns[s], world))
            target = slot;
    }
    // The highlight goes back to its place but stays visible, so getSelectedSkillPosIndex still
    // reports this skill while selectCardBtnCallback runs.
    skillHighlights[at]->setPosition(skillSlotBtns[at]->getPosition());
    if (target >= 0 && skillHighlights[at]->isVisible())
        selectCardBtnCallback(nullptr, target);
    else if (!isOver(skillSlotBtns[at], world))
        selectSkillBtnCallback(nullptr, -1);
}

// Selects one skill, or none with -1: no slot equals -1, so every enabled button returns and its
// highlight goes. A null sender means a call from code, as from the drag handlers, and stays
// silent.
void BattleScene::selectSkillBtnCallback(kyr::Ref* sender, int skillSlot) {
    if (sender)
        AudioManager::getInstance()->playSfx(TAP_SOUND, false);
    setSlotButtonsTouchable(true);
    for (int s = 0; s < BattleTowerManager::SKILL_SLOT_COUNT; ++s) {
        const auto at = static_cast<size_t>(s);
        // A disabled skill can't be selected, so its button and highlight are left as they are.
        if (!skillSlotBtns[at]->isEnabled())
            continue;
        skillSlotBtns[at]->setVisible(s != skillSlot);
        skillHighlights[at]->setVisible(s == skillSlot);
    }
    skillTitle->setVisible(skillSlot != -1);
    // With -1 there is no slot to ask for a type. Otherwise the frame number is the type plus 1,
    // so type 2 shows txt_skill_03.png.
    if (skillSlot != -1)
        skillCaption->setSpriteFrame(format("txt_skill_%02d.png", towerManager->getSkillType(skillSlot) + 1));
}

// The selection has no variable of its own: the slot with a visible highlight is the selected one.
// Code that hides a highlight therefore also ends the selection. Null entries count as not
// selected.
int BattleScene::getSelectedSkillPosIndex() const {
    for (int s = 0; s < BattleTowerManager::SKILL_SLOT_COUNT; ++s)
        if (skillHighlights[static_cast<size_t>(s)] && skillHighlights[static_cast<size_t>(s)]->isVisible())
            return s;
    return -1;
}

// Plays the result of a skill on a deck card, in an overlay built anew for each call. The skill's
// sound starts at once; the rest is timed by two sequences, one on the card and one on the
// overlay. A bonus of 0 takes the "down" look, as only values above 0 count as up.
void BattleScene::showSkillEffectAnimation(int slot, GameConstant::CardSkillType type, int bonus,
                                           const std::string& message) {
    kyr::Node* overlay = addOverlay(SKILL_EFFECT_NAME, OVERLAY_Z);
    overlay->setTag(slot);
    // Lets the player skip the rest of the effect. It stays hidden until the sequence has closed
    // skill mode where needed and released the deck, since removing the overlay also drops the
    // steps still to come. Its touch is passed on to what lies beneath.
    kyr::ui::Button* early = addFullScreenButton(overlay, "skillEffectDoneBtn", 10, [this, overlay](kyr::Ref*) {
        overlay->stopAllActions();
        overlay->removeFromParent();
        skillEffectAnimationDone(nullptr);
    });
    early->setSwallowTouches(false);
    early->setVisible(false);
    kyr::Node* blocker = overlay->getChildByName("touchBlocker");

    const auto at = static_cast<size_t>(slot);
    CardImage* card = slotImages[at];
    // The card lives in selectNode but the arrow in the overlay, so the card's place is converted
    // to world coordinates first.
    const kyr::Vec2 cardWorld = selectNode->convertToWorldSpace(card->getPosition());
    const kyr::Rect cardBox = card->getBoundingBox();
    const float groupScale = mainNode->getScale();
    const bool up = bonus > 0;
    kyr::Sprite* arrow = frameSprite(up ? "skill_arrow_up.png" : "skill_arrow_down.png");
    arrow->setName("skillArrow");
    arrow->setTag(bonus);
    arrow->setAnchorPoint(kyr::Vec2(1.0f, 0.5f));
    // The arrow is anchored at its right edge. The card's box is measured inside the scaled group,
    // so its width is multiplied by that scale: a box 200 wide at scale 0.9 puts the arrow's right
    // edge 90 - 20 = 70 to the right of the card's position.
    const kyr::Vec2 arrowPlace =
        cardWorld + kyr::Vec2(-ARROW_LEFT_OF_CARD + cardBox.size.width * groupScale / 2, -ARROW_BELOW_CARD);
    arrow->setPosition(arrowPlace);
    arrow->setVisible(false);
    overlay->addChild(arrow, 5);
    if (auto* number = kyr::TextLabel::create(format("%d%%", bonus), GAME_FONT_2, BONUS_FONT_SIZE)) {
        number->setTextColor(up ? kyr::Color4B(237, 19, 33, 255) : kyr::Color4B(16, 107, 240, 255));
        number->enableOutline(up ? kyr::Color4B(255, 137, 13, 255) : kyr::Color4B(18, 54, 234, 255), 3);
        number->setPosition(arrow->getContentSize().width / 2, arrow->getContentSize().height / 2);
        arrow->addChild(number);
    }
    kyr::Sprite* balloon = frameSprite(format("skill_balloon_%d.png", BattleTowerManager::getSkillEffectLevel(bonus)));
    balloon->setName("skillBalloon");
    balloon->setPosition(selectNode->convertToWorldSpace(skillTitle->getPosition()) +
                         kyr::Vec2(0, BALLOON_ABOVE_TITLE));
    balloon->setVisible(false);
    // Without this the later FadeOut would fade the balloon but leave its text at full strength.
    balloon->setCascadeOpacityEnabled(true);
    overlay->addChild(balloon, 6);
    if (auto* label = kyr::TextLabel::create(message, GAME_FONT_1, BALLOON_FONT_SIZE, BALLOON_TEXT_BOX,
                                             kyr::Label::HAlignment::CENTER, kyr::TextLabel::VAlignment::CENTER)) {
        label->setTextColor(kyr::Color4B(0, 0, 0, 255));
        // A long message is made smaller until it fits the 475 by 100 box, instead of running out
        // of the balloon.
        label->setOverflow(kyr::TextLabel::Overflow::SHRINK);
        label->setPosition(balloon->getContentSize().width / 2, balloon->getContentSize().height / 2);
        balloon->addChild(label);
    }

    const auto typeIndex = static_cast<size_t>(type);
    // A type with no entry in the sound array plays no sound rather than reading past its end.
    if (typeIndex < SOUND_SFX_SKILL_ARRAY.size())
        AudioManager::getInstance()->playSfx(SOUND_SFX_SKILL_ARRAY[typeIndex], false);
    card->runAction(kyr::Sequence::create(
        kyr::DelayTime::create(0.3f), kyr::CallFunc::create([card, type] { card->playSkillEffectAnimation(type); })));
    // Timeline in seconds from the start: arrow and balloon at 0.8, skill mode closed at 1.0 if
    // needed, input released at 1.3, overlay removed at 3.6. The balloon waits 2.5 after 0.8 and
    // fades for 0.3, which also ends at 3.6, so changing one delay means adjusting the other.
    overlay->runAction(kyr::Sequence::create(
        kyr::DelayTime::create(0.8f), kyr::CallFunc::create([this, arrow, balloon, arrowPlace, up, slot] {
            arrow->setVisible(true);
            AudioManager::getInstance()->playSfx(up ? ARROW_UP_SOUND : ARROW_DOWN_SOUND, false);
            Game::moveUpNode(arrow, arrowPlace, up);
            // The slot is redrawn only now, so the card's display is refreshed together with the
            // arrow and not before it.
            refreshDeckSlot(slot);
            balloon->setVisible(true);
            balloon->runAction(kyr::Sequence::create(kyr::DelayTime::create(2.5f), kyr::FadeOut::create(0.3f)));
        }),
        kyr::DelayTime::create(0.2f), kyr::CallFunc::create([this] {
            // Skill mode closes by itself only when the skill button is disabled; otherwise the
            // row stays open. The null sender keeps the closing silent.
            if (!skillBtn->isEnabled())
                skillSelectCloseBtnCallback(nullptr);
        }),
        kyr::DelayTime::create(0.3f), kyr::CallFunc::create([this, blocker, early] {
            setSlotButtonsTouchable(true);
            if (!skillRenewedByShare)
                shareSkillBtn->setVisible(true);
            // The blocker was looked up by name and may be null. From here on a tap reaches the
            // early button.
            if (blocker)
                blocker->setVisible(false);
            early->setVisible(true);
        }),
        kyr::DelayTime::create(2.3f), kyr::CallFunc::create([this] { skillEffectAnimationDone(nullptr); }),
        kyr::RemoveSelf::create()));
}

void BattleScene::skillEffectAnimationDone(kyr::Ref*) {
    // Nothing stays behind an ended effect: its overlay removes itself (or was removed by the early tap).
}

// Leaves skill mode, by the close button or, with a null sender and no sound, from the effect
// sequence. The highlights are hidden at once, so the selection ends before the row has slid away.
void BattleScene::skillSelectCloseBtnCallback(kyr::Ref* sender) {
    if (sender)
        AudioManager::getInstance()->playSfx(CLOSE_SOUND, false);
    selectTitle->setVisible(true);
    skillTitle->setVisible(false);
    skillBtn->setTouchEnabled(true);
    skipBtn->setTouchEnabled(true);
    setSlotButtonsTouchable(true);
    for (int s = 0; s < BattleTowerManager::SKILL_SLOT_COUNT; ++s) {
        const auto at = static_cast<size_t>(s);
        skillHighlights[at]->setVisible(false);
        skillHighlights[at]->setPosition(skillSlotBtns[at]->getPosition());
    }
    showStageBlocker(SHORT_BLOCK_SECONDS);
    skillNode->stopAllActions();
    // The row is put back at its resting place only after it has been hidden, so the jump isn't
    // seen.
    skillNode->runAction(kyr::Sequence::create(
        kyr::MoveTo::create(SLIDE_SECONDS, skillNodePosition - kyr::Vec2(1.5f * Game::SCREEN_SIZE.width, 0)),
        kyr::Hide::create(), kyr::CallFunc::create([this] { skillNode->setPosition(skillNodePosition); })));
}

// --- Pass ---

void BattleScene::refreshPassButton() {
    setActionEnabled(skipBtn, towerManager->canUseSkip());
}

// Opens the pass dialog. It is built on first use and kept after a cancel, in which case the
// opponent's card is set again. Confirming removes it, so the next pass builds a new one.
void BattleScene::skipBtnCallback(kyr::Ref*) {
    AudioManager::getInstance()->playSfx(TAP_SOUND, false);
    if (!skipNode)
        createBattleSkipNode();
    else if (auto* card = dynamic_cast<CardImage*>(skipNode->getChildByName("skipCard")))
        card->setCard(towerManager->getOpponentCard());
    // Stops whatever is still running on the shared blocker, so that a leftover action can't
    // change it while the dialog is open.
    stageBlocker->stopAllActions();
    stageBlocker->setOpacity(DIM_OPACITY);
    stageBlocker->setVisible(true);
    growIn(skipNode);
    if (!OneTimeFlags::isHelpPageShown(GameConstant::TUTORIAL_PAGE_PASS))
        runAction(kyr::Sequence::create(kyr::DelayTime::create(SLIDE_SECONDS), kyr::CallFunc::create([this] {
                                            showTutorialPage(GameConstant::TUTORIAL_PAGE_PASS);
                                        })));
}

// Builds the dialog around the panel's centre, with offsets as fractions of the panel's size so
// they follow the artwork. With a panel 600 high, the caption sits 204 above the centre, the card
// 54 above and the buttons 216 below.
void BattleScene::createBattleSkipNode() {
    skipNode = kyr::Node::create();
    skipNode->setName(PASS_DIALOG_NAME);
    skipNode->setPosition(Game::SCREEN_CENTER + kyr::Vec2(0, DIALOG_ABOVE_CENTER));
    addChild(skipNode, DIALOG_Z);
    kyr::Sprite* panel = frameSprite("dialog_pass_again.png");
    skipNode->addChild(panel, 0);
    const kyr::Size ps = panel->getContentSize();
    CardImage* card = CardImage::create(towerManager->getOpponentCard());
    card->setName("skipCard");
    card->setScale(PASS_CARD_SCALE);
    card->setPosition(0, ps.height * PASS_CARD_Y);
    skipNode->addChild(card, 1);
    kyr::Sprite* caption = frameSprite("txt_pass_again.png");
    // Below the panel's title tab, above the card.
    caption->setPosition(0, ps.height * PASS_CAPTION_Y);
    // An endless wobble of 1.66 seconds: slightly narrow and tall, then slightly wide and flat.
    caption->runAction(kyr::RepeatForever::create(
        kyr::Sequence::create(kyr::ScaleTo::create(0.83f, 0.98f, 1.05f), kyr::ScaleTo::create(0.83f, 1.02f, 0.95f))));
    skipNode->addChild(caption, 2);
    const float buttonsY = -ps.height * 0.36f;
    kyr::ui::Button* cancel = addFrameButton(
        skipNode, PASS_CANCEL_BTN_NAME, "btn_cancel_off.png", "btn_cansel_on.png", "",
        [this](kyr::Ref* sender) { skipCancelBtnCallback(sender); }, 3);
    cancel->setPosition(-ps.width * 0.24f, buttonsY);

    const int price = towerManager->getSkipRequiredCoin();
    const int coins = gameManager->getCoin();
    kyr::ui::Button* ok = nullptr;
    // A free pass gets a plain button without a price, which is not tied to the player's coins.
    if (price == 0) {
        ok = addFrameButton(
            skipNode, PASS_OK_BTN_NAME, "btn_pass_ok_off.png", "btn_pass_ok_on.png", "",
            [this](kyr::Ref* sender) { skipConfirmBtnCallback(sender); }, 3);
    } else {
        ok = addFrameButton(
            skipNode, PASS_OK_BTN_NAME, "btn_pass_again_ok_off.png", "btn_pass_again_ok_on.png",
            "btn_pass_again_ok_lock.png", [this](kyr::Ref* sender) { skipConfirmBtnCallback(sender); }, 3);
        // Having exactly the price is enough: with a price of 100, 100 coins enable the button and
        // 99 do not.
        ok->setEnabled(coins >= price);
        const kyr::Size bs = ok->getContentSize();
        // Builds one coin and price pair. Capturing by reference works because both calls happen
        // before this block ends. The digits are anchored at their left edge, so longer prices
        // grow to the right, away from the coin.
        auto addPrice = [&](const char* digits, const char* coinFrame, bool normalLook) {
            kyr::Node* group = kyr::Node::create();
            group->setName(normalLook ? "priceNormal" : "pricePressed");
            group->setPosition(bs.width / 2, bs.height * 0.3f);
            ok->addChild(group, 5);
            kyr::Sprite* coin = frameSprite(coinFrame);
            coin->setPosition(-40.0f, 0);
            group->addChild(coin);
            if (auto* number =
                    kyr::CharMapLabel::create(std::to_string(price), digits, DIGIT_WIDTH, DIGIT_HEIGHT, DIGIT_START)) {
                number->setAnchorPoint(kyr::Vec2(0, 0.5f));
                number->setPosition(-15.0f, 0);
                group->addChild(number);
            }
            return group;
        };
        kyr::Node* normal = addPrice(DIGITS_NORMAL, "icon_coin_off.png", true);
        kyr::Node* pressed = addPrice(DIGITS_PRESSED, "icon_coin_on.png", false);
        // One of the two prices is shown at a time. The pressed look also serves a disabled
        // button.
        normal->setVisible(ok->isEnabled());
        pressed->setVisible(!ok->isEnabled());
        // Keeps the price in step with the button's own picture while it is held. This runs long
        // after the method has returned, so the pointers are captured by value.
        ok->addTouchEventListener([normal, pressed, ok](kyr::Ref*, kyr::ui::Widget::TouchEventType type) {
            const bool held =
                type == kyr::ui::Widget::TouchEventType::BEGAN || type == kyr::ui::Widget::TouchEventType::MOVED;
            normal->setVisible(ok->isEnabled() && !held);
            pressed->setVisible(!ok->isEnabled() || held);
        });
    }
    ok->setPosition(ps.width * 0.24f, buttonsY);
    kyr::Sprite* have = frameSprite("txt_have_money.png");
    have->setAnchorPoint(kyr::Vec2(1.0f, 0.5f));
    // The caption ends 10 to the right of the button's centre and the coin number starts 8 further
    // on, so the two read as one line above the button.
    have->setPosition(ok->getPositionX() + 10.0f, buttonsY + ok->getContentSize().height / 2 + 25.0f);
    skipNode->addChild(have, 3);
    if (auto* number =
            kyr::CharMapLabel::create(std::to_string(coins), price > 0 && coins < price ? DIGITS_SHORT : DIGITS_NORMAL,
                                      DIGIT_WIDTH, DIGIT_HEIGHT, DIGIT_START)) {
        number->setName(PASS_COINS_NAME);
        number->setAnchorPoint(kyr::Vec2(0, 0.5f));
        number->setPosition(have->getPositionX() + 8.0f, have->getPositionY());
        skipNode->addChild(number, 3);
    }
}

// Only hides the dialog, so skipBtnCallback can show it again. The blocker's opacity returns to 0
// so the dimming doesn't carry over to its next use.
void BattleScene::skipCancelBtnCallback(kyr::Ref*) {
    AudioManager::getInstance()->playSfx(CLOSE_SOUND, false);
    skipNode->setVisible(false);
    stageBlocker->setVisible(false);
    stageBlocker->setOpacity(0);
}

void BattleScene::skipConfirmBtnCallback(kyr::Ref*) {
    AudioManager::getInstance()->playSfx(PASS_CONFIRM_SOUND, false);
    // The price is read before useSkip is called, so the player pays what was due before this pass
    // was counted. For a free pass this adds 0.
    gameManager->addCoin(-towerManager->getSkipRequiredCoin());
    stageBlocker->setVisible(false);
    stageBlocker->setOpacity(0);
    refreshPassButton();
    skipNode->removeFromParent();
    // skipBtnCallback tests this pointer to decide whether to build the dialog, so it must not
    // keep pointing at the removed node.
    skipNode = nullptr;
    towerManager->useSkip();
    goToNextStage();
}

// --- Give up ---

void BattleScene::giveUpBtnCallback(kyr::Ref*) {
    AudioManager::getInstance()->playSfx(TAP_SOUND, false);
    if (!giveUpNode) {
        createBattleGiveUpNode();
    } else {
        giveUpCoinLabel->setString(format("x %d", towerManager->getTotalGiftCoin()));
        giveUpPackLabel->setString(format("x %d", towerManager->getTotalGiftCardPack()));
    }
    stageBlocker->stopAllActions();
    stageBlocker->setOpacity(DIM_OPACITY);
    stageBlocker->setVisible(true);
    growIn(giveUpNode);
}

void BattleScene::createBattleGiveUpNode() {
    giveUpNode = kyr::Node::create();
    giveUpNode->setName(GIVE_UP_DIALOG_NAME);
    giveUpNode->setPosition(Game::SCREEN_CENTER + kyr::Vec2(0, DIALOG_ABOVE_CENTER));
    addChild(giveUpNode, DIALOG_Z);
    kyr::Sprite* panel = frameSprite("bg_giveup.png");
    giveUpNode->addChild(panel, 0);
    const kyr::Size ps = panel->getContentSize();
    // Adds an icon with its count beside it and returns the label so the number can be updated
    // later. For x = -120 the icon's centre is at -170 and the text starts at -130.
    auto addCount = [&](const char* frame, int count, float x) {
        kyr::Sprite* icon = frameSprite(frame);
        const float h = icon->getContentSize().height;
        // Brings icons of different sizes to a height of 65, so one 130 high is scaled by 0.5. An
        // empty sprite has no height and would cause a division by zero.
        if (h > 0)
            icon->setScale(65.0f / h);
        icon->setPosition(x - 50.0f, 0);
        giveUpNode->addChild(icon, 1);
        kyr::TextLabel* label = kyr::TextLabel::create(format("x %d", count), GAME_FONT_2, 35.0f);
        label->enableBold();
        label->setTextColor(kyr::Color4B(0, 0, 0, 255));
        label->setAnchorPoint(kyr::Vec2(0, 0.5f));
        label->setPosition(x - 10.0f, 0);
        giveUpNode->addChild(label, 1);
        return label;
    };
    giveUpCoinLabel = addCount("icon_coin.png", towerManager->getTotalGiftCoin(), -ps.width * 0.2f);
    giveUpPackLabel = addCount("icon_cardpack.png", towerManager->getTotalGiftCardPack(), ps.width * 0.2f);
    kyr::ui::Button* yes = addFrameButton(
        giveUpNode, GIVE_UP_YES_BTN_NAME, "btn_giveup_yes_off.png", "btn_giveup_yes_on.png", "",
        [this](kyr::Ref* sender) { giveUpConfirmBtnCallback(sender); }, 2);
    yes->setPosition(ps.width * 0.24f, -ps.height * 0.34f);
    kyr::ui::Button* no = addFrameButton(
        giveUpNode, GIVE_UP_NO_BTN_NAME, "btn_giveup_no_off.png", "btn_giveup_no_on.png", "",
        [this](kyr::Ref* sender) { giveUpCloseBtnCallback(sender); }, 2);
    no->setPosition(-ps.width * 0.24f, -ps.height * 0.34f);
}

// Hides the dialog without removing it, so giveUpBtnCallback only has to refresh the counts next
// time.
void BattleScene::giveUpCloseBtnCallback(kyr::Ref*) {
    AudioManager::getInstance()->playSfx(CLOSE_SOUND, false);
    giveUpNode->setVisible(false);
    stageBlocker->setVisible(false);
    stageBlocker->setOpacity(0);
}

// Ends the run. The gifts are paid before the reset, while towerManager still holds this run's
// state. If cards were drawn they are presented first and the method stops there; going home as
// well would leave the scene before they are seen.
void BattleScene::giveUpConfirmBtnCallback(kyr::Ref*) {
    AudioManager::getInstance()->playSfx(GIVE_UP_SOUND, false);
    payGiftsAndDrawPacks();
    towerManager->reset();
    if (!drawnCards.empty()) {
        drawCardBtnCallback(nullptr);
        return;
    }
    MenuNavigator::go(MenuNavigator::Screen::HOME);
}
