// The review prompt: asks whether the player likes the game, then invites a store review (yes) or a mail to
// support (no). Both answers end with the same close call, and nothing is rewarded.
#pragma once

#include "src/ui/UICustomPage.h"

#include <functional>

// Created hidden, showing the ask step. The owner closes and removes it from the callback (always given false).
class UIPopupReviewPage final : public UICustomPage {
public:
    using CloseCallback = std::function<void(bool)>;
    static constexpr int CONTENT_Z = 2000;
    static constexpr int TEXT_Z = 2000;
    static constexpr int BUTTON_Z = 3000;
    static constexpr const char* CONTENT_NODE_NAME = "contentNode";

    static UIPopupReviewPage* create(CloseCallback closeCallback);

    void showReviewNode();
    void showEmailNode();
    void askBtnCallback(kyr::Ref* sender, bool likes);
    void reviewBtnCallback(kyr::Ref* sender);
    void emailBtnCallback(kyr::Ref* sender);
    void closeBtnCallback(kyr::Ref* sender);

    [[nodiscard]] kyr::Node* getContentNode() const { return contentNode; }

private:
    UIPopupReviewPage() = default;
    bool setup(CloseCallback callback);
    void showAskNode();
    // Replaces the current step by a new one: the frame, the text picture and the two answer buttons.
    void showStep(const char* text, const char* leftName, const char* leftNormal, const char* leftPressed,
                  std::function<void(kyr::Ref*)> left, const char* rightName, const char* rightNormal,
                  const char* rightPressed, std::function<void(kyr::Ref*)> right);

    CloseCallback closeCallback;
    kyr::Node* contentNode = nullptr; // child of the base node
};
