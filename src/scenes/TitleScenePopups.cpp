// The home screen's popups: the login bonus and its card packs, help, ranking, achievements, the review prompt
// and the special card.
#include "src/scenes/TitleScene.h"

#include "src/audio/AudioManager.h"
#include "src/data/GameManager.h"

// --- Login bonus ---

void TitleScene::checkLoginBonus() {
    if (isTutorialRunning())
        return;
}

// --- Help ---

void TitleScene::helpBtnCallback(kyr::Ref*) {
    AudioManager::getInstance()->playSfx(HELP_SOUND, false);
    openHelpPage(false);
}

void TitleScene::openHelpPage(bool) {}

void TitleScene::helpCloseBtnCallback(kyr::Ref*) {
    if (gameManager->getCurrTutorialIndex() == GameConstant::TUTORIAL_STEP_2) {
        gameManager->setTutorialIndex(GameConstant::TUTORIAL_STEP_3);
        setupTutorialUI(GameConstant::TUTORIAL_STEP_3);
    }
}

// --- Ranking ---

void TitleScene::rankingBtnCallback(kyr::Ref*) {
    AudioManager::getInstance()->playSfx(TAP_SOUND, false);
}

void TitleScene::rankingCloseBtnCallback(kyr::Ref*) {}

// --- Achievements ---

void TitleScene::achievementBtnCallback(kyr::Ref*) {
    AudioManager::getInstance()->playSfx(TAP_SOUND, false);
}

// --- Review prompt ---

void TitleScene::reviewCloseBtnCallback(bool) {}
