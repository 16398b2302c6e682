// The home screen: set-up, arrival and departure, the per-frame update, the news page, play and navigation.
#include "src/scenes/TitleScene.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "engine/scene/TransitionFade.h"
#include "engine/ui/Button.h"
#include "src/app/Game.h"
#include "src/audio/AudioManager.h"
#include "src/battle/BattleTowerManager.h"
#include "src/data/AchievementManager.h"
#include "src/data/Card.h"
#include "src/data/CardManager.h"
#include "src/data/GameManager.h"
#include "src/data/LocaleManager.h"
#include "src/data/OneTimeFlags.h"
#include "src/platform/AdsManager.h"
#include "src/scenes/LoadingScene.h"
#include "src/scenes/TowerBattleRoute.h"
#include "src/ui/MenuNavigator.h"
#include "src/ui/UICustomPage.h"
#include "src/ui/UIFooterMenuNode.h"
#include "src/ui/UIHeaderCoinNode.h"
#include "src/ui/popups/UISelectCardNode.h"

namespace {

// prefetchArrival and setup share this path, so the picture decoded ahead is the one the
// background sprite asks for. Changing it in one place alone would waste the prefetch.
constexpr const char* BACKGROUND_IMAGE = "Game/home/home_bg.png";
constexpr const char* LOGIN_CHECK_KEY = "checkLoginBonus";
constexpr const char* HIGHEST_TEXT_KEY = "TEXT_GAME_HOME_HIGHEST_TXT";
constexpr const char* NO_HIGHEST_STAGE = "---";

// Bars, buttons and sprites, in the design's points.
constexpr float FOOTER_Y = 200.0f;
constexpr float RANKING_MARGIN = 10.0f;
// Everything around the play button hangs from its position. Play sits 70 below the screen's
// centre, so the info picture at 240 above it lands 170 above the centre, and the best-stage plate
// at 115 below it lands 185 below the centre.
constexpr float PLAY_BELOW_CENTER = 70.0f;
constexpr float INFO_ABOVE_PLAY = 240.0f;
constexpr float HIGHSCORE_BELOW_PLAY = 115.0f;
constexpr float HIGHEST_LABEL_RIGHT_OF_MIDDLE = 75.0f;
constexpr float HIGHEST_FONT_SIZE = 35.0f;
const kyr::Color4B HIGHEST_COLOR(24, 24, 24, 255);

// The news page: its picture above the page's centre and the OK button below the picture.
const kyr::Vec2 NEWS_PICTURE_POSITION(0.0f, 60.0f);
// Measured from the picture's position, not from the page's centre: with the picture at y = 60 the
// button lands at 60 - 360 = -300.
constexpr float NEWS_OK_BELOW_PICTURE = 360.0f;
constexpr int NEWS_PICTURE_Z = 0;
constexpr int NEWS_OK_Z = 3000;

} // namespace

// Two-phase creation: the scene joins the autorelease pool after both init and setup succeed.
// Until then this function is the sole owner, hence the plain delete on failure. A caller that
// keeps the result has to retain it or hand it to the director.
TitleScene* TitleScene::create() {
    auto* scene = new TitleScene();
    if (scene->init() && scene->setup()) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

// --- Set-up ---

void TitleScene::prefetchArrival() {
    kyr::TextureCache::getInstance()->prefetchImage(BACKGROUND_IMAGE);
    // The home screen's fonts are opened while the splash's sheets load.
    kyr::TextLabel::prefetchFont(GAME_FONT_1);
    kyr::TextLabel::prefetchFont(GAME_FONT_2);
    // The same track that onEnter starts, so the two have to keep using the one constant.
    AudioManager::getInstance()->preloadBgm(MENU_MUSIC);
}

// The order matters. The manager comes first because the helpers below use it without a check, the
// bars come before the menu buttons because those are placed under the header, and the timers
// start once every required node exists. A missing manager, bar or play button makes create return
// null, while a missing background or menu button is tolerated.
bool TitleScene::setup() {
    setName("TitleScene");
    gameManager = Game::getInstance()->getGameManager();
    if (!gameManager)
        return false;
    auto* special = gameManager->getCardManager()->getCard(OneTimeFlags::SPECIAL_CARD_INDEX);
    // A card that the manager does not know leaves the flag false, so no popup is due. The flag is
    // read once here, and update consumes it.
    spCardPending = special && !special->hasOwned();
    // Copied into a member so that update tests a plain bool on each frame. The stored flag is
    // cleared when the page is about to open.
    newsPending = OneTimeFlags::isNewsPending();
    gameManager->setParentNode(this);

    addBars();
    if (!headerNode || !footerNode)
        return false;
    if (auto* background = kyr::Sprite::create(BACKGROUND_IMAGE)) {
        // Anchored at its bottom middle and placed at y = 0, the picture stands on the screen's
        // lower edge, and any difference in height shows at the top.
        background->setAnchorPoint(kyr::Vec2(0.5f, 0.0f));
        background->setPosition(Game::SCREEN_CENTER.x, 0.0f);
        addChild(background, BACKGROUND_Z);
    }
    addMenuButtons();
    addPlayButton();
    if (!playBtn)
        return false;
    if (isTutorialRunning())
        addTutorialNodes();

    checkLoginBonus();
    // The timer and the per-frame update below run until onExitTransitionDidStart unschedules
    // them.
    schedule([this](float) { checkLoginBonus(); }, LOGIN_CHECK_SECONDS, LOGIN_CHECK_KEY);
    scheduleUpdate();
    return true;
}

// Either member stays null when its bar cannot be made. setup checks both right after this call,
// and update and addMenuButtons rely on that check when they use headerNode directly.
void TitleScene::addBars() {
    headerNode = UIHeaderCoinNode::create();
    if (headerNode) {
        // Half the header's height below the top edge. addMenuButtons starts its row a full header
        // height below that edge, so the two calculations have to change together.
        headerNode->setPosition(Game::SCREEN_CENTER.x,
                                Game::SCREEN_SIZE.height - headerNode->getContentSize().height / 2);
        headerNode->setCoin(gameManager->getCoin());
        addChild(headerNode, BAR_Z);
    }
    // The home button is this screen's own: empty, so the footer shows it selected.
    footerNode = UIFooterMenuNode::create(
        {}, [this](kyr::Ref* sender) { menuMultiBtnCallback(sender); },
        [this](kyr::Ref* sender) { menuAlbumBtnCallback(sender); },
        [this](kyr::Ref* sender) { menuShopBtnCallback(sender); });
    if (footerNode) {
        footerNode->setPosition(Game::SCREEN_CENTER.x, FOOTER_Y);
        addChild(footerNode, BAR_Z);
    }
}

// Makes the button, wires its tap to a member function of this scene and adds it to the button
// layer. Placing it is left to the caller, as is handling the null returned when it cannot be
// made.
kyr::ui::Button* TitleScene::addFrameButton(const char* name, const char* normal, const char* pressed,
                                            void (TitleScene::*handler)(kyr::Ref*)) {
    // PLIST means that both names are frames of sprite sheets already in memory, not image files.
    // The sheets loaded by the splash screen have to be there before this scene is set up.
    auto* button = kyr::ui::Button::create(normal, pressed, "", kyr::ui::TextureResType::PLIST);
    if (!button)
        return nullptr;
    button->setName(name);
    button->addClickEventListener([this, handler](kyr::Ref* sender) { (this->*handler)(sender); });
    addChild(button, BUTTON_Z);
    return button;
}

// Lays out the row under the header: help at the left edge, achievements right beside it, ranking
// at the right edge. It reads the header's height, so it must run after addBars has succeeded.
void TitleScene::addMenuButtons() {
    const float top = Game::SCREEN_SIZE.height - headerNode->getContentSize().height;
    // Stays 0 when the help button cannot be made, and the achievement button then takes the left
    // edge. With a help button 90 wide, the achievement button and its badge start at x = 90.
    float helpRight = 0.0f;
    if (auto* help = addFrameButton(HELP_BTN_NAME, "btn_tutorial_off.png", "btn_tutorial_on.png",
                                    &TitleScene::helpBtnCallback)) {
        help->setAnchorPoint(kyr::Vec2(0.0f, 1.0f));
        help->setPosition(0.0f, top);
        helpRight = help->getContentSize().width;
    }
    achievementBtn = addFrameButton(ACHIEVEMENT_BTN_NAME, "btn_achiv_off.png", "btn_achiv_on.png",
                                    &TitleScene::achievementBtnCallback);
    if (achievementBtn) {
        achievementBtn->setAnchorPoint(kyr::Vec2(0.0f, 1.0f));
        achievementBtn->setPosition(helpRight, top);
    }
    if (auto* ranking = addFrameButton(RANKING_BTN_NAME, "btn_ranking_off.png", "btn_ranking_on.png",
                                       &TitleScene::rankingBtnCallback)) {
        ranking->setAnchorPoint(kyr::Vec2(1.0f, 1.0f));
        ranking->setPosition(Game::SCREEN_SIZE.width - RANKING_MARGIN, top - RANKING_MARGIN);
    }
    achievementNotice = kyr::Sprite::createWithSpriteFrameName("icon_notice.png");
    if (achievementNotice) {
        achievementNotice->setName(ACHIEVEMENT_NOTICE_NAME);
        achievementNotice->setAnchorPoint(kyr::Vec2(0.0f, 1.0f));
        // The same corner as the achievement button. The badge is a child of the scene, not of the
        // button, and shows on top because BAR_Z (2005) is above BUTTON_Z (2000).
        achievementNotice->setPosition(helpRight, top);
        addChild(achievementNotice, BAR_Z);
    }
    // Sets the badge's first state; achievementCloseBtnCallback refreshes it again after the
    // player has been through the list.
    refreshAchievementNotice();
}

// Only the button itself is required, and setup fails without it. The info picture, the plate and
// the label are decoration: when one is missing, the screen still works.
void TitleScene::addPlayButton() {
    playBtn = addFrameButton(PLAY_BTN_NAME, "btn_play_off.png", "btn_play_on.png", &TitleScene::playBtnCallback);
    if (!playBtn)
        return;
    const kyr::Vec2 play(Game::SCREEN_CENTER.x, Game::SCREEN_CENTER.y - PLAY_BELOW_CENTER);
    playBtn->setPosition(play);
    if (auto* info = kyr::Sprite::createWithSpriteFrameName("info_home.png")) {
        info->setPosition(play.x, play.y + INFO_ABOVE_PLAY);
        addChild(info, BUTTON_Z);
    }
    auto* highscore = kyr::Sprite::createWithSpriteFrameName("bg_highscore.png");
    if (!highscore)
        return;
    highscore->setName(HIGHSCORE_BG_NAME);
    highscore->setPosition(play.x, play.y - HIGHSCORE_BELOW_PLAY);
    addChild(highscore, BUTTON_Z);
    const std::string format = LocaleManager::getInstance()->getString(HIGHEST_TEXT_KEY, HIGHEST_TEXT_KEY);
    auto* label = kyr::TextLabel::create(formatHighestStage(format, gameManager->getHighestStage()), GAME_FONT_2,
                                         HIGHEST_FONT_SIZE);
    if (!label)
        return;
    label->setName(HIGHEST_LABEL_NAME);
    label->setTextColor(HIGHEST_COLOR);
    label->enableBold();
    const kyr::Size size = highscore->getContentSize();
    // The label is a child of the plate, so its position is in the plate's own coordinates. On a
    // plate 400 wide, x is 200 + 75 = 275, to the right of the middle.
    label->setPosition(size.width / 2 + HIGHEST_LABEL_RIGHT_OF_MIDDLE, size.height / 2);
    highscore->addChild(label, BUTTON_Z);
}

// With the text "Best: %d", stage 12 gives "Best: 12", and stage 0 or below gives "---" whatever
// the text is. A text without "%d" comes back unchanged, without the number.
std::string TitleScene::formatHighestStage(const std::string& format, int stage) {
    if (stage <= 0)
        return NO_HIGHEST_STAGE;
    // The string file's text is only searched for its first "%d": it never acts as a format of its own.
    std::string text = format;
    const size_t at = text.find("%d");
    if (at != std::string::npos)
        text.replace(at, 2, std::to_string(stage));
    return text;
}

// Any index other than the finished one counts as running. It is read from the manager at each
// call, so a step stored by another handler takes effect at once.
bool TitleScene::isTutorialRunning() const {
    return gameManager->getCurrTutorialIndex() != GameConstant::TUTORIAL_FINISHED;
}

void TitleScene::refreshAchievementNotice() {
    if (achievementNotice)
        achievementNotice->setVisible(gameManager->getAchievementManager()->canReceiveReward());
}

// --- Arrival and departure ---

void TitleScene::onEnter() {
    kyr::Scene::onEnter();
    AudioManager::getInstance()->playBgm(MENU_MUSIC, true, MENU_MUSIC_VOLUME);
    // At most once per installation, after the third run.
    if (gameManager->getPlayCount() >= 3 && !OneTimeFlags::isReviewShown()) {
        // Stored before the prompt opens, so a prompt that cannot be made, or an app closed while
        // it shows, does not bring it back on the next arrival.
        OneTimeFlags::setReviewShown(true);
        showReviewPage();
    }
}

void TitleScene::onEnterTransitionDidFinish() {
    kyr::Scene::onEnterTransitionDidFinish();
    // The play button opens the card selection panel: its large pictures are decoded on a worker while the player
    // looks. Half a second in, once the screen that ended has released its pictures: one it shared with the panel
    // would still count as cached and be dropped just after, leaving the panel to decode it when it opens.
    scheduleOnce([](float) { UISelectCardNode::prefetchArt(); }, 0.5f, "prefetchSelectCardArt");
}

void TitleScene::onExitTransitionDidStart() {
    // A leaving screen's timers (the 3-s login check) and its update never fire during the fade.
    unscheduleAllCallbacks();
    kyr::Scene::onExitTransitionDidStart();
}

void TitleScene::onExit() {
    kyr::Scene::onExit();
}

// --- Per-frame update ---

void TitleScene::update(float dt) {
    // These two calls stand above the early return so that the ads and the header keep running
    // during the tutorial and under the login bonus.
    AdsManager::getInstance()->update(dt, this);
    headerNode->update(dt);
    // The tutorial, the cross-promotion and the login bonus (with its card pack panel) come first: the special
    // card and the news wait for them, and the news waits for the special card.
    if (isTutorialRunning() || AdsManager::getInstance()->isCrossPromotionAdShowing() || loginBonusPage)
        return;
    if (spCardPending) {
        // Cleared before the popup opens, so it is tried once, not on each frame. When both are
        // due, this frame opens the special card, later frames skip the news while spCardPage is
        // set, and the news follows once that is null again.
        spCardPending = false;
        showSpCardPage();
    } else if (!spCardPage && !newsPage && newsPending) {
        // Both the member and the stored flag are cleared first, so the news gets a single attempt
        // even if its page cannot be made.
        newsPending = false;
        OneTimeFlags::setNewsPending(false);
        showNewsPage(NEWS_FRAME);
    }
}

// --- News page ---

void TitleScene::showNewsPage(const std::string& imageFrame) {
    UICustomPage* page = UICustomPage::create();
    if (!page)
        return;
    page->setName(NEWS_PAGE_NAME);
    page->setPosition(Game::SCREEN_CENTER);
    addChild(page, DAILY_POPUP_Z);
    // The picture and the button go on the page's base node, so their positions are relative to it
    // and not to the screen.
    kyr::Node* base = page->getBaseNode();
    kyr::Vec2 picture = NEWS_PICTURE_POSITION;
    if (auto* sprite = kyr::Sprite::createWithSpriteFrameName(imageFrame)) {
        sprite->setPosition(picture);
        base->addChild(sprite, NEWS_PICTURE_Z);
    }
    auto* ok = kyr::ui::Button::create("btn_check_off.png", "btn_check_on.png", "", kyr::ui::TextureResType::PLIST);
    if (ok) {
        ok->setName(NEWS_OK_BTN_NAME);
        ok->setPosition(picture.x, picture.y - NEWS_OK_BELOW_PICTURE);
        ok->addClickEventListener([this](kyr::Ref* sender) { newsPageCloseBtnCallback(sender); });
        base->addChild(ok, NEWS_OK_Z);
    }
    // update checks this reference to avoid opening a second page, and the OK handler uses it to
    // close this one.
    newsPage = page;
    page->showByScale(false, POPUP_MOTION_SECONDS);
}

void TitleScene::newsPageCloseBtnCallback(kyr::Ref*) {
    AudioManager::getInstance()->playSfx(TAP_SOUND, false);
    // The second argument, true, has the page removed after it shrinks. The ranking and
    // achievement pages pass false there because they are kept for reuse.
    if (newsPage)
        newsPage->hideByScale(false, true, POPUP_MOTION_SECONDS);
    // Cleared while the page is still shrinking, so another tap on OK during the motion finds null
    // and just plays the sound.
    newsPage = nullptr;
}

// --- Play ---

void TitleScene::playBtnCallback(kyr::Ref*) {
    AudioManager::getInstance()->playSfx(PLAY_SOUND, false);
    if (selectCardNode)
        return;
    // The panel reports back through three handlers: the confirmed card's index starts the run,
    // back closes the panel, and a tap on a card moves the tutorial's guide on.
    selectCardNode = UISelectCardNode::create([this](int cardIndex) { selectedCardConfirmBtnCallback(cardIndex); },
                                              gameManager->getBattleTowerManager()->getAvailableCardList(),
                                              [this](kyr::Ref* sender) { selectedCardBackBtnCallback(sender); },
                                              [this](kyr::Ref* sender) { selectedCardBtnCallback(sender); });
    if (!selectCardNode)
        return;
    selectCardNode->setPosition(Game::SCREEN_CENTER);
    addChild(selectCardNode, POPUP_Z);
    if (gameManager->getCurrTutorialIndex() == GameConstant::TUTORIAL_STEP_1)
        guideCardSelection();
}

// Serves both the back button and the confirm handler. Clearing the reference is what lets the
// next tap on play build a new panel, with the card list as it is then.
void TitleScene::selectedCardBackBtnCallback(kyr::Ref*) {
    if (selectCardNode)
        selectCardNode->removeFromParent();
    selectCardNode = nullptr;
}

void TitleScene::selectedCardBtnCallback(kyr::Ref*) {
    // Outside tutorial step 1 a tap on a card needs nothing from this scene; during it, the guide
    // moves from the card to the start button.
    if (gameManager->getCurrTutorialIndex() == GameConstant::TUTORIAL_STEP_1)
        guideStartButton();
}

void TitleScene::selectedCardConfirmBtnCallback(int cardIndex) {
    // The run starts with this card.
    gameManager->getBattleTowerManager()->addCard(cardIndex);
    // The sender is not used by that handler, so null will do. The card has been added by now,
    // before startTowerBattle creates the battle scene.
    selectedCardBackBtnCallback(nullptr);
    startTowerBattle();
}

void TitleScene::startTowerBattle() {
    // Switched off before the battle scene is built, so a second tap during the fade cannot start
    // another run.
    playBtn->setTouchEnabled(false);
    kyr::Scene* battle = TowerBattleRoute::createTowerBattleScene();
    if (!battle)
        return;
    // The first battle of the tutorial starts directly; every other run waits on the loading screen.
    kyr::Scene* next = isTutorialRunning() ? battle : LoadingScene::create(battle);
    if (next)
        kyr::Director::getInstance()->replaceScene(kyr::TransitionFade::create(MenuNavigator::FADE_SECONDS, next));
}

// --- Navigation ---

void TitleScene::menuMultiBtnCallback(kyr::Ref*) {
    // The three footer handlers differ only in the screen they name. addBars passes them in the
    // order friend battle, album, shop, after the empty home slot.
    MenuNavigator::go(MenuNavigator::Screen::FRIEND_BATTLE);
}

void TitleScene::menuAlbumBtnCallback(kyr::Ref*) {
    MenuNavigator::go(MenuNavigator::Screen::ALBUM);
}

void TitleScene::menuShopBtnCallback(kyr::Ref*) {
    MenuNavigator::go(MenuNavigator::Screen::SHOP);
}
