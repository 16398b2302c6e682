// The achievement popup on the real game data, driven by taps as the home screen would drive it: the list in each
// order with the sort button that switches to the next, collecting one reward or all of them (coins, packs, the
// rows' marks and the get-all button), a damaged stored order, the refresh keeping or resetting the list's place
// and leaving nothing behind, and the celebration page with its share.
#include "src/ui/popups/UIPopupAchievementPage.h"

#include "engine/base/UserDefault.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "src/data/Achievement.h"
#include "src/data/AchievementData.h"
#include "src/data/AchievementManager.h"
#include "src/data/Card.h"
#include "src/data/DataManager.h"
#include "src/data/GameManager.h"
#include "src/ui/ScrollBar.h"
#include "tests/game/ui/UiTestWorld.h"
#include "tests/support/RecordingBridge.h"

#include <functional>
#include <vector>

using GameConstant::AchievementSortType;

namespace {

// Achievement 1 received; 2 (200 coins), 3 (1 pack), 5 (2 packs) and 8 (100 coins) receivable; the rest locked.
const char* const COLLECTOR_STATE = "1,1,1;2,0,1;3,0,1;5,0,1;8,0,1";

// Counts the nodes below the given one at any depth, not the node itself: a node with two
// children, one of which has a child of its own, gives 3. Compared before and after refreshes, it
// shows whether anything was left in the tree.
int descendantCount(const kyr::Node* node) {
    int count = 0;
    for (const kyr::Node* child : node->getChildren())
        count += 1 + descendantCount(child);
    return count;
}

// Plays the popup's owner. The page reports taps through callbacks, and the fixture changes the
// manager's state and then calls refresh, so a row changes its look only by that round trip. The
// counters and vectors record what was reported, which lets a test tell a tap that was answered
// from one that was swallowed.
class AchievementPopup : public UiTestWorld {
protected:
    // The base set-up runs first because the managers are fetched from the running game. A fatal
    // failure here makes googletest skip the test body, so tests use both pointers without
    // checking them.
    void SetUp() override {
        UiTestWorld::SetUp();
        game = Game::getInstance()->getGameManager();
        ASSERT_NE(game, nullptr);
        achievements = game->getAchievementManager();
    }
    // The page belongs to the scene and the fixture only borrows it, so the pointer is dropped
    // before the base class tears the world down.
    void TearDown() override {
        page = nullptr;
        UiTestWorld::TearDown();
    }

    // The popup with the home screen's handlers: they change the state, hand out the rewards and refresh.
    void open(const std::string& state) {
        // The state goes in before the page exists, so the first list already shows it. The sort
        // order is left alone: one set by a test before open() is the order the popup starts with.
        achievements->loadStateFromString(state);
        // The callbacks are, in order: close, sort, receive all, receive one. They read the page
        // member when they run, not when they are made, so it does not matter that it is
        // unassigned while create() is still working.
        page = UIPopupAchievementPage::create([this] { ++closed; },
                                              [this](AchievementSortType sortType) {
                                                  sorts.push_back(sortType);
                                                  // The order must be stored before the refresh,
                                                  // because refresh() is not told the order and has to
                                                  // find it in the manager. Its argument of true sends
                                                  // the list back to its top, where the reward
                                                  // handlers pass false to keep its place.
                                                  achievements->setAchievementSortType(sortType);
                                                  page->refresh(true);
                                              },
                                              [this] {
                                                  ++receiveAllCalls;
                                                  // Returns before the state or the page is touched,
                                                  // so the rewards stay receivable and nothing but the
                                                  // page itself can stop a second report.
                                                  if (holdRewards)
                                                      return;
                                                  // Both totals are filled in by the manager and start
                                                  // at zero; they are handed out only when it says
                                                  // that something was received. The refresh below
                                                  // runs in either case.
                                                  int coins = 0, packs = 0;
                                                  if (achievements->receiveRewards(coins, packs))
                                                      handOut(coins, packs);
                                                  page->refresh(false);
                                              },
                                              [this](int index) {
                                                  received.push_back(index);
                                                  int coins = 0, packs = 0;
                                                  if (achievements->receiveReward(coins, packs, index))
                                                      handOut(coins, packs);
                                                  page->refresh(false);
                                              });
        ASSERT_NE(page, nullptr);
        page->setPosition(Game::SCREEN_CENTER);
        scene->addChild(page, 2005);
        page->show();
        // One frame runs before the test reads positions or taps.
        frames(1);
    }
    // Keeps what the manager awarded apart from the game's own coin count. The two can differ,
    // because adding cards that are already owned pays coins as well. Two packs, for instance, add
    // 2 to paidPacks and 4 to packCards.
    void handOut(int coins, int packs) {
        paidCoins += coins;
        paidPacks += packs;
        game->addCoin(coins);
        if (packs > 0) {
            std::vector<Card*> cards;
            std::vector<bool> newFlags;
            game->addCard(packs, cards, newFlags);
            packCards += static_cast<int>(cards.size());
        }
    }

    // A row's tag is its achievement's index, so this list is the order on show, from the first
    // row to the last.
    std::vector<int> rowIndices() const {
        std::vector<int> indices;
        for (kyr::Node* row : page->getRows())
            indices.push_back(row->getTag());
        return indices;
    }
    // Searches by tag, not by position, so it finds the row whatever the sort order; null when no
    // row has that index.
    kyr::Node* row(int achievementIndex) const {
        for (kyr::Node* r : page->getRows())
            if (r->getTag() == achievementIndex)
                return r;
        return nullptr;
    }
    // Null both when the row is absent and when it shows a plain image instead of a button. Tests
    // ask again after a tap, because a refresh rebuilds the rows and a pointer from before may no
    // longer be good.
    kyr::ui::Button* receiveBtn(int achievementIndex) const {
        kyr::Node* r = row(achievementIndex);
        return r ? dynamic_cast<kyr::ui::Button*>(r->getChildByName(UIPopupAchievementPage::RECEIVE_BTN_NAME))
                 : nullptr;
    }
    // The plain image of a row that cannot be received ("got" or "lock"), or "" when it has a button.
    std::string stateImage(int achievementIndex) const {
        kyr::Node* r = row(achievementIndex);
        auto* image =
            r ? dynamic_cast<kyr::Sprite*>(r->getChildByName(UIPopupAchievementPage::STATE_IMAGE_NAME)) : nullptr;
        return image ? image->getResourceName() : "";
    }
    // The index is that of the order a tap would switch to, not of the order in force. With no
    // button on show the result is -1; with several, the expectation fails and the last one is
    // returned.
    int visibleSortBtn() const {
        int visible = -1;
        for (int i = 0; i < UIPopupAchievementPage::SORT_TYPE_COUNT; ++i)
            if (page->getSortBtn(i)->isVisible()) {
                EXPECT_EQ(visible, -1) << "one sort button at a time";
                visible = i;
            }
        return visible;
    }
    // Whether the centre of the node is inside the list's view (so a finger can reach it).
    bool insideView(const kyr::Node* node) const {
        // The node's centre and the view's lower left corner are both taken to world space, so the
        // scroll offset is already counted in. With a corner at (80, 100) and a view of 480 by
        // 510, the centre must lie between 80 and 560 across and between 100 and 610 up; a centre
        // exactly on an edge counts as outside.
        const kyr::Size size = node->getContentSize();
        const kyr::Vec2 centre = node->convertToWorldSpace(kyr::Vec2(size.width / 2, size.height / 2));
        const kyr::Vec2 corner = page->getScrollView()->convertToWorldSpace(kyr::Vec2::ZERO);
        const kyr::Size view = page->getScrollView()->getContentSize();
        return centre.x > corner.x && centre.x < corner.x + view.width && centre.y > corner.y &&
               centre.y < corner.y + view.height;
    }

    // Records the platform calls by name; the celebration test counts the share calls in it.
    RecordingBridge bridge;
    GameManager* game = nullptr;
    AchievementManager* achievements = nullptr;
    UIPopupAchievementPage* page = nullptr;
    int closed = 0;
    int receiveAllCalls = 0;
    // Set by a test that needs an owner who has heard the get-all tap but has not acted on it yet.
    bool holdRewards = false;
    int packCards = 0;
    int paidCoins = 0;
    int paidPacks = 0;
    std::vector<AchievementSortType> sorts;
    std::vector<int> received;
};

// Both ends are included, so range(1, 37) has 37 entries; a start beyond the end gives an empty
// vector.
std::vector<int> range(int from, int to) {
    std::vector<int> v;
    for (int i = from; i <= to; ++i)
        v.push_back(i);
    return v;
}

} // namespace

TEST_F(AchievementPopup, EachSortButtonTapSwitchesToTheOrderItShowsAndTheListStartsAtItsTop) {
    open(COLLECTOR_STATE);
    ASSERT_EQ(achievements->getAchievementSortType(), GameConstant::ACHIEVEMENT_SORT_INDEX);
    EXPECT_EQ(rowIndices(), range(1, 37));

    // Within each group the indices stay ascending, and a received achievement counts as unlocked
    // like a receivable one. Unlocked first therefore reads 1, 2, 3, 5, 8, 4, 6, 7, 9 and so on,
    // and locked first reads 4, 6, 7, 9 up to 37 and then 1, 2, 3, 5, 8.
    std::vector<int> unlockedFirst = {1, 2, 3, 5, 8};
    std::vector<int> lockedFirst;
    for (int i = 1; i <= 37; ++i)
        if (i != 1 && i != 2 && i != 3 && i != 5 && i != 8) {
            unlockedFirst.push_back(i);
            lockedFirst.push_back(i);
        }
    lockedFirst.insert(lockedFirst.end(), {1, 2, 3, 5, 8});

    const struct {
        int visibleBefore; // the button on show, which is the order a tap switches to
        std::vector<int> order;
        int visibleAfter;
    } steps[] = {{1, unlockedFirst, 2}, {2, lockedFirst, 0}, {0, range(1, 37), 1}};
    // The steps build on one another, each starting in the order the last one left. Order 0 shows
    // button 1, order 1 shows button 2 and order 2 shows button 0, so three taps come back to the
    // start.
    for (const auto& step : steps) {
        ASSERT_EQ(visibleSortBtn(), step.visibleBefore);
        // Scrolled away first, since otherwise the check for the top would pass even if the
        // refresh left the list alone.
        page->getScrollView()->jumpToBottom();
        tapOn(page->getSortBtn(step.visibleBefore));
        // The distance from the start of the array is the step's index, which needs the loop
        // variable to be a reference. In the second step it is 1, so two reports are expected by
        // then.
        ASSERT_EQ(sorts.size(), size_t(&step - steps + 1)) << "the visible button answers";
        EXPECT_EQ(sorts.back(), step.visibleBefore);
        EXPECT_EQ(achievements->getAchievementSortType(), step.visibleBefore);
        EXPECT_EQ(rowIndices(), step.order);
        EXPECT_EQ(visibleSortBtn(), step.visibleAfter);
        kyr::ui::ScrollView* view = page->getScrollView();
        // The container's origin is its lower edge, so at the top of the list it hangs far below
        // the view: 510 - 37 * 95 = 510 - 3515 = -3005.
        EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, view->getContentSize().height - 37 * 95.0f)
            << "a new order shows its first rows";
    }
    EXPECT_EQ(closed, 0);
}

TEST_F(AchievementPopup, ListHasThirtySevenRowsOfTheirDescriptionRewardAndStateInAScrollingView) {
    open(COLLECTOR_STATE);
    kyr::ui::ScrollView* view = page->getScrollView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getContentSize(), kyr::Size(480, 510));
    EXPECT_EQ(view->getInnerContainerSize(), kyr::Size(480, 37 * 95));
    EXPECT_TRUE(view->isTouchEnabled()) << "37 rows are taller than the view";
    // Counted instead of stopping at the first, so that a second bar beside the list would fail
    // too.
    int bars = 0;
    for (kyr::Node* child : page->getListNode()->getChildren())
        if (auto* bar = dynamic_cast<ScrollBar*>(child)) {
            ++bars;
            EXPECT_EQ(bar->getPosition(), kyr::Vec2(245, 10));
        }
    EXPECT_EQ(bars, 1);

    // Received, receivable, locked; a coin reward and a pack reward.
    kyr::Node* first = row(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(stateImage(1), "btn_get_achiv_got.png");
    EXPECT_EQ(stateImage(4), "btn_get_achiv_lock.png");
    ASSERT_NE(receiveBtn(2), nullptr);
    EXPECT_TRUE(receiveBtn(2)->isEnabled());
    EXPECT_EQ(receiveBtn(2)->getDisabledFile(), "btn_get_achiv_got.png");
    // The height of 47.5 is half of the 95-point row, which centres the button vertically.
    EXPECT_EQ(receiveBtn(2)->getPosition(), kyr::Vec2(182.5f + 230, 47.5f));

    // The frame is recognised by its image and the icon inside it by node name. The row must
    // exist, but a missing frame or icon gives null.
    auto icon = [&](int index) {
        kyr::Node* frame = nullptr;
        for (kyr::Node* child : row(index)->getChildren())
            if (auto* sprite = dynamic_cast<kyr::Sprite*>(child);
                sprite && sprite->getResourceName() == "frame_achiv.png")
                frame = child;
        return frame ? dynamic_cast<kyr::Sprite*>(frame->getChildByName(UIPopupAchievementPage::REWARD_ICON_NAME))
                     : nullptr;
    };
    ASSERT_NE(icon(2), nullptr);
    EXPECT_EQ(icon(2)->getResourceName(), "icon_achiv_coin.png");
    EXPECT_TRUE(icon(2)->isVisible());
    ASSERT_NE(icon(3), nullptr);
    EXPECT_EQ(icon(3)->getResourceName(), "icon_achiv_00.png");
    EXPECT_FALSE(icon(1)->isVisible()) << "a received reward hides its icon";
    // Goes up from the icon to the frame they share, so the icon must be there. A hidden icon
    // still is, which is why the value of the received achievement 1 can be looked up as well.
    auto value = [&](int index) {
        return dynamic_cast<kyr::TextLabel*>(
            icon(index)->getParent()->getChildByName(UIPopupAchievementPage::REWARD_VALUE_NAME));
    };
    ASSERT_NE(value(2), nullptr);
    EXPECT_EQ(value(2)->getString(), "200");
    EXPECT_TRUE(value(2)->isOutlineEnabled());
    EXPECT_TRUE(value(2)->isVisible());
    EXPECT_FALSE(value(1)->isVisible()) << "nor its value";
    // Both boxes are in the coordinates of the same parent, the frame, so their edges can be
    // compared directly.
    EXPECT_LT(icon(2)->getBoundingBox().getMaxX(), value(2)->getBoundingBox().getMinX()) << "the icon before the value";

    auto* description =
        dynamic_cast<kyr::TextLabel*>(icon(2)->getParent()->getChildByName(UIPopupAchievementPage::DESCRIPTION_NAME));
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(description->getString(), achievements->getAchievement(2)->getAchievementData()->getDescription());
    EXPECT_FLOAT_EQ(description->getRotation(), -2.0f);
}

TEST_F(AchievementPopup, CollectingOneRewardPaysItMarksTheRowAndKeepsTheListWhereItWas) {
    open(COLLECTOR_STATE);
    const int coinsBefore = game->getCoin();

    // A coin reward at the top of the list.
    ASSERT_TRUE(insideView(receiveBtn(2)));
    tapOn(receiveBtn(2));
    EXPECT_EQ(received, std::vector<int>{2});
    // An exact sum is possible here because achievement 2 pays coins alone; no card is dealt that
    // could add more.
    EXPECT_EQ(game->getCoin(), coinsBefore + 200);
    EXPECT_EQ(receiveBtn(2), nullptr);
    EXPECT_EQ(stateImage(2), "btn_get_achiv_got.png");
    EXPECT_TRUE(page->getGetAllBtn()->isEnabled()) << "others are still receivable";

    // A pack reward: two cards per pack, handed out by the owner.
    tapOn(receiveBtn(5));
    // The extra parentheses keep the macro from splitting its arguments at the comma between 2 and
    // 5.
    EXPECT_EQ(received, (std::vector<int>{2, 5}));
    EXPECT_EQ(packCards, 4);
    EXPECT_TRUE(achievements->getAchievement(5)->hasReceived());

    // Further down: the list stays at the place it was scrolled to.
    kyr::ui::ScrollView* view = page->getScrollView();
    // The list can travel 3515 - 510 = 3005 points, so 20 percent puts the view's top 601 points
    // down. Row 8 covers 665 to 760 from the top, which leaves its button within reach and the
    // list clearly away from either end.
    view->jumpToPercentVertical(20);
    frames(1);
    const kyr::Vec2 scrolled = page->getScrollView()->getInnerContainerPosition();
    ASSERT_NE(receiveBtn(8), nullptr);
    ASSERT_TRUE(insideView(receiveBtn(8)));
    // Counted afresh, because the packs of achievement 5 may have paid coins for cards already
    // owned.
    const int coinsBeforeEight = game->getCoin();
    tapOn(receiveBtn(8));
    EXPECT_EQ(received.back(), 8);
    EXPECT_EQ(game->getCoin(), coinsBeforeEight + 100);
    // Must match exactly: the rows were rebuilt by refresh(false), which has to put the container
    // back where it was.
    EXPECT_EQ(page->getScrollView()->getInnerContainerPosition(), scrolled);

    // The last one, back at the top: nothing is left and get-all locks.
    page->getScrollView()->jumpToTop();
    tapOn(receiveBtn(3));
    EXPECT_FALSE(achievements->canReceiveReward());
    EXPECT_FALSE(page->getGetAllBtn()->isEnabled());
    // Achievement 1 was received from the start; the other four were collected above, in the order
    // 2, 5, 8, 3.
    for (int i : {1, 2, 3, 5, 8})
        EXPECT_EQ(stateImage(i), "btn_get_achiv_got.png") << i;
}

TEST_F(AchievementPopup, ARowButtonDisablesItselfWhenTheOwnerKeepsTheList) {
    achievements->loadStateFromString(COLLECTOR_STATE);
    std::vector<int> reported;
    // Built without open(), whose handler would refresh and replace the row. This one only notes
    // the index, so the button pointer stays good for both taps. The other three callbacks are
    // empty, which the page has to accept.
    page = UIPopupAchievementPage::create(nullptr, nullptr, nullptr, [&](int index) { reported.push_back(index); });
    ASSERT_NE(page, nullptr);
    page->setPosition(Game::SCREEN_CENTER);
    scene->addChild(page, 2005);
    page->show();
    frames(1);
    kyr::ui::Button* button = receiveBtn(2);
    ASSERT_NE(button, nullptr);
    tapOn(button);
    tapOn(button);
    // The second tap lands on the same button, disabled by the first, and is not reported.
    EXPECT_EQ(reported, std::vector<int>{2});
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(page->getGetAllBtn()->isEnabled()) << "re-evaluated: 2 is still receivable in the state";
}

TEST_F(AchievementPopup, GetAllPaysEveryRewardOnceAndLocksItself) {
    open(COLLECTOR_STATE);
    const int coinsBefore = game->getCoin();
    // Kept across the refresh, unlike a row's button: get-all is not part of the list that is
    // rebuilt.
    kyr::ui::Button* getAll = page->getGetAllBtn();
    ASSERT_TRUE(getAll->isEnabled());
    tapOn(getAll);
    tapOn(getAll);
    EXPECT_EQ(receiveAllCalls, 1);
    // The coins come from achievements 2 and 8, the packs from 3 and 5. Three packs of two cards
    // make the six cards expected below.
    EXPECT_EQ(paidCoins, 200 + 100);
    EXPECT_EQ(paidPacks, 1 + 2);
    EXPECT_EQ(packCards, 2 * (1 + 2));
    EXPECT_GE(game->getCoin(), coinsBefore + 300) << "cards already owned pay coins on top";
    EXPECT_FALSE(achievements->canReceiveReward());
    EXPECT_FALSE(getAll->isEnabled());
    EXPECT_TRUE(getAll->getRendererDisabled()->isVisible());
    EXPECT_EQ(getAll->getDisabledFile(), "btn_get_all_lock.png");
    for (int i : {1, 2, 3, 5, 8}) {
        EXPECT_EQ(receiveBtn(i), nullptr) << i;
        EXPECT_EQ(stateImage(i), "btn_get_achiv_got.png") << i;
    }
}

TEST_F(AchievementPopup, GetAllTappedTwiceBeforeTheOwnerAnswersReportsOnce) {
    holdRewards = true;
    open(COLLECTOR_STATE);
    // The owner holds back, so the state still has rewards to give at the second tap. One report
    // therefore proves that the button locks on the tap itself, without waiting for a refresh.
    tapOn(page->getGetAllBtn());
    tapOn(page->getGetAllBtn());
    EXPECT_EQ(receiveAllCalls, 1);
}

TEST_F(AchievementPopup, NothingReceivableLocksGetAll) {
    // Two received achievements and the rest locked: there are unlocked rows, but none with a
    // reward left.
    open("1,1,1;2,1,1");
    kyr::ui::Button* getAll = page->getGetAllBtn();
    EXPECT_FALSE(getAll->isEnabled());
    EXPECT_TRUE(getAll->getRendererDisabled()->isVisible());
    tapOn(getAll);
    EXPECT_EQ(receiveAllCalls, 0);
}

TEST_F(AchievementPopup, LockedFirstOrderShowsTheFirstSortButton) {
    // Stored before open(), so the popup is built in this order and not switched to it.
    achievements->setAchievementSortType(GameConstant::ACHIEVEMENT_SORT_LOCKED_FIRST);
    open(COLLECTOR_STATE);
    EXPECT_EQ(visibleSortBtn(), 0);
    // Achievements 1, 2 and 3 are unlocked, which makes 4 the first locked one.
    EXPECT_EQ(rowIndices().front(), 4);
}

TEST_F(AchievementPopup, DamagedOrUnknownStoredOrderGivesAnEmptyListAndTheFirstOrderOnTheButton) {
    const struct {
        const char* what;
        std::function<void()> store;
    } cases[] = {
        {"damaged text",
         [] {
             kyr::UserDefault::getInstance()->setStringForKey(AchievementManager::KEY_GAME_ACHIEVEMENT_SORT_TYPE,
                                                              "%%%not base64");
         }},
        {"order 3",
         [] { DataManager::getInstance()->saveData(AchievementManager::KEY_GAME_ACHIEVEMENT_SORT_TYPE, 3, true); }},
        {"order 99",
         [] { DataManager::getInstance()->saveData(AchievementManager::KEY_GAME_ACHIEVEMENT_SORT_TYPE, 99, true); }},
    };
    // The cases share one world, so each round empties the sort record, loads the collector state
    // again through open() and takes its page away at the end.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.store();
        achievements->loadData();
        // Guards the premise: if loading fell back to the first order, the list would be there and
        // the checks below would test nothing.
        ASSERT_NE(achievements->getAchievementSortType(), GameConstant::ACHIEVEMENT_SORT_INDEX);
        sorts.clear();
        open(COLLECTOR_STATE);
        EXPECT_EQ(page->getListNode(), nullptr);
        EXPECT_EQ(page->getScrollView(), nullptr);
        EXPECT_TRUE(page->getRows().empty());
        EXPECT_EQ(visibleSortBtn(), 0);
        EXPECT_TRUE(page->getGetAllBtn()->isEnabled());
        // Both kinds of refresh have to cope with having no list to keep or reset, and must not
        // build one while the order is still unknown.
        page->refresh(false);
        page->refresh(true);
        frames(2);
        EXPECT_EQ(page->getListNode(), nullptr);

        // Collecting all still works, and the first order brings the list back.
        tapOn(page->getGetAllBtn());
        EXPECT_FALSE(achievements->canReceiveReward());
        // The way out of the damaged order: the handler stores order 0 and refreshes, and the page
        // builds the list that it did not have.
        tapOn(page->getSortBtn(0));
        EXPECT_EQ(sorts, std::vector<AchievementSortType>{GameConstant::ACHIEVEMENT_SORT_INDEX});
        EXPECT_EQ(rowIndices(), range(1, 37));
        // Removed and given a frame, so the next case does not open over this page. The pointer is
        // not read again before open() replaces it or the tear-down clears it.
        page->removeFromParent();
        frames(1);
    }
}

TEST_F(AchievementPopup, RefreshingLeavesNoNodeOrTextureBehind) {
    open(COLLECTOR_STATE);
    // The baseline is taken after a refresh and two frames, just as the final counts are, so that
    // both describe the page in the same condition.
    page->refresh(true);
    frames(2);
    const int nodes = descendantCount(page);
    const size_t textures = kyr::TextureCache::getInstance()->getTextureCount();
    // A label of a row before the refreshes: once the rows are rebuilt, only this test holds it.
    kyr::RefPtr<kyr::Node> oldRow(page->getRows().front());
    // Three orders against two kinds of refresh meet in all six combinations. A frame runs only
    // after every tenth round, so most refreshes follow each other with no frame between them.
    for (int i = 0; i < 100; ++i) {
        achievements->setAchievementSortType(static_cast<AchievementSortType>(i % 3));
        page->refresh(i % 2 == 0);
        if (i % 10 == 0)
            frames(1);
    }
    // Back to the order of the baseline, so the node and texture counts can be compared.
    achievements->setAchievementSortType(GameConstant::ACHIEVEMENT_SORT_INDEX);
    page->refresh(true);
    frames(2);
    EXPECT_EQ(descendantCount(page), nodes);
    EXPECT_EQ(kyr::TextureCache::getInstance()->getTextureCount(), textures);
    // The reference held by the test lets the old row be examined after its removal. A count of 1
    // means that this reference is the last.
    EXPECT_EQ(oldRow->getParent(), nullptr);
    EXPECT_EQ(oldRow->getReferenceCount(), 1u) << "nothing else keeps a row that was taken away";
}

TEST_F(AchievementPopup, CelebrationPageGrowsInOffersShareAndConfirmsOnce) {
    open(COLLECTOR_STATE);
    int confirmed = 0;
    page->showAchievementAllCardPage([&] { ++confirmed; });
    // Holds the page beyond its removal from the tree, so its parent can still be read at the end
    // and the confirm button can be tapped while it leaves.
    kyr::RefPtr<UICustomPage> celebration(page->getAllCardPage());
    ASSERT_NE(celebration.get(), nullptr);
    EXPECT_EQ(celebration->getParent(), page->getBaseNode());
    EXPECT_EQ(celebration->getLocalZOrder(), UIPopupAchievementPage::CELEBRATION_PAGE_Z);
    EXPECT_EQ(celebration->getBgBtn()->getOpacity(), 220);
    EXPECT_TRUE(celebration->isVisible());
    kyr::Node* image = celebration->getBaseNode()->getChildByName(UIPopupAchievementPage::ALL_CARD_IMAGE_NAME);
    auto* confirm = dynamic_cast<kyr::ui::Button*>(
        celebration->getBaseNode()->getChildByName(UIPopupAchievementPage::CONFIRM_BTN_NAME));
    ASSERT_NE(image, nullptr);
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(image->getPosition(), kyr::Vec2(0, 70));
    EXPECT_EQ(confirm->getPosition(), kyr::Vec2(0, -330));
    EXPECT_FALSE(confirm->isVisible());

    frames(31); // past the 0.5-s growth
    EXPECT_FLOAT_EQ(image->getScale(), 1.0f);
    EXPECT_EQ(image->getOpacity(), 255);
    EXPECT_FALSE(confirm->isVisible()) << "the confirm button waits a second";
    // The popup's own buttons are out of reach behind the page.
    tapOn(page->getCloseBtn());
    // The same tap closes the popup at the end of the test, so it is the celebration page that
    // stops it here.
    EXPECT_EQ(closed, 0);
    // If 31 frames pass half a second, these and the earlier 31 pass the full second that the
    // confirm button waits.
    frames(31);
    ASSERT_TRUE(confirm->isVisible());

    auto* share = dynamic_cast<kyr::ui::Button*>(confirm->getChildByName(UIPopupAchievementPage::SHARE_BTN_NAME));
    ASSERT_NE(share, nullptr);
    // The share information may have been set before this tap, so only the increase is checked.
    const int shareSetUps = bridge.count("setGameShareInfo");
    tapOn(share);
    frames(2);
    EXPECT_EQ(bridge.count("setGameShareInfo"), shareSetUps + 1);
    EXPECT_EQ(bridge.count("showGameShare"), 1);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // shared text begins with the page's text; more may follow it.
    EXPECT_EQ(bridge.shareText.rfind(UIPopupAchievementPage::getShareText(), 0), 0u);
    EXPECT_NE(UIPopupAchievementPage::getShareText().find("KYRカード"), std::string::npos);
    EXPECT_EQ(UIPopupAchievementPage::getShareText().find("%s"), std::string::npos);
    // The share button is a child of the confirm button, so its tap must not count as a
    // confirmation.
    EXPECT_EQ(confirmed, 0);

    tapOn(confirm);
    EXPECT_EQ(confirmed, 1);
    // The popup forgets the page at once, although its node stays in the tree until the exit
    // animation has ended.
    EXPECT_EQ(page->getAllCardPage(), nullptr);
    tapOn(confirm);
    EXPECT_EQ(confirmed, 1) << "the page is leaving; a second tap reaches nothing";
    frames(25);
    EXPECT_EQ(celebration->getParent(), nullptr) << "removed after its 0.3-s exit";
    tapOn(page->getCloseBtn());
    EXPECT_EQ(closed, 1);
}
