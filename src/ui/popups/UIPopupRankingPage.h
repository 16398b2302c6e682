// The local ranking of the best tower runs (best first, at most ten: the stage reached and the run's battle
// cards) and a button to the game service's leaderboard.
#pragma once

#include "src/ui/UICustomPage.h"

#include <functional>

class ScrollBar;
namespace kyr::ui {
class ScrollView;
}

// Created hidden. The close callback hands it back to its owner, which keeps it hidden for reuse. A player with
// no finished run sees only the page and its buttons.
class UIPopupRankingPage final : public UICustomPage {
public:
    using CloseCallback = std::function<void(kyr::Ref* sender)>;
    static constexpr int BACKGROUND_Z = 2000;
    static constexpr int CONTENT_Z = 3000;
    static constexpr int ROW_Z = 2000;
    static constexpr float ROW_WIDTH = 495.0f;
    static constexpr float ROW_HEIGHT = 100.0f;
    static constexpr float VIEW_HEIGHT = 550.0f;
    static constexpr float BAR_GAP = 15.0f;
    // The run's card icons sit in the row's right half, this far apart, shrunk to fit the row's height.
    static constexpr float ICON_FIRST_X = 20.0f;
    static constexpr float ICON_SPACING = 80.0f;
    static constexpr float ICON_SCALE = 0.9f;

    static UIPopupRankingPage* create(CloseCallback closeCallback);

    void closeBtnCallback(kyr::Ref* sender);
    void worldRankingBtnCallback(kyr::Ref* sender);
    void createContentPage();
    void createScrollView();

    [[nodiscard]] kyr::Node* getListHolder() const { return listHolder; }
    [[nodiscard]] kyr::ui::ScrollView* getScrollView() const { return scrollView; }
    [[nodiscard]] ScrollBar* getScrollBar() const { return scrollBar; }

private:
    UIPopupRankingPage() = default;
    bool setup(CloseCallback callback);

    CloseCallback closeCallback;
    kyr::Node* listHolder = nullptr;           // child of the base node
    kyr::ui::ScrollView* scrollView = nullptr; // in listHolder; null with no run
    ScrollBar* scrollBar = nullptr;            // in listHolder; null when the list does not scroll
};
