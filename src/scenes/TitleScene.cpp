// The home screen (its buttons, bars and flows come with the home-screen issue).
#include "src/scenes/TitleScene.h"

#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "src/app/Game.h"
#include "src/ui/MenuNavigator.h"
#include "src/ui/UIFooterMenuNode.h"

namespace {
constexpr const char* BACKGROUND_IMAGE = "Game/UI/bg.png";
constexpr float TITLE_FONT_SIZE = 48.0f;
constexpr float NOTE_FONT_SIZE = 24.0f;
constexpr float FOOTER_Y = 200.0f;
constexpr int FOOTER_Z = 2005;
} // namespace

TitleScene* TitleScene::create() {
    auto* scene = new TitleScene();
    if (scene->init() && scene->setup()) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

bool TitleScene::setup() {
    setName("TitleScene");
    if (auto* background = kyr::Sprite::create(BACKGROUND_IMAGE)) {
        background->setPosition(Game::SCREEN_CENTER);
        addChild(background);
    }
    if (auto* title = kyr::Label::createWithTTF("KYRCard", GAME_FONT_1, TITLE_FONT_SIZE)) {
        title->setName("title");
        title->setPosition(Game::SCREEN_CENTER + kyr::Vec2(0, 60));
        addChild(title);
    }
    if (auto* note = kyr::Label::createWithTTF("ホーム画面は準備中です", GAME_FONT_1, NOTE_FONT_SIZE)) {
        note->setName("note");
        note->setPosition(Game::SCREEN_CENTER - kyr::Vec2(0, 20));
        addChild(note);
    }
    // The footer already leads to the screens that are built.
    if (auto* footer = MenuNavigator::createFooter(MenuNavigator::Screen::HOME)) {
        footer->setPosition(Game::SCREEN_CENTER.x, FOOTER_Y);
        addChild(footer, FOOTER_Z);
    }
    return true;
}
