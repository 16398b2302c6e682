// The stand-in screen.
#include "src/scenes/NotBuiltScene.h"

#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/Button.h"
#include "src/app/Game.h"
#include "src/platform/AdsManager.h"
#include "src/ui/MenuNavigator.h"

namespace {
// Puts up a plain page with a title, a fixed note and a home button, on behalf of a screen the
// caller names. Each of these parts is optional: one that cannot be made is left out, and setup
// still succeeds. While the page is up, the per-frame update serves the advertising subsystem, and
// the button leaves through the menu navigator.
constexpr const char* BACKGROUND_IMAGE = "Game/UI/bg.png";
constexpr const char* NOTE = "この画面は準備中です";
constexpr float TITLE_FONT_SIZE = 40.0f;
constexpr float NOTE_FONT_SIZE = 28.0f;
constexpr float TITLE_ABOVE_CENTER = 80.0f;
constexpr float HOME_BELOW_CENTER = 140.0f;
} // namespace

NotBuiltScene* NotBuiltScene::create(const std::string& screenName) {
    auto* scene = new NotBuiltScene();
    if (scene->init() && scene->setup(screenName)) {
        // Ownership passes to the autorelease pool only on success; a scene that failed is still
        // owned here and is deleted.
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

bool NotBuiltScene::setup(const std::string& screenName) {
    // The scene answers to the name of the screen it stands for, so the flows that reach it can be checked.
    setName(screenName);
    const kyr::Vec2 centre = Game::SCREEN_CENTER;
    if (auto* background = kyr::Sprite::create(BACKGROUND_IMAGE)) {
        // Anchored at its bottom edge, so a picture taller than the screen loses its top and never
        // its foot.
        background->setAnchorPoint(kyr::Vec2(0.5f, 0.0f));
        background->setPosition(centre.x, 0.0f);
        addChild(background);
    }
    if (auto* title = kyr::TextLabel::create(screenName, GAME_FONT_2, TITLE_FONT_SIZE)) {
        title->setPosition(centre.x, centre.y + TITLE_ABOVE_CENTER);
        addChild(title);
    }
    if (auto* note = kyr::TextLabel::create(NOTE, GAME_FONT_2, NOTE_FONT_SIZE)) {
        note->setName("note");
        note->setPosition(centre);
        addChild(note);
    }
    auto* home = kyr::ui::Button::create("btn_home_off.png", "btn_home_on.png", "", kyr::ui::TextureResType::PLIST);
    if (home) {
        home->setName(HOME_BTN_NAME);
        // The three parts stack around the centre: title 80 above, note on it, button 140 below.
        home->setPosition(centre.x, centre.y - HOME_BELOW_CENTER);
        home->addClickEventListener([this](kyr::Ref* sender) { homeBtnCallback(sender); });
        addChild(home);
    }
    scheduleUpdate();
    return true;
}

void NotBuiltScene::onExitTransitionDidStart() {
    // Ends the scheduled work when the exit begins, so a screen being left makes no further calls.
    unscheduleAllCallbacks();
    kyr::Scene::onExitTransitionDidStart();
}

void NotBuiltScene::update(float dt) {
    AdsManager::getInstance()->update(dt, this);
}

void NotBuiltScene::homeBtnCallback(kyr::Ref*) {
    MenuNavigator::go(MenuNavigator::Screen::HOME);
}
