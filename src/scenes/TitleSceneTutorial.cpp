// The home screen's steps of the guided tutorial: the intro, the pointer at play, the help page after the first
// battle, the pointer at the shop, and the last home-screen step.
#include "src/scenes/TitleScene.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/ui/Button.h"
#include "src/app/Game.h"
#include "src/audio/AudioManager.h"
#include "src/data/GameManager.h"
#include "src/scenes/ScreenFit.h"
#include "src/ui/HoleButton.h"
#include "src/ui/TapImage.h"
#include "src/ui/UIFooterMenuNode.h"
#include "src/ui/UITutorialDialogNode.h"
#include "src/ui/popups/UISelectCardNode.h"

namespace {

constexpr const char* TAP_BUTTON_IMAGE = "Game/bg/bg_black.png";
// Shared by the intro and the text-only steps. The intro adds ScreenFit's shift on top of it, and
// the text-only steps use it alone.
constexpr float DIALOG_ABOVE_CENTER = 110.0f;
constexpr float ARROW_ABOVE_PLAY = 60.0f;
constexpr float DIALOG_ABOVE_PLAY = 350.0f;
constexpr float PLAY_HOLE_SCALE = 1.2f;
// The play hole is scaled from the button's content size, but this one is fixed, so it has to be
// changed by hand if the shop button changes size.
const kyr::Size SHOP_HOLE_SIZE(160.0f, 170.0f);
// Inside the card selection of step 1: the hole over the first card and then over the start button.
const kyr::Vec2 CARD_HOLE_OFFSET(5.0f, 20.0f);
const kyr::Size CARD_HOLE_SIZE(140.0f, 190.0f);
constexpr float ARROW_BELOW_CARD = 50.0f;
const kyr::Size START_HOLE_SIZE(485.0f, 150.0f);
constexpr float ARROW_BELOW_START = 60.0f;
// Measured from the arrow and not from the button, so the dialog ends up 60 + 210 = 270 below the
// start button.
constexpr float DIALOG_BELOW_ARROW = 210.0f;
constexpr float SHOP_ARROW_SCALE = 0.8f;
constexpr float ARROW_ABOVE_SHOP = 80.0f;

} // namespace

// Builds the four overlays, then lets setupTutorialUI arrange them for the current tutorial step.
// The play button must exist before this runs, because the arrow is placed from its position. The
// dialog and the arrow share one z-order, while the tap button and the hole have their own.
void TitleScene::addTutorialNodes() {
    const kyr::Vec2 centre = Game::SCREEN_CENTER;
    tutorialDialog = UITutorialDialogNode::create(0, 0);
    if (tutorialDialog) {
        tutorialDialog->setName(TUTORIAL_DIALOG_NAME);
        // The intro's tall frame keeps above the footer the room it has on the tallest screen: about the centre
        // of a 2:3 screen its box lay over the footer's buttons.
        tutorialDialog->setPosition(centre.x, centre.y + DIALOG_ABOVE_CENTER + ScreenFit::getBottomKeepingShift());
        addChild(tutorialDialog, TUTORIAL_DIALOG_Z);
    }
    tutorialTapBtn = kyr::ui::Button::create(TAP_BUTTON_IMAGE, TAP_BUTTON_IMAGE, TAP_BUTTON_IMAGE);
    if (tutorialTapBtn) {
        tutorialTapBtn->setName(TUTORIAL_TAP_BTN_NAME);
        tutorialTapBtn->addClickEventListener([this](kyr::Ref* sender) { tutorialTapBtnCallback(sender); });
        tutorialTapBtn->setPosition(centre);
        // The scale is the screen size itself, so even a picture of one by one point covers the
        // whole screen.
        tutorialTapBtn->setScale(Game::SCREEN_SIZE.width, Game::SCREEN_SIZE.height);
        addChild(tutorialTapBtn, TUTORIAL_TAP_Z);
    }
    // The hole starts without a size. The intro does not touch it, and each later step sets the
    // size it needs.
    tutorialHole = HoleButton::create(kyr::Vec2::ZERO, kyr::Size::ZERO);
    if (tutorialHole) {
        tutorialHole->setName(TUTORIAL_HOLE_NAME);
        addChild(tutorialHole, TUTORIAL_HOLE_Z);
    }
    tutorialArrow = TapImage::createDownArrow();
    if (tutorialArrow) {
        tutorialArrow->setName(TUTORIAL_ARROW_NAME);
        tutorialArrow->setPosition(playBtn->getPosition() + kyr::Vec2(0.0f, ARROW_ABOVE_PLAY));
        addChild(tutorialArrow, TUTORIAL_DIALOG_Z);
    }
    // All four nodes exist or none do. The step methods use them without null checks and rely on
    // this.
    if (!tutorialDialog || !tutorialTapBtn || !tutorialHole || !tutorialArrow) {
        // Without its overlays the tutorial cannot guide anyone; the screen stays usable as it is.
        removeTutorialNodes();
        return;
    }
    // The index comes from the game manager, so a home screen made in the middle of the tutorial
    // opens at the step the player has reached and not at the intro.
    setupTutorialUI(gameManager->getCurrTutorialIndex());
}

// Arranges the overlays for one step. It does not store the index: tutorialTapBtnCallback reads
// the step back from the game manager, so a caller that moves on has to set it there as well.
// Checking the dialog alone is enough, because the four overlays are made and removed together.
void TitleScene::setupTutorialUI(int index) {
    if (!tutorialDialog)
        return;
    switch (index) {
    case GameConstant::TUTORIAL_INTRO:
        enterIntroStep();
        break;
    case GameConstant::TUTORIAL_STEP_1:
        enterPlayStep();
        break;
    case GameConstant::TUTORIAL_STEP_2:
        enterHelpStep();
        break;
    case GameConstant::TUTORIAL_STEP_3:
        enterShopStep();
        break;
    case GameConstant::TUTORIAL_STEP_4:
        enterLastStep();
        break;
    default:
        // An index without a step here, such as that of the finished tutorial, takes the overlays
        // off the screen.
        removeTutorialNodes();
        break;
    }
}

// Leaves the dialog where addTutorialNodes put it, unlike the other steps, which set their own
// position.
void TitleScene::enterIntroStep() {
    tutorialDialog->setTutorialIndex(GameConstant::TUTORIAL_INTRO, 0);
    tutorialDialog->setTxtIndex(0);
    tutorialDialog->setVisible(true);
    tutorialArrow->setVisible(false);
    // The tap button starts as opaque black over the whole screen, so the screen fades in from black; it takes
    // taps only once it has faded out and come back transparent.
    tutorialTapBtn->stopAllActions();
    tutorialTapBtn->setOpacity(255);
    tutorialTapBtn->setVisible(true);
    tutorialTapBtn->setTouchEnabled(false);
    // The hide and the second wait put a pause of TAP_GUARD_SECONDS between the end of the fade
    // and the first accepted tap. At Show the opacity is already 0, so the button comes back as an
    // unseen tap area, and touch is switched on last.
    tutorialTapBtn->runAction(kyr::Sequence::create(
        kyr::FadeTo::create(INTRO_FADE_SECONDS, 0), kyr::Hide::create(), kyr::DelayTime::create(TAP_GUARD_SECONDS),
        kyr::Show::create(), kyr::CallFunc::create([this] { tutorialTapBtn->setTouchEnabled(true); })));
}

// Points at the play button and lets the player press it through the hole. This step can follow
// the intro or be the first one on a new screen, so it sets every property it needs on the tap
// button and the arrow.
void TitleScene::enterPlayStep() {
    const kyr::Vec2 play = playBtn->getPosition();
    tutorialDialog->setTutorialIndex(GameConstant::TUTORIAL_STEP_1, 0);
    tutorialDialog->setTxtIndex(0);
    tutorialDialog->setPosition(play.x, play.y + DIALOG_ABOVE_PLAY);
    tutorialDialog->setVisible(true);
    const kyr::Size playSize = playBtn->getContentSize();
    tutorialHole->setHolePosition(play);
    // A play button of 200 by 100 gets a hole of 240 by 120, which leaves a margin around the
    // button.
    tutorialHole->setHoldSize(kyr::Size(playSize.width * PLAY_HOLE_SCALE, playSize.height * PLAY_HOLE_SCALE));
    tutorialHole->setVisible(true);
    // The tap that closed the intro must not land on play as well.
    playBtn->setTouchEnabled(false);
    playBtn->runAction(kyr::Sequence::create(kyr::DelayTime::create(PLAY_GUARD_SECONDS),
                                             kyr::CallFunc::create([this] { playBtn->setTouchEnabled(true); })));
    // Stop before hiding: a Show still waiting in a guard sequence would bring the full-screen
    // button back over the play button.
    tutorialTapBtn->stopAllActions();
    tutorialTapBtn->setVisible(false);
    // When this is the first step on the screen, no fade has run and nothing else has made the
    // black picture transparent.
    tutorialTapBtn->setOpacity(0);
    // Direction and scale are reset because guideCardSelection turns the arrow up and the shop
    // step shrinks it.
    tutorialArrow->setIsUpArrow(false);
    tutorialArrow->setScale(1.0f);
    tutorialArrow->setPosition(play.x, play.y + ARROW_ABOVE_PLAY);
    tutorialArrow->setVisible(true);
}

// Shows the step's text; the tap that follows opens the help page from tutorialTapBtnCallback.
void TitleScene::enterHelpStep() {
    enterDialogStep(GameConstant::TUTORIAL_STEP_2);
}

// Points at the shop button in the footer. The full-screen tap button stays hidden and its
// callback has no case for this step, so a tap on the screen does not end it.
void TitleScene::enterShopStep() {
    tutorialDialog->setTutorialIndex(GameConstant::TUTORIAL_STEP_3, 0);
    tutorialDialog->setTxtIndex(0);
    tutorialDialog->setPosition(Game::SCREEN_CENTER);
    tutorialDialog->setVisible(true);
    tutorialTapBtn->stopAllActions();
    tutorialTapBtn->setVisible(false);
    // The arrow is a child of this scene and takes this position unconverted, so the footer has to
    // give it in the scene's coordinates.
    const kyr::Vec2 shop = footerNode->getShopBtnPosition();
    tutorialHole->setHolePosition(shop);
    tutorialHole->setHoldSize(SHOP_HOLE_SIZE);
    tutorialHole->setVisible(true);
    tutorialArrow->setIsUpArrow(false);
    tutorialArrow->setScale(SHOP_ARROW_SCALE);
    tutorialArrow->setPosition(shop.x, shop.y + ARROW_ABOVE_SHOP);
    tutorialArrow->setVisible(true);
}

// The tap after this text ends the tutorial through tutorialConfirmBtnCallback.
void TitleScene::enterLastStep() {
    enterDialogStep(GameConstant::TUTORIAL_STEP_4);
}

// A step that is only a text: the whole screen dimmed (a hole of no size), the dialog above the centre and the
// guarded full-screen tap button that goes on.
void TitleScene::enterDialogStep(int step) {
    const kyr::Vec2 centre = Game::SCREEN_CENTER;
    tutorialDialog->setTutorialIndex(step, 0);
    tutorialDialog->setTxtIndex(0);
    tutorialDialog->setPosition(centre.x, centre.y + DIALOG_ABOVE_CENTER);
    tutorialDialog->setVisible(true);
    tutorialHole->setHoldSize(kyr::Size::ZERO);
    tutorialHole->setVisible(true);
    tutorialTapBtn->stopAllActions();
    tutorialTapBtn->setOpacity(0);
    // The intro switches touch off and back on only at the end of its sequence. If stopAllActions
    // cuts that sequence short, the button would stay deaf without this line.
    tutorialTapBtn->setTouchEnabled(true);
    // Must come after stopAllActions, which would also cancel the guard's own Show.
    guardTutorialTapBtn(TAP_GUARD_SECONDS);
    tutorialArrow->setVisible(false);
}

// Moves the play step on to the first card of the open card selection, so selectCardNode must
// exist. The text goes forward by one from wherever it is, so a second call would skip a text.
void TitleScene::guideCardSelection() {
    tutorialDialog->setTxtIndex(tutorialDialog->getTxtIndex() + 1);
    tutorialArrow->setIsUpArrow(true);
    tutorialArrow->setVisible(false);
    const kyr::Vec2 card = selectCardNode->getCardPosition(0);
    tutorialHole->setHolePosition(card + CARD_HOLE_OFFSET);
    tutorialHole->setHoldSize(CARD_HOLE_SIZE);
    // The arrow now points up from below: a card at y 400 puts it at y 350.
    tutorialArrow->setPosition(card.x, card.y - ARROW_BELOW_CARD);
    tutorialArrow->setVisible(true);
}

// Follows guideCardSelection and relies on it: the arrow is already visible and pointing up, and
// only its position changes here.
void TitleScene::guideStartButton() {
    const kyr::Vec2 start = selectCardNode->getConfirmBtnPosition();
    tutorialHole->setHolePosition(start);
    tutorialHole->setHoldSize(START_HOLE_SIZE);
    tutorialArrow->setPosition(start.x, start.y - ARROW_BELOW_START);
    tutorialDialog->setTxtIndex(tutorialDialog->getTxtIndex() + 1);
    // Reads the arrow's new position, so the arrow has to be moved first. A start button at y 500
    // gives the arrow y 440 and the dialog y 230; the dialog's x stays as it was.
    tutorialDialog->setPosition(tutorialDialog->getPosition().x, tutorialArrow->getPositionY() - DIALOG_BELOW_ARROW);
}

// Hides the tap button for a while so that one quick double tap does not skip a text. It does not
// stop earlier sequences, whose Show could end the wait too soon: enterDialogStep stops them
// first, and in the intro the entry sequence has shown the button before a tap can arrive.
void TitleScene::guardTutorialTapBtn(float seconds) {
    tutorialTapBtn->setVisible(false);
    tutorialTapBtn->runAction(kyr::Sequence::create(kyr::DelayTime::create(seconds), kyr::Show::create()));
}

// Copes with a partly built set and with repeated calls. The pointers are cleared because the
// parent's reference is gone after the removal, and the null dialog is what makes setupTutorialUI
// do nothing afterwards.
void TitleScene::removeTutorialNodes() {
    for (kyr::Node* node :
         std::initializer_list<kyr::Node*>{tutorialDialog, tutorialTapBtn, tutorialHole, tutorialArrow})
        if (node)
            node->removeFromParent();
    tutorialDialog = nullptr;
    tutorialTapBtn = nullptr;
    tutorialHole = nullptr;
    tutorialArrow = nullptr;
}

// --- Taps ---

void TitleScene::tutorialTapBtnCallback(kyr::Ref* sender) {
    AudioManager::getInstance()->playSfx(TAP_SOUND, false);
    switch (gameManager->getCurrTutorialIndex()) {
    case GameConstant::TUTORIAL_INTRO:
        // The intro has two texts: the first tap swaps text 0 for text 1 and guards the button
        // again, the second moves on to the play step.
        if (tutorialDialog->getTxtIndex() == 0) {
            tutorialDialog->setTxtIndex(1);
            guardTutorialTapBtn(TAP_GUARD_SECONDS);
        } else {
            // Stored before the overlays change, so that the next tap is judged by the new step.
            gameManager->setTutorialIndex(GameConstant::TUTORIAL_STEP_1);
            setupTutorialUI(GameConstant::TUTORIAL_STEP_1);
        }
        break;
    case GameConstant::TUTORIAL_STEP_2:
        // The overlays are hidden and not removed, and the stored index stays at this step while
        // the help page opens.
        tutorialDialog->setVisible(false);
        tutorialTapBtn->setVisible(false);
        tutorialHole->setVisible(false);
        openHelpPage(true);
        break;
    case GameConstant::TUTORIAL_STEP_4:
        tutorialConfirmBtnCallback(sender);
        break;
    // The play and shop steps keep this button hidden, so nothing is left to do for them.
    default:
        break;
    }
}

void TitleScene::tutorialConfirmBtnCallback(kyr::Ref*) {
    gameManager->setTutorialIndex(GameConstant::TUTORIAL_FINISHED);
    removeTutorialNodes();
}
