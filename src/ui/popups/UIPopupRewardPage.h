// Coins and card packs just won (collected achievement rewards, share rewards, roulette prizes) with an OK button.
#pragma once

#include "src/ui/UICustomPage.h"

#include <functional>

namespace kyr::ui {
class Button;
}

// Created hidden; the owner shows it with showByScale(false, 0.3), and its close callback (OK) hides or removes
// it and hands out the reward. The page only presents.
class UIPopupRewardPage final : public UICustomPage {
public:
    using CloseCallback = std::function<void(kyr::Ref* sender)>;
    static constexpr int BACKGROUND_Z = 0;
    static constexpr int GROUP_Z = 2000;
    static constexpr int CLOSE_BTN_Z = 3000;
    static constexpr const char* CLOSE_BTN_NAME = "closeBtn";
    static constexpr const char* COIN_GROUP_NAME = "coinGroup";
    static constexpr const char* PACK_GROUP_NAME = "cardPackGroup";
    static constexpr const char* COIN_ICON = "icon_coin.png";
    static constexpr const char* CARD_PACK_ICON = "icon_cardpack.png";

    static UIPopupRewardPage* create(CloseCallback closeCallback, int coins, int cardPacks);
    ~UIPopupRewardPage() override;

    void closeBtnCallback(kyr::Ref* sender);

    // One line of a reward: the icon scaled to the line's height (when asked; a card pack keeps its size) with
    // "x N" beside it in black bold, centred on its own origin. Also used by the friend battle's consolation popup.
    [[nodiscard]] static kyr::Node* createRewardGroup(const char* iconFrame, int count, bool fitIconHeight);

private:
    UIPopupRewardPage() = default;
    bool setup(CloseCallback callback, int coins, int cardPacks);
    // One line of the reward: the icon scaled to the line's height (when asked) and "x N" beside it.
    kyr::Node* addGroup(const char* name, const char* icon, int amount, bool fitIconHeight);

    CloseCallback closeCallback;
};
