// The achievement popup: set-up, the list and its refresh, the buttons, the celebration page.
#include "src/ui/popups/UIPopupAchievementPage.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "src/app/Game.h"
#include "src/app/TextUtils.h"
#include "src/audio/AudioManager.h"
#include "src/data/Achievement.h"
#include "src/data/AchievementData.h"
#include "src/data/AchievementManager.h"
#include "src/data/GameManager.h"
#include "src/data/LocaleManager.h"
#include "src/ui/StandardScrollList.h"

#include <cstdio>

using namespace kyr;
using GameConstant::AchievementSortType;

namespace {

const char* const SOUND_TAP = "sounds/NSE-S421-033 1.mp3";
const char* const SOUND_CLOSE = "sounds/NSE-S391-042.mp3";
const char* const SOUND_RECEIVE = "sounds/NSE-S421-098.mp3";

const Vec2 CLOSE_BTN_POSITION(240, 415);
const Vec2 SORT_BTN_POSITION(190, 330);
const Vec2 GET_ALL_BTN_POSITION(0, -330);
const Vec2 VIEW_POSITION(-250, -245);
const Vec2 BAR_POSITION(245, 10);

// Row content, in the row's coordinates (the row is ROW_WIDTH x ROW_HEIGHT).
const Vec2 FRAME_POSITION(182.5f, 47.5f);
constexpr float GET_BTN_OFFSET_X = 230.0f;
constexpr int FRAME_Z = 2000;
// Used inside the frame, where the reward value and icon lie above the description at 0; it does
// not compete with FRAME_Z and ROW_BTN_Z, which order the row's own children.
constexpr int ICON_Z = 2005;
constexpr int ROW_BTN_Z = 3000;
constexpr float DESCRIPTION_FONT_SIZE = 20.0f;
constexpr float DESCRIPTION_INSET_X = 140.0f; // left of the frame's centre
// The description takes the frame's upper line and the reward its lower one, so that a long description never
// runs under the reward icon.
constexpr float DESCRIPTION_RAISE_Y = 16.0f; // above the frame's centre
constexpr float DESCRIPTION_RIGHT_MARGIN = 14.0f;
constexpr float DESCRIPTION_ROTATION = -2.0f;
constexpr float REWARD_FONT_SIZE = 20.0f;
constexpr float REWARD_OFFSET_X = 135.0f; // the value's right end, right of the frame's centre
constexpr float REWARD_Y = 25.0f;         // above the frame's bottom edge
constexpr float REWARD_ICON_SCALE = 0.7f;
constexpr float REWARD_ICON_GAP = 4.0f;
const Color4B REWARD_OUTLINE(116, 58, 18, 255);
constexpr int REWARD_OUTLINE_SIZE = 3;

// Celebration page.
const Vec2 ALL_CARD_IMAGE_POSITION(0, 70);
constexpr float CONFIRM_BTN_DROP = 400.0f; // below the image
constexpr float SHARE_BTN_OFFSET_X = 190.0f;
constexpr float ALL_CARD_GROW_SECONDS = 0.5f;
constexpr float CONFIRM_BTN_DELAY = 1.0f;
constexpr float CELEBRATION_HIDE_SECONDS = 0.3f;

void playSfx(const char* file) {
    AudioManager::getInstance()->playSfx(file, false);
}

// Takes the images as sprite frame names from loaded sheets, not as file paths. Returns null when
// the button cannot be created, so callers check before use.
ui::Button* makeButton(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       const char* name) {
    auto* button = ui::Button::create(normal, pressed, disabled, ui::TextureResType::PLIST);
    if (button && name)
        button->setName(name);
    return button;
}

// The frame name of one of the three sort buttons, e.g. "sort_1_on.png".
std::string sortFrame(int i, const char* look) {
    // snprintf cuts a name that is too long instead of running past the buffer; a longer look
    // string needs a larger one.
    char name[32];
    std::snprintf(name, sizeof name, "sort_%d_%s.png", i, look);
    return name;
}

} // namespace

UIPopupAchievementPage::~UIPopupAchievementPage() = default;

// Builds the page in two steps and returns null if either fails. Until autorelease the page has no
// other owner, which is why the failure path deletes it directly. On success the caller must add
// it to a parent or retain it before the pool is drained.
UIPopupAchievementPage* UIPopupAchievementPage::create(CloseHandler close, SortHandler sort,
                                                       ReceiveAllHandler receiveAll, ReceiveHandler receiveOne) {
    auto* page = new UIPopupAchievementPage();
    if (!page->init() ||
        !page->setup(std::move(close), std::move(sort), std::move(receiveAll), std::move(receiveOne))) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    page->hide(false);
    return page;
}

// Order matters here: showNextSortBtn, updateGetAllBtn and buildList use achievementManager and
// the buttons without checking them, so the manager is fetched first and each button exists before
// its state is set. Returning false makes create discard the page.
bool UIPopupAchievementPage::setup(CloseHandler close, SortHandler sort, ReceiveAllHandler receiveAll,
                                   ReceiveHandler receiveOne) {
    if (!setupBaseNode())
        return false;
    GameManager* gameManager = Game::getInstance()->getGameManager();
    achievementManager = gameManager ? gameManager->getAchievementManager() : nullptr;
    if (!achievementManager)
        return false;
    closeHandler = std::move(close);
    sortHandler = std::move(sort);
    receiveAllHandler = std::move(receiveAll);
    receiveHandler = std::move(receiveOne);
    Node* base = getBaseNode();

    // The background is optional: without its frame the page still opens, whereas a missing button
    // fails the set-up.
    if (auto* background = Sprite::createWithSpriteFrameName("bg_achiv.png"))
        base->addChild(background, BG_Z);

    closeBtn = makeButton("btn_close_off.png", "btn_close_on.png", "", CLOSE_BTN_NAME);
    if (!closeBtn)
        return false;
    closeBtn->setPosition(CLOSE_BTN_POSITION);
    closeBtn->addClickEventListener([this](Ref* sender) { closeBtnCallback(sender); });
    base->addChild(closeBtn, BUTTON_Z);

    // One button per sort type, all on the same spot, with showNextSortBtn choosing the visible
    // one. Button i stands for the order a tap switches to, not the order now in use. The index is
    // captured by value because the loop variable is gone by the time of the tap.
    for (int i = 0; i < SORT_TYPE_COUNT; ++i) {
        const std::string name = "sortBtn" + std::to_string(i);
        ui::Button* button = makeButton(sortFrame(i, "off"), sortFrame(i, "on"), "", name.c_str());
        if (!button)
            return false;
        button->setPosition(SORT_BTN_POSITION);
        button->addClickEventListener([this, i](Ref*) { sortingBtnCallback(static_cast<AchievementSortType>(i)); });
        base->addChild(button, BUTTON_Z);
        sortBtns[static_cast<size_t>(i)] = button;
    }
    showNextSortBtn();

    getAllBtn = makeButton("btn_get_all_off.png", "btn_get_all_on.png", "btn_get_all_lock.png", GET_ALL_BTN_NAME);
    if (!getAllBtn)
        return false;
    getAllBtn->setPosition(GET_ALL_BTN_POSITION);
    getAllBtn->addClickEventListener([this](Ref* sender) { receiveAllBtnCallback(sender); });
    base->addChild(getAllBtn, BUTTON_Z);
    updateGetAllBtn();

    buildList();
    return true;
}

// --- The list ---

void UIPopupAchievementPage::buildList() {
    // Cleared first because refresh has just removed the old nodes and the early returns below
    // leave the members as they are. Null then means "no list" to getRows and refresh.
    listNode = nullptr;
    scrollView = nullptr;
    rowLayout = nullptr;
    // A damaged stored order gives no list at all; the sort button still offers the first order.
    const std::vector<Achievement*> list =
        achievementManager->getAchievementList(achievementManager->getAchievementSortType());
    if (list.empty())
        return;

    // Everything built for the list hangs under this one node, so refresh can drop it all with a
    // single removal.
    listNode = Node::create();
    listNode->setName(LIST_NODE_NAME);
    getBaseNode()->addChild(listNode, LIST_NODE_Z);

    // The inner area is exactly as tall as its rows: 12 achievements give 12 * ROW_HEIGHT,
    // whatever the height of the view.
    const Size innerSize(VIEW_WIDTH, static_cast<float>(list.size()) * ROW_HEIGHT);
    StandardScrollList made = StandardScrollList::createScrollView(listNode, Size(VIEW_WIDTH, VIEW_HEIGHT), innerSize,
                                                                   VIEW_POSITION, BAR_POSITION);
    scrollView = made.scrollView;
    // listNode stays set here although the list is empty, so the next refresh still removes it
    // before building again.
    if (!scrollView)
        return;

    auto* layout = ui::Layout::create();
    layout->setLayoutType(ui::Layout::Type::VERTICAL);
    // With a zero anchor, a zero position and the inner size, the layout covers the scrolled area
    // exactly.
    layout->setAnchorPoint(Vec2::ZERO);
    layout->setContentSize(innerSize);
    layout->setPosition(Vec2::ZERO);
    ui::LinearLayoutParameter centred;
    centred.gravity = ui::LinearLayoutParameter::Gravity::CENTER_HORIZONTAL;
    for (const Achievement* achievement : list) {
        Node* row = createRow(*achievement);
        layout->addChild(row, 0);
        layout->setChildLayoutParameter(row, centred);
    }
    // Places the rows now instead of waiting for the next frame, so their positions are already
    // valid when the list is handed over.
    layout->forceDoLayout();
    scrollView->addChild(layout, 0);
    // Set last, so getRows reports rows only for a list that was built to the end.
    rowLayout = layout;
}

// Builds one row as a snapshot of the achievement: nothing here follows later changes, so a new
// state shows after refresh has rebuilt the list. The frame carries the text and reward; the
// button or state image is a child of the row itself and appears even if the frame is missing.
Node* UIPopupAchievementPage::createRow(const Achievement& achievement) {
    const AchievementData* data = achievement.getAchievementData();
    auto* row = Node::create();
    row->setName(ROW_NAME);
    // The tag ties the row to its achievement whatever the current sort order.
    row->setTag(data->getIndex());
    row->setAnchorPoint(Vec2::ZERO);
    // The vertical layout stacks rows by their content size; a plain node left without one would
    // take no room and the rows would overlap.
    row->setContentSize(Size(ROW_WIDTH, ROW_HEIGHT));

    if (auto* frame = Sprite::createWithSpriteFrameName("frame_achiv.png")) {
        frame->setPosition(FRAME_POSITION);
        row->addChild(frame, FRAME_Z);
        const Size frameSize = frame->getContentSize();

        auto* description = TextLabel::create(data->getDescription(), GAME_FONT_1, DESCRIPTION_FONT_SIZE);
        description->setName(DESCRIPTION_NAME);
        description->setTextColor(Color4B::BLACK);
        description->setAnchorPoint(Vec2(0.0f, 0.5f));
        description->setPosition(frameSize.width / 2 - DESCRIPTION_INSET_X, frameSize.height / 2 + DESCRIPTION_RAISE_Y);
        description->setRotation(DESCRIPTION_ROTATION);
        // Room from the text's left end to the frame's right edge, less the margin. In a frame 400
        // wide the text starts at 200 - 140 = 60 and has 200 + 140 - 14 = 326. A text 400 wide is
        // scaled to 0.815; a shorter one keeps its size. The left anchor keeps the start in place
        // while it shrinks.
        const float room = frameSize.width / 2 + DESCRIPTION_INSET_X - DESCRIPTION_RIGHT_MARGIN;
        if (description->getContentSize().width > room)
            description->setScale(room / description->getContentSize().width);
        frame->addChild(description, 0);

        // The reward on the line below, ending where the frame's right part begins: the value right-aligned and the
        // icon just left of it. Both go once the reward has been received.
        const bool coins = data->getAchievementRewardType() == GameConstant::ACHIEVEMENT_REWARD_COIN;
        const bool showReward = !achievement.hasReceived();
        const Vec2 valueEnd(frameSize.width / 2 + REWARD_OFFSET_X, REWARD_Y);
        auto* value = TextLabel::create(std::to_string(data->getRewardValue()), GAME_FONT_2, REWARD_FONT_SIZE);
        value->setName(REWARD_VALUE_NAME);
        value->setTextColor(Color4B::WHITE);
        value->enableOutline(REWARD_OUTLINE, REWARD_OUTLINE_SIZE);
        value->setAnchorPoint(Vec2(1.0f, 0.5f));
        value->setPosition(valueEnd);
        value->setVisible(showReward);
        frame->addChild(value, ICON_Z);
        if (auto* icon = Sprite::createWithSpriteFrameName(coins ? "icon_achiv_coin.png" : "icon_achiv_00.png")) {
            icon->setName(REWARD_ICON_NAME);
            icon->setScale(REWARD_ICON_SCALE);
            // The content size ignores the scale, so the scale is applied by hand. With a frame
            // 400 wide, a value 40 wide and an icon 50 wide, the value ends at 335 and starts at
            // 295, half the icon is 17.5, and its centre lands at 335 - 40 - 4 - 17.5 = 273.5.
            const float iconHalf = icon->getContentSize().width * REWARD_ICON_SCALE / 2;
            icon->setPosition(valueEnd.x - value->getContentSize().width - REWARD_ICON_GAP - iconHalf, REWARD_Y);
            icon->setVisible(showReward);
            frame->addChild(icon, ICON_Z);
        }
    }

    // Shared by the button and the state images, so the state does not move when it changes: 182.5
    // + 230 = 412.5 across, at the frame's middle height.
    const Vec2 statePosition(FRAME_POSITION.x + GET_BTN_OFFSET_X, FRAME_POSITION.y);
    // Three states: a reward to collect gives a button, an unlocked achievement with nothing to
    // collect gives the "got" image, and a locked one gives the "lock" image. The button's
    // disabled image is that same "got" image, so disabling it after a tap already looks like the
    // received state.
    if (achievement.canReceive()) {
        ui::Button* get =
            makeButton("btn_get_achiv_off.png", "btn_get_achiv_on.png", "btn_get_achiv_got.png", RECEIVE_BTN_NAME);
        if (get) {
            // The handler captures the index rather than the achievement, so it does not depend on
            // the reference passed in here.
            const int index = data->getIndex();
            get->setPosition(statePosition);
            get->addClickEventListener([this, index](Ref* sender) { receiveBtnCallback(sender, index); });
            row->addChild(get, ROW_BTN_Z);
        }
    } else if (auto* state = Sprite::createWithSpriteFrameName(achievement.isUnlocked() ? "btn_get_achiv_got.png"
                                                                                        : "btn_get_achiv_lock.png")) {
        state->setName(STATE_IMAGE_NAME);
        state->setPosition(statePosition);
        row->addChild(state, ROW_BTN_Z);
    }
    return row;
}

// Returns a copy of the child list, empty when there is no list. The pointers do not own the rows
// and must not be kept across a refresh.
std::vector<Node*> UIPopupAchievementPage::getRows() const {
    if (!rowLayout)
        return {};
    return {rowLayout->getChildren().begin(), rowLayout->getChildren().end()};
}

// Rebuilds the whole list from the manager and updates both kinds of button. With reset the new
// list stays where it starts; otherwise the scroll place is carried over, provided there was a
// list before and the new scroll view accepts touches.
void UIPopupAchievementPage::refresh(bool reset) {
    showNextSortBtn();
    bool hadList = false;
    Vec2 scrolled;
    if (listNode) {
        if (scrollView) {
            hadList = true;
            // Must be read before the removal below, which takes the scroll view away with the
            // list node.
            scrolled = scrollView->getInnerContainerPosition();
        }
        // From here until buildList clears them, scrollView and rowLayout still point at removed
        // nodes, so nothing may use them in between.
        listNode->removeFromParentAndCleanup(true);
    }
    buildList();
    // The order is the same length whatever it is, so the remembered place is still inside the list.
    if (!reset && hadList && scrollView && scrollView->isTouchEnabled())
        scrollView->setInnerContainerPosition(scrolled);
    updateGetAllBtn();
}

// Shows the button for the order that follows the stored one: if the manager names 1 as next,
// button 1 is visible and a tap on it reports type 1. The buttons must all exist before this is
// called.
void UIPopupAchievementPage::showNextSortBtn() {
    const int next = achievementManager->getNextAchievementSortType(achievementManager->getAchievementSortType());
    for (int i = 0; i < SORT_TYPE_COUNT; ++i)
        sortBtns[static_cast<size_t>(i)]->setVisible(i == next);
}

void UIPopupAchievementPage::updateGetAllBtn() {
    getAllBtn->setEnabled(achievementManager->canReceiveReward());
}

ui::Button* UIPopupAchievementPage::getSortBtn(int i) const {
    return i >= 0 && i < SORT_TYPE_COUNT ? sortBtns[static_cast<size_t>(i)] : nullptr;
}

// --- Buttons ---

void UIPopupAchievementPage::closeBtnCallback(Ref*) {
    // The page does not hide itself here; closing is left to the handler.
    playSfx(SOUND_CLOSE);
    if (closeHandler)
        closeHandler();
}

// Reports the chosen order and changes nothing itself. The list and the visible sort button follow
// once the manager holds the new order and refresh is called.
void UIPopupAchievementPage::sortingBtnCallback(AchievementSortType sortType) {
    playSfx(SOUND_TAP);
    if (sortHandler)
        sortHandler(sortType);
}

void UIPopupAchievementPage::receiveAllBtnCallback(Ref*) {
    playSfx(SOUND_RECEIVE);
    // Disabled first, so that a second tap before the owner's refresh reports nothing.
    getAllBtn->setEnabled(false);
    // The button is not enabled again here; the next updateGetAllBtn decides that from the
    // manager.
    if (receiveAllHandler)
        receiveAllHandler();
}

void UIPopupAchievementPage::receiveBtnCallback(Ref* sender, int achievementIndex) {
    playSfx(SOUND_RECEIVE);
    // The owner usually refreshes the list inside its handler, which takes this row (and its button) away: the
    // button and the page stay alive until the call is over.
    RefPtr<Ref> keepSender(sender);
    RefPtr<UIPopupAchievementPage> keepPage(this);
    if (receiveHandler)
        receiveHandler(achievementIndex);
    // If the handler did not refresh, this turns the button to its "got" image and stops a second
    // tap. If it did, the button is already off the page and the change has no visible effect. A
    // sender that is not a button is skipped.
    if (auto* button = dynamic_cast<ui::Button*>(sender))
        button->setEnabled(false);
    // Collecting the last single reward leaves nothing for the collect-all button, so its state is
    // read again even when the owner did not refresh.
    updateGetAllBtn();
}

// --- The celebration page ---

std::string UIPopupAchievementPage::getShareText() {
    LocaleManager* locale = LocaleManager::getInstance();
    // The localized text is a template, filled in with the localized app name.
    return TextUtils::fillStrings(locale->getString("TEXT_GAME_SHARE_DRAW_CARD_ALL", "TEXT_GAME_SHARE_DRAW_CARD_ALL"),
                                  {locale->getString("TEXT_APP_NAME", "TEXT_APP_NAME")});
}

void UIPopupAchievementPage::showAchievementAllCardPage(ConfirmHandler handler) {
    if (allCardPage) {
        // Already open: the newest handler is the one to run on confirm.
        allCardConfirmHandler = std::move(handler);
        return;
    }
    // If the page cannot be created, the new handler is neither stored nor called.
    UICustomPage* page = UICustomPage::create();
    if (!page)
        return;
    allCardConfirmHandler = std::move(handler);
    getBaseNode()->addChild(page, CELEBRATION_PAGE_Z);
    page->setBgBtnOpacity(CELEBRATION_BG_OPACITY);
    Node* base = page->getBaseNode();

    Sprite* image = Sprite::createWithSpriteFrameName("achiv_allcard.png");
    // Worked out apart from the image, so the confirm button has its place even when the image is
    // missing: 70 - 400 puts it at (0, -330), the same spot as the collect-all button on the page
    // beneath.
    Vec2 confirmPosition = ALL_CARD_IMAGE_POSITION - Vec2(0, CONFIRM_BTN_DROP);
    if (image) {
        image->setName(ALL_CARD_IMAGE_NAME);
        image->setPosition(ALL_CARD_IMAGE_POSITION);
        base->addChild(image, BG_Z);
    }
    ui::Button* confirm = makeButton("btn_check_off.png", "btn_check_on.png", "", CONFIRM_BTN_NAME);
    if (confirm) {
        confirm->setPosition(confirmPosition);
        // Hidden until the delayed action at the end of this method shows it, so the celebration
        // cannot be confirmed at once.
        confirm->setVisible(false);
        confirm->addClickEventListener([this](Ref* sender) { allCardAchievementConfirmBtnCallback(sender); });
        base->addChild(confirm, BUTTON_Z);
        if (ui::Button* share = makeButton("btn_share_off.png", "btn_share_on.png", "", SHARE_BTN_NAME)) {
            const Size size = confirm->getContentSize();
            // Measured from the confirm button's lower left corner, so the share button's centre
            // lies 190 to the right of the confirm button's centre and level with it. As its child
            // it also stays hidden until the confirm button shows.
            share->setPosition(size.width / 2 + SHARE_BTN_OFFSET_X, size.height / 2);
            share->addClickEventListener([this](Ref* sender) { shareBtnCallback(sender); });
            confirm->addChild(share, BUTTON_Z);
        }
    }
    allCardPage = page;

    page->show();
    if (image) {
        // The actions run from the current values, so the image must start transparent and at zero
        // size. Fading and growing then run together for half a second, quick at first and slowing
        // towards full size.
        image->setOpacity(0);
        image->setScale(0.0f);
        image->runAction(EaseExponentialOut::create(
            Spawn::create(FadeIn::create(ALL_CARD_GROW_SECONDS), ScaleTo::create(ALL_CARD_GROW_SECONDS, 1.0f))));
    }
    // The one-second delay outlasts the image's half second of growth, so the buttons appear half
    // a second after it has settled.
    if (confirm)
        confirm->runAction(Sequence::create(DelayTime::create(CONFIRM_BTN_DELAY), Show::create()));
}

void UIPopupAchievementPage::shareBtnCallback(Ref*) {
    playSfx(SOUND_TAP);
    Game::getInstance()->shareScreenshot(getShareText(), SHARE_TARGET_ALL);
}

void UIPopupAchievementPage::allCardAchievementConfirmBtnCallback(Ref*) {
    playSfx(SOUND_TAP);
    // A second tap while the page is still shrinking finds the pointer already cleared and goes no
    // further, so the handler runs once per celebration.
    if (!allCardPage)
        return;
    allCardPage->hideByScale(true, true, CELEBRATION_HIDE_SECONDS);
    // Cleared at once rather than when the hiding ends, so a new celebration page can be opened in
    // the meantime.
    allCardPage = nullptr;
    // Taken out of the member before the call, so the handler may itself open another celebration
    // and store a new handler without replacing the one that is running. The explicit null is
    // needed because a moved-from std::function is not guaranteed to be empty.
    ConfirmHandler handler = std::move(allCardConfirmHandler);
    allCardConfirmHandler = nullptr;
    if (handler)
        handler();
}
