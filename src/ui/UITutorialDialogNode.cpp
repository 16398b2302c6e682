// The tutorial's speech box.
#include "src/ui/UITutorialDialogNode.h"

#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "src/app/GameConstant.h"
#include "src/data/LocaleManager.h"

namespace {

// Shows one tutorial text inside a frame that depends on the step. A step change passes through
// setTutorialIndex, which swaps the frame, moves the text to fit and then loads the new text; a
// change within a step needs only setTxtIndex. Both paths write to the same label, which set-up
// therefore creates before anything else.
constexpr const char* PLACEHOLDER_TEXT = "??????";
constexpr float TEXT_FONT_SIZE = 29.0f;
constexpr float TEXT_BOX_WIDTH = 455.0f;
constexpr float TEXT_BOX_HEIGHT = 190.0f;
constexpr float TEXT_LINE_HEIGHT = 45.0f;
const kyr::Color4B TEXT_COLOR(49, 33, 29, 255);
constexpr int TEXT_Z_ORDER = 2000;
constexpr int FRAME_Z_ORDER = 0;

// Where each frame sits and how far below the frame's position the text sits.
constexpr float INTRO_FRAME_Y = -60.0f;
constexpr float INTRO_TEXT_BELOW = 205.0f;
constexpr float STEP_FRAME_Y = 0.0f;
constexpr float STEP_TEXT_BELOW = 50.0f;

} // namespace

UITutorialDialogNode* UITutorialDialogNode::create(int tutorialIndex, int txtIndex) {
    auto* node = new UITutorialDialogNode();
    if (node->init() && node->setup(tutorialIndex, txtIndex)) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

bool UITutorialDialogNode::setup(int firstTutorialIndex, int firstTxtIndex) {
    // With -1 as the current step, the first setTutorialIndex call sees a change even for step 0.
    // Starting from 0 would make the intro return early, with no frame and the placeholder text.
    tutorialIndex = -1;
    txtIndex = -1;
    textLabel = kyr::TextLabel::create(PLACEHOLDER_TEXT, GAME_FONT_1, TEXT_FONT_SIZE,
                                       kyr::Size(TEXT_BOX_WIDTH, TEXT_BOX_HEIGHT), kyr::Label::HAlignment::CENTER,
                                       kyr::TextLabel::VAlignment::CENTER);
    if (!textLabel)
        return false;
    textLabel->setName("textLabel");
    textLabel->setTextColor(TEXT_COLOR);
    textLabel->setLineHeight(TEXT_LINE_HEIGHT);
    addChild(textLabel, TEXT_Z_ORDER);
    setTutorialIndex(firstTutorialIndex, firstTxtIndex);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void UITutorialDialogNode::setTutorialIndex(int newTutorialIndex, int newTxtIndex) {
    // The early return ignores newTxtIndex as well, so another text of the same step has to come
    // through setTxtIndex.
    if (newTutorialIndex == tutorialIndex)
        return;
    // Stored first because both calls below read it, one to choose the frame and the other to look
    // up the text.
    tutorialIndex = newTutorialIndex;
    redrawFrameImg();
    setTxtIndex(newTxtIndex);
}

void UITutorialDialogNode::setTxtIndex(int newTxtIndex) {
    txtIndex = newTxtIndex;
    // A missing text shows its key, as everywhere in the game.
    textLabel->setString(LocaleManager::getInstance()->getString(TEXT_KEY, {tutorialIndex, txtIndex}, TEXT_KEY));
}

void UITutorialDialogNode::redrawFrameImg() {
    // Null on the first call, when there is no old frame to take away.
    if (frameSprite) {
        frameSprite->removeFromParent();
        frameSprite = nullptr;
    }
    const bool intro = tutorialIndex == GameConstant::TUTORIAL_INTRO;
    const float frameY = intro ? INTRO_FRAME_Y : STEP_FRAME_Y;
    frameSprite = kyr::Sprite::createWithSpriteFrameName(intro ? INTRO_FRAME : STEP_FRAME);
    // If the frame cannot be created, the box goes on with its text alone, placed as if the frame
    // were there.
    if (frameSprite) {
        frameSprite->setName("frameSprite");
        frameSprite->setPosition(0.0f, frameY);
        addChild(frameSprite, FRAME_Z_ORDER);
    }
    // The text's height follows the frame's: -60 - 205 = -265 for the intro, 0 - 50 = -50 for the
    // other steps.
    textLabel->setPosition(0.0f, frameY - (intro ? INTRO_TEXT_BELOW : STEP_TEXT_BELOW));
}
