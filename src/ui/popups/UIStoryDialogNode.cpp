// The boss-floor story dialog.
#include "src/ui/popups/UIStoryDialogNode.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/Button.h"
#include "src/app/GameConstant.h"
#include "src/audio/AudioManager.h"
#include "src/data/BattleFloorStoryData.h"
#include "src/data/CardData.h"
#include "src/ui/CardImage.h"

#include <cstdio>

using namespace kyr;

namespace {

const char* const BACKGROUND_FILE = "Game/game/boss/bg_red.png";
const char* const TEXT_BOX_FRAME = "dialog_boss_text.png";
const char* const STORY_IMAGE_FORMAT = "Game/story/%03d.png";

const Vec2 PICTURE_POSITION(0, 130);
const Vec2 TEXT_BOX_POSITION(0, -280);
const Vec2 TEXT_OFFSET(0, -20); // from the text box's centre
const Size TEXT_SIZE(454, 190);
constexpr float TEXT_FONT_SIZE = 29;
constexpr float TEXT_LINE_HEIGHT = 45;
const Color4B TEXT_COLOR(49, 33, 29, 255);
constexpr int BACKGROUND_Z = 0;

// Card index -1: the line shows no picture; 0: the story picture; otherwise that catalogue card.
constexpr int NO_PICTURE = -1;
constexpr int STORY_PICTURE = 0;

} // namespace

// --- Creation ---

UIStoryDialogNode::~UIStoryDialogNode() = default;

UIStoryDialogNode* UIStoryDialogNode::create(std::vector<BattleFloorStoryData*> lines, DoneCallback done) {
    auto* node = new UIStoryDialogNode();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    // Owned by the reference count before set-up: an empty story calls the done callback from there.
    node->autorelease();
    if (!node->setup(std::move(lines), std::move(done)))
        return nullptr;
    return node;
}

bool UIStoryDialogNode::setup(std::vector<BattleFloorStoryData*> list, DoneCallback done) {
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    doneCallback = std::move(done);
    for (BattleFloorStoryData* line : list)
        if (line)
            lines.push_back(line);

    // Keeps touches from the screen below; it does nothing itself.
    if (auto* background = ui::Button::create(BACKGROUND_FILE)) {
        background->setName(BACKGROUND_NAME);
        addChild(background, BACKGROUND_Z);
    }

    tapBtn = ui::Button::create(BACKGROUND_FILE);
    if (!tapBtn)
        return false;
    tapBtn->setName(TAP_BTN_NAME);
    tapBtn->setOpacity(0);
    tapBtn->setVisible(false);
    tapBtn->addClickEventListener([this](Ref* sender) { tapBtnCallback(sender); });
    addChild(tapBtn, TAP_BTN_Z);

    cardImage = CardImage::create(1);
    if (!cardImage)
        return false;
    cardImage->setName(CARD_IMAGE_NAME);
    cardImage->setDescriptionVisible(false);
    cardImage->setPosition(PICTURE_POSITION);
    addChild(cardImage, PICTURE_Z);

    if (auto* textBox = Sprite::createWithSpriteFrameName(TEXT_BOX_FRAME)) {
        textBox->setPosition(TEXT_BOX_POSITION);
        addChild(textBox, TEXT_BOX_Z);
    }

    txtLabel = TextLabel::create("", GAME_FONT_1, TEXT_FONT_SIZE, TEXT_SIZE, Label::HAlignment::CENTER,
                                 TextLabel::VAlignment::CENTER);
    if (!txtLabel)
        return false;
    txtLabel->setName(TEXT_LABEL_NAME);
    txtLabel->setTextColor(TEXT_COLOR);
    txtLabel->setLineHeight(TEXT_LINE_HEIGHT);
    txtLabel->setPosition(TEXT_BOX_POSITION + TEXT_OFFSET);
    addChild(txtLabel, TEXT_Z);

    showNextTxt();
    return true;
}

// --- Lines ---

void UIStoryDialogNode::tapBtnCallback(Ref*) {
    if (finished)
        return;
    AudioManager::getInstance()->playSfx(SOUND_TAP, false);
    showNextTxt();
}

void UIStoryDialogNode::showNextTxt() {
    if (finished)
        return;
    ++txtIndex;
    if (storyImage) {
        storyImage->removeFromParent();
        storyImage = nullptr;
    }
    if (txtIndex >= static_cast<int>(lines.size())) {
        finish();
        return;
    }

    const BattleFloorStoryData* line = lines[static_cast<size_t>(txtIndex)];
    const int cardIndex = line->getCardIndex();
    if (cardIndex >= 1 && cardIndex <= CardData::CARD_COUNT) {
        cardImage->setCard(cardIndex);
        cardImage->setVisible(true);
    } else {
        // A damaged line names no card: it shows its text only rather than the previous speaker.
        if (cardIndex != NO_PICTURE && cardIndex != STORY_PICTURE)
            log("UIStoryDialogNode: line %d names no card (%d); shown without a picture", txtIndex, cardIndex);
        cardImage->setVisible(false);
        if (cardIndex == STORY_PICTURE) {
            char file[64];
            std::snprintf(file, sizeof(file), STORY_IMAGE_FORMAT, cardIndex);
            // A missing picture leaves the line with its text only (the sprite logs it).
            storyImage = Sprite::create(file);
            if (storyImage) {
                storyImage->setName(STORY_IMAGE_NAME);
                storyImage->setPosition(PICTURE_POSITION);
                addChild(storyImage, PICTURE_Z);
            }
        }
    }
    txtLabel->setString(line->getTxt());

    tapBtn->stopAllActions();
    tapBtn->setVisible(false);
    tapBtn->runAction(Sequence::create(DelayTime::create(LINE_SECONDS), Show::create()));
}

void UIStoryDialogNode::finish() {
    // Once only: later taps (or calls) reach nothing, and the dialog no longer takes touches of its own.
    finished = true;
    txtIndex = static_cast<int>(lines.size());
    tapBtn->stopAllActions();
    tapBtn->setVisible(false);
    if (doneCallback)
        doneCallback(nullptr);
}
