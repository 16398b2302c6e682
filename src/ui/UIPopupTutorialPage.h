// A one-time help page: a picture of the feature (friend battle, pass, skill, album) and an OK button.
#pragma once

#include "src/ui/UICustomPage.h"

#include <functional>

namespace kyr::ui {
class Button;
}

// Created hidden. The OK button plays the tap sound and calls the close callback; the owner hides and removes the
// page. Page indices 5 to 8 (TUTORIAL_PAGE_FRIEND_BATTLE .. TUTORIAL_PAGE_ALBUM) have a picture; any other shows
// only the OK button.
class UIPopupTutorialPage final : public UICustomPage {
public:
    using CloseCallback = std::function<void(kyr::Ref* sender)>;
    static constexpr int PICTURE_Z = 2000;
    static constexpr int CLOSE_BTN_Z = 3000;
    static constexpr const char* CLOSE_BTN_NAME = "closeBtn";
    static constexpr const char* PICTURE_NAME = "pageImage";
    // The owners' once-per-installation flag, formatted with the page index.
    static constexpr const char* KEY_GAME_TUTORIAL_IS_SHOWN = "KEY_GAME_TUTORIAL_IS_SHOWN_%d";

    static UIPopupTutorialPage* create(CloseCallback closeCallback, int pageIndex);
    ~UIPopupTutorialPage() override;

    void closeBtnCallback(kyr::Ref* sender);

    // The picture's frame name for a page index, or null when the index has none.
    [[nodiscard]] static const char* getPictureFrame(int pageIndex);
    [[nodiscard]] kyr::ui::Button* getCloseBtn() const { return closeBtn; }

private:
    UIPopupTutorialPage() = default;
    bool setup(CloseCallback callback, int pageIndex);

    CloseCallback closeCallback;
    kyr::ui::Button* closeBtn = nullptr; // child of the base node
};
