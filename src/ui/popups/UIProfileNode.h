// The profile editor: the player picks a profile card among the owned cards and types a name of up to 8
// characters. Opened by the coin header's profile area, which saves the choice on confirm.
#pragma once

#include "engine/scene/Node.h"
#include "engine/ui/EditBox.h"

#include <functional>
#include <string>
#include <vector>

class Card;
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

// A plain node over the whole screen (its black background button blocks and dims what lies below). The owner
// places it at Game::SCREEN_CENTER and removes it from both callbacks. Text typed into the name field that is
// not valid UTF-8 or holds control characters is refused: the field goes back to its last accepted text.
class UIProfileNode final : public kyr::Node, public kyr::ui::EditBoxDelegate {
public:
    using CancelCallback = std::function<void(kyr::Ref* sender)>;
    using ConfirmCallback = std::function<void(int cardIndex, const std::string& name)>;

    static constexpr int NAME_MAX_LENGTH = 8;
    static constexpr float NAME_MAX_WIDTH = 200.0f;
    static constexpr float CARD_SCALE = 0.3f;
    static constexpr int COLUMNS = 4;
    static constexpr float CELL_WIDTH = 140.0f;
    static constexpr float CELL_HEIGHT = 190.0f;

    static UIProfileNode* create(ConfirmCallback confirmCallback, const std::vector<Card*>& cards,
                                 CancelCallback cancelCallback);
    ~UIProfileNode() override;

    void cardBtnCallback(kyr::Ref* sender, int position);
    void confirmBtnCallback(kyr::Ref* sender);
    void cancelBtnCallback(kyr::Ref* sender);

    // Text-field events.
    void editBoxEditingDidBegin(kyr::ui::EditBox* editBox) override;
    void editBoxEditingDidEnd(kyr::ui::EditBox* editBox) override;
    void editBoxTextChanged(kyr::ui::EditBox* editBox, const std::string& text) override;
    void editBoxReturn(kyr::ui::EditBox* editBox) override;

    void createContentPage();
    void createScrollView(const kyr::Size& viewSize, const kyr::Size& innerSize, const kyr::Vec2& position);

    // Whether a typed name may be kept: valid UTF-8 without control characters (or the replacement character
    // that stands for bytes that were not UTF-8).
    [[nodiscard]] static bool isAcceptableName(const std::string& text);
    // The name as shown and saved: empty when it holds nothing but spaces, otherwise unchanged.
    [[nodiscard]] static std::string normalizedName(const std::string& text);

    [[nodiscard]] kyr::ui::EditBox* getNameEditBox() const { return nameEditBox; }
    [[nodiscard]] kyr::TextLabel* getNameLabel() const { return nameLabel; }
    [[nodiscard]] kyr::Sprite* getProfileFrame() const { return profileFrame; }
    [[nodiscard]] kyr::Sprite* getProfileIcon() const { return profileIcon; }
    [[nodiscard]] kyr::ui::Button* getConfirmBtn() const { return confirmBtn; }
    [[nodiscard]] const std::vector<kyr::ui::Button*>& getCardButtons() const { return cardButtons; }
    [[nodiscard]] const std::vector<kyr::Sprite*>& getSelectMarks() const { return selectMarks; }
    [[nodiscard]] int getSelectedPosition() const { return selectedPosition; }
    [[nodiscard]] kyr::ui::ScrollView* getScrollView() const { return scrollView; }

private:
    UIProfileNode() = default;
    bool setup(ConfirmCallback confirm, const std::vector<Card*>& list, CancelCallback cancel);
    bool addProfileArea(const kyr::Vec2& backgroundPosition);
    void refreshConfirmBtn();
    void showName(const std::string& name);
    void showCard(const Card* card);

    GameManager* gameManager = nullptr; // not owned
    CardManager* cardManager = nullptr; // not owned
    CancelCallback cancelCallback;
    ConfirmCallback confirmCallback;
    kyr::Node* listHolder = nullptr;           // child
    kyr::ui::ScrollView* scrollView = nullptr; // in listHolder
    kyr::ui::EditBox* nameEditBox = nullptr;   // child
    kyr::TextLabel* nameLabel = nullptr;       // child
    kyr::Sprite* profileFrame = nullptr;       // child
    kyr::Sprite* profileIcon = nullptr;        // child
    kyr::ui::Button* confirmBtn = nullptr;     // child
    std::vector<kyr::ui::Button*> cardButtons; // in the scroll view, list order
    std::vector<kyr::Sprite*> selectMarks;     // on the card buttons, list order
    std::vector<Card*> cards;                  // not owned
    int selectedPosition = -1;
    // The field's text as last accepted, restored when refused text is typed.
    std::string acceptedText;
};
