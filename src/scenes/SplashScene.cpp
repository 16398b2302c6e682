// The splash screen.
#include "src/scenes/SplashScene.h"

#include "engine/director/Director.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TransitionFade.h"
#include "src/app/Game.h"
#include "src/data/GameManager.h"
#include "src/data/LocaleManager.h"
#include "src/platform/AdsManager.h"
#include "src/scenes/TitleScene.h"

namespace {
constexpr const char* SPLASH_IMAGE = "splash.png";
constexpr const char* GOTO_TITLE_KEY = "gotoTitle";
} // namespace

SplashScene* SplashScene::create() {
    auto* scene = new SplashScene();
    if (scene->init() && scene->setup()) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

std::vector<std::string> SplashScene::getSpriteSheetList() {
    const std::string dir = "artworks/Game/plist/";
    std::vector<std::string> sheets;
    auto numbered = [&](const char* stem, int last) {
        for (int i = 1; i <= last; ++i)
            sheets.push_back(dir + stem + "-" + std::to_string(i) + ".plist");
    };
    numbered("card_card", 20);
    sheets.push_back(dir + "card_icon.plist");
    numbered("card_sticker_lose", 6);
    sheets.push_back(dir + "effect_skill.plist");
    numbered("effect_summon", 3);
    for (const char* name : {"ui_album_card_frame", "ui_album", "ui_battle_friend"})
        sheets.push_back(dir + name + ".plist");
    numbered("ui_battle", 3);
    for (const char* name : {"ui_home", "ui_login", "ui_main", "ui_review", "ui_shop", "ui_tutorial"})
        sheets.push_back(dir + name + ".plist");
    return sheets;
}

void SplashScene::prefetchSpriteSheets() {
    kyr::SpriteFrameCache::getInstance()->prefetchSpriteFramesWithFiles(getSpriteSheetList());
}

bool SplashScene::setup() {
    setName("SplashScene");
    prepareFirstFrames();
    loadSpriteSheets();
    // Decoded on a worker while the splash shows; uploaded when the home screen is built.
    kyr::TextureCache::getInstance()->prefetchImage(Game::DIMMER_IMAGE);

    // A missing picture leaves the screen black; the hand-over to the home screen still happens.
    if (auto* splash = kyr::Sprite::create(SPLASH_IMAGE)) {
        splash->setPosition(Game::SCREEN_CENTER);
        addChild(splash);
    }

    Game::getInstance()->signInGameCenter();
    return true;
}

void SplashScene::prepareFirstFrames() {
    // While the workers decode the sheets' first atlases (begun at the launch), what the first frames need besides
    // the atlases is done: the splash picture and what the home screen needs first are decoded on workers and the
    // built-in shader program is compiled.
    kyr::TextureCache::getInstance()->prefetchImage(SPLASH_IMAGE);
    TitleScene::prefetchArrival();
    kyr::GLProgramCache::getInstance()->prepareBuiltins();
}

void SplashScene::loadSpriteSheets() {
    // One batch: the atlases are decoded in parallel, the sheets are added in the list's order.
    kyr::SpriteFrameCache::getInstance()->addSpriteFramesWithFiles(getSpriteSheetList());
}

void SplashScene::onEnter() {
    kyr::Scene::onEnter();
    scheduleOnce([this](float) { gotoTitle(); }, SPLASH_SECONDS, GOTO_TITLE_KEY);
}

void SplashScene::onExit() {
    kyr::Scene::onExit();
    // Once the tutorial is finished, the cross-promotion of the current language is prepared.
    auto* manager = Game::getInstance()->getGameManager();
    if (manager && manager->getCurrTutorialIndex() == GameConstant::TUTORIAL_FINISHED)
        AdsManager::getInstance()->createCrossPromotionAd(
            AdsManager::crossPromotionAddress(LocaleManager::getInstance()->getLanguage()));
}

void SplashScene::gotoTitle() {
    kyr::TextureCache::getInstance()->addResidentImage(Game::DIMMER_IMAGE);
    if (auto* title = TitleScene::create())
        kyr::Director::getInstance()->replaceScene(kyr::TransitionFade::create(FADE_SECONDS, title));
}
