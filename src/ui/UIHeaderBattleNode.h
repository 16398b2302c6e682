// The header of the tower battle: the stage number, the count of gifts won in the run with its counting
// animation, and the settings button.
#pragma once

#include "src/ui/UIHeaderNode.h"

namespace kyr {
class TextLabel;
}

// A plain node owned by the battle screen, which calls update(dt) from its own per-frame update.
class UIHeaderBattleNode final : public UIHeaderNode {
public:
    static constexpr const char* BACKGROUND_FRAME = "bg_battle_header.png";

    // The bar showing stage 0 and no gifts; null when set-up fails. Autoreleased.
    static UIHeaderBattleNode* create();

    // Shows the stage with at least two digits ("07").
    void setStageNum(int n);
    // Shows n gifts at once.
    void setGift(int n);
    // Counts to the run's new gift total (the total after the change, not the change).
    void addGift(int total);
    // Shows "x N" of the value being counted, truncated towards zero.
    void refreshGift();
    // The per-frame counting step.
    void update(float dt) override;

    [[nodiscard]] kyr::TextLabel* getGiftLabel() const { return giftLabel; }
    [[nodiscard]] kyr::TextLabel* getStageLabel() const { return stageLabel; }
    [[nodiscard]] float getDisplayedGift() const { return displayedGift; }
    [[nodiscard]] float getTargetGift() const { return targetGift; }
    [[nodiscard]] float getGiftSpeed() const { return giftSpeed; }

private:
    UIHeaderBattleNode() = default;
    bool setup();

    kyr::TextLabel* giftLabel = nullptr;  // child
    kyr::TextLabel* stageLabel = nullptr; // child
    float displayedGift = 0.0f;
    float targetGift = 0.0f;
    float giftSpeed = 0.0f;
};
