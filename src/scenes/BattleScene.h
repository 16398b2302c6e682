// The tower battle screen: one run of the tower, stage after stage. It draws and sequences what the tower
// rules (BattleTowerManager) decide: the stage cut-in, the choice of the fighting card, the win-rate gauge, the
// fight, the result, the boss stories and rewards, revives, the continue, new cards joining the deck, the end
// of the run with its new-record cut-in and shares, the skills, the pass and giving up, and the scripted
// battle of the first-run tutorial.
#pragma once

#include "engine/scene/Scene.h"
#include "src/app/GameConstant.h"
#include "src/platform/SocialShareListener.h"

#include <array>
#include <string>
#include <vector>

namespace kyr {
class Event;
class Label;
class ProgressTimer;
class Ref;
class Sprite;
class TextLabel;
class Touch;
namespace ui {
class Button;
}
} // namespace kyr

class BattleCard;
class BattleFloorStoryManager;
class BattleTowerManager;
class Card;
class CardImage;
class GameManager;
class HoleButton;
class TapImage;
class UICustomPage;
class UIHeaderBattleNode;
class UITutorialDialogNode;

// A scene of the engine; everything runs on the main thread. Overlays, dialogs and popups are children of the
// scene while they exist and the scene keeps plain references to them (cleared when they go). The split by
// flow: BattleScene.cpp (creation, the stage cut-in, the main group, the card choice, the gauge, the fight, the
// result and the tutorial script), BattleSceneOutcome.cpp (after a win or a loss, stories, boss rewards,
// revives, the continue, the next stage, the end of the run and sharing) and BattleSceneSkills.cpp (skills,
// pass and give-up).
class BattleScene final : public kyr::Scene, public SocialShareListener {
public:
    // --- Layers ---
    static constexpr int BACKGROUND_Z = 0;
    static constexpr int MAIN_Z = 100;
    static constexpr int HEADER_Z = 2005;
    static constexpr int OVERLAY_Z = 1000;
    static constexpr int DIALOG_Z = 2000;
    static constexpr int POPUP_Z = 2010;
    static constexpr int REWARD_POPUP_Z = 2020;
    static constexpr int TUTORIAL_HOLE_Z = 3000;
    static constexpr int TUTORIAL_DIALOG_Z = 3005;
    static constexpr int TUTORIAL_TAP_Z = 3010;
    static constexpr int CARD_PACK_Z = 4010;
    static constexpr int STAGE_BLOCKER_Z = 1999;
    static constexpr int SHARE_BLOCKER_Z = 5000;

    // --- Timings (seconds) ---
    static constexpr float CUTIN_SECONDS = 2.5f;
    static constexpr float CUTIN_TAP_GUARD = 0.5f;
    static constexpr float SLIDE_SECONDS = 0.3f;
    static constexpr float STAGE_BLOCK_SECONDS = 0.6f;
    static constexpr float SHORT_BLOCK_SECONDS = 0.3f;
    static constexpr float FIGHT_SECONDS = 2.0f;
    static constexpr float RESULT_CONTINUE_DELAY = 2.0f;
    static constexpr float TUTORIAL_TAP_DELAY = 0.5f;
    static constexpr float SKILL_DRAG_THRESHOLD = 20.0f;
    // A delay that ends in the next frame at 60 frames a second (an action's first step is taken in the frame it
    // starts): work the frame of a tap can leave to the next one, as that frame builds what the tap opens.
    static constexpr float NEXT_FRAME_DELAY = 0.02f;
    // The cut-in's opponent sticker starts decoding on a worker in the frame after the one that builds the cut-in,
    // and the card is set two frames later at 60 a second (as the card reaches the screen's edge), by when its
    // picture only has to be copied in.
    static constexpr float CUTIN_PREFETCH_DELAY = NEXT_FRAME_DELAY;
    static constexpr float CUTIN_CARD_DELAY = 0.04f;
    // The next stage's cut-in parts are made this long after the card choice comes in.
    static constexpr float CUTIN_PREPARE_DELAY = 1.0f;

    // --- Names the scripts tap and look for ---
    static constexpr const char* MAIN_NODE_NAME = "battleMainNode";
    static constexpr const char* CUTIN_NODE_NAME = "battleStartNode";
    static constexpr const char* CUTIN_TAP_BTN_NAME = "startDoneBtn";
    static constexpr const char* CUTIN_CARD_NAME = "cutInCard";
    static constexpr const char* BOSS_HEAD_NAME = "bossHead";
    static constexpr const char* BOSS_FIRE_NAME = "bossFire";
    static constexpr const char* FIGHT_NODE_NAME = "battleFightNode";
    static constexpr const char* RESULT_NODE_NAME = "battleResultNode";
    static constexpr const char* WIN_BTN_NAME = "battleWinBtn";
    static constexpr const char* LOSE_BTN_NAME = "battleLoseBtn";
    static constexpr const char* RESULT_SHARE_BTN_NAME = "resultShareBtn";
    static constexpr const char* SELECT_GROUP_NAME = "cardSelectNode";
    static constexpr const char* SLOT_BTN_NAME = "slotBtn%d";
    static constexpr const char* BATTLE_BTN_NAME = "battleBtn";
    static constexpr const char* SKILL_BTN_NAME = "skillBtn";
    static constexpr const char* PASS_BTN_NAME = "skipBtn";
    static constexpr const char* GIVE_UP_BTN_NAME = "giveUpBtn";
    static constexpr const char* SHARE_SKILL_BTN_NAME = "shareSkillBtn";
    static constexpr const char* CHOSEN_CARD_BTN_NAME = "showCardSelectBtn";
    static constexpr const char* SKILL_GROUP_NAME = "skillNode";
    static constexpr const char* SKILL_CLOSE_BTN_NAME = "skillCloseBtn";
    static constexpr const char* SKILL_SLOT_BTN_NAME = "skillSlotBtn%d";
    static constexpr const char* SKILL_EFFECT_NAME = "skillEffectNode";
    static constexpr const char* PASS_DIALOG_NAME = "battleSkipNode";
    static constexpr const char* PASS_OK_BTN_NAME = "skipConfirmBtn";
    static constexpr const char* PASS_CANCEL_BTN_NAME = "skipCancelBtn";
    static constexpr const char* PASS_COINS_NAME = "skipHaveCoins";
    static constexpr const char* GIVE_UP_DIALOG_NAME = "battleGiveUpNode";
    static constexpr const char* GIVE_UP_YES_BTN_NAME = "giveUpConfirmBtn";
    static constexpr const char* GIVE_UP_NO_BTN_NAME = "giveUpCloseBtn";
    static constexpr const char* BOSS_REWARD_NAME = "bossRewardNode";
    static constexpr const char* BOSS_REWARD_BTN_NAME = "bossRewardBtn";
    static constexpr const char* REVIVE_NODE_NAME = "reviveCardNode";
    static constexpr const char* REVIVE_SKILL_NODE_NAME = "reviveSkillNode";
    static constexpr const char* NEW_CARD_NODE_NAME = "newAddedCardNode";
    static constexpr const char* NEW_CARD_BTN_NAME = "addedCardBtn";
    static constexpr const char* END_NODE_NAME = "endGameNode";
    static constexpr const char* END_SHARE_BTN_NAME = "endShareBtn";
    static constexpr const char* CHECK_BTN_NAME = "drawCardBtn";
    static constexpr const char* HOME_BTN_NAME = "homeBtn";
    static constexpr const char* RETRY_BTN_NAME = "retryBtn";
    static constexpr const char* NEW_RECORD_NODE_NAME = "newRecordNode";
    static constexpr const char* NEW_RECORD_SHARE_BTN_NAME = "newRecordShareBtn";
    static constexpr const char* NEW_RECORD_BTN_NAME = "newRecordBtn";
    static constexpr const char* STAGE_BLOCKER_NAME = "stageBlocker";
    static constexpr const char* SHARE_BLOCKER_NAME = "shareBlocker";
    static constexpr const char* TUTORIAL_TAP_BTN_NAME = "tutorialTapBtn";
    static constexpr const char* TUTORIAL_HOLE_NAME = "tutorialHole";
    static constexpr const char* TUTORIAL_ARROW_NAME = "tutorialArrow";
    static constexpr const char* TUTORIAL_DIALOG_NAME = "tutorialDialog";
    static constexpr const char* TUTORIAL_PICTURE_NAME = "tutorialPicture";
    static constexpr const char* STORY_NAME = "storyDialog";
    static constexpr const char* CONTINUE_POPUP_NAME = "continuePopup";
    static constexpr const char* REVIVE_POPUP_NAME = "revivePopup";
    static constexpr const char* REWARD_POPUP_NAME = "rewardPopup";
    static constexpr const char* SELECT_PANEL_NAME = "selectCardPanel";
    static constexpr const char* DRAW_CARD_PANEL_NAME = "drawCardPanel";
    static constexpr const char* HELP_PAGE_NAME = "tutorialPage";

    // --- Sounds and music ---
    static constexpr const char* TAP_SOUND = "sounds/NSE-S421-033 1.mp3";
    static constexpr const char* CLOSE_SOUND = "sounds/NSE-S391-042.mp3";
    static constexpr const char* STAGE_MUSIC = "sounds/NSR-480-14.mp3";
    static constexpr float STAGE_MUSIC_VOLUME = 0.5f;
    static constexpr const char* BOSS_MUSIC = "sounds/boss_inst.mp3";
    static constexpr const char* THEME_MUSIC = "sounds/kyr_no%02d_bgm.mp3";
    static constexpr const char* REVIVE_SOUND = "sounds/NSE-S461-074.mp3";

    // The battle tutorial's fixed opponents (stage 1 and every later stage).
    static constexpr int TUTORIAL_FIRST_OPPONENT = 85;
    static constexpr int TUTORIAL_OPPONENT = 19;

    // The screen for the run the tower rules hold (a deck with a card starts with the stage cut-in, an empty
    // deck with the card selection panel); null when set-up fails. Autoreleased.
    static BattleScene* create();
    ~BattleScene() override;

    // --- Scene callbacks ---
    void onEnter() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void update(float dt) override;

    // --- Set-up and fight ---
    void showSelectCardNode();
    void addCardBtnCallback(int cardIndex);
    void showBattleStartAnimation(int stage, int gift, Card* opponent);
    void startDoneBtnCallback(kyr::Ref* sender);
    void battleStartAnimationDone();
    void createBattleMainNode();
    void selectCardBtnCallback(kyr::Ref* sender, int slot);
    void showCardSelectBtnCallback(kyr::Ref* sender);
    void setBattleMainWinPercent(int rate, float duration);
    void battleBtnCallback(kyr::Ref* sender);
    void showBattleFightAnimation(BattleCard* battleCard, Card* opponent);
    void battleFightAnimationDone();
    void showBattleWinAnimation(Card* card, Card* opponent, const std::string& text);
    void showBattleLoseAnimation(Card* card, Card* opponent, const std::string& text);
    void tutorialTapBtnCallback(kyr::Ref* sender);
    void showTutorialPage(GameConstant::TutorialIndex index);
    void tutorialCloseBtnCallback(kyr::Ref* sender);

    // --- After the battle ---
    void battleWinBtnCallback(kyr::Ref* sender);
    void battleLoseBtnCallback(kyr::Ref* sender);
    void showStory(int stage, bool before);
    void storyDoneBtnCallback(kyr::Ref* sender, bool before);
    void storyDoneRewardGiftBtnCallback(kyr::Ref* sender);
    void storyDoneRewardSkillBtnCallback(kyr::Ref* sender);
    void reviveCloseBtnCallback(kyr::Ref* sender);
    void reviveConfirmBuyBtnCallback(kyr::Ref* sender);
    void reviveConfirmVideoBtnCallback(kyr::Ref* sender);
    void showReviveCardAnimation();
    void showReviveSkillAnimation();
    void continueCloseBtnCallback(kyr::Ref* sender);
    void continueConfirmBtnCallback(kyr::Ref* sender);
    void goToNextStage();
    void showNewAddedCardNode(Card* card);
    void addedCardBtnCallback(kyr::Ref* sender);
    void endGame();
    void createEndGameNode();
    void showNewRecordAnimation(int stage, const std::vector<Card*>& cards);
    void newRecordBtnCallback(kyr::Ref* sender);
    void drawCardBtnCallback(kyr::Ref* sender);
    void drawCardCloseBtnCallback(kyr::Ref* sender);
    void homeBtnCallback(kyr::Ref* sender);
    void retryBtnCallback(kyr::Ref* sender);
    void shareBtnCallback(kyr::Ref* sender, const std::string& text);
    void onSocialShareSuccess() override;
    void onSocialShareFailed() override;
    void rewardCloseBtnCallback(kyr::Ref* sender);

    // --- Skills, pass and give-up ---
    void skillSelectBtnCallback(kyr::Ref* sender);
    void selectSkillBtnCallback(kyr::Ref* sender, int skillSlot);
    void showSkillEffectAnimation(int slot, GameConstant::CardSkillType type, int bonus, const std::string& text);
    void skillEffectAnimationDone(kyr::Ref* sender);
    void skillSelectCloseBtnCallback(kyr::Ref* sender);
    [[nodiscard]] int getSelectedSkillPosIndex() const;
    void skipBtnCallback(kyr::Ref* sender);
    void createBattleSkipNode();
    void skipCancelBtnCallback(kyr::Ref* sender);
    void skipConfirmBtnCallback(kyr::Ref* sender);
    void giveUpBtnCallback(kyr::Ref* sender);
    void createBattleGiveUpNode();
    void giveUpCloseBtnCallback(kyr::Ref* sender);
    void giveUpConfirmBtnCallback(kyr::Ref* sender);

    // The text with each "%d" or "%s" replaced, in order, by the next value (the text itself is never used
    // as a printf format); values left over are dropped, missing ones leave the marker.
    [[nodiscard]] static std::string fillText(std::string text, const std::vector<std::string>& values);

    // --- State (tests and scripts) ---
    [[nodiscard]] bool isBattleTutorial() const { return battleTutorial; }
    [[nodiscard]] int getThemeCardIndex() const { return themeCardIndex; }
    [[nodiscard]] float getDisplayedWinPercent() const { return gaugeNumber; }
    [[nodiscard]] float getTargetWinPercent() const { return gaugeTarget; }
    [[nodiscard]] kyr::Node* getMainNode() const { return mainNode; }
    [[nodiscard]] kyr::ui::Button* getBattleBtn() const { return battleBtn; }
    [[nodiscard]] kyr::ui::Button* getSkillBtn() const { return skillBtn; }
    [[nodiscard]] kyr::ui::Button* getPassBtn() const { return skipBtn; }
    [[nodiscard]] kyr::ui::Button* getGiveUpBtn() const { return giveUpBtn; }
    [[nodiscard]] kyr::ui::Button* getSlotBtn(int slot) const;
    [[nodiscard]] kyr::ui::Button* getSkillSlotBtn(int skillSlot) const;
    [[nodiscard]] kyr::Node* getSkillGroup() const { return skillNode; }
    [[nodiscard]] kyr::Node* getEndGameNode() const { return endGameNode; }
    [[nodiscard]] kyr::Node* getPassDialog() const { return skipNode; }
    [[nodiscard]] kyr::Node* getGiveUpDialog() const { return giveUpNode; }
    [[nodiscard]] kyr::ui::Button* getStageBlocker() const { return stageBlocker; }
    [[nodiscard]] kyr::ui::Button* getShareBlocker() const { return shareBlocker; }
    [[nodiscard]] UIHeaderBattleNode* getHeader() const { return headerNode; }
    [[nodiscard]] UITutorialDialogNode* getTutorialDialog() const { return tutorialDialog; }
    [[nodiscard]] const std::vector<Card*>& getDrawnCards() const { return drawnCards; }
    [[nodiscard]] bool isSkillRenewedByShare() const { return skillRenewedByShare; }

private:
    BattleScene() = default;
    bool setup();

    // --- Pieces (BattleScene.cpp) ---
    // A full-screen transparent button (a blocker when it has no handler), child of parent at z.
    kyr::ui::Button* addFullScreenButton(kyr::Node* parent, const char* name, int z,
                                         const std::function<void(kyr::Ref*)>& handler);
    kyr::ui::Button* addFrameButton(kyr::Node* parent, const char* name, const std::string& normal,
                                    const std::string& pressed, const std::string& disabled,
                                    const std::function<void(kyr::Ref*)>& handler, int z = 0);
    // A node covering the screen with a blocker, child of the scene at z.
    kyr::Node* addOverlay(const char* name, int z);
    // An overlay's node with its touch blocker, not yet on the screen.
    kyr::Node* makeOverlay(const char* name);
    // The parts of a stage cut-in that are the same at every stage: made ahead, while the player chooses a card,
    // for the next stage's cut-in, so that the frame of the tap that ends a battle only fills them in.
    struct CutInParts {
        kyr::Node* overlay = nullptr;
        kyr::ui::Button* tap = nullptr;
        kyr::Node* content = nullptr;
        kyr::Sprite* panel = nullptr;
        kyr::TextLabel* number = nullptr;
        kyr::TextLabel* name = nullptr;
        kyr::TextLabel* gift = nullptr;
        CardImage* card = nullptr;
    };
    // Made off the screen, its overlay not yet a child of the scene.
    CutInParts makeCutInParts();
    // Makes preparedCutIn when there is none.
    void prepareNextCutIn();
    // Names the popup, adds it at the screen's centre at z and grows it in.
    void openPopup(UICustomPage* page, const char* name, int z);
    void showStageBlocker(float seconds);
    void setActionEnabled(kyr::ui::Button* button, bool enabled);
    // A dim layer over the whole screen under an overlay's content.
    void addDimLayer(kyr::Node* overlay);
    void addTutorialNodes();
    void addDeckSlot(int slot);
    void refreshDeckSlot(int slot);
    void playStageMusic(bool boss);
    [[nodiscard]] std::string cardName(const Card* card) const;
    // The letters of every name a stage cut-in can show (the cards', the bosses'), made into glyphs a few a frame while
    // the screen runs, then the spacing of the letters side by side in them, so that the tap that leads to the next
    // stage neither rasterises its opponent's name nor asks the font for its kerning.
    void collectNameLetters();
    void prepareNameLetters();
    [[nodiscard]] std::string opponentName() const;
    [[nodiscard]] std::string text(const char* key) const;
    void placeTutorialDialogBelowGauge();
    void showTutorialHoleOverGauge();
    void showTutorialHole(const kyr::Vec2& position, const kyr::Size& size, bool dim);
    void showTutorialTapLater(float seconds);
    void tutorialPointAt(kyr::Node* node, float above, const kyr::Size& hole, bool dim);
    void showResultOverlay(Card* card, Card* opponent, const std::string& text, bool won);

    // --- After the battle (BattleSceneOutcome.cpp) ---
    void startNextStageCutIn(bool applyStageOpponent);
    void showBossReward();
    void addSkillCopies(kyr::Node* parent, int renewedSlot, float y);
    void renewSkillButton(int skillSlot);
    void playRebornEffect(kyr::Node* parent, const kyr::Vec2& position, float delay);
    void openRevivePopup();
    void openContinuePopup();
    void payGiftsAndDrawPacks();
    void setShareButtonLook(kyr::ui::Button* button);
    void payEndShareReward();
    [[nodiscard]] std::string gameEndText() const;

    // --- Skills (BattleSceneSkills.cpp) ---
    void createSkillGroup();
    void setSlotButtonsTouchable(bool touchable);
    bool onTouchBegan(kyr::Touch* touch, kyr::Event* event);
    void onTouchMoved(kyr::Touch* touch, kyr::Event* event);
    void onTouchEnded(kyr::Touch* touch, kyr::Event* event);
    void refreshPassButton();

    GameManager* gameManager = nullptr;
    BattleFloorStoryManager* storyManager = nullptr;
    BattleTowerManager* towerManager = nullptr;

    UIHeaderBattleNode* headerNode = nullptr;
    kyr::ui::Button* stageBlocker = nullptr;
    kyr::ui::Button* shareBlocker = nullptr;

    // Popups and panels while open.
    kyr::Node* continuePopup = nullptr;
    kyr::Node* revivePopup = nullptr;
    kyr::Node* rewardPopup = nullptr;
    kyr::Node* helpPage = nullptr;
    kyr::Node* selectCardPanel = nullptr;
    kyr::Node* storyDialog = nullptr;
    kyr::Node* drawCardPanel = nullptr;

    // The main battle group.
    kyr::Node* mainNode = nullptr;
    CardImage* opponentImage = nullptr;
    CardImage* chosenImage = nullptr;
    kyr::ui::Button* chosenBtn = nullptr;
    kyr::Sprite* winCaption = nullptr;
    kyr::Sprite* gaugeFrame = nullptr;
    kyr::ProgressTimer* gaugeBar = nullptr;
    kyr::Sprite* gaugeIcon = nullptr;
    kyr::TextLabel* gaugeLabel = nullptr;
    kyr::ui::Button* skillBtn = nullptr;
    kyr::ui::Button* skipBtn = nullptr;
    kyr::ui::Button* giveUpBtn = nullptr;
    kyr::ui::Button* battleBtn = nullptr;
    kyr::ui::Button* shareSkillBtn = nullptr;
    kyr::Node* selectNode = nullptr;
    kyr::Sprite* selectTitle = nullptr;
    kyr::Vec2 selectNodePosition;
    std::array<CardImage*, 3> slotImages{};
    std::array<kyr::Sprite*, 3> slotLevelIcons{};
    std::array<kyr::TextLabel*, 3> slotRateLabels{};
    std::array<kyr::ui::Button*, 3> slotBtns{};
    kyr::Node* skillNode = nullptr;
    kyr::Vec2 skillNodePosition;
    kyr::Sprite* skillTitle = nullptr;
    kyr::Sprite* skillCaption = nullptr;
    std::array<kyr::ui::Button*, 3> skillSlotBtns{};
    std::array<kyr::Sprite*, 3> skillHighlights{};

    CutInParts preparedCutIn; // the next stage's, made ahead; its overlay retained until used

    // Overlays and dialogs while shown.
    kyr::Node* cutInNode = nullptr;
    kyr::Node* resultNode = nullptr;
    kyr::Node* resultTextFrame = nullptr;
    kyr::Node* bossRewardNode = nullptr;
    kyr::ui::Button* bossRewardBtn = nullptr;
    kyr::ui::Button* bossShareSkillBtn = nullptr;
    kyr::Node* endGameNode = nullptr;
    kyr::ui::Button* endShareBtn = nullptr;
    kyr::ui::Button* checkBtn = nullptr;
    kyr::ui::Button* homeBtn = nullptr;
    kyr::ui::Button* retryBtn = nullptr;
    kyr::Node* newRecordNode = nullptr;
    kyr::Node* skipNode = nullptr;
    kyr::Node* giveUpNode = nullptr;
    kyr::TextLabel* giveUpCoinLabel = nullptr;
    kyr::TextLabel* giveUpPackLabel = nullptr;

    // Tutorial elements (battle tutorial only).
    UITutorialDialogNode* tutorialDialog = nullptr;
    kyr::ui::Button* tutorialTapBtn = nullptr;
    HoleButton* tutorialHole = nullptr;
    TapImage* tutorialArrow = nullptr;
    kyr::Sprite* tutorialPicture = nullptr;
    bool tutorialGaugeShown = false;

    int themeCardIndex = -1;
    int voiceId = -999;
    float gaugeNumber = 0.0f;
    float gaugeTarget = 0.0f;
    float gaugeSpeed = 0.0f;
    bool endShareRewarded = false;
    bool newRecordShareRewarded = false;
    bool skillRenewedByShare = false;
    bool skillUsedInMode = false;
    bool skillDragging = false;
    bool battleTutorial = false;
    bool shareListening = false;
    int draggedSkillSlot = -1;
    kyr::Vec2 dragStart;
    kyr::ui::Button* sharingButton = nullptr;
    std::vector<Card*> drawnCards;
    std::vector<bool> drawnNewFlags;
    std::u32string nameLetters;
    size_t nameLettersPrepared = 0;
    std::vector<std::pair<char32_t, char32_t>> nameLetterPairs; // letters side by side in a name
    size_t nameLetterPairsPrepared = 0;
};
