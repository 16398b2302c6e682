// The home screen: the hub between activities. It shows the best stage, the play button that starts a tower
// run, the help, achievement and ranking buttons, the coin header and the footer; on arrival it hands out what
// is due (the daily login bonus, the one-time special card and news page, the review prompt after a few runs)
// and on the first launches it runs the first steps of the guided tutorial.
#pragma once

#include "engine/scene/Scene.h"
#include "src/app/GameConstant.h"

#include <string>
#include <vector>

namespace kyr {
class Ref;
class Sprite;
namespace ui {
class Button;
}
} // namespace kyr

class Card;
class GameManager;
class HoleButton;
class TapImage;
class UICustomPage;
class UIDrawCardNode;
class UIFooterMenuNode;
class UIHeaderCoinNode;
class UIPopupAchievementPage;
class UIPopupHelpPage;
class UIPopupLoginBonusPage;
class UIPopupRankingPage;
class UIPopupReviewPage;
class UIPopupRewardPage;
class UIPopupSPCardPage;
class UISelectCardNode;
class UITutorialDialogNode;

// A scene of the engine; everything runs on the main thread (scene callbacks, the per-frame update, the 3-s
// login bonus timer, button handlers). Pages and panels are children of the scene while they exist; the scene
// keeps plain references to them (cleared when they close). The split by flow: TitleScene.cpp (set-up, arrival,
// the per-frame update, news, play and navigation), TitleScenePopups.cpp (login bonus, card packs, help,
// ranking, achievements, review, special card) and TitleSceneTutorial.cpp (the tutorial steps).
class TitleScene final : public kyr::Scene {
public:
    // --- Layers ---
    static constexpr int BACKGROUND_Z = 0;
    static constexpr int BUTTON_Z = 2000;
    static constexpr int BAR_Z = 2005;
    static constexpr int POPUP_Z = 2005;
    static constexpr int REWARD_Z = 2010;
    static constexpr int TUTORIAL_HOLE_Z = 3000;
    static constexpr int TUTORIAL_DIALOG_Z = 3005;
    static constexpr int TUTORIAL_TAP_Z = 3010;
    static constexpr int DAILY_POPUP_Z = 4000;
    static constexpr int CARD_PACK_Z = 4010;

    // --- Timings ---
    static constexpr float LOGIN_CHECK_SECONDS = 3.0f;
    static constexpr float POPUP_MOTION_SECONDS = 0.3f;
    static constexpr float INTRO_FADE_SECONDS = 1.0f;
    static constexpr float TAP_GUARD_SECONDS = 0.5f;
    static constexpr float PLAY_GUARD_SECONDS = 0.25f;

    // --- Names the scripts tap and look for ---
    static constexpr const char* PLAY_BTN_NAME = "playBtn";
    static constexpr const char* HELP_BTN_NAME = "helpBtn";
    static constexpr const char* ACHIEVEMENT_BTN_NAME = "achievementBtn";
    static constexpr const char* RANKING_BTN_NAME = "rankingBtn";
    static constexpr const char* ACHIEVEMENT_NOTICE_NAME = "achievementNotice";
    static constexpr const char* HIGHSCORE_BG_NAME = "highscoreBg";
    static constexpr const char* HIGHEST_LABEL_NAME = "highestStageLabel";
    static constexpr const char* TUTORIAL_TAP_BTN_NAME = "tutorialTapBtn";
    static constexpr const char* TUTORIAL_HOLE_NAME = "tutorialHole";
    static constexpr const char* TUTORIAL_ARROW_NAME = "tutorialArrow";
    static constexpr const char* TUTORIAL_DIALOG_NAME = "tutorialDialog";
    static constexpr const char* NEWS_PAGE_NAME = "newsPage";
    static constexpr const char* NEWS_OK_BTN_NAME = "newsOkBtn";

    static constexpr const char* MENU_MUSIC = "sounds/NSR-480-13.mp3";
    static constexpr float MENU_MUSIC_VOLUME = 0.5f;
    static constexpr const char* TAP_SOUND = "sounds/NSE-S421-033 1.mp3";
    static constexpr const char* PLAY_SOUND = "sounds/NSE-S421-122.mp3";
    static constexpr const char* HELP_SOUND = "sounds/NSE-S391-043.mp3";
    static constexpr const char* NEWS_FRAME = "popup_newcard.png";
    // The achievement for the whole collection, received with its celebration page first.
    static constexpr int ALL_CARD_ACHIEVEMENT_INDEX = 7;

    // The scene, set up; null when set-up fails. Autoreleased.
    static TitleScene* create();
    // Starts decoding the background and the menu music and opening the fonts on workers, for a home screen that
    // comes a few seconds later (after the splash screen): its first frame then only uploads the picture and
    // starts the music.
    static void prefetchArrival();

    // --- Scene callbacks ---
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void update(float dt) override;

    // --- Button handlers ---
    void playBtnCallback(kyr::Ref* sender);
    void helpBtnCallback(kyr::Ref* sender);
    void achievementBtnCallback(kyr::Ref* sender);
    void rankingBtnCallback(kyr::Ref* sender);
    void menuMultiBtnCallback(kyr::Ref* sender);
    void menuAlbumBtnCallback(kyr::Ref* sender);
    void menuShopBtnCallback(kyr::Ref* sender);
    void tutorialTapBtnCallback(kyr::Ref* sender);
    // Ends the tutorial from its last home-screen step (4): stores it as finished and removes its nodes.
    void tutorialConfirmBtnCallback(kyr::Ref* sender);

    // --- Handlers given to panels and popups ---
    void selectedCardConfirmBtnCallback(int cardIndex);
    void selectedCardBtnCallback(kyr::Ref* sender);
    void selectedCardBackBtnCallback(kyr::Ref* sender);
    void achievementCloseBtnCallback();
    void achievementSortingBtnCallback(GameConstant::AchievementSortType sortType);
    void achievementReceiveBtnCallback(int index);
    void achievementReceiveAllBtnCallback();
    void achievementShowAllCardCloseBtnCallback();
    void rewardCloseBtnCallback(kyr::Ref* sender);
    void rankingCloseBtnCallback(kyr::Ref* sender);
    void helpCloseBtnCallback(kyr::Ref* sender);
    void reviewCloseBtnCallback(bool reviewed);
    void loginCloseBtnCallback(kyr::Ref* sender);
    void loginVideoBtnCallback();
    void drawCardCloseBtnCallback(kyr::Ref* sender);
    void spCardReceiveCloseBtnCallback(kyr::Ref* sender);
    void newsPageCloseBtnCallback(kyr::Ref* sender);

    // --- Helpers ---
    // Enters a tutorial step (the table of the home screen's steps 0 to 4; any other index removes the
    // tutorial's nodes).
    void setupTutorialUI(int index);
    // Opens the login bonus popup when the tutorial is over, none is open and a new day's bonus was granted.
    void checkLoginBonus();
    // A plain page with the frame's picture and an OK button.
    void showNewsPage(const std::string& imageFrame);
    // Draws and records that many card packs and opens the card pack panel on them; nothing for none.
    void addAndShowDrawCardUI(int packs);
    // The popup of the achievement rewards just collected (the two counters).
    void showAchievementRewardPage();

    // --- What tests and scripts look at ---
    [[nodiscard]] kyr::ui::Button* getPlayBtn() const { return playBtn; }
    [[nodiscard]] UIHeaderCoinNode* getHeaderNode() const { return headerNode; }
    [[nodiscard]] UIFooterMenuNode* getFooterNode() const { return footerNode; }
    [[nodiscard]] kyr::Sprite* getAchievementNotice() const { return achievementNotice; }
    [[nodiscard]] UITutorialDialogNode* getTutorialDialog() const { return tutorialDialog; }
    [[nodiscard]] kyr::ui::Button* getTutorialTapBtn() const { return tutorialTapBtn; }
    [[nodiscard]] HoleButton* getTutorialHole() const { return tutorialHole; }
    [[nodiscard]] TapImage* getTutorialArrow() const { return tutorialArrow; }
    [[nodiscard]] UICustomPage* getNewsPage() const { return newsPage; }
    [[nodiscard]] UIPopupHelpPage* getHelpPage() const { return helpPage; }
    [[nodiscard]] UIPopupAchievementPage* getAchievementPage() const { return achievementPage; }
    [[nodiscard]] UISelectCardNode* getSelectCardNode() const { return selectCardNode; }
    [[nodiscard]] UIPopupRankingPage* getRankingPage() const { return rankingPage; }
    [[nodiscard]] UIPopupReviewPage* getReviewPage() const { return reviewPage; }
    [[nodiscard]] UIDrawCardNode* getDrawCardNode() const { return drawCardNode; }
    [[nodiscard]] UIPopupLoginBonusPage* getLoginBonusPage() const { return loginBonusPage; }
    [[nodiscard]] UIPopupRewardPage* getRewardPage() const { return rewardPage; }
    [[nodiscard]] UIPopupSPCardPage* getSpCardPage() const { return spCardPage; }
    [[nodiscard]] bool isSpCardPending() const { return spCardPending; }
    [[nodiscard]] bool isNewsPending() const { return newsPending; }
    // The text of the best-stage label: the localized format with the stage, or "---" for none.
    [[nodiscard]] static std::string formatHighestStage(const std::string& format, int stage);

private:
    TitleScene() = default;
    bool setup();
    void addBars();
    void addMenuButtons();
    void addPlayButton();
    void addTutorialNodes();
    [[nodiscard]] bool isTutorialRunning() const;
    // The button with the two frames of the sprite sheets, named, its tap running the handler.
    kyr::ui::Button* addFrameButton(const char* name, const char* normal, const char* pressed,
                                    void (TitleScene::*handler)(kyr::Ref*));
    void refreshAchievementNotice();
    // Play's end: no second start, then the tower battle screen (through the loading screen once the tutorial
    // is over).
    void startTowerBattle();

    // --- Tutorial steps (TitleSceneTutorial.cpp) ---
    void enterIntroStep();
    void enterPlayStep();
    void enterHelpStep();
    void enterShopStep();
    void enterLastStep();
    void enterDialogStep(int step);
    void removeTutorialNodes();
    // Hides the tap button for the guard's length, then shows it again (so a burst of taps cannot skip a text).
    void guardTutorialTapBtn(float seconds);
    // Step 1 inside the card selection: the hole and arrow on the first card, then on the start button.
    void guideCardSelection();
    void guideStartButton();

    // --- Popups (TitleScenePopups.cpp) ---
    // The help popup at the centre, shown at once; its tutorial form during step 2.
    void openHelpPage(bool tutorialMode);
    // The review prompt at the centre, growing in.
    void showReviewPage();
    // The special-card popup for card 154, which is marked owned first.
    void showSpCardPage();
    // Coins won go to the player and the header's count; packs won open the card pack panel.
    void handOutReward(int coins, int packs);

    GameManager* gameManager = nullptr;
    UICustomPage* newsPage = nullptr;
    UIDrawCardNode* drawCardNode = nullptr;
    UIHeaderCoinNode* headerNode = nullptr;
    UIPopupAchievementPage* achievementPage = nullptr;
    UIPopupHelpPage* helpPage = nullptr;
    UIPopupLoginBonusPage* loginBonusPage = nullptr;
    UIPopupRankingPage* rankingPage = nullptr;
    UIPopupReviewPage* reviewPage = nullptr;
    UIPopupRewardPage* rewardPage = nullptr;
    UIPopupSPCardPage* spCardPage = nullptr;
    UISelectCardNode* selectCardNode = nullptr;
    UIFooterMenuNode* footerNode = nullptr;
    UITutorialDialogNode* tutorialDialog = nullptr;
    kyr::ui::Button* tutorialTapBtn = nullptr;
    HoleButton* tutorialHole = nullptr;
    TapImage* tutorialArrow = nullptr;
    kyr::ui::Button* playBtn = nullptr;
    kyr::Sprite* achievementNotice = nullptr;
    kyr::ui::Button* achievementBtn = nullptr;
    int rewardCardCount = 0;
    int rewardCoin = 0;
    bool spCardPending = false;
    bool newsPending = false;
};
