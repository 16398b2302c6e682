// The tower battle's continue offer, shown when the last usable card of the run is lost and the run's single
// continue is still unused: the player continues (a lost card comes back) or accepts the end of the run.
#pragma once

#include "src/ui/UICustomPage.h"

#include <functional>

namespace kyr::ui {
class Button;
}

// Created hidden; the battle screen shows it with showByScale and closes it in the answer's callback. The page
// only reports the answer: each callback is called on the press, with no sender.
class UIPopupBattleContinuePage final : public UICustomPage {
public:
    using AnswerCallback = std::function<void(kyr::Ref* sender)>;
    static constexpr int PANEL_Z = 2000;
    static constexpr int BUTTON_Z = 3000;
    static constexpr const char* CONTINUE_BTN_NAME = "continueBtn";
    static constexpr const char* CLOSE_BTN_NAME = "closeBtn";

    static UIPopupBattleContinuePage* create(AnswerCallback close, AnswerCallback continueGame);
    ~UIPopupBattleContinuePage() override;

    void continueBtnCallback(kyr::Ref* sender);
    void closeBtnCallback(kyr::Ref* sender);

    [[nodiscard]] kyr::ui::Button* getContinueBtn() const { return continueBtn; }
    [[nodiscard]] kyr::ui::Button* getCloseBtn() const { return closeBtn; }

private:
    UIPopupBattleContinuePage() = default;
    bool setup(AnswerCallback close, AnswerCallback continueGame);

    AnswerCallback closeCallback;
    AnswerCallback continueCallback;
    kyr::ui::Button* continueBtn = nullptr; // child of the base node
    kyr::ui::Button* closeBtn = nullptr;    // child of the base node
};
