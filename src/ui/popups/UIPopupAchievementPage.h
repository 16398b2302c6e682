// The home screen's achievement popup: the 37 achievements with their descriptions, rewards and state, the list
// order switch, collecting one reward or all of them, and the celebration page of the whole collection.
#pragma once

#include "src/app/GameConstant.h"
#include "src/ui/UICustomPage.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

class Achievement;
class AchievementManager;

namespace kyr::ui {
class Button;
class ScrollView;
} // namespace kyr::ui

// Created hidden and kept by its owner. It only presents and reports taps: the owner's handlers change the
// achievements' state and hand out the rewards, then call refresh (true after a change of order, which brings the
// list back to its top; false after a reward, which keeps the list where it was).
class UIPopupAchievementPage final : public UICustomPage {
public:
    using CloseHandler = std::function<void()>;
    using SortHandler = std::function<void(GameConstant::AchievementSortType)>;
    using ReceiveAllHandler = std::function<void()>;
    using ReceiveHandler = std::function<void(int achievementIndex)>;
    using ConfirmHandler = std::function<void()>;

    static constexpr int SORT_TYPE_COUNT = 3;
    static constexpr int BG_Z = 2000;
    static constexpr int BUTTON_Z = 3000;
    static constexpr int LIST_NODE_Z = 2010;
    static constexpr int CELEBRATION_PAGE_Z = 3020;
    static constexpr int CELEBRATION_BG_OPACITY = 220;
    static constexpr float ROW_WIDTH = 465.0f;
    static constexpr float ROW_HEIGHT = 95.0f;
    static constexpr float VIEW_WIDTH = 480.0f;
    static constexpr float VIEW_HEIGHT = 510.0f;

    // Node names (scripts and tree dumps).
    static constexpr const char* CLOSE_BTN_NAME = "closeBtn";
    static constexpr const char* GET_ALL_BTN_NAME = "getAllBtn";
    static constexpr const char* LIST_NODE_NAME = "listNode";
    static constexpr const char* ROW_NAME = "achievementRow";
    static constexpr const char* RECEIVE_BTN_NAME = "receiveBtn";
    static constexpr const char* STATE_IMAGE_NAME = "stateImage";
    static constexpr const char* REWARD_ICON_NAME = "rewardIcon";
    static constexpr const char* REWARD_VALUE_NAME = "rewardValue";
    static constexpr const char* DESCRIPTION_NAME = "description";
    static constexpr const char* CONFIRM_BTN_NAME = "confirmBtn";
    static constexpr const char* SHARE_BTN_NAME = "shareBtn";
    static constexpr const char* ALL_CARD_IMAGE_NAME = "allCardImage";

    static UIPopupAchievementPage* create(CloseHandler close, SortHandler sort, ReceiveAllHandler receiveAll,
                                          ReceiveHandler receiveOne);
    ~UIPopupAchievementPage() override;

    // Rebuilds the list and the buttons' states; reset brings the list back to its top.
    void refresh(bool reset);
    // Opens the celebration page of the whole collection; the handler runs when the player confirms it.
    void showAchievementAllCardPage(ConfirmHandler handler);

    void closeBtnCallback(kyr::Ref* sender);
    void sortingBtnCallback(GameConstant::AchievementSortType sortType);
    void receiveAllBtnCallback(kyr::Ref* sender);
    // sender: the row's button, disabled once the handler has run.
    void receiveBtnCallback(kyr::Ref* sender, int achievementIndex);
    void shareBtnCallback(kyr::Ref* sender);
    void allCardAchievementConfirmBtnCallback(kyr::Ref* sender);

    // The sort button at position i (0-2, the sort type it switches to), or null.
    [[nodiscard]] kyr::ui::Button* getSortBtn(int i) const;
    [[nodiscard]] kyr::ui::Button* getGetAllBtn() const { return getAllBtn; }
    [[nodiscard]] kyr::ui::Button* getCloseBtn() const { return closeBtn; }
    // Null when the list is empty.
    [[nodiscard]] kyr::Node* getListNode() const { return listNode; }
    [[nodiscard]] kyr::ui::ScrollView* getScrollView() const { return scrollView; }
    [[nodiscard]] UICustomPage* getAllCardPage() const { return allCardPage; }
    // The rows in list order (children of the list's layout); empty without a list.
    [[nodiscard]] std::vector<kyr::Node*> getRows() const;
    // The share text of the celebration page.
    [[nodiscard]] static std::string getShareText();

private:
    UIPopupAchievementPage() = default;
    bool setup(CloseHandler close, SortHandler sort, ReceiveAllHandler receiveAll, ReceiveHandler receiveOne);
    void buildList();
    [[nodiscard]] kyr::Node* createRow(const Achievement& achievement);
    void showNextSortBtn();
    void updateGetAllBtn();

    AchievementManager* achievementManager = nullptr; // GameManager's
    CloseHandler closeHandler;
    SortHandler sortHandler;
    ReceiveAllHandler receiveAllHandler;
    ReceiveHandler receiveHandler;
    ConfirmHandler allCardConfirmHandler;
    std::array<kyr::ui::Button*, SORT_TYPE_COUNT> sortBtns{}; // children of the base node
    kyr::ui::Button* closeBtn = nullptr;                      // child of the base node
    kyr::ui::Button* getAllBtn = nullptr;                     // child of the base node
    UICustomPage* allCardPage = nullptr;                      // child of the base node while open
    kyr::Node* listNode = nullptr;                            // child of the base node, remade by refresh
    kyr::ui::ScrollView* scrollView = nullptr;                // in the list node
    kyr::Node* rowLayout = nullptr;                           // in the scroll view
};
