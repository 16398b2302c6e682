// What the two header bars share: the settings button with its popup, and the counting of a number towards a
// new total with a floating "+N" or "-N".
#pragma once

#include "engine/base/Types.h"
#include "engine/scene/Node.h"

#include <string>

namespace kyr {
class Ref;
class TextLabel;
namespace ui {
class Button;
}
} // namespace kyr

// A plain node, the base of UIHeaderCoinNode and UIHeaderBattleNode. The settings popup is a child of the bar's
// parent, not of the bar; the bar keeps a plain reference to it until its close handler runs.
class UIHeaderNode : public kyr::Node {
public:
    static constexpr const char* SETTING_BUTTON_NORMAL = "btn_config_off.png";
    static constexpr const char* SETTING_BUTTON_PRESSED = "btn_config_on.png";
    static constexpr const char* TAP_SOUND = "sounds/NSE-S421-033 1.mp3";
    static constexpr float COUNT_SECONDS = 1.0f / 3.0f;

    // Opens the settings popup over the screen (through HeaderPopupHooks); a second tap while it is open does
    // nothing.
    void settingBtnCallback(kyr::Ref* sender);
    // Hides the open settings popup, which removes itself, and forgets it.
    void settingCloseBtnCallback(kyr::Ref* sender);

    [[nodiscard]] kyr::ui::Button* getSettingBtn() const { return settingBtn; }
    [[nodiscard]] kyr::Node* getSettingPage() const { return settingPage; }

protected:
    UIHeaderNode() = default;

    // The background sprite at the bar's origin; the bar takes its size. Null when the frame is missing.
    kyr::Node* addBackground(const char* frame);
    // The settings button, right edge on the screen's right edge when the bar is centred on the screen.
    bool addSettingButton(const kyr::Node* background);
    // A label of GAME_FONT_2, bold, child of the bar at z-order 2000.
    kyr::TextLabel* addNumberLabel(const std::string& text, float fontSize, const kyr::Color4B& color,
                                   const kyr::Vec2& anchor, const kyr::Vec2& position);

    // Starts counting towards total (the number after the change); false when total is already the target.
    // The count reaches the target in one third of a second from the value shown now, and a label with the
    // change floats from `from` (rising for a gain, sinking for a loss or no change).
    bool startCount(int total, float displayed, float& target, float& speed, const kyr::Vec2& from);
    // One counting step: moves displayed towards target by speed × dt without passing it; true when it moved.
    static bool stepCount(float& displayed, float target, float speed, float dt);

    kyr::Node* settingPage = nullptr;      // child of the parent while open, not owned
    kyr::ui::Button* settingBtn = nullptr; // child
};
