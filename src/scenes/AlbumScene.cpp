// The album screen.
#include "src/scenes/AlbumScene.h"

#include "src/app/Game.h"
#include "src/audio/AudioManager.h"
#include "src/data/Card.h"
#include "src/data/CardManager.h"
#include "src/data/GameManager.h"
#include "src/data/OneTimeFlags.h"
#include "src/platform/CommonFunction.h"
#include "src/scenes/MenuScreenParts.h"
#include "src/ui/MenuNavigator.h"
#include "src/ui/UIFooterMenuNode.h"
#include "src/ui/UIHeaderCoinNode.h"
#include "src/ui/UIPopupTutorialPage.h"
#include "src/ui/popups/UIAlbumNode.h"

#include <algorithm>

using namespace kyr;

namespace {

// Builds the album screen from the shared menu header, footer and background plus a UIAlbumNode,
// and turns that node's callbacks into changes on CardManager and its cards. setup makes the bars
// first, because the album is fitted between them. After the enter transition a tutorial page may
// open once on top; footer taps leave through MenuNavigator, and the exit transition stops the
// updates.
constexpr int HEADER_Z = 2005;
constexpr int TUTORIAL_PAGE_Z = 3000;
constexpr float PAGE_MOTION_SECONDS = 0.3f;

} // namespace

AlbumScene* AlbumScene::create() {
    auto* scene = new AlbumScene();
    // Only a fully set-up scene enters the autorelease pool; a failed one is not in it yet, so it
    // can be deleted directly below.
    if (scene->init() && scene->setup()) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

bool AlbumScene::setup() {
    setName("AlbumScene");
    gameManager = Game::getInstance()->getGameManager();
    if (!gameManager)
        return false;
    cardManager = gameManager->getCardManager();
    gameManager->setParentNode(this);

    headerNode = MenuScreenParts::addCoinHeader(this, HEADER_Z);
    footerNode = MenuScreenParts::addFooter(
        this, [this](Ref* sender) { menuHomeBtnCallback(sender); },
        [this](Ref* sender) { menuMultiBtnCallback(sender); }, {},
        [this](Ref* sender) { menuShopBtnCallback(sender); });
    if (!headerNode || !footerNode)
        return false;
    MenuScreenParts::addBackground(this);

    albumNode = UIAlbumNode::create(
        [this](GameConstant::CardSortType type) { albumSortingBtnCallback(type); },
        [this](int cardIndex) { albumCardBtnCallback(cardIndex); },
        [this](int cardIndex, int opponentIndex) { albumCardBattleResultBtnCallback(cardIndex, opponentIndex); });
    if (!albumNode)
        return false;
    // Needs the header, the footer and the album node to exist already, since it measures all
    // three.
    placeAlbum();
    addChild(albumNode, ALBUM_Z);
    scheduleUpdate();
    return true;
}

void AlbumScene::placeAlbum() {
    float scale = CommonFunction::getInstance()->isTablet() ? TABLET_SCALE : 1.0f;
    Vec2 position(Game::SCREEN_CENTER.x, Game::SCREEN_CENTER.y + ALBUM_RAISE);
    // A screen too short for the album between the bars gets it smaller and centred between them.
    const MenuScreenParts::ContentBand band = MenuScreenParts::getContentBand(headerNode, footerNode);
    const float height = albumNode->getContentSize().height * scale;
    // The album's top and bottom edges, taken from its centre, must both lie inside the band; the
    // tolerance keeps a tiny overlap from shrinking it.
    const bool fits =
        position.y - height / 2 >= band.bottom - FIT_TOLERANCE && position.y + height / 2 <= band.top + FIT_TOLERANCE;
    if (!fits) {
        // With an album 800 high at scale 1 and a band from 150 to 850, the scale becomes 700 /
        // 800 = 0.875 and the centre 500. The minimum stops an album that is merely too high or
        // too low from being enlarged to fill the band.
        scale = std::min(scale, band.height() / albumNode->getContentSize().height);
        position.y = band.bottom + band.height() / 2;
    }
    albumNode->setScale(scale);
    albumNode->setPosition(position);
}

// --- Lifecycle ---

void AlbumScene::onEnterTransitionDidFinish() {
    Scene::onEnterTransitionDidFinish();
    if (tutorialPage || OneTimeFlags::isHelpPageShown(GameConstant::TUTORIAL_PAGE_ALBUM))
        return;
    // Marked as shown before the page is even created, so leaving the album with the page still
    // open does not bring it up again on the next visit.
    OneTimeFlags::setHelpPageShown(GameConstant::TUTORIAL_PAGE_ALBUM, true);
    tutorialPage = UIPopupTutorialPage::create([this](Ref* sender) { tutorialCloseBtnCallback(sender); },
                                               GameConstant::TUTORIAL_PAGE_ALBUM);
    if (!tutorialPage)
        return;
    tutorialPage->setPosition(Game::SCREEN_CENTER);
    addChild(tutorialPage, TUTORIAL_PAGE_Z);
    tutorialPage->showByScale(false, PAGE_MOTION_SECONDS);
}

void AlbumScene::onExitTransitionDidStart() {
    unscheduleAllCallbacks();
    unscheduleUpdate();
    // The footer stays tappable over an open card information popup; a card's own music ends with the album.
    if (albumNode->getCardInformPage())
        AudioManager::getInstance()->playBgm(UIAlbumNode::MENU_MUSIC, true, UIAlbumNode::MENU_MUSIC_VOLUME);
    Scene::onExitTransitionDidStart();
}

// Runs each frame from the scheduleUpdate in setup until the exit transition starts.
void AlbumScene::update(float dt) {
    MenuScreenParts::update(this, headerNode, dt);
}

// --- Handlers ---

void AlbumScene::albumSortingBtnCallback(GameConstant::CardSortType sortType) {
    // The sort type is kept by CardManager, not by this scene, so it has to be set before the
    // album refreshes.
    cardManager->setCardSortType(sortType);
    albumNode->refresh();
}

void AlbumScene::albumCardBtnCallback(int cardIndex) {
    // Tapping a card counts as having seen it; an index without a card is ignored.
    if (Card* card = cardManager->getCard(cardIndex))
        card->setIsNew(false);
}

void AlbumScene::albumCardBattleResultBtnCallback(int cardIndex, int opponentIndex) {
    // Clears the mark for this one opponent only, while albumCardBtnCallback clears the mark of
    // the card itself.
    if (Card* card = cardManager->getCard(cardIndex))
        card->setHasNewResult(opponentIndex, false);
}

void AlbumScene::tutorialCloseBtnCallback(Ref*) {
    if (tutorialPage)
        tutorialPage->hideByScale(false, true, PAGE_MOTION_SECONDS);
    // Cleared at once although the hiding motion still runs for 0.3 seconds, so a second tap on
    // close finds null and does not start it again.
    tutorialPage = nullptr;
}

void AlbumScene::menuHomeBtnCallback(Ref*) {
    MenuNavigator::go(MenuNavigator::Screen::HOME);
}

void AlbumScene::menuMultiBtnCallback(Ref*) {
    MenuNavigator::go(MenuNavigator::Screen::FRIEND_BATTLE);
}

void AlbumScene::menuShopBtnCallback(Ref*) {
    MenuNavigator::go(MenuNavigator::Screen::SHOP);
}
