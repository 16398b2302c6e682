// The home screen's popups: the login bonus and its card packs, help, ranking, achievements, the review prompt
// and the special card.
#include "src/scenes/TitleScene.h"

#include "src/app/Game.h"
#include "src/audio/AudioManager.h"
#include "src/data/AchievementManager.h"
#include "src/data/GameManager.h"
#include "src/ui/popups/UIPopupAchievementPage.h"
#include "src/ui/popups/UIPopupHelpPage.h"
#include "src/ui/popups/UIPopupRankingPage.h"
#include "src/ui/popups/UIPopupReviewPage.h"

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

void TitleScene::openHelpPage(bool tutorialMode) {
    if (helpPage)
        return;
    helpPage = UIPopupHelpPage::create([this](kyr::Ref* sender) { helpCloseBtnCallback(sender); }, tutorialMode);
    if (!helpPage)
        return;
    helpPage->setPosition(Game::SCREEN_CENTER);
    addChild(helpPage, POPUP_Z);
    helpPage->show();
}

void TitleScene::helpCloseBtnCallback(kyr::Ref*) {
    if (gameManager->getCurrTutorialIndex() == GameConstant::TUTORIAL_STEP_2) {
        gameManager->setTutorialIndex(GameConstant::TUTORIAL_STEP_3);
        setupTutorialUI(GameConstant::TUTORIAL_STEP_3);
    }
    // A closed help page is not reused (the next tap makes a new one), so it goes instead of piling up hidden.
    if (helpPage)
        helpPage->hide(true);
    helpPage = nullptr;
}

// --- Ranking ---

void TitleScene::rankingBtnCallback(kyr::Ref*) {
    AudioManager::getInstance()->playSfx(TAP_SOUND, false);
    if (!rankingPage) {
        rankingPage = UIPopupRankingPage::create([this](kyr::Ref* sender) { rankingCloseBtnCallback(sender); });
        if (!rankingPage)
            return;
        rankingPage->setPosition(Game::SCREEN_CENTER);
        addChild(rankingPage, POPUP_Z);
    }
    rankingPage->showByScale(false, POPUP_MOTION_SECONDS);
}

void TitleScene::rankingCloseBtnCallback(kyr::Ref*) {
    // Kept hidden for the next time.
    if (rankingPage)
        rankingPage->hideByScale(false, false, POPUP_MOTION_SECONDS);
}

// --- Achievements ---

void TitleScene::achievementBtnCallback(kyr::Ref*) {
    AudioManager::getInstance()->playSfx(TAP_SOUND, false);
    if (!achievementPage) {
        achievementPage = UIPopupAchievementPage::create(
            [this] { achievementCloseBtnCallback(); },
            [this](GameConstant::AchievementSortType type) { achievementSortingBtnCallback(type); }, {}, {});
        if (!achievementPage)
            return;
        achievementPage->setPosition(Game::SCREEN_CENTER);
        addChild(achievementPage, POPUP_Z);
    }
    achievementPage->showByScale(false, POPUP_MOTION_SECONDS);
}

void TitleScene::achievementCloseBtnCallback() {
    // Kept hidden for the next time; the badge follows what is left to receive at once.
    achievementPage->hideByScale(false, false, POPUP_MOTION_SECONDS);
    refreshAchievementNotice();
}

void TitleScene::achievementSortingBtnCallback(GameConstant::AchievementSortType sortType) {
    gameManager->getAchievementManager()->setAchievementSortType(sortType);
    achievementPage->refresh(true);
}

// --- Review prompt ---

void TitleScene::showReviewPage() {
    reviewPage = UIPopupReviewPage::create([this](bool reviewed) { reviewCloseBtnCallback(reviewed); });
    if (!reviewPage)
        return;
    reviewPage->setPosition(Game::SCREEN_CENTER);
    addChild(reviewPage, POPUP_Z);
    reviewPage->showByScale(false, POPUP_MOTION_SECONDS);
}

void TitleScene::reviewCloseBtnCallback(bool) {
    // Whichever way the player left the prompt, it goes and is removed.
    if (reviewPage)
        reviewPage->hideByScale(false, true, POPUP_MOTION_SECONDS);
    reviewPage = nullptr;
}
