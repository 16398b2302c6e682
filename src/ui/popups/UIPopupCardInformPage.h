// One card in detail: its picture in the frame of its rarity, a switch to the plain art, and the grid of all
// opponents, where every opponent the card has beaten or lost to opens the story text of that encounter.
#pragma once

#include "src/data/CardData.h"
#include "src/ui/UICustomPage.h"

#include <array>
#include <functional>
#include <string>

class Card;
class CardImage;
class CardManager;
class GameManager;

namespace kyr {
class Sprite;
class TextLabel;
namespace ui {
class Button;
class ScrollView;
} // namespace ui
} // namespace kyr

// Created hidden; the owner (the album, the card pack panel's result page) adds it at the origin of a node
// centred on the screen, shows it with showByScale(false, 0.3) and hides or removes it from its close callback.
// The card is not owned. Everything else is a child: the grid, the badges and the result overlay, which is built
// on first use and then reused.
class UIPopupCardInformPage final : public UICustomPage {
public:
    using CloseCallback = std::function<void(kyr::Ref* sender)>;
    // Told the card number and the opponent number when a battle result is opened.
    using ResultCallback = std::function<void(int cardIndex, int opponentIndex)>;

    static constexpr int RARITY_FRAME_Z = 5;
    static constexpr int DETAILS_FRAME_Z = 10;
    static constexpr int BUTTON_Z = 3020;
    static constexpr int CARD_Z = 2005;
    static constexpr int LIST_HOLDER_Z = 2010;
    static constexpr int RESULT_NODE_Z = 3010;
    static constexpr int GRID_ROWS = 40;
    static constexpr int GRID_COLUMNS = 4;
    static constexpr float CELL_WIDTH = 120.0f;
    static constexpr float CELL_HEIGHT = 155.0f;
    static constexpr const char* UNKNOWN_TEXT = "??????";
    static constexpr const char* CLOSE_BTN_NAME = "closeBtn";
    static constexpr const char* SWITCH_BTN_NAME = "switchBtn";
    static constexpr const char* RESULT_CLOSE_BTN_NAME = "resultCloseBtn";
    static constexpr const char* RESULT_NODE_NAME = "resultNode";
    // Node names of the grid's cells and their opponent buttons, with the opponent number.
    static constexpr const char* CELL_NAME = "opponentCell_%03d";
    static constexpr const char* OPPONENT_BTN_NAME = "opponentBtn_%03d";
    static constexpr const char* UNKNOWN_NAME = "unknownOpponent";

    static UIPopupCardInformPage* create(Card* card, CloseCallback closeCallback, ResultCallback resultCallback);
    ~UIPopupCardInformPage() override;

    // --- Handlers ---
    void closeBtnCallback(kyr::Ref* sender);
    void switchBtnCallback(kyr::Ref* sender);
    void cardResultBtnCallback(kyr::Ref* sender, int opponentIndex);
    void cardResultCloseBtnCallback(kyr::Ref* sender);

    // --- Steps ---
    void createContentPage();
    void createScrollView(const kyr::Size& viewSize, const kyr::Size& innerSize, const kyr::Vec2& position);
    void setupBattleResultNode();
    void showBattleResult(int opponentIndex, const std::string& name, const std::string& winText,
                          const std::string& loseText);

    [[nodiscard]] Card* getCard() const { return card; }
    [[nodiscard]] kyr::ui::ScrollView* getScrollView() const { return scrollView; }
    // The new-result badge of an opponent (1-158), null when it has none.
    [[nodiscard]] kyr::Sprite* getNewBadge(int opponentIndex) const;
    [[nodiscard]] kyr::Node* getResultNode() const { return resultNode; }
    [[nodiscard]] kyr::TextLabel* getOpponentNameLabel() const { return opponentNameLabel; }
    [[nodiscard]] kyr::TextLabel* getWinTextLabel() const { return winTextLabel; }
    [[nodiscard]] kyr::TextLabel* getLoseTextLabel() const { return loseTextLabel; }
    [[nodiscard]] kyr::Sprite* getOpponentSticker() const { return opponentSticker; }
    [[nodiscard]] CardImage* getCardPicture() const { return cardPicture; }
    [[nodiscard]] kyr::Sprite* getCardArt() const { return cardArt; }

private:
    UIPopupCardInformPage() = default;
    bool setup(Card* shownCard, CloseCallback close, ResultCallback result);
    // One cell of the grid for the opponent, its lower-left corner at `origin` in the grid's content.
    void addOpponentCell(kyr::Node* content, int opponentIndex, const kyr::Vec2& origin);

    GameManager* gameManager = nullptr;
    CardManager* cardManager = nullptr;
    CloseCallback closeCallback;
    ResultCallback resultCallback;
    Card* card = nullptr;
    kyr::Node* listHolder = nullptr;                            // child of the base node
    kyr::ui::ScrollView* scrollView = nullptr;                  // child of listHolder
    std::array<kyr::Sprite*, CardData::CARD_COUNT> newBadges{}; // children of the grid's buttons' cells
    kyr::Node* resultNode = nullptr;                            // child of the base node, built on first use
    kyr::TextLabel* opponentNameLabel = nullptr;                // children of resultNode
    kyr::TextLabel* winTextLabel = nullptr;
    kyr::TextLabel* loseTextLabel = nullptr;
    kyr::Sprite* opponentSticker = nullptr;
    kyr::Sprite* detailsFrame = nullptr; // child of the base node
    CardImage* cardPicture = nullptr;    // child of the base node
    kyr::Sprite* cardArt = nullptr;      // child of the base node
};
