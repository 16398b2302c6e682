// A one-time special card: its picture and a get button that reveals it with the card pack panel.
#pragma once

#include "src/ui/UICustomPage.h"

#include <functional>

class UIDrawCardNode;

// Created hidden; the home screen marks the card owned before it opens the popup with showByScale(false, 0.3),
// and its close handler (called when the player leaves the revealed card's result page) hides and forgets the
// popup. The pack panel is a child of the popup's base node.
class UIPopupSPCardPage final : public UICustomPage {
public:
    using CloseCallback = std::function<void(kyr::Ref* sender)>;
    static constexpr int CONTENT_Z = 2000;
    static constexpr int BUTTON_Z = 3000;
    static constexpr int DRAW_CARD_Z = 4010;
    static constexpr const char* RECEIVE_BTN_NAME = "receiveBtn";
    static constexpr const char* CONTENT_NAME = "contentGroup";

    static UIPopupSPCardPage* create(int cardIndex, CloseCallback closeCallback);
    ~UIPopupSPCardPage() override;

    void receiveBtnCallback(kyr::Ref* sender);
    void closeBtnCallback(kyr::Ref* sender);

    [[nodiscard]] int getCardIndex() const { return cardIndex; }
    [[nodiscard]] kyr::Node* getContentGroup() const { return contentGroup; }
    [[nodiscard]] UIDrawCardNode* getDrawCardNode() const { return drawCardNode; }

private:
    UIPopupSPCardPage() = default;
    bool setup(int index, CloseCallback callback);

    CloseCallback closeCallback;
    int cardIndex = 0;
    kyr::Node* contentGroup = nullptr;      // child of the base node
    UIDrawCardNode* drawCardNode = nullptr; // child of the base node once opened
};
