// The full-screen panel in which the player picks the card that opens a tower run: a scrolling grid of the
// given cards, a large preview of the chosen one and the start button.
#pragma once

#include "engine/base/Types.h"
#include "engine/scene/Node.h"

#include <functional>
#include <vector>

class Card;
class CardManager;
class ScrollBar;
class SmartButton;

namespace kyr {
class Ref;
class Sprite;
namespace ui {
class Button;
class ScrollView;
} // namespace ui
} // namespace kyr

// A plain node placed by its owner at the screen's centre. It changes no game state: choosing a card plays the
// card's greeting voice and reports to the chosen callback; the start button reports the chosen card index to the
// confirm callback and the back button (present only with a back callback) to the back callback. The owner
// removes the panel in either of those two callbacks; the panel touches nothing of itself after calling them.
// The cards are not owned (they belong to the catalogue); every element is a child of the panel.
class UISelectCardNode final : public kyr::Node {
public:
    using ConfirmCallback = std::function<void(int cardIndex)>;
    using SenderCallback = std::function<void(kyr::Ref* sender)>;

    static constexpr const char* TOUCH_BLOCKER_NAME = "touchBlocker";
    static constexpr const char* TITLE_NAME = "titleSprite";
    static constexpr const char* BACK_BTN_NAME = "backBtn";
    static constexpr const char* PREVIEW_NAME = "previewSprite";
    static constexpr const char* CONFIRM_BTN_NAME = "confirmBtn";
    static constexpr const char* SELECT_MARK_NAME = "selectMark";

    static constexpr const char* SOUND_CHOOSE = "sounds/NSE-S441-067 1.mp3";
    static constexpr const char* SOUND_CONFIRM = "sounds/NSE-S421-033 1.mp3";
    static constexpr const char* SOUND_BACK = "sounds/NSE-S391-042.mp3";

    // The grid: four cells of 140 by 190 points a row.
    static constexpr int CELLS_PER_ROW = 4;
    static constexpr float CELL_WIDTH = 140.0f;
    static constexpr float CELL_HEIGHT = 190.0f;
    static constexpr float VIEW_WIDTH = 570.0f;
    static constexpr float VIEW_HEIGHT = 360.0f;
    static constexpr float VIEW_HEIGHT_TABLET = 340.0f;

    // An empty back callback means no back button; an empty chosen callback is simply not called.
    static UISelectCardNode* create(ConfirmCallback confirm, std::vector<Card*> cards, SenderCallback back = {},
                                    SenderCallback chosen = {});
    bool setup(ConfirmCallback confirm, std::vector<Card*> cards, SenderCallback back, SenderCallback chosen);
    ~UISelectCardNode() override;
    // Starts decoding the panel's large pictures (the full-screen dimmer, the first preview) on a worker, so that
    // a screen that may open the panel soon does not decode them in the frame the panel opens.
    static void prefetchArt();

    // The grid of card buttons inside the scroll view.
    void createContentPage();
    // The scroll view of viewSize with its lower-left corner at position, over contentSize; with a scroll bar
    // at its right edge when the content is higher than the view, else showing the content from its top.
    void createScrollView(const kyr::Size& viewSize, const kyr::Size& contentSize, const kyr::Vec2& position);

    void update(float dt) override;
    void visit(kyr::Renderer* renderer, const kyr::AffineTransform& parentToClip) override;

    // The card at that list position was pressed.
    void cardBtnCallback(kyr::Ref* sender, int position);
    // Start (or add) pressed: reports the chosen card.
    void confirmBtnCallback(kyr::Ref* sender);
    void backBtnCallback(kyr::Ref* sender);

    // World positions of the card button at a list position (zero outside the list) and of the start button.
    [[nodiscard]] kyr::Vec2 getCardPosition(int position) const;
    [[nodiscard]] kyr::Vec2 getConfirmBtnPosition() const;

    // The add-a-card form: another title, and the start button replaced by the add button with the same action.
    // The add button is enabled exactly when a card is already chosen (disabled before, as the start button is).
    void changeToAddNewCardUI();

    // --- State (owners, tutorial pointers, tests) ---
    [[nodiscard]] int getSelectedPosition() const { return selectedPosition; }
    [[nodiscard]] int getVoiceId() const { return voiceId; }
    [[nodiscard]] bool isAddNewCardUI() const { return addNewCardUI; }
    [[nodiscard]] const std::vector<Card*>& getCardList() const { return cards; }
    [[nodiscard]] SmartButton* getCardBtn(int position) const;
    [[nodiscard]] kyr::Sprite* getSelectMark(int position) const;
    [[nodiscard]] kyr::Sprite* getTitleSprite() const { return titleSprite; }
    [[nodiscard]] kyr::Sprite* getPreviewSprite() const { return previewSprite; }
    [[nodiscard]] kyr::ui::Button* getConfirmBtn() const { return confirmBtn; }
    [[nodiscard]] kyr::ui::Button* getBackBtn() const { return backBtn; }
    [[nodiscard]] kyr::ui::ScrollView* getScrollView() const { return scrollView; }
    [[nodiscard]] ScrollBar* getScrollBar() const { return scrollBar; }

private:
    UISelectCardNode() = default;
    [[nodiscard]] static int cardIndexOf(const Card* card);
    // Makes the number labels of the rows now inside the scroll view's clip that have none yet.
    void createVisibleNumbers();
    // Enables or disables the confirm button; the add button, which has no disabled art, is greyed instead.
    void setConfirmBtnEnabled(bool enabled);
    void stopCardVoice();

    ConfirmCallback confirmCallback;
    SenderCallback backCallback;
    SenderCallback chosenCallback;
    kyr::Node* scrollNode = nullptr;           // child
    kyr::ui::ScrollView* scrollView = nullptr; // child of the scroll node
    ScrollBar* scrollBar = nullptr;            // child of the scroll node, only while the list scrolls
    kyr::Sprite* titleSprite = nullptr;        // child
    kyr::Sprite* previewSprite = nullptr;      // child
    kyr::ui::Button* confirmBtn = nullptr;     // child
    kyr::ui::Button* backBtn = nullptr;        // child, only with a back callback
    std::vector<SmartButton*> cardBtns;        // children of the scroll view's container, in list order
    std::vector<kyr::Sprite*> selectMarks;     // children of the card buttons
    std::vector<Card*> cards;                  // not owned
    std::vector<kyr::Vec2> numberPositions;    // of each card's number label in the container, in list order
    std::vector<bool> numbersMade;             // whether that label exists (made once its row shows)
    int selectedPosition = -1;
    int voiceId = -999;
    bool addNewCardUI = false;
};
