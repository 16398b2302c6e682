// The friend matching screen: set-up, the search and the link's events.
#include "src/scenes/FriendScene.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "src/app/Game.h"
#include "src/app/GameConstant.h"
#include "src/audio/AudioManager.h"
#include "src/battle/BattleFriendManager.h"
#include "src/battle/FriendBattleMessage.h"
#include "src/data/GameManager.h"
#include "src/data/OneTimeFlags.h"
#include "src/link/BluetoothManager.h"
#include "src/platform/AdsManager.h"
#include "src/scenes/BattleFriendScene.h"
#include "src/scenes/FriendLink.h"
#include "src/ui/MenuNavigator.h"
#include "src/ui/UIFooterMenuNode.h"
#include "src/ui/UIHeaderCoinNode.h"
#include "src/ui/UIPopupTutorialPage.h"

namespace {
// Runs the friend matching screen from set-up to a found friend. The Bluetooth link is taken late,
// once the entry transition has finished and any tutorial page is closed, and update() then drives
// it each frame. Tapping play registers the screen as the link's listener, and from there the
// link's callbacks move it between searching, failure, success and a rebuild. The listening flag
// records that registration, and dropListener() undoes it before the screen gives up the link or
// dies.
constexpr int BAR_Z = 2005;
constexpr int PLAY_NODE_Z = 2000;
constexpr int TUTORIAL_Z = 3000;
constexpr float FOOTER_Y = 200.0f;
constexpr float TUTORIAL_SECONDS = 0.3f;
// The caption stands this far above the play button's top edge.
constexpr float CAPTION_GAP = 55.0f;
constexpr const char* BACKGROUND_IMAGE = "Game/UI/bg.png";
constexpr const char* TAKE_LINK_KEY = "takeLink";
constexpr const char* FOUND_KEY = "friendFound";
} // namespace

// Autorelease comes only after both init() and setup() succeed, so on failure this function still
// owns the scene and may delete it directly. Callers get null in that case.
FriendScene* FriendScene::create() {
    auto* scene = new FriendScene();
    if (scene->init() && scene->setup()) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

// The link holds a plain pointer to this screen, so it must be cleared before the object goes
// away.
FriendScene::~FriendScene() {
    dropListener();
}

// --- Set-up ---

bool FriendScene::setup() {
    setName("FriendScene");
    gameManager = Game::getInstance()->getGameManager();
    if (!gameManager)
        return false;
    battleFriendManager = gameManager->getBattleFriendManager();
    gameManager->setParentNode(this);
    const kyr::Vec2 center = Game::SCREEN_CENTER;

    headerNode = UIHeaderCoinNode::create();
    footerNode = MenuNavigator::createFooter(MenuNavigator::Screen::FRIEND_BATTLE);
    // Both bars are required: update() and the link callbacks use them without a null check. The
    // background, play button and caption below are optional and are skipped when their image is
    // missing.
    if (!headerNode || !footerNode)
        return false;
    headerNode->setPosition(center.x, Game::SCREEN_SIZE.height - headerNode->getContentSize().height / 2);
    headerNode->setCoin(gameManager->getCoin());
    addChild(headerNode, BAR_Z);
    footerNode->setPosition(center.x, FOOTER_Y);
    addChild(footerNode, BAR_Z);

    if (auto* background = kyr::Sprite::create(BACKGROUND_IMAGE)) {
        // Anchored at the middle of its bottom edge, so the image sits on the screen's lower
        // border and grows upwards whatever its height.
        background->setAnchorPoint(kyr::Vec2(0.5f, 0.0f));
        background->setPosition(center.x, 0.0f);
        addChild(background, 0);
    }

    playNode = kyr::Node::create();
    playNode->setName("playNode");
    addChild(playNode, PLAY_NODE_Z);
    auto* playBtn =
        kyr::ui::Button::create("btn_friend_off.png", "btn_friend_on.png", "", kyr::ui::TextureResType::PLIST);
    if (playBtn) {
        playBtn->setName("playBtn");
        playBtn->setPosition(center);
        playBtn->addClickEventListener([this](kyr::Ref* sender) { playBtnCallback(sender); });
        playNode->addChild(playBtn);
        if (auto* caption = kyr::Sprite::createWithSpriteFrameName("info_friend.png")) {
            // Measured from the button's centre: a button 200 high puts the caption 100 + 55 = 155
            // above it.
            caption->setPosition(center + kyr::Vec2(0, playBtn->getContentSize().height / 2 + CAPTION_GAP));
            playNode->addChild(caption);
        }
    }

    // Clears the previous match's state, which also happens on rebuild() because that goes through
    // create().
    battleFriendManager->reset();
    scheduleUpdate();
    return true;
}

// --- Lifecycle ---

void FriendScene::onEnter() {
    kyr::Scene::onEnter();
    AudioManager::getInstance()->playBgm(MENU_MUSIC, true, 0.5f);
}

// Waits for the transition to end before the link may start. The first visit shows the tutorial
// and leaves takeLink() to its close button; later visits take the link at once.
void FriendScene::onEnterTransitionDidFinish() {
    kyr::Scene::onEnterTransitionDidFinish();
    // Entering again with the link already taken or the tutorial still open must not start either
    // a second time.
    if (bluetoothManager || tutorialPage)
        return;
    if (OneTimeFlags::isHelpPageShown(GameConstant::TUTORIAL_PAGE_FRIEND_BATTLE)) {
        takeLink();
        return;
    }
    // Marked as shown before the page is created, so a page that fails to build is not tried again
    // on the next visit; the link is then taken straight away.
    OneTimeFlags::setHelpPageShown(GameConstant::TUTORIAL_PAGE_FRIEND_BATTLE, true);
    tutorialPage = UIPopupTutorialPage::create([this](kyr::Ref* sender) { tutorialCloseBtnCallback(sender); },
                                               GameConstant::TUTORIAL_PAGE_FRIEND_BATTLE);
    if (!tutorialPage) {
        takeLink();
        return;
    }
    tutorialPage->setPosition(Game::SCREEN_CENTER);
    addChild(tutorialPage, TUTORIAL_Z);
    tutorialPage->showByScale(false, TUTORIAL_SECONDS);
}

void FriendScene::onExitTransitionDidStart() {
    kyr::Scene::onExitTransitionDidStart();
    // The link is no longer updated from here once the screen starts to leave.
    unscheduleAllCallbacks();
    unscheduleUpdate();
}

void FriendScene::update(float dt) {
    AdsManager::getInstance()->update(dt, this);
    headerNode->update(dt);
    if (bluetoothManager)
        bluetoothManager->update(dt);
}

void FriendScene::tutorialCloseBtnCallback(kyr::Ref*) {
    if (!tutorialPage)
        return;
    tutorialPage->hideByScale(false, true, TUTORIAL_SECONDS);
    // Cleared at once, while the page is still hiding, so a second tap on its close button returns
    // early and cannot schedule takeLink() again.
    tutorialPage = nullptr;
    scheduleOnce([this](float) { takeLink(); }, HELP_CLOSE_DELAY, TAKE_LINK_KEY);
}

// Keeps the link it already has, so repeated calls do not ask the source again. Until this has
// run, bluetoothManager is null and the play button does nothing but sound and log.
void FriendScene::takeLink() {
    if (!bluetoothManager)
        bluetoothManager = FriendLink::get();
}

// Touches the link only if this screen registered itself. That matters after rebuild(): the old
// screen's destructor finds the flag false and leaves alone a listener the new screen may have
// set.
void FriendScene::dropListener() {
    if (listening && bluetoothManager)
        bluetoothManager->setBluetoothListener(nullptr);
    listening = false;
}

void FriendScene::rebuild() {
    // Cancels a battle start that may be pending, which would otherwise fire on a screen being
    // replaced.
    unschedule(BATTLE_KEY);
    dropListener();
    // If the new screen cannot be created, the current one stays up, no longer listening; tapping
    // play registers it again.
    if (auto* scene = FriendScene::create())
        kyr::Director::getInstance()->replaceScene(scene);
}

std::string FriendScene::getProfileMessage() const {
    return FriendBattleMessage::formatProfile(gameManager->getProfileCardIndex(), gameManager->getProfileName());
}

// --- Search ---

void FriendScene::playBtnCallback(kyr::Ref*) {
    AudioManager::getInstance()->playSfx(TAP_SOUND, false);
    if (!bluetoothManager) {
        kyr::log("FriendScene: play before the link may start; ignored");
        return;
    }
    // Set before registering because the answer can arrive inside the call below. A radio failure
    // there runs dropListener(), which needs the flag to be true; setting it afterwards would
    // leave it true with no listener registered.
    listening = true;
    // The link answers at once with the radio's state.
    bluetoothManager->setBluetoothListener(this);
}

// Also called from onBluetoothFailed() with a null sender, which skips the tap sound because
// nobody pressed anything.
void FriendScene::matchCancelBtnCallback(kyr::Ref* sender) {
    if (sender)
        AudioManager::getInstance()->playSfx(TAP_SOUND, false);
    if (matchNode)
        matchNode->setVisible(false);
    if (matchFailNode)
        matchFailNode->setVisible(false);
    headerNode->setEnabledProfileEdit(true);
    // Stops listening before disconnecting, so that the disconnect cannot come back as
    // onBluetoothDisconnected() and show a message for a cancel the player asked for.
    dropListener();
    if (bluetoothManager)
        bluetoothManager->disconnect();
}

// --- Link events ---

void FriendScene::onBluetoothStarted() {
    showMatchNode();
    if (matchFailNode)
        matchFailNode->setVisible(false);
    // Profile editing is locked because the card and name are sent to the friend by connect() just
    // below; matchCancelBtnCallback() unlocks it.
    headerNode->setEnabledProfileEdit(false);
    bluetoothManager->connect(getProfileMessage());
}

void FriendScene::onBluetoothFailed(BluetoothConnectionState state) {
    kyr::log("FriendScene: the radio failed (state %d)", static_cast<int>(state));
    FriendLink::showFailedMessage(state);
    // The footer's visibility tells the two phases apart: while it shows, returning to the idle
    // screen is enough.
    if (footerNode->isVisible())
        matchCancelBtnCallback(nullptr);
    else
        rebuild(); // the success display was running
}

void FriendScene::onBluetoothConnected(const std::string& friendFirstMessage) {
    const FriendBattleMessage::Profile profile = FriendBattleMessage::parseProfile(friendFirstMessage);
    // A message without a name keeps the friend name the manager already holds, so setFriendData()
    // is not handed the empty one.
    const std::string name = profile.name.empty() ? battleFriendManager->getFriendName() : profile.name;
    battleFriendManager->setFriendData(profile.cardIndex, name);
    kyr::log("FriendScene: friend found: card %d, name %s, %s side", profile.cardIndex, kyr::logSafe(name).c_str(),
             bluetoothManager->isHostSide() ? "host" : "guest");
    // The screen stays the listener through the success display (a radio failure or a lost link then
    // rebuilds it); the battle screen takes the link over when it starts.
    scheduleOnce([this](float) { showMatchSuccessNode(); }, FOUND_DELAY, FOUND_KEY);
}

void FriendScene::onBluetoothConnectFailed() {
    // Listening ends before the failure display appears, so later link events no longer reach this
    // screen until play registers it again.
    dropListener();
    showMatchFailNode();
}

void FriendScene::onBluetoothDisconnected() {
    // The order of these checks decides the meaning of the event. With the failure display up it
    // is old news and ignored; during a search it counts as a failed search; otherwise a found
    // friend was lost, so the player is told and the screen is rebuilt.
    if (matchFailNode && matchFailNode->isVisible())
        return;
    if (matchNode && matchNode->isVisible()) {
        showMatchFailNode(); // the search heard nobody in time
        return;
    }
    dropListener();
    FriendLink::showDisconnectMessage();
    rebuild();
}
