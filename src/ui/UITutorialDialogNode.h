// The tutorial's speech box: a frame and a text taken from the localized tutorial texts by step and text number.
#pragma once

#include "engine/scene/Node.h"

namespace kyr {
class Sprite;
class TextLabel;
} // namespace kyr

// A plain node; colour and opacity cascade to the frame and the text. The intro step (0) uses the tall frame
// with the guide drawn above the text; every other step uses the plain box.
class UITutorialDialogNode final : public kyr::Node {
public:
    static constexpr const char* TEXT_KEY = "TEXT_GAME_TUTORIAL";
    static constexpr const char* INTRO_FRAME = "tutorial_dialog_top.png";
    static constexpr const char* STEP_FRAME = "tutorial_dialog.png";

    // The box showing text txtIndex of step tutorialIndex; null when set-up fails. Autoreleased.
    static UITutorialDialogNode* create(int tutorialIndex, int txtIndex);

    // Changes the step (frame and text) only when it differs from the current one: the same step given again
    // keeps the text shown.
    void setTutorialIndex(int tutorialIndex, int txtIndex);
    // Shows text txtIndex of the current step.
    void setTxtIndex(int txtIndex);
    [[nodiscard]] int getTxtIndex() const { return txtIndex; }
    [[nodiscard]] int getTutorialIndex() const { return tutorialIndex; }
    // Puts the frame of the current step in place of the old one and moves the text into it.
    void redrawFrameImg();

    [[nodiscard]] kyr::Sprite* getFrameSprite() const { return frameSprite; }
    [[nodiscard]] kyr::TextLabel* getTextLabel() const { return textLabel; }

private:
    UITutorialDialogNode() = default;
    bool setup(int tutorialIndex, int txtIndex);

    kyr::Sprite* frameSprite = nullptr;  // child while attached
    kyr::TextLabel* textLabel = nullptr; // child
    int tutorialIndex = -1;
    int txtIndex = -1;
};
