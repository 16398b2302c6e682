// The header of the home, album, shop, friend-matching and reward-roulette screens: the player's profile card
// and name (a tap opens the profile editor), the coin count with its counting animation, and the settings
// button.
#pragma once

#include "src/ui/UIHeaderNode.h"

#include <string>

class GameManager;

namespace kyr {
class Sprite;
class TextLabel;
} // namespace kyr

// A plain node owned by its screen, which places it at the top of the usable area and calls update(dt) from
// its own per-frame update (the bar schedules nothing). The profile editor is a child of the bar's parent;
// the bar keeps a plain reference to it until its confirm or cancel handler runs.
class UIHeaderCoinNode final : public UIHeaderNode {
public:
    static constexpr const char* BACKGROUND_FRAME = "bg_header.png";
    static constexpr const char* PROFILE_BUTTON_FRAME = "profile_flame.png";
    // The name never shows wider than this many points.
    static constexpr float NAME_MAX_WIDTH = 205.0f;

    // The bar showing the player's profile and 0 coins; null when set-up fails. Autoreleased.
    static UIHeaderCoinNode* create();

    // Shows n at once.
    void setCoin(int n);
    // Counts to the player's new coin total (the total after the change, not the change).
    void addCoin(int total);
    // Shows the value being counted, truncated towards zero.
    void refreshCoin();
    // The per-frame counting step.
    void update(float dt) override;

    // Touch on the profile and settings buttons.
    void setEnabledButtons(bool enabled);
    // Touch on the profile button only.
    void setEnabledProfileEdit(bool enabled);

    // Opens the profile editor over the screen (through HeaderPopupHooks).
    void profileBtnCallback(kyr::Ref* sender);
    // Saves the new profile, shows it and closes the editor.
    void profileConfirmBtnCallback(int cardIndex, const std::string& name);
    // Closes the editor; nothing is saved.
    void profileCancelBtnCallback();

    [[nodiscard]] kyr::ui::Button* getProfileBtn() const { return profileBtn; }
    [[nodiscard]] kyr::TextLabel* getCoinLabel() const { return coinLabel; }
    [[nodiscard]] kyr::TextLabel* getNameLabel() const { return nameLabel; }
    [[nodiscard]] kyr::Sprite* getProfileFrame() const { return profileFrame; }
    [[nodiscard]] kyr::Sprite* getProfileIcon() const { return profileIcon; }
    [[nodiscard]] kyr::Node* getProfileNode() const { return profileNode; }
    [[nodiscard]] float getDisplayedCoin() const { return displayedCoin; }
    [[nodiscard]] float getTargetCoin() const { return targetCoin; }
    [[nodiscard]] float getCoinSpeed() const { return coinSpeed; }

private:
    UIHeaderCoinNode() = default;
    bool setup();
    // The profile card's frame and icon and the name, from the player's progress.
    void showProfile(int cardIndex, const std::string& name);
    void closeProfileEditor();

    GameManager* gameManager = nullptr;    // not owned
    kyr::Node* profileNode = nullptr;      // child of the parent while open, not owned
    kyr::ui::Button* profileBtn = nullptr; // child of the background
    kyr::TextLabel* coinLabel = nullptr;   // child
    kyr::TextLabel* nameLabel = nullptr;   // child of the background
    kyr::Sprite* profileFrame = nullptr;   // child of the background
    kyr::Sprite* profileIcon = nullptr;    // child of the background
    float displayedCoin = 0.0f;
    float targetCoin = 0.0f;
    float coinSpeed = 0.0f;
};
