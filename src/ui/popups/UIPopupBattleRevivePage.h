// The tower battle's revive offer after a won battle: revive a lost card for free, revive it for coins, or decline.
#pragma once

#include "src/ui/UICustomPage.h"

#include <functional>
#include <string>

namespace kyr {
class CharMapLabel;
}
namespace kyr::ui {
class Button;
}

// Created hidden with the price and the player's coins; the battle screen shows it with showByScale and closes it
// in the answer's callback. The free revive is always offered; the coin revive is enabled exactly when the coins
// reach the price, and the coins show in red when they do not. Each callback is called on the press, with no
// sender.
class UIPopupBattleRevivePage final : public UICustomPage {
public:
    using AnswerCallback = std::function<void(kyr::Ref* sender)>;
    static constexpr const char* BG_IMAGE = "Game/game/bg_yellow.png";
    static constexpr const char* DIGITS_NORMAL = "Game/UI/number/num_price_off.png";
    static constexpr const char* DIGITS_PRESSED = "Game/UI/number/num_price_on.png";
    static constexpr const char* DIGITS_SHORT = "Game/UI/number/num_price_red.png";
    static constexpr int DIGIT_WIDTH = 24;
    static constexpr int DIGIT_HEIGHT = 28;
    static constexpr int DIGIT_START_CHAR = 44;
    static constexpr int PANEL_Z = 2000;
    static constexpr int BUTTON_Z = 3000;
    static constexpr int MARK_Z = 3005;
    static constexpr const char* VIDEO_BTN_NAME = "videoBtn";
    static constexpr const char* BUY_BTN_NAME = "buyBtn";
    static constexpr const char* CLOSE_BTN_NAME = "closeBtn";
    static constexpr const char* COINS_NAME = "haveCoins";
    static constexpr const char* PRICE_NAME = "price";

    static UIPopupBattleRevivePage* create(AnswerCallback close, AnswerCallback buy, AnswerCallback free, int price,
                                           int coins);
    ~UIPopupBattleRevivePage() override;

    void videoBtnCallback(kyr::Ref* sender);
    void buyBtnCallback(kyr::Ref* sender);
    void closeBtnCallback(kyr::Ref* sender);

    [[nodiscard]] kyr::ui::Button* getVideoBtn() const { return videoBtn; }
    [[nodiscard]] kyr::ui::Button* getBuyBtn() const { return buyBtn; }
    [[nodiscard]] kyr::ui::Button* getCloseBtn() const { return closeBtn; }
    // The player's coins in their digit font.
    [[nodiscard]] kyr::CharMapLabel* getCoinsLabel() const { return coinsLabel; }
    // The price shown on one look of the coin button (its normal, pressed or disabled sprite), or null.
    [[nodiscard]] static kyr::CharMapLabel* getPriceLabel(kyr::Node* look);

private:
    UIPopupBattleRevivePage() = default;
    bool setup(AnswerCallback close, AnswerCallback buy, AnswerCallback free, int price, int coins);
    void coverScreenWithBackground();
    // The coin icon and the price on one look of the coin button, centred on it.
    static void addPrice(kyr::Node* look, const std::string& digits, const std::string& icon, int price, float drop);

    AnswerCallback closeCallback;
    AnswerCallback buyCallback;
    AnswerCallback freeCallback;
    kyr::ui::Button* videoBtn = nullptr;     // child of the base node
    kyr::ui::Button* buyBtn = nullptr;       // child of the base node
    kyr::ui::Button* closeBtn = nullptr;     // child of the base node
    kyr::CharMapLabel* coinsLabel = nullptr; // in the coins group of the base node
};
