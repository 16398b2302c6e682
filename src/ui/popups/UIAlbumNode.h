// The album's collection book: the grid of all 158 cards (a picture for each owned card, a placeholder for the
// others, a pulsing badge on cards not looked at yet), the owned count out of 158, the switch between the two
// orders, and the card information popup of an owned card with the card's own music while it is open.
#pragma once

#include "engine/base/Types.h"
#include "engine/scene/Node.h"
#include "src/app/GameConstant.h"
#include "src/data/CardData.h"

#include <array>
#include <functional>

class Card;
class CardManager;
class UIPopupCardInformPage;

namespace kyr {
class Sprite;
class TextLabel;
namespace ui {
class Button;
class ScrollView;
} // namespace ui
} // namespace kyr

// A plain node whose origin is the panel's centre; its owner (the album screen) places it. It owns its children
// through the scene graph and keeps plain references to them: the popup while it is open, the grid until the
// next refresh rebuilds it.
class UIAlbumNode final : public kyr::Node {
public:
    using SortingCallback = std::function<void(GameConstant::CardSortType)>;
    using CardCallback = std::function<void(int cardIndex)>;
    using ResultCallback = std::function<void(int cardIndex, int opponentIndex)>;

    static constexpr int COLUMNS = 4;
    static constexpr float CELL_WIDTH = 145.0f;
    static constexpr float CELL_HEIGHT = 190.0f;
    static constexpr float VIEW_WIDTH = 625.0f;
    static constexpr float VIEW_HEIGHT = 630.0f;
    static constexpr const char* NEW_BADGE_FRAME = "icon_New_.png";
    static constexpr const char* UNKNOWN_CARD_FRAME = "card_unknown.png";
    static constexpr const char* OPEN_SOUND = "sounds/NSE-S441-067 1.mp3";
    static constexpr const char* TAP_SOUND = "sounds/NSE-S421-033 1.mp3";
    static constexpr const char* MENU_MUSIC = "sounds/NSR-480-13.mp3";
    static constexpr float MENU_MUSIC_VOLUME = 0.5f;
    static constexpr float CARD_MUSIC_VOLUME = 1.0f;

    // The panel in the catalogue's current order; null when set-up fails. Autoreleased.
    static UIAlbumNode* create(SortingCallback sortingCallback, CardCallback cardCallback,
                               ResultCallback resultCallback);

    // Shows the sort button of the other order and rebuilds the grid in the catalogue's current order, from the
    // top.
    void refresh();
    void createContentPage();
    // The standard list in listHolder: a view of viewSize with its lower-left corner at position over an inner
    // container of innerSize, with its bar at the view's right edge.
    void createScrollView(const kyr::Size& viewSize, const kyr::Size& innerSize, const kyr::Vec2& position);

    // --- Handlers ---
    void sortingBtnCallback(kyr::Ref* sender, GameConstant::CardSortType sortType);
    void cardBtnCallback(kyr::Ref* sender, int cardIndex, int position);
    void cardInformCloseBtnCallback(kyr::Ref* sender);
    void cardInformResultBtnCallback(int cardIndex, int opponentIndex);

    // The music file of a card that has its own, "sounds/kyr_no%02d_bgm.mp3".
    [[nodiscard]] static std::string getCardMusicFile(int cardIndex);

    [[nodiscard]] UIPopupCardInformPage* getCardInformPage() const { return cardInformPage; }
    [[nodiscard]] kyr::Node* getListHolder() const { return listHolder; }
    [[nodiscard]] kyr::ui::ScrollView* getScrollView() const { return scrollView; }
    [[nodiscard]] kyr::ui::Button* getSortBtn(int sortType) const;
    // The badge of a list position (0-157), or null.
    [[nodiscard]] kyr::Sprite* getNewBadge(int position) const;
    [[nodiscard]] kyr::Sprite* getBackground() const { return background; }
    [[nodiscard]] kyr::TextLabel* getOwnedLabel() const { return ownedLabel; }
    [[nodiscard]] kyr::TextLabel* getTotalLabel() const { return totalLabel; }

private:
    UIAlbumNode() = default;
    bool setup(SortingCallback sorting, CardCallback card, ResultCallback result);
    void refreshSortButtons();
    // One cell of the grid: the number, and the card's button (with its badge) or the placeholder.
    kyr::Node* createCell(const Card& card, int position);

    CardManager* cardManager = nullptr; // not owned
    CardCallback cardCallback;
    ResultCallback resultCallback;
    SortingCallback sortingCallback;
    UIPopupCardInformPage* cardInformPage = nullptr;            // child while open
    kyr::Node* listHolder = nullptr;                            // child
    kyr::ui::ScrollView* scrollView = nullptr;                  // child of listHolder
    std::array<kyr::ui::Button*, 2> sortBtns{};                 // children
    std::array<kyr::Sprite*, CardData::CARD_COUNT> newBadges{}; // in the grid's cells
    kyr::Sprite* background = nullptr;                          // child
    kyr::TextLabel* ownedLabel = nullptr;                       // child
    kyr::TextLabel* totalLabel = nullptr;                       // child
};
