// The popup that shows coins and card packs just won (achievement rewards, share rewards, roulette prizes):
// each kind as its icon with "x N", and an OK button.
#pragma once

#include "src/ui/UICustomPage.h"

#include <functional>

namespace kyr::ui {
class Button;
}

// Created hidden; the owner opens it with showByScale(false, 0.3). The OK button plays the tap sound and calls
// the close handler; the owner adds the prize and hides or removes the page.
class UIPopupRewardPage final : public UICustomPage {
public:
    using CloseCallback = std::function<void(kyr::Ref* sender)>;
    static constexpr const char* CLOSE_BTN_NAME = "closeBtn";
    static constexpr const char* COIN_ICON = "icon_coin.png";
    static constexpr const char* CARD_PACK_ICON = "icon_cardpack.png";

    static UIPopupRewardPage* create(CloseCallback close, int coins, int cardPacks);

    void closeBtnCallback(kyr::Ref* sender);

    // An icon scaled to the reward height (coins; a card pack keeps its size) with "x N" beside it in black
    // bold: the row of one kind of reward. Also used by the friend battle's consolation popup.
    [[nodiscard]] static kyr::Node* createRewardGroup(const char* iconFrame, int count, bool scaleIcon);
    [[nodiscard]] kyr::ui::Button* getCloseBtn() const { return closeBtn; }

private:
    UIPopupRewardPage() = default;
    bool setup(CloseCallback close, int coins, int cardPacks);

    CloseCallback closeCallback;
    kyr::ui::Button* closeBtn = nullptr; // child of the base node
};
