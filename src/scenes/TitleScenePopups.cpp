// The home screen's popups: the login bonus and its card packs, help, ranking, achievements, the review prompt
// and the special card.
#include "src/scenes/TitleScene.h"

#include "engine/base/Log.h"
#include "src/app/Game.h"
#include "src/audio/AudioManager.h"
#include "src/data/AchievementManager.h"
#include "src/data/Card.h"
#include "src/data/CardManager.h"
#include "src/data/GameManager.h"
#include "src/data/OneTimeFlags.h"
#include "src/ui/UIHeaderCoinNode.h"
#include "src/ui/popups/UIDrawCardNode.h"
#include "src/ui/popups/UIPopupAchievementPage.h"
#include "src/ui/popups/UIPopupHelpPage.h"
#include "src/ui/popups/UIPopupLoginBonusPage.h"
#include "src/ui/popups/UIPopupRankingPage.h"
#include "src/ui/popups/UIPopupReviewPage.h"
#include "src/ui/popups/UIPopupRewardPage.h"
#include "src/ui/popups/UIPopupSPCardPage.h"

// --- Login bonus ---

void TitleScene::checkLoginBonus() {
    // processLoginBonus decides and records the day's bonus (coins added, cards drawn into its waiting lists);
    // it answers true once per day, so the later checks open nothing.
    if (isTutorialRunning() || loginBonusPage || !gameManager->processLoginBonus())
        return;
    loginBonusPage = UIPopupLoginBonusPage::create([this](kyr::Ref* sender) { loginCloseBtnCallback(sender); },
                                                   [this] { loginVideoBtnCallback(); }, gameManager->getLoginCount(),
                                                   gameManager->getLoginTotalCount());
    if (!loginBonusPage) {
        // The bonus is recorded already (coins added, cards in the collection): only its presentation is lost.
        kyr::log("TitleScene: the login bonus popup could not be made; the bonus is recorded");
        gameManager->getLoginBonusCardList().clear();
        gameManager->getLoginBonusNewFlagList().clear();
        headerNode->setCoin(gameManager->getCoin());
        return;
    }
    loginBonusPage->setPosition(Game::SCREEN_CENTER);
    addChild(loginBonusPage, DAILY_POPUP_Z);
    loginBonusPage->showByScale(false, POPUP_MOTION_SECONDS);
}

void TitleScene::loginVideoBtnCallback() {
    // One more pack (two cards) joins the waiting bonus cards.
    gameManager->addCard(1, gameManager->getLoginBonusCardList(), gameManager->getLoginBonusNewFlagList());
}

void TitleScene::loginCloseBtnCallback(kyr::Ref*) {
    if (drawCardNode)
        return;
    drawCardNode =
        UIDrawCardNode::create([this](kyr::Ref* sender) { drawCardCloseBtnCallback(sender); },
                               gameManager->getLoginBonusCardList(), gameManager->getLoginBonusNewFlagList());
    if (!drawCardNode) {
        drawCardCloseBtnCallback(nullptr);
        return;
    }
    drawCardNode->setPosition(Game::SCREEN_CENTER);
    addChild(drawCardNode, CARD_PACK_Z);
}

// --- Card packs ---

void TitleScene::addAndShowDrawCardUI(int packs) {
    if (packs <= 0)
        return;
    std::vector<Card*> cards;
    std::vector<bool> newFlags;
    gameManager->addCard(packs, cards, newFlags);
    // The cards are recorded now; a panel still open (none can be, it covers the screen) would only be replaced.
    if (drawCardNode)
        drawCardNode->removeFromParent();
    drawCardNode =
        UIDrawCardNode::create([this](kyr::Ref* sender) { drawCardCloseBtnCallback(sender); }, cards, newFlags);
    if (!drawCardNode) {
        // The cards and their coins are recorded; the header still shows the new total.
        headerNode->setCoin(gameManager->getCoin());
        return;
    }
    drawCardNode->setPosition(Game::SCREEN_CENTER);
    addChild(drawCardNode, CARD_PACK_Z);
}

void TitleScene::drawCardCloseBtnCallback(kyr::Ref*) {
    // Called from inside the panel's OK handler, which uses nothing of the panel afterwards.
    if (drawCardNode)
        drawCardNode->removeFromParent();
    drawCardNode = nullptr;
    if (loginBonusPage) {
        loginBonusPage->hide(true);
        loginBonusPage = nullptr;
        gameManager->getLoginBonusCardList().clear();
        gameManager->getLoginBonusNewFlagList().clear();
    }
    // Duplicates turned into coins while the cards were recorded.
    headerNode->setCoin(gameManager->getCoin());
}

// --- Special card ---

void TitleScene::showSpCardPage() {
    CardManager* cards = gameManager->getCardManager();
    if (Card* special = cards->getCard(OneTimeFlags::SPECIAL_CARD_INDEX))
        special->setHasOwned(true);
    else
        return;
    spCardPage = UIPopupSPCardPage::create(OneTimeFlags::SPECIAL_CARD_INDEX,
                                           [this](kyr::Ref* sender) { spCardReceiveCloseBtnCallback(sender); });
    if (!spCardPage)
        return;
    spCardPage->setPosition(Game::SCREEN_CENTER);
    addChild(spCardPage, DAILY_POPUP_Z);
    spCardPage->showByScale(false, POPUP_MOTION_SECONDS);
}

void TitleScene::spCardReceiveCloseBtnCallback(kyr::Ref*) {
    // Called from inside the popup's card pack panel: the popup is only hidden, never freed under it.
    if (spCardPage)
        spCardPage->hide(false);
    spCardPage = nullptr;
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
            [this](GameConstant::AchievementSortType type) { achievementSortingBtnCallback(type); },
            [this] { achievementReceiveAllBtnCallback(); },
            [this](int index) { achievementReceiveBtnCallback(index); });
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

void TitleScene::achievementReceiveBtnCallback(int index) {
    AchievementManager* achievements = gameManager->getAchievementManager();
    if (index == ALL_CARD_ACHIEVEMENT_INDEX && achievements->canReceiveReward(index))
        achievementPage->showAchievementAllCardPage({});
    rewardCoin = 0;
    rewardCardCount = 0;
    achievements->receiveReward(rewardCoin, rewardCardCount, index);
    achievementPage->refresh(false);
    handOutReward(rewardCoin, rewardCardCount);
    rewardCoin = 0;
    rewardCardCount = 0;
}

void TitleScene::achievementReceiveAllBtnCallback() {
    if (gameManager->getAchievementManager()->canReceiveReward(ALL_CARD_ACHIEVEMENT_INDEX))
        achievementPage->showAchievementAllCardPage([this] { achievementShowAllCardCloseBtnCallback(); });
    else
        achievementShowAllCardCloseBtnCallback();
}

void TitleScene::achievementShowAllCardCloseBtnCallback() {
    rewardCoin = 0;
    rewardCardCount = 0;
    gameManager->getAchievementManager()->receiveRewards(rewardCoin, rewardCardCount);
    achievementPage->refresh(false);
    showAchievementRewardPage();
}

void TitleScene::showAchievementRewardPage() {
    if (rewardPage)
        return;
    rewardPage = UIPopupRewardPage::create([this](kyr::Ref* sender) { rewardCloseBtnCallback(sender); }, rewardCoin,
                                           rewardCardCount);
    if (!rewardPage) {
        // What was collected is still handed out.
        rewardCloseBtnCallback(nullptr);
        return;
    }
    rewardPage->setPosition(Game::SCREEN_CENTER);
    addChild(rewardPage, REWARD_Z);
    rewardPage->showByScale(false, POPUP_MOTION_SECONDS);
}

void TitleScene::rewardCloseBtnCallback(kyr::Ref*) {
    handOutReward(rewardCoin, rewardCardCount);
    if (achievementPage)
        achievementPage->refresh(false);
    if (rewardPage)
        rewardPage->hide(true);
    rewardPage = nullptr;
    rewardCoin = 0;
    rewardCardCount = 0;
}

void TitleScene::handOutReward(int coins, int packs) {
    if (coins > 0) {
        gameManager->addCoin(coins);
        // The header counts up to the new total.
        headerNode->addCoin(gameManager->getCoin());
    }
    addAndShowDrawCardUI(packs);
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
