// The help popup: three help pictures in a swipeable page view with bobbing arrows and an OK button. In its
// tutorial form OK shows only once the player has reached the last picture.
#pragma once

#include "src/ui/UICustomPage.h"

#include <functional>

class SmartButton;
namespace kyr::ui {
class Button;
class PageView;
} // namespace kyr::ui

// Created hidden; the close callback (OK) hands the page back to its owner, which hides it.
class UIPopupHelpPage final : public UICustomPage {
public:
    using CloseCallback = std::function<void(kyr::Ref* sender)>;
    static constexpr int CONTENT_Z = 3000;
    static constexpr int PAGE_COUNT = 3;
    static constexpr float PAGE_VIEW_HEIGHT = 630.0f;
    static constexpr float PAGE_VIEW_Y = 130.0f;
    static constexpr float ARROW_X = 265.0f;
    static constexpr float ARROW_BOB = 5.0f;
    static constexpr float ARROW_BOB_SECONDS = 0.3f;

    static UIPopupHelpPage* create(CloseCallback closeCallback, bool tutorialMode);

    void closeBtnCallback(kyr::Ref* sender);
    void arrowBtnCallback(kyr::Ref* sender, bool toLeft);
    // The page view's events: arrows hidden while a page moves, set for the page reached when it stops.
    void scrollViewCallback(kyr::Ref* sender, int event);

    [[nodiscard]] kyr::ui::PageView* getPageView() const { return pageView; }
    [[nodiscard]] SmartButton* getLeftArrow() const { return leftArrow; }
    [[nodiscard]] SmartButton* getRightArrow() const { return rightArrow; }
    [[nodiscard]] kyr::ui::Button* getOkBtn() const { return okBtn; }

private:
    UIPopupHelpPage() = default;
    bool setup(CloseCallback callback, bool tutorialMode);
    bool addPageView();
    SmartButton* addArrow(const char* name, bool toLeft);

    CloseCallback closeCallback;
    kyr::ui::PageView* pageView = nullptr; // child of the base node
    SmartButton* leftArrow = nullptr;      // child of the base node
    SmartButton* rightArrow = nullptr;     // child of the base node
    kyr::ui::Button* okBtn = nullptr;      // child of the base node
};
