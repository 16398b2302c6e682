// The card pack panel: the one place where gained cards are presented. Packs are torn open one by one, each card
// is revealed with its voice, rarity sound and summon effect, and a result page lists every card given to the
// panel, marking new ones and turning duplicates into coins. From a revealed card the player can share a
// screenshot; the first share of the day earns one more pack, shown by a nested panel.
#pragma once

#include "engine/scene/Node.h"
#include "src/platform/SocialShareListener.h"

#include <functional>
#include <vector>

class Card;
class CardImage;
class CardManager;
class GameManager;
class UIPopupCardInformPage;
class UIPopupRewardPage;

namespace kyr {
class Sprite;
namespace ui {
class Button;
class ScrollView;
} // namespace ui
} // namespace kyr

// The cards were drawn and recorded (GameManager::addCard) before the panel opens: it only shows them, so skipping
// loses nothing. The owner places the panel at Game::SCREEN_CENTER at a high z-order (4010 on the home screen)
// and removes it from its close callback (called from inside the result page's OK handler). The panel owns its
// popups and the nested panel as children. While a share is under way it is the social-share listener; it
// leaves that slot when the share ends and when it is destroyed, so a late answer reaches nothing freed.
class UIDrawCardNode final : public kyr::Node, public SocialShareListener {
public:
    using CloseCallback = std::function<void(kyr::Ref* sender)>;

    static constexpr int DIMMER_Z = 0;
    static constexpr int CONTENT_NODE_Z = 2000;
    static constexpr int RESULT_NODE_Z = 2000;
    static constexpr int BUTTON_Z = 3000;
    static constexpr int PACK_HALF_Z = 2000;
    static constexpr int CARD_Z = 2005;
    static constexpr int LIST_HOLDER_Z = 2010;
    static constexpr int CARD_INFORM_Z = 2020;
    static constexpr int REWARD_PAGE_Z = 3010;
    static constexpr int NESTED_PANEL_Z = 4010;
    static constexpr int COLUMNS = 4;
    static constexpr float CELL_WIDTH = 140.0f;
    static constexpr float CELL_HEIGHT = 190.0f;
    static constexpr int NO_VOICE = -999;
    // Node names (scripts, tree dumps, tests).
    static constexpr const char* DIMMER_NAME = "dimmerBtn";
    static constexpr const char* SKIP_BTN_NAME = "skipBtn";
    static constexpr const char* PACK_BTN_NAME = "packBtn";
    static constexpr const char* OK_BTN_NAME = "okBtn";
    static constexpr const char* SHARE_BTN_NAME = "shareBtn";
    static constexpr const char* BACK_BTN_NAME = "backBtn";
    static constexpr const char* CONTENT_NODE_NAME = "contentNode";
    static constexpr const char* RESULT_NODE_NAME = "resultNode";
    static constexpr const char* ROW_NAME = "resultRow";
    static constexpr const char* CARD_BTN_NAME = "cardBtn_%d";
    static constexpr const char* COIN_EFFECT_NAME = "coinEffect";
    static constexpr const char* COIN_VALUE_NAME = "coinValue";

    // The single-card form: the catalogue card shown as one new card, without a pack.
    static UIDrawCardNode* create(CloseCallback closeCallback, int cardIndex);
    // The pack form: two cards per opened pack and one flag per card (true: not owned before).
    static UIDrawCardNode* create(CloseCallback closeCallback, const std::vector<Card*>& cards,
                                  const std::vector<bool>& newFlags);
    ~UIDrawCardNode() override;

    void setCanShowPendingNotice(bool value) { showPendingNotice = value; }
    // Shows the closed pack and hides the card and OK.
    void showCardPack();

    // --- Handlers ---
    void openCardPackBtnCallback(kyr::Ref* sender);
    void confirmBtnCallback(kyr::Ref* sender);
    void skipBtnCallback(kyr::Ref* sender);
    void shareBtnCallback(kyr::Ref* sender);
    void backBtnCallback(kyr::Ref* sender);
    void cardBtnCallback(kyr::Ref* sender, int cardIndex);
    void cardInformCloseBtnCallback(kyr::Ref* sender);
    void cardInformResultBtnCallback(int cardIndex, int position);
    void rewardCloseBtnCallback(kyr::Ref* sender);
    void drawCardCloseBtnCallback(kyr::Ref* sender);
    void onSocialShareSuccess() override;
    void onSocialShareFailed() override;

    // --- Steps ---
    void showNextCard();
    void showResultPage();
    void createContentPage();
    void createScrollView(const kyr::Size& viewSize, const kyr::Size& innerSize, const kyr::Vec2& position);

    // --- State (tests and tree dumps) ---
    [[nodiscard]] const std::vector<Card*>& getCards() const { return cards; }
    [[nodiscard]] const std::vector<bool>& getNewFlags() const { return newFlags; }
    [[nodiscard]] int getNextIndex() const { return nextIndex; }
    [[nodiscard]] int getVoiceId() const { return voiceId; }
    [[nodiscard]] bool canShowPendingNotice() const { return showPendingNotice; }
    [[nodiscard]] kyr::Node* getContentNode() const { return contentNode; }
    [[nodiscard]] kyr::Node* getResultNode() const { return resultNode; }
    [[nodiscard]] kyr::ui::Button* getPackBtn() const { return packBtn; }
    [[nodiscard]] kyr::ui::Button* getOkBtn() const { return okBtn; }
    [[nodiscard]] kyr::ui::Button* getShareBtn() const { return shareBtn; }
    [[nodiscard]] CardImage* getCardImage() const { return cardImage; }
    [[nodiscard]] kyr::ui::ScrollView* getScrollView() const { return scrollView; }
    [[nodiscard]] UIDrawCardNode* getNestedDrawCardNode() const { return nestedDrawCardNode; }
    [[nodiscard]] UIPopupCardInformPage* getCardInformPage() const { return cardInformPage; }
    [[nodiscard]] UIPopupRewardPage* getRewardPage() const { return rewardPage; }

private:
    UIDrawCardNode() = default;
    // Shared by both forms: the managers, the lists, the dimmer and the content node.
    bool setupCommon(CloseCallback callback, const std::vector<Card*>& shownCards, const std::vector<bool>& flags);
    bool setupPackForm();
    bool setupSingleCardForm();
    // The revealed card at the point, OK below it and the share button on OK.
    bool addCardAndButtons(const kyr::Vec2& cardPosition);
    // The share button's images: with the pack badge while today's share reward is still to be had.
    void updateShareBtnImages(bool withReward);
    void stopVoice();
    // One cell of the result list: the card button, and its new badge or coin conversion.
    void addResultCell(kyr::Node* row, size_t position, const kyr::Vec2& origin);
    // Leaves the social-share slot if the panel holds it.
    void leaveShareListener();

    GameManager* gameManager = nullptr; // not owned
    CardManager* cardManager = nullptr; // not owned
    CloseCallback closeCallback;
    UIDrawCardNode* nestedDrawCardNode = nullptr;    // child while shown
    UIPopupCardInformPage* cardInformPage = nullptr; // child while shown
    UIPopupRewardPage* rewardPage = nullptr;         // child while shown
    kyr::Node* contentNode = nullptr;                // child
    kyr::ui::Button* packBtn = nullptr;              // child of contentNode (pack form only)
    kyr::Sprite* packLeft = nullptr;                 // children of contentNode (pack form only)
    kyr::Sprite* packRight = nullptr;
    kyr::ui::Button* okBtn = nullptr;          // child of contentNode
    CardImage* cardImage = nullptr;            // child of contentNode
    kyr::ui::Button* shareBtn = nullptr;       // child of okBtn
    kyr::Node* resultNode = nullptr;           // child once the result page shows
    kyr::Node* listHolder = nullptr;           // child of resultNode
    kyr::ui::ScrollView* scrollView = nullptr; // child of listHolder
    std::vector<Card*> cards;                  // not owned
    std::vector<bool> newFlags;
    int nextIndex = 0;
    bool showPendingNotice = true;
    int voiceId = NO_VOICE;
};
