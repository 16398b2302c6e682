// The boss-floor story told line by line: a text box with, above it, the speaking card, a story picture or
// nothing. A tap anywhere goes on; after the last line the dialog reports that it is done.
#pragma once

#include "engine/scene/Node.h"

#include <functional>
#include <vector>

class BattleFloorStoryData;
class CardImage;

namespace kyr {
class Ref;
class Sprite;
class TextLabel;
namespace ui {
class Button;
}
} // namespace kyr

// A plain node placed by its owner at the screen's centre; colour and opacity cascade to its children. It
// goes through its lines once: each line stays at least 0.5 s (the full-screen tap button is hidden meanwhile),
// and the tap after the last line calls the done callback once, with no sender. The owner removes
// the dialog in that callback; the dialog touches nothing of itself after calling it.
//
// An empty story (a boss floor without lines in the string file) calls the done callback inside create, before
// the owner holds the returned pointer. An owner must cope: its done callback must not rely
// on the pointer it is about to be given, and after create it checks isFinished() and does not show a finished
// dialog (which would only cover the screen). The lines are not owned (the boss floors keep them); every element
// is a child of the dialog.
class UIStoryDialogNode final : public kyr::Node {
public:
    using DoneCallback = std::function<void(kyr::Ref* sender)>;

    static constexpr const char* BACKGROUND_NAME = "bgBtn";
    static constexpr const char* TAP_BTN_NAME = "tapBtn";
    static constexpr const char* CARD_IMAGE_NAME = "cardImage";
    static constexpr const char* TEXT_LABEL_NAME = "txtLabel";
    static constexpr const char* STORY_IMAGE_NAME = "storyImage";
    static constexpr const char* SOUND_TAP = "sounds/NSE-S421-033 1.mp3";
    // A line stays this long before a tap can move on.
    static constexpr float LINE_SECONDS = 0.5f;
    static constexpr int TAP_BTN_Z = 3000;
    static constexpr int PICTURE_Z = 2005;
    static constexpr int TEXT_BOX_Z = 2000;
    static constexpr int TEXT_Z = 2005;

    static UIStoryDialogNode* create(std::vector<BattleFloorStoryData*> lines, DoneCallback done);
    bool setup(std::vector<BattleFloorStoryData*> lines, DoneCallback done);
    ~UIStoryDialogNode() override;

    // The tap sound, then the next line.
    void tapBtnCallback(kyr::Ref* sender);
    // Shows the next line, or calls the done callback after the last one.
    void showNextTxt();

    // --- State (owners and tests) ---
    // The line shown (-1 before the first; the line count once done).
    [[nodiscard]] int getTxtIndex() const { return txtIndex; }
    [[nodiscard]] int getLineCount() const { return static_cast<int>(lines.size()); }
    [[nodiscard]] bool isFinished() const { return finished; }
    [[nodiscard]] kyr::ui::Button* getTapBtn() const { return tapBtn; }
    [[nodiscard]] CardImage* getCardImage() const { return cardImage; }
    [[nodiscard]] kyr::TextLabel* getTxtLabel() const { return txtLabel; }
    [[nodiscard]] kyr::Sprite* getStoryImage() const { return storyImage; }

private:
    UIStoryDialogNode() = default;
    void finish();

    DoneCallback doneCallback;
    std::vector<BattleFloorStoryData*> lines; // not owned
    int txtIndex = -1;
    kyr::ui::Button* tapBtn = nullptr;  // child
    CardImage* cardImage = nullptr;     // child
    kyr::TextLabel* txtLabel = nullptr; // child
    kyr::Sprite* storyImage = nullptr;  // child while the line shows a story picture
    bool finished = false;
};
