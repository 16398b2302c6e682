// The reward roulette screen.
#include "src/scenes/RewardRouletteScene.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "src/app/Game.h"
#include "src/audio/AudioManager.h"
#include "src/data/Card.h"
#include "src/data/CardData.h"
#include "src/data/GameManager.h"
#include "src/platform/AdsManager.h"
#include "src/platform/CommonFunction.h"
#include "src/scenes/FriendScene.h"
#include "src/scenes/ScreenFit.h"
#include "src/ui/UIHeaderCoinNode.h"
#include "src/ui/popups/UIDrawCardNode.h"
#include "src/ui/popups/UIPopupRewardPage.h"

#include <cstdio>

namespace {
// Runs a roulette in which a light walks round the prize cells until the player stops it. The two
// buttons' enabled flags are the state: the light moves once start is disabled, and slows down
// once stop is disabled too. When the rest between steps reaches its limit, showRewardPage takes
// the prize from the lit cell, records it and opens a popup. Its OK button leads to the card panel
// if cards were won, and otherwise straight to gotoMatching, which replaces the scene.
constexpr int HEADER_Z = 2005;
constexpr int BOARD_Z = 2000;
constexpr int CELL_Z = 1;
constexpr int HIGHLIGHT_Z = 2;
constexpr int POPUP_Z = 2020;
constexpr int CARD_PACK_Z = 4010;
constexpr float TABLET_SCALE = 0.9f;
constexpr float POPUP_SECONDS = 0.3f;
const kyr::Vec2 FRAME_AT(0, 70);
// Button offsets count from the frame and not from the board's centre: start stands at (0 - 140,
// 70 - 450) = (-140, -380) on the board.
const kyr::Vec2 START_BTN_OFFSET(-140, -450);
const kyr::Vec2 STOP_BTN_OFFSET(140, -450);
constexpr float CELL_COLUMN_STEP = 230.0f;
// Half the column step to the left, so the two columns stand at -115 and 115, even about the
// frame's centre.
constexpr float CELL_LEFT = -115.0f;
constexpr float CELL_TOP = 105.0f;
constexpr float CELL_ROW_STEP = 119.0f;
constexpr const char* PRIZE_KEY = "showPrize";
} // namespace

RewardRouletteScene* RewardRouletteScene::create() {
    auto* scene = new RewardRouletteScene();
    if (scene->init() && scene->setup()) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

bool RewardRouletteScene::setup() {
    setName("RewardRouletteScene");
    gameManager = Game::getInstance()->getGameManager();
    if (!gameManager)
        return false;
    cardManager = gameManager->getCardManager();
    gameManager->setParentNode(this);
    const kyr::Vec2 center = Game::SCREEN_CENTER;

    headerNode = UIHeaderCoinNode::create();
    if (!headerNode)
        return false;
    headerNode->setPosition(center.x, Game::SCREEN_SIZE.height - headerNode->getContentSize().height / 2);
    headerNode->setCoin(gameManager->getCoin());
    headerNode->setEnabledProfileEdit(false);
    addChild(headerNode, HEADER_Z);
    if (auto* background = kyr::Sprite::create("Game/UI/bg.png")) {
        background->setAnchorPoint(kyr::Vec2(0.5f, 0.0f));
        background->setPosition(center.x, 0.0f);
        addChild(background, 0);
    }

    auto* board = kyr::Node::create();
    board->setName("rouletteBoard");
    // The frame, buttons, cells and light are all children of this node, so its one scale shrinks
    // them together and keeps them aligned.
    board->setPosition(center);
    if (CommonFunction::getInstance() && CommonFunction::getInstance()->isTablet())
        board->setScale(TABLET_SCALE);
    else
        board->setScale(ScreenFit::getFit()); // on a short screen the board's title stays below the header
    addChild(board, BOARD_Z);
    if (auto* frame = kyr::Sprite::createWithSpriteFrameName("flame_win.png")) {
        frame->setPosition(FRAME_AT);
        board->addChild(frame);
    }
    startBtn = kyr::ui::Button::create("btn_reward_turn_off.png", "btn_reward_turn_on.png", "",
                                       kyr::ui::TextureResType::PLIST);
    stopBtn = kyr::ui::Button::create("btn_reward_stop_off.png", "btn_reward_stop_on.png", "",
                                      kyr::ui::TextureResType::PLIST);
    if (!startBtn || !stopBtn)
        return false;
    startBtn->setName("startBtn");
    startBtn->setPosition(FRAME_AT + START_BTN_OFFSET);
    startBtn->addClickEventListener([this](kyr::Ref* sender) { startBtnCallback(sender); });
    board->addChild(startBtn, CELL_Z);
    stopBtn->setName("stopBtn");
    stopBtn->setPosition(FRAME_AT + STOP_BTN_OFFSET);
    stopBtn->addClickEventListener([this](kyr::Ref* sender) { stopBtnCallback(sender); });
    // Start enabled and stop disabled is the idle state, in which update leaves the light alone.
    stopBtn->setEnabled(false);
    stopBtn->setColor(kyr::Color3B(128, 128, 128));
    board->addChild(stopBtn, CELL_Z);

    std::array<kyr::Sprite*, CELL_COUNT> cells{};
    for (int entry = 0; entry < CELL_COUNT; ++entry) {
        const int value = PRIZE_TABLE[static_cast<size_t>(entry)];
        // Cells fill row by row, two to a row: entry 3 is row 1, column 1, at (115, -14) from the
        // frame's centre.
        const int row = entry / 2, column = entry % 2;
        char frameName[48];
        // The value 1 stands for one card pack, and other values are coin amounts. They are padded
        // to three digits for the picture's name, so 50 asks for "friend_reward_050coins.png".
        if (value == 1)
            std::snprintf(frameName, sizeof frameName, "friend_reward_1pack.png");
        else
            std::snprintf(frameName, sizeof frameName, "friend_reward_%03dcoins.png", value);
        auto* cell = kyr::Sprite::createWithSpriteFrameName(frameName);
        // An empty sprite takes the place of a missing picture, so the cell still carries its
        // prize and position, and the light's path has no null in it.
        if (!cell)
            cell = kyr::Sprite::create();
        cell->setTag(value);
        cell->setPosition(FRAME_AT + kyr::Vec2(CELL_COLUMN_STEP * static_cast<float>(column) + CELL_LEFT,
                                               CELL_TOP - CELL_ROW_STEP * static_cast<float>(row)));
        board->addChild(cell, CELL_Z);
        cells[static_cast<size_t>(entry)] = cell;
    }
    // PATH_ORDER counts the cells from 1, hence the -1: an order value of 3 picks cells[2]. The
    // light follows this order and not that of the table.
    for (size_t i = 0; i < PATH_ORDER.size(); ++i)
        pathCells[i] = cells[static_cast<size_t>(PATH_ORDER[i] - 1)];

    highlightSprite = kyr::Sprite::createWithSpriteFrameName("friend_reward_flame.png");
    if (!highlightSprite)
        highlightSprite = kyr::Sprite::create();
    highlightSprite->setName("highlightSprite");
    highlightSprite->setPosition(pathCells[0]->getPosition());
    board->addChild(highlightSprite, HIGHLIGHT_Z);
    scheduleUpdate();
    return true;
}

void RewardRouletteScene::onExitTransitionDidStart() {
    kyr::Scene::onExitTransitionDidStart();
    // This also drops a prize page still waiting out its delay, so it cannot open on a screen that
    // is being left.
    unscheduleAllCallbacks();
    unscheduleUpdate();
}

int RewardRouletteScene::getLitPrize() const {
    // The prize is the tag of the cell the index points at, and the highlight merely shows it.
    // Whoever moves one must move the other, as update does.
    return pathCells[static_cast<size_t>(pathIndex)]->getTag();
}

// --- Buttons ---

void RewardRouletteScene::startBtnCallback(kyr::Ref*) {
    AudioManager::getInstance()->playSfx(TAP_SOUND, false);
    // Disabling the button is what sets the light going. The handlers here do not enable it again,
    // so a screen gives one run.
    startBtn->setEnabled(false);
    startBtn->setColor(kyr::Color3B(128, 128, 128));
    stopBtn->setEnabled(true);
    stopBtn->setColor(kyr::Color3B::WHITE);
}

void RewardRouletteScene::stopBtnCallback(kyr::Ref*) {
    AudioManager::getInstance()->playSfx(TAP_SOUND, false);
    // The light does not halt here: update sees the disabled button and begins to slow down. The
    // cell logged below is therefore the one lit at the tap, not yet the prize.
    stopBtn->setEnabled(false);
    stopBtn->setColor(kyr::Color3B(128, 128, 128));
    kyr::log("RewardRouletteScene: stopped with path cell %d lit (prize %d)", pathIndex, getLitPrize());
}

// --- The light ---

void RewardRouletteScene::update(float dt) {
    headerNode->update(dt);
    AdsManager::getInstance()->update(dt, this);
    // Covers both ends of the run: before the start tap, and after the rest has reached its limit.
    // The second keeps the light still while the prize is shown.
    if (startBtn->isEnabled() || stepFrames >= STOP_STEP_FRAMES)
        return;
    // Counts calls, not seconds, so the light's speed follows the frame rate. The light moves on
    // the call after the rest is used up: with stepFrames at 4, four calls return early and the
    // fifth moves it.
    frameCounter += 1.0f;
    if (frameCounter <= stepFrames)
        return;
    frameCounter = 0.0f;
    pathIndex = (pathIndex + 1) % CELL_COUNT;
    highlightSprite->setPosition(pathCells[static_cast<size_t>(pathIndex)]->getPosition());
    // While stop can still be tapped the rest stays constant. The check follows the move, so the
    // first step after the tap comes at the old pace, and the rests before the slowing steps run
    // 1, 2, 4 and 8 times the running one.
    if (stopBtn->isEnabled())
        return;
    // Stopped: each rest is twice the last, and the fourth step ends the run.
    stepFrames *= 2.0f;
    // Reached once, because the test at the top returns from the next frame on. The delay leaves
    // the light on the winning cell for a moment before the popup covers it.
    if (stepFrames >= STOP_STEP_FRAMES)
        scheduleOnce([this](float) { showRewardPage(); }, PRIZE_DELAY, PRIZE_KEY);
}

// --- Prize ---

void RewardRouletteScene::showRewardPage() {
    if (prizeShown)
        return;
    // Set before anything is paid out, so a second call cannot give the prize twice.
    prizeShown = true;
    AudioManager::getInstance()->playSfx(PRIZE_SOUND, false);
    const int value = getLitPrize();
    kyr::log("RewardRouletteScene: prize of path cell %d: %s %d", pathIndex, value == 1 ? "card packs" : "coins",
             value == 1 ? 1 : value);
    // The prize is recorded before any popup is built, so the player keeps it even if none can be
    // shown.
    if (value == 1)
        gameManager->addCard(1, wonCards, wonNewFlags);
    else
        gameManager->addCoin(value);
    headerNode->addCoin(gameManager->getCoin());
    // The last two arguments are coins and packs, one of them always 0: a cell of 50 passes 50 and
    // 0, a cell of 1 passes 0 and 1.
    rewardPage = UIPopupRewardPage::create([this](kyr::Ref* sender) { confirmBtnCallback(sender); },
                                           value == 1 ? 0 : value, value == 1 ? 1 : 0);
    // Without the popup there is no OK button to go on with, so the screen moves on by itself.
    if (!rewardPage) {
        gotoMatching();
        return;
    }
    rewardPage->setPosition(Game::SCREEN_CENTER);
    addChild(rewardPage, POPUP_Z);
    rewardPage->showByScale(false, POPUP_SECONDS);
}

void RewardRouletteScene::confirmBtnCallback(kyr::Ref* sender) {
    if (auto* button = dynamic_cast<kyr::ui::Button*>(sender))
        button->setEnabled(false);
    AudioManager::getInstance()->playSfx(TAP_SOUND, false);
    // An empty list, as after a coin prize, means there are no cards to show.
    if (wonCards.empty()) {
        gotoMatching();
        return;
    }
    // The card panel is already up, so a repeated confirm must not stack a second one on it.
    if (drawCardNode)
        return;
    for (size_t i = 0; i < wonCards.size(); ++i)
        kyr::log("RewardRouletteScene: won card %d%s", wonCards[i] ? wonCards[i]->getCardData()->getIndex() : -1,
                 i < wonNewFlags.size() && wonNewFlags[i] ? " (new)" : "");
    // The cards were recorded with the prize: the panel only shows them, and its close leads to the matching screen.
    auto* panel =
        UIDrawCardNode::create([this](kyr::Ref* closer) { drawCardCloseBtnCallback(closer); }, wonCards, wonNewFlags);
    if (!panel) {
        kyr::log("RewardRouletteScene: the card pack panel could not be built; back to the matching screen");
        gotoMatching();
        return;
    }
    // The popup goes only once the panel exists. The pointer is cleared so that nothing here
    // touches the popup after its hide.
    if (rewardPage) {
        rewardPage->hide(true);
        rewardPage = nullptr;
    }
    panel->setName("drawCardNode");
    panel->setPosition(Game::SCREEN_CENTER);
    addChild(panel, CARD_PACK_Z);
    drawCardNode = panel;
}

void RewardRouletteScene::drawCardCloseBtnCallback(kyr::Ref*) {
    gotoMatching();
}

void RewardRouletteScene::gotoMatching() {
    // Once: a second tap on the panel's back button or the popup's OK replaces nothing twice.
    if (leaving)
        return;
    auto* scene = FriendScene::create();
    if (!scene) {
        kyr::log("RewardRouletteScene: the matching screen could not be built");
        return;
    }
    // Set only once the new scene exists, so a failed build does not block a later call.
    leaving = true;
    kyr::Director::getInstance()->replaceScene(scene);
}
