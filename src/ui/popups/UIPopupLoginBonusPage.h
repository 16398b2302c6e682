// The daily login bonus that the player progress has just granted: today's coins and card pack, the days left
// to the fifth-day bonus (with its banner on a fifth day), and a button that adds one more card pack at once.
#pragma once

#include "src/ui/UICustomPage.h"

#include <functional>

class GameManager;

namespace kyr {
class CharMapLabel;
class TextLabel;
namespace ui {
class Button;
}
} // namespace kyr

// Created hidden; the home screen shows it with showByScale(false, 0.3). The page only presents and reports: the
// get button calls the close handler (the home screen then opens the card pack panel with the bonus cards), the
// extra-pack button (usable once) calls the extra-pack handler (the home screen adds one more pack).
class UIPopupLoginBonusPage final : public UICustomPage {
public:
    using CloseCallback = std::function<void(kyr::Ref* sender)>;
    using ExtraPackCallback = std::function<void()>;

    static constexpr int DAYS_PER_BONUS = 5;
    static constexpr int BONUS_COINS = 50;
    // Card packs the fifth-day banner adds to the total.
    static constexpr int FIFTH_DAY_PACKS = 2;
    static constexpr int BACKGROUND_Z = 2000;
    static constexpr int TEXT_Z = 2005;
    static constexpr int BUTTON_Z = 3000;
    static constexpr int NUMBER_Z = 2010;
    static constexpr int BANNER_Z = 2010;
    static constexpr int BLOCKER_Z = 4000;
    static constexpr float BLOCKER_SECONDS = 3.0f;
    static constexpr const char* GET_BTN_NAME = "getBtn";
    static constexpr const char* VIDEO_BTN_NAME = "videoBtn";
    static constexpr const char* TODAY_GROUP_NAME = "todayRewardGroup";
    static constexpr const char* TOTAL_GROUP_NAME = "totalGroup";
    static constexpr const char* BANNER_NAME = "fifthDayBanner";
    static constexpr const char* BLOCKER_NAME = "fifthDayBlocker";

    static UIPopupLoginBonusPage* create(CloseCallback closeCallback, ExtraPackCallback extraPackCallback,
                                         int loginCount, int loginTotalCount);
    ~UIPopupLoginBonusPage() override;

    // --- Handlers ---
    void closeBtnCallback(kyr::Ref* sender);
    void videoBtnCallback(kyr::Ref* sender);
    void processVideoDone();

    // Day of the five-day cycle (0 on a fifth day); a damaged negative count counts from day 0 as well.
    [[nodiscard]] static int cycleDay(int loginCount);

    [[nodiscard]] kyr::ui::Button* getGetBtn() const { return getBtn; }
    [[nodiscard]] kyr::ui::Button* getVideoBtn() const { return videoBtn; }
    [[nodiscard]] kyr::TextLabel* getCountdownLabel() const { return countdownLabel; }
    [[nodiscard]] kyr::Node* getTodayRewardGroup() const { return todayRewardGroup; }
    [[nodiscard]] kyr::Node* getTotalGroup() const { return totalGroup; }
    [[nodiscard]] kyr::CharMapLabel* getCardPackTotalLabel() const { return cardPackTotalLabel; }

private:
    UIPopupLoginBonusPage() = default;
    bool setup(CloseCallback close, ExtraPackCallback extraPack, int loginCount, int loginTotalCount);
    void addTodayRewardGroup();
    void addTotalGroup(bool visible);
    void playFifthDayBanner();
    // Adds packs to the card-pack tag and shows the new total.
    void addCardPacks(int packs);

    GameManager* gameManager = nullptr; // not owned
    CloseCallback closeCallback;
    ExtraPackCallback extraPackCallback;
    kyr::ui::Button* getBtn = nullptr;               // child of the base node
    kyr::ui::Button* videoBtn = nullptr;             // child of the base node
    kyr::TextLabel* countdownLabel = nullptr;        // child of the countdown image
    kyr::Node* todayRewardGroup = nullptr;           // child of the base node; null on a fifth day
    kyr::Node* totalGroup = nullptr;                 // child of the base node
    kyr::CharMapLabel* cardPackTotalLabel = nullptr; // child of totalGroup; its tag holds the packs
    bool extraPackUsed = false;
};
