// The tower battle screen: creation, the stage cut-in, the main battle group, the card choice, the gauge, the
// fight, the decision by the rules, the result overlays and the battle tutorial's script.
#include "src/scenes/BattleScene.h"

#include "engine/actions/Animate.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/actions/ProgressTo.h"
#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Animation.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/Button.h"
#include "src/app/ArtSizes.h"
#include "src/app/Game.h"
#include "src/audio/AudioManager.h"
#include "src/battle/BattleCard.h"
#include "src/battle/BattleTowerManager.h"
#include "src/data/BattleFloorStoryManager.h"
#include "src/data/Card.h"
#include "src/data/CardData.h"
#include "src/data/CardManager.h"
#include "src/data/GameManager.h"
#include "src/data/LocaleManager.h"
#include "src/data/OneTimeFlags.h"
#include "src/platform/AdsManager.h"
#include "src/platform/CommonFunction.h"
#include "src/scenes/ScreenFit.h"
#include "src/ui/CardImage.h"
#include "src/ui/HoleButton.h"
#include "src/ui/MenuNavigator.h"
#include "src/ui/TapImage.h"
#include "src/ui/UIHeaderBattleNode.h"
#include "src/ui/UIPopupTutorialPage.h"
#include "src/ui/UITutorialDialogNode.h"
#include "src/ui/popups/UISelectCardNode.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <utility>

namespace {

constexpr const char* BACKGROUND_IMAGE = "Game/UI/bg.png";
constexpr const char* BLANK_IMAGE = "Game/bg/bg_black.png";
constexpr const char* RESULT_WON_IMAGE = "Game/game/bg_win.png";
constexpr const char* RESULT_LOST_IMAGE = "Game/game/bg_lose.png";
// Seconds into a cut-in when the deck's stickers start decoding.
constexpr float DECK_PREFETCH_DELAY = 0.5f;
constexpr const char* SELECT_CARD_SOUND = "sounds/NSC-SC-9636.mp3";
constexpr const char* WIN_SOUND = "sounds/NSE-S211-82.mp3";
constexpr const char* LOSE_SOUND = "sounds/NSE-S371-086.mp3";

// The main battle group, relative to the screen's centre.
const kyr::Vec2 VS_OFFSET(0.0f, 150.0f);
// Offsets from the screen's centre, with y growing upwards: the opponent's card stands at the
// upper right and the chosen card at the lower left, with the "vs" picture between them.
// createBattleMainNode passes them through centre(), and the group's own scale and shift come on
// top.
const kyr::Vec2 OPPONENT_OFFSET(135.0f, 300.0f);
const kyr::Vec2 CHOSEN_OFFSET(-135.0f, 20.0f);
constexpr float BATTLE_CARD_SCALE = 0.75f;
constexpr float WIN_CAPTION_ABOVE_CARD = 175.0f;
constexpr float GAUGE_BELOW_CENTER = 180.0f;
constexpr float GAUGE_ICON_BELOW_GAUGE = 55.0f;
constexpr float GAUGE_FONT_SIZE = 25.0f;
constexpr float BATTLE_BTN_BELOW_CENTER = 330.0f;
constexpr float ACTION_ROW_BELOW_CENTER = 455.0f;
constexpr float ACTION_ROW_SPACING = 200.0f;
constexpr float SHARE_SKILL_BTN_GAP = 10.0f;
constexpr float SELECT_GROUP_OFFSET_Y = 40.0f;
constexpr float SLOT_SPACING = 215.0f;
// Besides sizing the deck cards, this is the divisor for the button over the chosen card: that
// button reuses the slot's picture and is enlarged by BATTLE_CARD_SCALE / SLOT_CARD_SCALE.
// Changing one of the two scales therefore changes that touch area too.
constexpr float SLOT_CARD_SCALE = 0.35f;
constexpr float SLOT_LEVEL_BELOW_CARD = 95.0f;
constexpr float SLOT_RATE_FONT_SIZE = 24.0f;
constexpr float SELECT_TITLE_ABOVE = 130.0f;
const kyr::Color3B OPPONENT_OUTLINE(255, 0, 0);
const kyr::Color3B CHOSEN_OUTLINE(13, 67, 255);
constexpr float TABLET_SCALE = 0.9f;
const kyr::Color3B DISABLED_TINT(120, 120, 120);
constexpr float TABLET_SHIFT = 30.0f;

// The stage cut-in.
constexpr float STAGE_HEADER_ABOVE_CENTER = 250.0f;
constexpr float STAGE_FONT_SIZE = 44.0f;
// Letters of the possible opponents' names made ready each frame (a new glyph costs a few tens of microseconds).
constexpr int NAME_LETTERS_PER_FRAME = 3;
constexpr float STAGE_NAME_WIDTH = 600.0f;
// Fractions of the stage header picture: its number box on the left, the name to the right.
constexpr float STAGE_NUMBER_X = 0.15f;
constexpr float STAGE_NUMBER_Y = 0.42f;
constexpr float STAGE_NAME_X = 0.62f;
constexpr float STAGE_NAME_Y = 0.3f;
constexpr float CUTIN_PANEL_BELOW_CENTER = 80.0f;
constexpr float GIFT_FONT_SIZE = 35.0f;
constexpr float BOSS_HEAD_ABOVE_CENTER = 420.0f;
constexpr int BOSS_FIRE_OPACITY = 240;
constexpr float BOSS_FIRE_FOOT = 0.06f; // of the band's height: where its slanted bottom edge is at the card
constexpr int BOSS_FIRE_LAST_FRAME = 4;
constexpr float BOSS_FIRE_FRAME_SECONDS = 0.08f;

// The fight.
constexpr float FIGHT_PANEL_OFFSET_Y = 260.0f;
constexpr float FIGHT_NAME_FONT_SIZE = 40.0f;
constexpr float FIGHT_NAME_WIDTH = 210.0f;
constexpr float FIGHT_NAME_LINE_HEIGHT = 45.0f;
constexpr float FIGHT_CARD_SCALE = 0.6f;

// The result.
constexpr float RESULT_CARD_ABOVE_CENTER = 40.0f;
constexpr float RESULT_CAPTION_ABOVE_CARD = 310.0f;
constexpr float RESULT_FRAME_BELOW_CARD = 320.0f;
constexpr float RESULT_TEXT_FONT_SIZE = 33.0f;
const kyr::Size RESULT_TEXT_BOX(500.0f, 180.0f);
constexpr float RESULT_OPPONENT_SCALE = 0.33f;
constexpr float RESULT_CARD_HOP = 130.0f;

// The tutorial.
constexpr float TUTORIAL_DIALOG_BELOW_GAUGE = 250.0f;
// Added to the height of the hole over the gauge, so that the level icon hanging
// GAUGE_ICON_BELOW_GAUGE under the bar falls inside the opening as well.
constexpr float TUTORIAL_GAUGE_EXTRA_HEIGHT = 60.0f;
constexpr float TUTORIAL_SLOT_POINTER_ABOVE = 70.0f;
constexpr float TUTORIAL_BATTLE_POINTER_ABOVE = 80.0f;
constexpr float TUTORIAL_DIALOG_ABOVE_CENTER_BATTLE = 50.0f;
constexpr float TUTORIAL_DIALOG_ABOVE_CENTER_FIGHT = 150.0f;
constexpr float TUTORIAL_FRAME_HOLE_RAISE = 20.0f;
constexpr const char* TUTORIAL_PICTURE = "topics_4.png";

using ScreenFit::fitToScreen;

// Turns an offset from the middle of the screen into a position. The result is right for a parent
// whose origin is the screen's lower left corner; inside a scaled or shifted group the group's
// transform is applied afterwards.
kyr::Vec2 centre(float dx, float dy) {
    return Game::SCREEN_CENTER + kyr::Vec2(dx, dy);
}

// The pattern must hold exactly one conversion for an int, since a single value is passed.
// "risk_%d.png" with 2 gives "risk_2.png", and "%d%%" with 45 gives "45%". The result is cut at
// 127 characters, because snprintf never writes past the buffer.
std::string format(const char* pattern, int value) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, pattern, value);
    return buffer;
}

// The frames "pattern" first..last as a one-shot animation.
kyr::Animation* frameAnimation(const char* pattern, int first, int last, float secondsPerFrame) {
    // Both ends of the range count: 0 to 4 at 0.08 s asks for five frames and lasts 0.4 s. A frame
    // that the cache does not know is left out, which shortens the animation instead of stopping
    // it.
    kyr::Animation* animation = kyr::Animation::create();
    for (int frame = first; frame <= last; ++frame) {
        if (kyr::SpriteFrame* sf = kyr::SpriteFrameCache::getInstance()->getSpriteFrameByName(format(pattern, frame)))
            animation->addSpriteFrame(sf);
    }
    animation->setDelayPerUnit(secondsPerFrame);
    return animation;
}

// Scale x 0.98 / y 1.05 then x 1.02 / y 0.95, 0.83 s each, for ever.
void breathe(kyr::Node* node) {
    // The two steps scale to fixed values instead of multiplying, so a scale set on the node
    // earlier is lost. Use it on nodes meant to be shown at about their natural size, such as the
    // captions. It repeats until the node's actions are stopped or the node goes.
    node->runAction(kyr::RepeatForever::create(
        kyr::Sequence::create(kyr::ScaleTo::create(0.83f, 0.98f, 1.05f), kyr::ScaleTo::create(0.83f, 1.02f, 0.95f))));
}

// Falls back to an empty sprite when the frame is missing, so the callers can place, scale and
// attach the result without a check. The content size of such a sprite is no guide for layout, and
// what is placed by its fractions collapses together.
kyr::Sprite* frameSprite(const std::string& frame) {
    kyr::Sprite* sprite = kyr::Sprite::createWithSpriteFrameName(frame);
    return sprite ? sprite : kyr::Sprite::create();
}

// A label in a colour, optionally bold.
kyr::TextLabel* makeLabel(const std::string& value, const char* font, float size, const kyr::Color4B& color,
                          bool bold = false) {
    // The label starts empty, and the text is set once the colour and weight are in place. Null
    // comes back when the label cannot be made; the cut-in and the fight check for it before they
    // attach the label.
    kyr::TextLabel* label = kyr::TextLabel::create("", font, size);
    if (!label)
        return nullptr;
    label->setTextColor(color);
    if (bold)
        label->enableBold();
    label->setString(value);
    return label;
}

// Scales a label down (never up) so that it fits the width.
void fitWidth(kyr::Node* label, float width) {
    // The content size is the width before scaling, so the factor does not depend on the present
    // scale: a 750 point name in a 600 point space gets 0.8. A label that already fits keeps
    // whatever scale it had, so one that may have been shrunk before has to be set back to 1
    // first.
    const float w = label->getContentSize().width;
    if (w > width && w > 0)
        label->setScale(width / w);
}

} // namespace

// Construction has two stages, because a constructor cannot report failure. If init or setup
// returns false the half-built scene is deleted and the caller gets null. On success the scene is
// autoreleased, so the caller has to hand it on or retain it before the pool is drained.
BattleScene* BattleScene::create() {
    auto* scene = new BattleScene();
    if (scene->init() && scene->setup()) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

// A cut-in made ahead is held by a reference of its own and hangs in no scene tree, so the
// children's removal does not free it; it is released here. The game is fetched without being
// created, as the scene may be torn down at shutdown, and the share listener is cleared only if it
// still is this scene, so that a successor's registration survives.
BattleScene::~BattleScene() {
    if (preparedCutIn.overlay)
        preparedCutIn.overlay->release();
    Game* game = Game::getInstanceIfCreated();
    if (game && game->getSocialShareListener() == this)
        game->setSocialShareListener(nullptr);
}

// Replaces the placeholders %d and %s from left to right by the values, without regard to which of
// the two kinds stands there. "%s: floor %d" with {"Ann", "7"} becomes "Ann: floor 7". Surplus
// values are ignored, and surplus placeholders stay in the text. The number and order of the
// values must therefore match the translated text.
std::string BattleScene::fillText(std::string value, const std::vector<std::string>& values) {
    size_t next = 0;
    size_t at = 0;
    while (next < values.size()) {
        at = value.find('%', at);
        if (at == std::string::npos || at + 1 >= value.size())
            break;
        const char kind = value[at + 1];
        if (kind != 'd' && kind != 's') {
            // Some other character follows the percent sign: step past the sign alone, so that the
            // search goes on with the very next character.
            at += 1;
            continue;
        }
        value.replace(at, 2, values[next]);
        // The search resumes behind the inserted text, so a card name that itself contains "%s" is
        // not filled a second time.
        at += values[next].size();
        ++next;
    }
    return value;
}

std::string BattleScene::text(const char* key) const {
    return LocaleManager::getInstance()->getString(key, key);
}

// An absent card or a card without data gives an empty name, so a label shows blank and the share
// text has a gap instead of a null being followed.
std::string BattleScene::cardName(const Card* card) const {
    return card && card->getCardData() ? card->getCardData()->getName() : std::string();
}

// A boss floor shows the name from the story data, not the name of the card that stands for the
// boss. The tutorial ignores boss floors, and showBattleStartAnimation makes the same choice for
// the cut-in; keep the two alike, or the name would change between the cut-in and the fight.
std::string BattleScene::opponentName() const {
    const int stage = towerManager->getCurrStage();
    if (!battleTutorial && storyManager->isBossFloor(stage))
        return storyManager->getBossName(stage);
    return cardName(towerManager->getOpponentCard());
}

// --- Creation ---

bool BattleScene::setup() {
    setName("BattleScene");
    // The managers are fetched before any node is made, since everything below reads them. A
    // missing one makes setup return false, on which create deletes the scene.
    gameManager = Game::getInstance()->getGameManager();
    if (!gameManager)
        return false;
    storyManager = gameManager->getBattleFloorStoryManager();
    towerManager = gameManager->getBattleTowerManager();
    if (!storyManager || !towerManager)
        return false;
    // Settled before any branch depends on it: the opponent, the boss test, the enabled buttons
    // and the dialogs all follow this flag.
    battleTutorial = gameManager->getCurrTutorialIndex() == GameConstant::TUTORIAL_STEP_1;
    gameManager->setParentNode(this);

    headerNode = UIHeaderBattleNode::create();
    if (!headerNode)
        return false;
    headerNode->setPosition(Game::SCREEN_CENTER.x, Game::SCREEN_SIZE.height - headerNode->getContentSize().height / 2);
    headerNode->setGift(towerManager->getTotalGift());
    headerNode->setStageNum(towerManager->getCurrStage());
    addChild(headerNode, HEADER_Z);

    // Both blockers are invisible buttons without a handler: while one is visible it takes the
    // taps meant for what lies below it. They are created hidden, and a screen without them is
    // refused, because later code uses stageBlocker without a check.
    stageBlocker = addFullScreenButton(this, STAGE_BLOCKER_NAME, STAGE_BLOCKER_Z, {});
    shareBlocker = addFullScreenButton(this, SHARE_BLOCKER_NAME, SHARE_BLOCKER_Z, {});
    if (!stageBlocker || !shareBlocker)
        return false;
    stageBlocker->setVisible(false);
    shareBlocker->setVisible(false);

    if (auto* background = kyr::Sprite::create(BACKGROUND_IMAGE)) {
        background->setAnchorPoint(kyr::Vec2(0.5f, 0.0f));
        background->setPosition(Game::SCREEN_CENTER.x, 0.0f);
        addChild(background, BACKGROUND_Z);
    }

    if (battleTutorial) {
        // Must come before the cut-in below, which receives getOpponentCard() as its argument: the
        // tutorial replaces the opponent with its own fixed one.
        towerManager->setOpponentCard(TUTORIAL_FIRST_OPPONENT);
        addTutorialNodes();
    }

    // A run that already owns a card goes straight to the cut-in of its stage. Without one the
    // player first picks a card in the panel, and addCardBtnCallback starts the cut-in afterwards.
    if (towerManager->getTotalCard() > 0) {
        BattleCard* first = towerManager->getBattleCard(0);
        const int index = first->getCard()->getCardData()->getIndex();
        // The first deck card decides the opening theme. It is set here because onEnter, which
        // runs after setup, picks the music by this index; zero or less stands for no card theme.
        if (gameManager->getCardManager()->hasBGM(index))
            themeCardIndex = index;
        showBattleStartAnimation(towerManager->getCurrStage(), towerManager->getStageRewardGift(),
                                 towerManager->getOpponentCard());
    } else {
        showSelectCardNode();
    }

    collectNameLetters();

    auto* listener = kyr::EventListenerTouchOneByOne::create();
    // Touches are watched without being taken, so the buttons still receive them. A cancelled
    // touch goes through the same handler as an ended one, which keeps a drag from being left open
    // when the system interrupts it.
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](kyr::Touch* t, kyr::Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](kyr::Touch* t, kyr::Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](kyr::Touch* t, kyr::Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](kyr::Touch* t, kyr::Event* e) { onTouchEnded(t, e); };
    kyr::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    scheduleUpdate();
    return true;
}

kyr::ui::Button* BattleScene::addFullScreenButton(kyr::Node* parent, const char* name, int z,
                                                  const std::function<void(kyr::Ref*)>& handler) {
    // Makes a transparent button over the whole screen. With a handler it is a "tap anywhere"
    // area, and without one it just keeps touches from what lies below. It takes part by
    // visibility, not by opacity: hide it to let touches through. Null is returned if the button
    // cannot be made.
    auto* button = kyr::ui::Button::create(BLANK_IMAGE, BLANK_IMAGE, "", kyr::ui::TextureResType::LOCAL);
    if (!button)
        return nullptr;
    button->setName(name);
    button->setOpacity(0);
    // The picture is one point square: twice the screen in each direction covers it from any parent at the origin.
    button->setPosition(Game::SCREEN_CENTER);
    // Naming Node:: picks the base class's two-axis scaling and bypasses what Button may declare
    // under the same name. Scaled about the screen's centre, a one-point picture reaches half a
    // screen beyond each edge: on a 640 point wide screen it spans -320 to 960. That leaves room
    // for a parent that is moved a little.
    button->Node::setScale(2 * Game::SCREEN_SIZE.width, 2 * Game::SCREEN_SIZE.height);
    if (handler)
        button->addClickEventListener(handler);
    parent->addChild(button, z);
    return button;
}

kyr::ui::Button* BattleScene::addFrameButton(kyr::Node* parent, const char* name, const std::string& normal,
                                             const std::string& pressed, const std::string& disabled,
                                             const std::function<void(kyr::Ref*)>& handler, int z) {
    // The pictures are names of sprite frames, not files. An empty disabled name means that there
    // is no picture for that state, and setActionEnabled then supplies the grey look. The button
    // is attached at the parent's origin, so the caller has to place it.
    auto* button = kyr::ui::Button::create(normal, pressed, disabled, kyr::ui::TextureResType::PLIST);
    if (!button)
        return nullptr;
    if (name)
        button->setName(name);
    if (handler)
        button->addClickEventListener(handler);
    parent->addChild(button, z);
    return button;
}

void BattleScene::setActionEnabled(kyr::ui::Button* button, bool enabled) {
    // The battle, pass, give-up and skill pictures have no disabled look of their own: a disabled one is shown
    // greyed.
    button->setEnabled(enabled);
    button->setColor(enabled ? kyr::Color3B(255, 255, 255) : DISABLED_TINT);
}

// The page must not be null. It is attached before the opening animation starts, so that the
// animation runs on a node that is already in the scene, at its final place.
void BattleScene::openPopup(UICustomPage* page, const char* name, int z) {
    page->setName(name);
    page->setPosition(Game::SCREEN_CENTER);
    addChild(page, z);
    page->showByScale(false, SLIDE_SECONDS);
}

// The blocker sits at order 0, so whatever the overlay shows has to be added above 0 to receive
// touches. The node is returned unattached: the caller must add it to a parent or retain it at
// once, as prepareNextCutIn does, or it goes with the autorelease pool.
kyr::Node* BattleScene::makeOverlay(const char* name) {
    kyr::Node* overlay = kyr::Node::create();
    overlay->setName(name);
    addFullScreenButton(overlay, "touchBlocker", 0, {});
    return overlay;
}

kyr::Node* BattleScene::addOverlay(const char* name, int z) {
    kyr::Node* overlay = makeOverlay(name);
    addChild(overlay, z);
    return overlay;
}

// Blocks touches for a while during slides. A new call cancels the pending hide, so the time
// counts from the latest call: 0.5 s asked for at 0 and again at 0.3 ends at 0.8, not at 0.5.
void BattleScene::showStageBlocker(float seconds) {
    stageBlocker->stopAllActions();
    stageBlocker->setVisible(true);
    stageBlocker->runAction(kyr::Sequence::create(kyr::DelayTime::create(seconds), kyr::Hide::create()));
}

// The nodes of the tutorial are made hidden, and the script shows them at the right moments. The
// hole and the arrow are children of the scene, not of the scaled battle group, so their places
// are converted from the group's coordinates when they are used.
void BattleScene::addTutorialNodes() {
    tutorialHole = HoleButton::create(Game::SCREEN_CENTER, kyr::Size::ZERO);
    if (tutorialHole) {
        tutorialHole->setName(TUTORIAL_HOLE_NAME);
        tutorialHole->setVisible(false);
        addChild(tutorialHole, TUTORIAL_HOLE_Z);
    }
    // The first text is number 3, which is also the lowest case that tutorialTapBtnCallback
    // handles. The two numbers have to stay in step.
    tutorialDialog = UITutorialDialogNode::create(GameConstant::TUTORIAL_STEP_1, 3);
    if (tutorialDialog) {
        tutorialDialog->setName(TUTORIAL_DIALOG_NAME);
        tutorialDialog->setPosition(Game::SCREEN_CENTER);
        tutorialDialog->setVisible(false);
        // Shrunk with the main group on a short screen, so that it keeps its text on the screen below the gauge.
        if (!CommonFunction::getInstance()->isTablet())
            tutorialDialog->setScale(ScreenFit::getFit());
        addChild(tutorialDialog, TUTORIAL_DIALOG_Z);
    }
    tutorialArrow = TapImage::createDownArrow();
    if (tutorialArrow) {
        tutorialArrow->setName(TUTORIAL_ARROW_NAME);
        tutorialArrow->setVisible(false);
        addChild(tutorialArrow, TUTORIAL_TAP_Z);
    }
    tutorialTapBtn = addFullScreenButton(this, TUTORIAL_TAP_BTN_NAME, TUTORIAL_TAP_Z,
                                         [this](kyr::Ref* sender) { tutorialTapBtnCallback(sender); });
    if (tutorialTapBtn)
        tutorialTapBtn->setVisible(false);
}

// --- Arrival and frame ---

void BattleScene::onEnter() {
    kyr::Scene::onEnter();
    // Each stage's cut-in shows a new opponent's sticker: its GL storage is made ahead, in frames with nothing to
    // upload, so that the frame that shows the card only copies its pixels.
    kyr::TextureCache::getInstance()->keepSpareStorage(ArtSizes::STICKER_WIDTH, ArtSizes::STICKER_HEIGHT, 1);
    // The theme of a deck card goes before the general stage music. The index was found in setup,
    // or is still unset when the player has yet to pick the first card.
    if (themeCardIndex > 0)
        AudioManager::getInstance()->playBgm(format(THEME_MUSIC, themeCardIndex), true, 1.0f);
    else
        AudioManager::getInstance()->playBgm(STAGE_MUSIC, true, STAGE_MUSIC_VOLUME);
}

// Scheduled callbacks end as soon as the change to the next screen starts, so that a pending
// prepareCutIn does not build nodes on a screen that is on its way out.
void BattleScene::onExitTransitionDidStart() {
    unscheduleAllCallbacks();
    kyr::Scene::onExitTransitionDidStart();
}

void BattleScene::onExit() {
    // Gives up the reservation made in onEnter, since the next screen has no use for spare storage
    // of the sticker's size.
    kyr::TextureCache::getInstance()->keepSpareStorage(0, 0, 0);
    kyr::Scene::onExit();
}

// Gathers the characters and the neighbouring pairs of the names a cut-in can show, each once.
// "ANNA" gives the letters A and N and the pairs AN, NN and NA. Only the lists are made here; the
// costly part is spread over the frames by prepareNameLetters, whose two counters start again at
// zero.
void BattleScene::collectNameLetters() {
    std::set<char32_t> letters;
    std::set<std::pair<char32_t, char32_t>> pairs;
    auto add = [&](const std::string& name) {
        const std::u32string text = kyr::utf8::toUtf32(name);
        for (size_t i = 0; i < text.size(); ++i) {
            letters.insert(text[i]);
            if (i > 0)
                pairs.emplace(text[i - 1], text[i]);
        }
    };
    if (CardManager* cards = gameManager->getCardManager())
        for (const Card* card : cards->getCardList(GameConstant::CARD_SORT_INDEX, false))
            add(cardName(card));
    for (const std::string& name : storyManager->getBossNames())
        add(name);
    nameLetters.assign(letters.begin(), letters.end());
    nameLettersPrepared = 0;
    nameLetterPairs.assign(pairs.begin(), pairs.end());
    nameLetterPairsPrepared = 0;
}

// Does a small share of the work per call: with 100 letters and 3 a frame the glyphs take 34
// frames. The font and size must be those of the name label in makeCutInParts, or the prepared
// glyphs would not be the ones it draws. Once both lists are used up a call does nothing.
void BattleScene::prepareNameLetters() {
    for (int n = 0; n < NAME_LETTERS_PER_FRAME && nameLettersPrepared < nameLetters.size(); ++n)
        kyr::TextLabel::prepareGlyph(GAME_FONT_1, STAGE_FONT_SIZE, nameLetters[nameLettersPrepared++]);
    // Then the spacing of the letters side by side, a few times as many a frame (each is one lookup).
    for (int n = 0; n < 4 * NAME_LETTERS_PER_FRAME && nameLettersPrepared == nameLetters.size() &&
                    nameLetterPairsPrepared < nameLetterPairs.size();
         ++n) {
        const auto& [left, right] = nameLetterPairs[nameLetterPairsPrepared++];
        kyr::TextLabel::prepareKerning(GAME_FONT_1, STAGE_FONT_SIZE, left, right);
    }
}

// The advertisements, the glyph preparation and the header run from the start, including during
// the first cut-in. The gauge part needs the main group, which does not exist until the first
// cut-in has ended.
void BattleScene::update(float dt) {
    AdsManager::getInstance()->update(dt, this);
    prepareNameLetters();
    headerNode->update(dt);
    if (!mainNode)
        return;
    // The number runs towards its target at a steady speed, and min or max stops it exactly there.
    // Without that limit it would overshoot and swing around the target, as a frame's step rarely
    // matches the rest: at 59 with a target of 60 and a step of 3 it becomes 60, not 62.
    if (gaugeNumber < gaugeTarget)
        gaugeNumber = std::min(gaugeTarget, gaugeNumber + gaugeSpeed * dt);
    else if (gaugeNumber > gaugeTarget)
        gaugeNumber = std::max(gaugeTarget, gaugeNumber - gaugeSpeed * dt);
    if (gaugeLabel)
        gaugeLabel->setString(format("%d%%", static_cast<int>(gaugeNumber)));
    // The icon follows the bar's momentary fill and not the number. The bar moves by an action
    // with its own duration, so the level passes through the stages in between while the bar grows
    // or shrinks.
    if (gaugeIcon && gaugeBar)
        gaugeIcon->setSpriteFrame(
            format("risk_%d.png", BattleTowerManager::getBattleWinLevel(static_cast<int>(gaugeBar->getPercentage()))));
}

// A card theme outranks both stage and boss music. The music itself is a matter of the index
// alone, so callers set themeCardIndex first and call this afterwards.
void BattleScene::playStageMusic(bool boss) {
    if (themeCardIndex > 0) {
        AudioManager::getInstance()->playBgm(format(THEME_MUSIC, themeCardIndex), true, 1.0f);
        return;
    }
    if (boss)
        AudioManager::getInstance()->playBgm(BOSS_MUSIC, true, 1.0f);
    else
        AudioManager::getInstance()->playBgm(STAGE_MUSIC, true, STAGE_MUSIC_VOLUME);
}

// --- The first card of a run opened by retry ---

void BattleScene::showSelectCardNode() {
    // The panel reports the picked card through addCardBtnCallback, which also removes it. The
    // list offered is the tower manager's, so cards that cannot be taken are left out there and
    // not here.
    UISelectCardNode* panel = UISelectCardNode::create([this](int cardIndex) { addCardBtnCallback(cardIndex); },
                                                       towerManager->getAvailableCardList());
    if (!panel) {
        kyr::log("BattleScene: the card selection panel could not be made; back home");
        // This can run inside setup, before create has returned the scene. The zero-delay schedule
        // puts the way back home off until the scene is running, instead of changing screens in
        // the middle of its construction.
        scheduleOnce([](float) { MenuNavigator::go(MenuNavigator::Screen::HOME); }, 0.0f, "selectCardFallback");
        return;
    }
    panel->setName(SELECT_PANEL_NAME);
    panel->setPosition(Game::SCREEN_CENTER);
    addChild(panel, HEADER_Z + 1);
    selectCardPanel = panel;
}

// Finishes the choice begun in showSelectCardNode: the panel goes, the card joins the deck, and
// the stage's cut-in starts. The card must be added before anything below is read, because the
// deck size, the stage and the opponent are asked of the tower manager afterwards.
void BattleScene::addCardBtnCallback(int cardIndex) {
    if (selectCardPanel) {
        selectCardPanel->removeFromParent();
        selectCardPanel = nullptr;
    }
    towerManager->addCard(cardIndex);
    if (gameManager->getCardManager()->hasBGM(cardIndex)) {
        themeCardIndex = cardIndex;
        playStageMusic(false);
    }
    // With a battle group already on screen, only what the new card changes is refreshed. The card
    // takes the last occupied slot, so with two cards in the deck that is slot 1. For the first
    // card of a fresh screen there is no group yet, and createBattleMainNode fills the slots
    // later.
    if (mainNode) {
        refreshDeckSlot(towerManager->getTotalCard() - 1);
        headerNode->setStageNum(towerManager->getCurrStage());
        // A duration of zero sets the gauge back without a run, as the group is about to be hidden
        // by the cut-in.
        setBattleMainWinPercent(0, 0.0f);
    }
    showBattleStartAnimation(towerManager->getCurrStage(), towerManager->getStageRewardGift(),
                             towerManager->getOpponentCard());
}

// --- Stage cut-in ---

void BattleScene::showBattleStartAnimation(int stage, int gift, Card* opponent) {
    // Without an opponent nothing is touched: the main group stays as it is and no cut-in appears.
    if (!opponent)
        return;
    // The cast to an unsigned type makes one comparison enough: a negative rarity turns into a
    // huge number and fails the range check just as one that is too large does.
    const auto rarity = static_cast<size_t>(opponent->getCardData()->getCardRarity());
    if (rarity < SOUND_SFX_CARD_RARITY_ARRAY.size())
        AudioManager::getInstance()->playSfx(SOUND_SFX_CARD_RARITY_ARRAY[rarity], false);
    if (mainNode)
        mainNode->setVisible(false);
    // Takes down a cut-in that is still showing, and its timer with it, so that two of them cannot
    // both finish and start the stage twice.
    if (cutInNode)
        cutInNode->removeFromParent();

    const bool boss = !battleTutorial && storyManager->isBossFloor(stage);
    // Uses the cut-in built ahead if there is one and builds it on the spot otherwise, as on the
    // first stage. The exchange empties the member: prepareNextCutIn can then make the following
    // one, and the destructor does not release this one a second time.
    const bool prepared = preparedCutIn.overlay != nullptr;
    CutInParts parts = prepared ? std::exchange(preparedCutIn, CutInParts{}) : makeCutInParts();
    cutInNode = parts.overlay;
    addChild(cutInNode, OVERLAY_Z);
    // The order matters. addChild takes the scene's reference first, and only then is the one from
    // prepareNextCutIn given back; the other way round the overlay could be freed before it is
    // attached. One built on the spot has no such extra reference.
    if (prepared)
        cutInNode->release(); // held by the scene now
    if (parts.tap) {
        // The tap area appears after a short guard time, so that the tap which led here, or a
        // quick second one, does not skip the cut-in at once.
        parts.tap->setVisible(false);
        parts.tap->runAction(kyr::Sequence::create(kyr::DelayTime::create(CUTIN_TAP_GUARD), kyr::Show::create()));
    }
    // At least two digits: stage 7 reads "07", stage 12 "12" and stage 100 "100".
    if (parts.number)
        parts.number->setString(format("%02d", stage));
    if (parts.name) {
        parts.name->setString(boss ? storyManager->getBossName(stage) : cardName(opponent));
        // fitWidth only ever sets a smaller scale, so the label starts from 1 to let a short name
        // show at full size.
        parts.name->setScale(1.0f);
        fitWidth(parts.name, STAGE_NAME_WIDTH);
    }
    if (parts.gift)
        parts.gift->setString(format("x%d", gift));
    kyr::Node* content = parts.content;
    kyr::Sprite* panel = parts.panel;
    const kyr::Size ps = panel->getContentSize();
    // Places are fractions of the panel's picture, because the card is a child of the panel. The
    // start lies one and a half screen widths to the right, which keeps the card out of sight
    // until it slides in.
    const kyr::Vec2 cardPlace(ps.width * 0.4f, ps.height / 2);
    const kyr::Vec2 cardFrom = cardPlace + kyr::Vec2(1.5f * Game::SCREEN_SIZE.width, 0);
    // The card comes in from beyond the right edge and reaches it three frames later: its picture is decoded
    // meanwhile on a worker, from the next frame on (the frame of the tap that led here builds all this), and the
    // card is set when it arrives, so that no frame both builds the cut-in and decodes or uploads the picture.
    cutInNode->runAction(
        kyr::Sequence::create(kyr::DelayTime::create(CUTIN_PREFETCH_DELAY),
                              kyr::CallFunc::create([opponent] { CardImage::prefetchSticker(opponent); })));
    // When the cut-in ends the deck slots show the player's cards, whose stickers load with them: they are decoded
    // meanwhile (nothing for those an earlier floor loaded). Not at once: the first floor's cut-in is made with the
    // screen, while the loading screen still holds the stickers its card panel showed, which the scene change then
    // drops.
    cutInNode->runAction(
        kyr::Sequence::create(kyr::DelayTime::create(DECK_PREFETCH_DELAY), kyr::CallFunc::create([this] {
                                  for (int slot = 0; slot < BattleTowerManager::DECK_SIZE; ++slot)
                                      if (BattleCard* card = towerManager->getBattleCard(slot); card && card->canUse())
                                          CardImage::prefetchSticker(card->getCard());
                              })));
    // Two actions run side by side on the card: the slide, and a delayed setCard that gives it its
    // picture. CUTIN_CARD_DELAY has to be longer than CUTIN_PREFETCH_DELAY, or the picture would
    // be asked for before its decoding has begun. The action belongs to the image, so the captured
    // pointer cannot outlast it.
    if (CardImage* image = parts.card) {
        image->setPosition(cardFrom);
        image->runAction(kyr::EaseExponentialOut::create(kyr::MoveTo::create(0.5f, cardPlace)));
        image->runAction(kyr::Sequence::create(kyr::DelayTime::create(CUTIN_CARD_DELAY),
                                               kyr::CallFunc::create([image, opponent] { image->setCard(opponent); })));
    }

    if (boss) {
        if (themeCardIndex <= 0)
            AudioManager::getInstance()->playBgm(BOSS_MUSIC, true, 1.0f);
        kyr::Sprite* head = frameSprite("txt_boss_head.png");
        head->setName(BOSS_HEAD_NAME);
        head->setPosition(centre(0, BOSS_HEAD_ABOVE_CENTER));
        content->addChild(head, 3);
        // A second copy of the title grows to one and a half times its size while it fades away
        // within 0.3 s, which gives the impression of an impact. It stays as an invisible child
        // and goes with the cut-in.
        kyr::Sprite* echo = frameSprite("txt_boss_head.png");
        echo->setPosition(head->getPosition());
        content->addChild(echo, 3);
        echo->runAction(kyr::Spawn::create(kyr::ScaleTo::create(0.5f, 1.5f), kyr::FadeOut::create(0.3f)));
        kyr::Sprite* fire = frameSprite("boss_fire_00.png");
        fire->setName(BOSS_FIRE_NAME);
        fire->setOpacity(BOSS_FIRE_OPACITY);
        // The flames rise from just inside the band's slanted bottom edge and end at its top: the picture is
        // taller than the band, and its flat foot would otherwise hang below the band.
        fire->setAnchorPoint(kyr::Vec2(0.5f, 0.0f));
        // Shrinks the flames to the room above their foot and never enlarges them. On a band 300
        // high the foot is at 18, which leaves 282; a flame picture 376 high gets the scale 0.75
        // and ends exactly at the band's top.
        const float fireHeight = fire->getContentSize().height;
        const float fireFoot = ps.height * BOSS_FIRE_FOOT;
        if (fireHeight > ps.height - fireFoot)
            fire->setScale((ps.height - fireFoot) / fireHeight);
        fire->setPosition(cardFrom.x, fireFoot);
        // The same time and easing as the card's slide, so the flames arrive together with it.
        // Only x changes; the height stays at the foot.
        fire->runAction(kyr::EaseExponentialOut::create(kyr::MoveTo::create(0.5f, kyr::Vec2(cardPlace.x, fireFoot))));
        fire->runAction(kyr::RepeatForever::create(kyr::Animate::create(
            frameAnimation("boss_fire_%02d.png", 0, BOSS_FIRE_LAST_FRAME, BOSS_FIRE_FRAME_SECONDS))));
        panel->addChild(fire, 1);
        // A boss cut-in has no timer: it stays until the player taps, and startDoneBtnCallback
        // then goes on. The timed end below is for ordinary stages alone.
        return;
    }
    playStageMusic(false);
    // The timed end does the same as a tap. The timer runs on the cut-in itself, so removing the
    // node early also ends the timer and battleStartAnimationDone is not called twice. The member
    // is cleared before going on, so that later code does not see a node that is gone.
    cutInNode->runAction(kyr::Sequence::create(kyr::DelayTime::create(CUTIN_SECONDS), kyr::CallFunc::create([this] {
                                                   if (!cutInNode)
                                                       return;
                                                   cutInNode->removeFromParent();
                                                   cutInNode = nullptr;
                                                   battleStartAnimationDone();
                                               })));
}

// Builds the parts that are the same on each stage and leaves out whatever depends on stage or
// opponent; that is what makes building ahead possible. The caller fills in the number, name, gift
// and card. The tap area, labels and card can be null and need a check; content and panel are used
// without one.
BattleScene::CutInParts BattleScene::makeCutInParts() {
    CutInParts parts;
    parts.overlay = makeOverlay(CUTIN_NODE_NAME);
    // Order 10 lies above the content at 1, so a tap anywhere reaches the button and not the
    // pictures. showBattleStartAnimation hides it first and shows it after the guard time.
    parts.tap = addFullScreenButton(parts.overlay, CUTIN_TAP_BTN_NAME, 10,
                                    [this](kyr::Ref* sender) { startDoneBtnCallback(sender); });
    // The boss title, the stage header and the band keep their distance from the top on a short screen, where
    // about the centre the title went under the header; there is room for them below.
    parts.content = kyr::Node::create();
    parts.content->setName("cutInContent");
    parts.content->setPositionY(ScreenFit::getTopKeepingShift());
    parts.overlay->addChild(parts.content, 1);
    kyr::Sprite* header = frameSprite("bg_stage_header.png");
    header->setPosition(centre(0, STAGE_HEADER_ABOVE_CENTER));
    parts.content->addChild(header, 2);
    const kyr::Size hs = header->getContentSize();
    if ((parts.number = makeLabel("", GAME_FONT_2, STAGE_FONT_SIZE, kyr::Color4B(0, 0, 0, 255), true))) {
        parts.number->setName("stageNumber");
        parts.number->setPosition(hs.width * STAGE_NUMBER_X, hs.height * STAGE_NUMBER_Y);
        header->addChild(parts.number);
    }
    if ((parts.name = makeLabel("", GAME_FONT_1, STAGE_FONT_SIZE, kyr::Color4B(255, 255, 255, 255)))) {
        parts.name->setName("opponentName");
        parts.name->setPosition(hs.width * STAGE_NAME_X, hs.height * STAGE_NAME_Y);
        header->addChild(parts.name);
    }
    parts.panel = frameSprite("bg_cutin_enemy.png");
    parts.panel->setPosition(centre(0, -CUTIN_PANEL_BELOW_CENTER));
    parts.content->addChild(parts.panel, 1);
    const kyr::Size ps = parts.panel->getContentSize();
    kyr::Sprite* giftFrame = frameSprite("flame_reward_battle.png");
    giftFrame->setPosition(ps.width * 0.78f, ps.height * 0.2f);
    parts.panel->addChild(giftFrame, 3);
    if ((parts.gift = makeLabel("", GAME_FONT_2, GIFT_FONT_SIZE, kyr::Color4B(0, 0, 0, 255)))) {
        const kyr::Size gs = giftFrame->getContentSize();
        parts.gift->setPosition(gs.width * 0.65f, gs.height / 2);
        giftFrame->addChild(parts.gift);
    }
    // The cast tells the compiler which create is meant, as a bare null pointer could fit several
    // overloads. The card stays empty here because the next opponent is not known yet.
    if ((parts.card = CardImage::create(static_cast<Card*>(nullptr), false))) {
        parts.card->setName(CUTIN_CARD_NAME);
        parts.card->setScale(BATTLE_CARD_SCALE);
        parts.panel->addChild(parts.card, 2);
    }
    return parts;
}

// Makes at most one cut-in in advance; while one is waiting, a call does nothing. The overlay is
// not attached to anything, so retain keeps it alive past the autorelease pool. That reference is
// given back by showBattleStartAnimation when it uses the cut-in, or by the destructor.
void BattleScene::prepareNextCutIn() {
    if (preparedCutIn.overlay)
        return;
    preparedCutIn = makeCutInParts();
    preparedCutIn.overlay->retain();
}

// The tap that ends a cut-in early, and the only way on from a boss cut-in here. If the timer has
// just finished, cutInNode is null and the tap has no effect besides its sound. Stopping the
// actions first drops the timer, so the stage is started once.
void BattleScene::startDoneBtnCallback(kyr::Ref*) {
    AudioManager::getInstance()->playSfx(TAP_SOUND, false);
    if (!cutInNode)
        return;
    cutInNode->stopAllActions();
    cutInNode->removeFromParent();
    cutInNode = nullptr;
    battleStartAnimationDone();
}

// Both ways out of a cut-in lead here. The first time it creates the battle group, and on later
// stages it reuses it: new opponent, refreshed deck, no chosen card, battle button off. Then the
// opponent's card pops and the deck slides in.
void BattleScene::battleStartAnimationDone() {
    const int stage = towerManager->getCurrStage();
    const bool boss = !battleTutorial && storyManager->isBossFloor(stage);
    if (mainNode) {
        opponentImage->setCard(towerManager->getOpponentCard());
        for (int slot = 0; slot < BattleTowerManager::DECK_SIZE; ++slot)
            refreshDeckSlot(slot);
        chosenImage->setVisible(false);
        chosenBtn->setVisible(false);
        winCaption->setVisible(false);
        setActionEnabled(battleBtn, false);
        selectNode->setVisible(true);
        mainNode->setVisible(true);
    } else {
        createBattleMainNode();
    }
    // The next stage's cut-in is made ahead while the player chooses a card.
    scheduleOnce([this](float) { prepareNextCutIn(); }, CUTIN_PREPARE_DELAY, "prepareCutIn");
    // No pass on a boss floor (nor in the tutorial), also when the group is made at such a stage.
    setActionEnabled(skipBtn, !battleTutorial && !boss);
    // Keeps taps away while the deck slides into place, so that no slot is hit while it is still
    // moving.
    showStageBlocker(STAGE_BLOCK_SECONDS);

    // The opponent starts at 1.2 times its scale and settles back: 0.75 jumps to 0.9 and returns
    // to 0.75 in 0.3 s. The resting scale is read from the node, so a change of BATTLE_CARD_SCALE
    // needs nothing here.
    const float scale = opponentImage->getScale();
    opponentImage->setScale(scale * 1.2f);
    opponentImage->runAction(kyr::EaseOut::create(kyr::ScaleTo::create(0.3f, scale), 2.0f));

    // An earlier slide is stopped before the group is put off the left edge, as a move still
    // running would pull it back from there.
    selectNode->stopAllActions();
    selectNode->setPosition(selectNodePosition - kyr::Vec2(1.5f * Game::SCREEN_SIZE.width, 0));
    // When a boss has a story to show first, the deck stays off the screen here and the story
    // opens after the slide time instead of the slide. The stage is captured by value, so the
    // story belongs to this floor even if the run has moved on.
    if (boss && storyManager->canShowBeforeStory(stage)) {
        runAction(kyr::Sequence::create(kyr::DelayTime::create(SLIDE_SECONDS),
                                        kyr::CallFunc::create([this, stage] { showStory(stage, true); })));
    } else {
        selectNode->runAction(kyr::Sequence::create(kyr::DelayTime::create(SLIDE_SECONDS),
                                                    kyr::MoveTo::create(SLIDE_SECONDS, selectNodePosition)));
    }

    if (battleTutorial && tutorialDialog) {
        // The hole and dialog appear when the blocker lifts, and the tap area follows
        // TUTORIAL_TAP_DELAY later, so the player sees the text before a tap can turn the page.
        // The dialog still holds the text the script last set: 3 on the first stage, 13 on the
        // second.
        runAction(kyr::Sequence::create(kyr::DelayTime::create(STAGE_BLOCK_SECONDS), kyr::CallFunc::create([this] {
                                            tutorialHole->setVisible(true);
                                            tutorialDialog->setVisible(true);
                                        })));
        showTutorialTapLater(STAGE_BLOCK_SECONDS + TUTORIAL_TAP_DELAY);
    }
}

// --- The main battle group ---

void BattleScene::createBattleMainNode() {
    // Built once, after the first cut-in. The fields set here are used without checks by the
    // callbacks, so a control that is taken out must be taken out there too. Positions are given
    // for the full screen, and the group's own scale adapts them to the device.
    mainNode = kyr::Node::create();
    mainNode->setName(MAIN_NODE_NAME);
    addChild(mainNode, MAIN_Z);
    if (CommonFunction::getInstance()->isTablet()) {
        // A point at the screen's centre lands at 0.9 of its coordinates after scaling; the
        // missing tenth is added as the group's position, which brings it back, and the group then
        // stands 30 points higher.
        mainNode->setScale(TABLET_SCALE);
        // Scaling about the origin pulls the group to the lower left; shift it back towards the centre.
        mainNode->setPosition(Game::SCREEN_CENTER * (1.0f - TABLET_SCALE) + kyr::Vec2(0, TABLET_SHIFT));
    } else {
        // On a short screen the bottom row stays on the screen and the opponent below the header.
        fitToScreen(mainNode);
    }

    kyr::Sprite* vs = frameSprite("icon_vs.png");
    vs->setPosition(centre(VS_OFFSET.x, VS_OFFSET.y));
    mainNode->addChild(vs, 1);

    opponentImage = CardImage::create(towerManager->getOpponentCard());
    opponentImage->setName("opponentCard");
    opponentImage->setScale(BATTLE_CARD_SCALE);
    opponentImage->setOutlineColor(OPPONENT_OUTLINE);
    opponentImage->setPosition(centre(OPPONENT_OFFSET.x, OPPONENT_OFFSET.y));
    mainNode->addChild(opponentImage, 2);

    const kyr::Vec2 chosenPlace = centre(CHOSEN_OFFSET.x, CHOSEN_OFFSET.y);
    chosenImage = CardImage::create(static_cast<Card*>(nullptr));
    chosenImage->setName("chosenCard");
    chosenImage->setScale(BATTLE_CARD_SCALE);
    chosenImage->setPosition(chosenPlace);
    chosenImage->setVisible(false);
    mainNode->addChild(chosenImage, 2);
    // An invisible button over the chosen card: tapping the card opens the deck again. It is shown
    // and hidden together with the card, or a tap on the empty place would react.
    chosenBtn = addFrameButton(
        mainNode, CHOSEN_CARD_BTN_NAME, "icon_select_blank.png", "icon_select_blank.png", "",
        [this](kyr::Ref* sender) { showCardSelectBtnCallback(sender); }, 3);
    chosenBtn->setPosition(chosenPlace);
    // The picture fits a deck card of scale 0.35, so it is enlarged to the chosen card's 0.75 and
    // then made a tenth smaller: 0.75 / 0.35 * 0.9 is about 1.93.
    chosenBtn->setScale(BATTLE_CARD_SCALE / SLOT_CARD_SCALE * 0.9f);
    chosenBtn->setOpacity(0);
    chosenBtn->setVisible(false);

    winCaption = frameSprite("risk_txt_0.png");
    winCaption->setName("winCaption");
    winCaption->setPosition(chosenPlace + kyr::Vec2(0, WIN_CAPTION_ABOVE_CARD));
    winCaption->setVisible(false);
    breathe(winCaption);
    mainNode->addChild(winCaption, 4);

    const kyr::Vec2 gaugePlace = centre(0, -GAUGE_BELOW_CENTER);
    gaugeFrame = frameSprite("win_gauge_frame.png");
    gaugeFrame->setName("gaugeFrame");
    gaugeFrame->setPosition(gaugePlace);
    mainNode->addChild(gaugeFrame, 1);
    gaugeBar = kyr::ProgressTimer::create(frameSprite("win_gauge_bar.png"));
    gaugeBar->setName("gaugeBar");
    gaugeBar->setType(kyr::ProgressTimer::Type::BAR);
    // The midpoint at the left edge and a change rate in x alone make the bar grow from left to
    // right at full height.
    gaugeBar->setMidpoint(kyr::Vec2(0, 0.5f));
    gaugeBar->setBarChangeRate(kyr::Vec2(1, 0));
    gaugeBar->setPercentage(0);
    gaugeBar->setPosition(gaugePlace);
    mainNode->addChild(gaugeBar, 2);
    gaugeIcon = frameSprite("risk_1.png");
    gaugeIcon->setName("gaugeIcon");
    gaugeIcon->setPosition(gaugePlace - kyr::Vec2(0, GAUGE_ICON_BELOW_GAUGE));
    mainNode->addChild(gaugeIcon, 3);
    gaugeLabel = makeLabel("0%", GAME_FONT_2, GAUGE_FONT_SIZE, kyr::Color4B(255, 255, 255, 255));
    gaugeLabel->setName("gaugeNumber");
    // The number is a child of the icon, whose coordinates start at its lower left corner; half
    // the size in each direction is therefore its middle.
    gaugeLabel->setPosition(gaugeIcon->getContentSize().width / 2, gaugeIcon->getContentSize().height / 2);
    gaugeIcon->addChild(gaugeLabel);

    battleBtn = addFrameButton(
        mainNode, BATTLE_BTN_NAME, "btn_battle_off.png", "btn_battle_on.png", "",
        [this](kyr::Ref* sender) { battleBtnCallback(sender); }, 5);
    battleBtn->setPosition(centre(0, -BATTLE_BTN_BELOW_CENTER));
    // No card is chosen yet. selectCardBtnCallback turns the button on, and
    // showCardSelectBtnCallback turns it off again.
    setActionEnabled(battleBtn, false);
    const float rowY = -ACTION_ROW_BELOW_CENTER;
    skillBtn = addFrameButton(
        mainNode, SKILL_BTN_NAME, "btn_skill_off.png", "btn_skill_on.png", "btn_skill_no.png",
        [this](kyr::Ref* sender) { skillSelectBtnCallback(sender); }, 5);
    skillBtn->setPosition(centre(-ACTION_ROW_SPACING, rowY));
    skipBtn = addFrameButton(
        mainNode, PASS_BTN_NAME, "btn_pass_again_off.png", "btn_pass_again_on.png", "",
        [this](kyr::Ref* sender) { skipBtnCallback(sender); }, 5);
    skipBtn->setPosition(centre(0, rowY));
    giveUpBtn = addFrameButton(
        mainNode, GIVE_UP_BTN_NAME, "btn_giveup_off.png", "btn_giveup_on.png", "",
        [this](kyr::Ref* sender) { giveUpBtnCallback(sender); }, 5);
    giveUpBtn->setPosition(centre(ACTION_ROW_SPACING, rowY));
    // This button has a disabled picture of its own, so it is switched directly; setActionEnabled
    // would tint that picture grey as well. The two buttons next to it lack such a picture and go
    // through the helper.
    skillBtn->setEnabled(!battleTutorial);
    setActionEnabled(skipBtn, !battleTutorial);
    setActionEnabled(giveUpBtn, !battleTutorial);
    shareSkillBtn = addFrameButton(
        mainNode, SHARE_SKILL_BTN_NAME, "btn_share_skill_off.png", "btn_share_skill_on.png", "",
        [this](kyr::Ref* sender) {
            shareBtnCallback(sender, fillText(text("TEXT_GAME_SHARE_CONFIG"), {text("TEXT_APP_NAME")}));
        },
        5);
    // Beside the battle button, in the room between its right edge and the screen's: the picture is wider than
    // that room, so it is scaled down to fit rather than covering the battle button's end or leaving the screen.
    const float battleRight = battleBtn->getPositionX() + battleBtn->getContentSize().width / 2;
    const float roomLeft = battleRight + SHARE_SKILL_BTN_GAP;
    const float room = Game::SCREEN_SIZE.width - SHARE_SKILL_BTN_GAP - roomLeft;
    const float shareWidth = shareSkillBtn->getContentSize().width;
    const float shareScale = shareWidth > room ? room / shareWidth : 1.0f;
    shareSkillBtn->setScale(shareScale);
    shareSkillBtn->setPosition(roomLeft + shareWidth * shareScale / 2, battleBtn->getPositionY());
    shareSkillBtn->setVisible(false);

    // The resting place is kept in a field because each slide starts from an offset to it and ends
    // on it. Reading the node's position instead would give a wrong goal in the middle of a slide.
    selectNodePosition = centre(0, SELECT_GROUP_OFFSET_Y);
    selectNode = kyr::Node::create();
    selectNode->setName(SELECT_GROUP_NAME);
    selectNode->setPosition(selectNodePosition);
    mainNode->addChild(selectNode, 10);
    selectNode->addChild(frameSprite("bg_select.png"), 0);
    selectTitle = frameSprite("txt_battle_select.png");
    selectTitle->setPosition(0, SELECT_TITLE_ABOVE);
    selectNode->addChild(selectTitle, 1);
    // The slots come after selectNode exists, because they are attached to it and refreshDeckSlot
    // returns at once without it.
    for (int slot = 0; slot < BattleTowerManager::DECK_SIZE; ++slot)
        addDeckSlot(slot);

    createSkillGroup();
}

// Slot 1 stands in the group's middle, with slot 0 215 points to its left and slot 2 as far to its
// right. The card, level icon, rate and button of a slot are stored under the same index in four
// arrays, which refreshDeckSlot relies on.
void BattleScene::addDeckSlot(int slot) {
    const kyr::Vec2 place((static_cast<float>(slot) - 1.0f) * SLOT_SPACING, 0);
    CardImage* image = CardImage::create(static_cast<Card*>(nullptr), false);
    image->setCardImageType(GameConstant::CARD_IMAGE_CARD);
    image->setScale(SLOT_CARD_SCALE);
    image->setPosition(place);
    selectNode->addChild(image, 2);
    slotImages[static_cast<size_t>(slot)] = image;

    kyr::Sprite* level = frameSprite("risk_1.png");
    level->setPosition(place - kyr::Vec2(0, SLOT_LEVEL_BELOW_CARD));
    selectNode->addChild(level, 3);
    slotLevelIcons[static_cast<size_t>(slot)] = level;
    kyr::TextLabel* rate = makeLabel("", GAME_FONT_2, SLOT_RATE_FONT_SIZE, kyr::Color4B(255, 255, 255, 255));
    rate->setPosition(level->getContentSize().width / 2, level->getContentSize().height / 2);
    level->addChild(rate);
    slotRateLabels[static_cast<size_t>(slot)] = rate;

    const std::string name = format(SLOT_BTN_NAME, slot);
    kyr::ui::Button* button = addFrameButton(
        selectNode, name.c_str(), "icon_select_blank.png", "icon_select_blank.png", "icon_dead.png",
        [this, slot](kyr::Ref* sender) { selectCardBtnCallback(sender, slot); }, 4);
    button->setPosition(place);
    slotBtns[static_cast<size_t>(slot)] = button;
    // Has to be the last step: it uses all four array entries of this slot without a check.
    refreshDeckSlot(slot);
}

// Brings a slot in line with the tower manager's deck. An empty slot hides everything; a usable
// card shows its picture, level and rate and can be tapped; a card that can no longer fight stays
// visible but inactive, without its level, and its button shows the disabled picture. A slot out
// of range is ignored.
void BattleScene::refreshDeckSlot(int slot) {
    if (slot < 0 || slot >= BattleTowerManager::DECK_SIZE || !selectNode)
        return;
    const auto at = static_cast<size_t>(slot);
    BattleCard* card = towerManager->getBattleCard(slot);
    slotImages[at]->setVisible(card != nullptr);
    slotLevelIcons[at]->setVisible(card != nullptr && card->canUse());
    slotBtns[at]->setVisible(card != nullptr);
    // The visibility above already covers the empty slot; from here on the card is followed, so
    // null has to leave.
    if (!card)
        return;
    slotImages[at]->setCard(card->getCard());
    slotImages[at]->setIsActivated(card->canUse());
    slotBtns[at]->setEnabled(card->canUse());
    slotRateLabels[at]->setString(format("%d%%", card->getWinRate()));
    slotLevelIcons[at]->setSpriteFrame(
        format("risk_%d.png", BattleTowerManager::getBattleWinLevel(card->getWinRate())));
}

// Null for a number outside the deck, and also before the battle group has been created if the
// array starts empty, so callers check the result.
kyr::ui::Button* BattleScene::getSlotBtn(int slot) const {
    return slot >= 0 && slot < BattleTowerManager::DECK_SIZE ? slotBtns[static_cast<size_t>(slot)] : nullptr;
}

kyr::ui::Button* BattleScene::getSkillSlotBtn(int skillSlot) const {
    return skillSlot >= 0 && skillSlot < BattleTowerManager::SKILL_SLOT_COUNT
               ? skillSlotBtns[static_cast<size_t>(skillSlot)]
               : nullptr;
}

// --- Choosing the fighting card ---

void BattleScene::selectCardBtnCallback(kyr::Ref* sender, int slot) {
    // A slot button has two duties. While the skill group is open a tap gives the selected skill
    // to that card; otherwise it picks the card for the fight.
    if (skillNode && skillNode->isVisible()) {
        const int skillSlot = getSelectedSkillPosIndex();
        if (skillSlot < 0) {
            // The skill group is open but no skill is selected, so the tap closes the group. If no
            // skill was used meanwhile the tap ends there; if one was, it goes on and also picks
            // the card. The flag is copied before closing, so the decision rests on the state at
            // the tap.
            const bool used = skillUsedInMode;
            skillSelectCloseBtnCallback(nullptr);
            if (!used)
                return;
        } else {
            skillUsedInMode = true;
            // The skill is spent on the card first, and the buttons follow. The used one stays
            // visible in grey, and the deck stops taking taps until another skill is selected.
            towerManager->useSkill(slot, skillSlot);
            const auto at = static_cast<size_t>(skillSlot);
            skillSlotBtns[at]->setVisible(true);
            setActionEnabled(skillSlotBtns[at], false);
            skillHighlights[at]->setVisible(false);
            skillTitle->setVisible(false);
            setSlotButtonsTouchable(false);
            // Asks whether a skill can still be used. The spent button was disabled just above, so
            // it no longer counts here; moving the loop before that line would keep the group open
            // after the last skill. With none left, the group closes and the skill button goes
            // off.
            bool anyLeft = false;
            for (int s = 0; s < BattleTowerManager::SKILL_SLOT_COUNT; ++s)
                anyLeft = anyLeft || skillSlotBtns[static_cast<size_t>(s)]->isEnabled();
            skillBtn->setEnabled(anyLeft);
            skillNode->setVisible(anyLeft);
            const GameConstant::CardSkillType type = towerManager->getSkillType(skillSlot);
            CardData* data = towerManager->getBattleCard(slot)->getCard()->getCardData();
            showSkillEffectAnimation(slot, type, data->getSkillBonus(type), data->getSkillEffect(type));
            return;
        }
    }
    // Second line of defence behind the disabled button: an empty slot or a card that cannot fight
    // any more must not become the chosen card.
    BattleCard* battleCard = towerManager->getBattleCard(slot);
    if (!battleCard || !battleCard->canUse())
        return;
    (void)sender;
    Card* card = battleCard->getCard();
    AudioManager::getInstance()->playSfx(SELECT_CARD_SOUND, false);
    const auto rarity = static_cast<size_t>(card->getCardData()->getCardRarity());
    if (rarity < SOUND_SFX_CARD_RARITY_ARRAY.size())
        AudioManager::getInstance()->playSfx(SOUND_SFX_CARD_RARITY_ARRAY[rarity], false);
    const int index = card->getCardData()->getIndex();
    // The sound's number is kept so that going back to the deck or starting the fight can cut the
    // voice off.
    voiceId = GameManager::playCardVoice(index, GameConstant::CARD_VOICE_APPEAR);
    // Comparing with the present theme avoids starting the same track again from the beginning
    // when the player picks the same card twice.
    if (gameManager->getCardManager()->hasBGM(index) && themeCardIndex != index) {
        themeCardIndex = index;
        playStageMusic(false);
    }

    // The fight's dimming picture is decoded on a worker now, so that the tap on the battle button only uploads it
    // (nothing when the splash has made it resident, as in the game).
    kyr::TextureCache::getInstance()->prefetchImage(Game::DIMMER_IMAGE);
    chosenImage->setCard(card);
    // The tag is where the choice is stored: battleBtnCallback and battleFightAnimationDone read
    // the slot back from it. Nothing else may use the tag of this node.
    chosenImage->setTag(slot);
    chosenImage->setIsActivated(true);
    chosenImage->setOutlineColor(CHOSEN_OUTLINE);
    winCaption->setSpriteFrame(BattleTowerManager::getBattleWinTxtImagePath(battleCard->getWinRate()));
    chosenImage->setVisible(true);
    chosenBtn->setVisible(true);
    winCaption->setVisible(true);
    setActionEnabled(battleBtn, true);
    selectNode->setVisible(false);
    showStageBlocker(SHORT_BLOCK_SECONDS);
    chosenImage->playPutCardAnimation();
    setBattleMainWinPercent(battleCard->getWinRate(), SLIDE_SECONDS);

    if (battleTutorial && tutorialDialog) {
        // The script pauses while the card lands. All tutorial nodes are hidden and the battle
        // button takes no touches; after the short block the gauge is framed and the dialog
        // returns, and 0.25 s later the tap area and the battle button accept taps. The button
        // thus cannot be hit before the explanation is visible.
        placeTutorialDialogBelowGauge();
        tutorialHole->setVisible(false);
        tutorialTapBtn->setVisible(false);
        tutorialArrow->setVisible(false);
        tutorialDialog->setVisible(false);
        battleBtn->setTouchEnabled(false);
        runAction(kyr::Sequence::create(kyr::DelayTime::create(SHORT_BLOCK_SECONDS), kyr::CallFunc::create([this] {
                                            showTutorialHoleOverGauge();
                                            tutorialDialog->setVisible(true);
                                        }),
                                        kyr::DelayTime::create(0.25f), kyr::CallFunc::create([this] {
                                            tutorialTapBtn->setVisible(true);
                                            battleBtn->setTouchEnabled(true);
                                        })));
    }
}

// Goes back from the chosen card to the deck. Code can call it with a null sender, in which case
// no tap sound is played. The voice is stopped, the choice is hidden and the gauge runs down to 0.
void BattleScene::showCardSelectBtnCallback(kyr::Ref* sender) {
    if (sender)
        AudioManager::getInstance()->playSfx(TAP_SOUND, false);
    if (voiceId != AudioManager::NO_SOUND_ID) {
        AudioManager::getInstance()->stopSfx(voiceId);
        voiceId = AudioManager::NO_SOUND_ID;
    }
    chosenImage->setVisible(false);
    chosenBtn->setVisible(false);
    winCaption->setVisible(false);
    setActionEnabled(battleBtn, false);
    setBattleMainWinPercent(0, SLIDE_SECONDS);
    // The slide is for a deck that was hidden. If it is already showing, it stays in place instead
    // of jumping out and coming in again.
    if (!selectNode->isVisible()) {
        showStageBlocker(SHORT_BLOCK_SECONDS);
        selectNode->stopAllActions();
        selectNode->setPosition(selectNodePosition - kyr::Vec2(1.5f * Game::SCREEN_SIZE.width, 0));
        selectNode->setVisible(true);
        selectNode->runAction(kyr::MoveTo::create(SLIDE_SECONDS, selectNodePosition));
    }
}

// --- The gauge ---

void BattleScene::setBattleMainWinPercent(int rate, float duration) {
    // The target is stored even without a gauge. The number and the bar then move separately: the
    // number in update at gaugeSpeed, the bar by its own action. The bar's fill is limited to 0 to
    // 100, while the number keeps the rate as given.
    gaugeTarget = static_cast<float>(rate);
    if (!gaugeBar)
        return;
    gaugeBar->stopAllActions();
    // With no duration both are set at once; otherwise update would still let the number run to
    // its target.
    if (duration <= 0.0f) {
        gaugeNumber = gaugeTarget;
        gaugeBar->setPercentage(std::clamp(gaugeTarget, 0.0f, 100.0f));
        return;
    }
    // Three times the distance per second brings the number home in a third of a second whatever
    // the distance: from 20 to 80 the speed is 180 a second. The bar takes the duration passed in.
    // If the number is already there, the speed is 0 and update leaves it alone.
    gaugeSpeed = 3.0f * std::abs(gaugeNumber - gaugeTarget);
    gaugeBar->runAction(kyr::ProgressTo::create(duration, std::clamp(gaugeTarget, 0.0f, 100.0f)));
}

// --- The fight ---

void BattleScene::battleBtnCallback(kyr::Ref*) {
    AudioManager::getInstance()->playSfx(TAP_SOUND, false);
    if (voiceId != AudioManager::NO_SOUND_ID) {
        AudioManager::getInstance()->stopSfx(voiceId);
        voiceId = AudioManager::NO_SOUND_ID;
    }
    // Clears the tutorial from the screen for the fight and already puts the dialog where the
    // result's explanation will appear; showResultOverlay then only has to show it.
    if (battleTutorial && tutorialDialog) {
        tutorialDialog->setVisible(false);
        tutorialDialog->setPosition(centre(0, TUTORIAL_DIALOG_ABOVE_CENTER_FIGHT));
        tutorialHole->setVisible(false);
        tutorialHole->setHoldSize(kyr::Size::ZERO);
        tutorialArrow->setVisible(false);
    }
    // Switched off before the animation starts, so that a second tap cannot begin another fight
    // for the same card.
    setActionEnabled(battleBtn, false);
    showBattleFightAnimation(towerManager->getBattleCard(chosenImage->getTag()), towerManager->getOpponentCard());
}

// This part is only for the eyes: no rule is applied while it plays. The outcome is decided in
// battleFightAnimationDone after FIGHT_SECONDS, so a change to the timing here cannot change who
// wins.
void BattleScene::showBattleFightAnimation(BattleCard* battleCard, Card* opponent) {
    if (!battleCard || !opponent)
        return;
    kyr::Node* fight = addOverlay(FIGHT_NODE_NAME, OVERLAY_Z);
    const float width = Game::SCREEN_SIZE.width;

    // Both backgrounds of the result are decoded on workers while the fight plays; the one not needed is dropped
    // when the result shows.
    kyr::TextureCache::getInstance()->prefetchImage(RESULT_WON_IMAGE);
    kyr::TextureCache::getInstance()->prefetchImage(RESULT_LOST_IMAGE);
    kyr::Sprite* dark = kyr::Sprite::create(Game::DIMMER_IMAGE);
    if (dark) {
        dark->setPosition(Game::SCREEN_CENTER);
        // Begins to fade at 1.7 s and is gone at 2.0 s, in step with the panels, whose moves add
        // up to 0.3 + 1.4 + 0.3 = 2.0 s. Changing one of these times means changing the others.
        dark->runAction(kyr::Sequence::create(kyr::DelayTime::create(1.7f), kyr::FadeOut::create(0.3f)));
        fight->addChild(dark, 1);
    }
    kyr::Sprite* vs = frameSprite("icon_vs.png");
    vs->setPosition(centre(0, 30));
    vs->runAction(kyr::Sequence::create(kyr::DelayTime::create(1.7f), kyr::FadeOut::create(0.3f)));
    fight->addChild(vs, 4);

    // The opponent's panel rushes in from the right, drifts and leaves to the left; the player's mirrors it.
    auto addPanel = [&](const char* frame, float y, bool fromRight) {
        kyr::Sprite* panel = frameSprite(frame);
        const kyr::Vec2 rest(Game::SCREEN_CENTER.x, y);
        // The sign turns one set of moves into both directions. From the right a panel starts 1.5
        // widths out, comes in to 10 points right of its place, drifts those 10 points to the
        // exact centre and leaves 1.5 widths to the left. With -1 each of these is mirrored.
        const float side = fromRight ? 1.0f : -1.0f;
        panel->setPosition(rest + kyr::Vec2(side * 1.5f * width, 0));
        panel->runAction(kyr::Sequence::create(
            kyr::EaseIn::create(kyr::MoveTo::create(0.3f, rest + kyr::Vec2(side * 10.0f, 0)), 2.0f),
            kyr::MoveBy::create(1.4f, kyr::Vec2(-side * 10.0f, 0)),
            kyr::EaseIn::create(kyr::MoveTo::create(0.3f, rest - kyr::Vec2(side * 1.5f * width, 0)), 2.0f)));
        fight->addChild(panel, 2);
        return panel;
    };
    kyr::Sprite* top = addPanel("bg_cutin_enemy.png", Game::SCREEN_CENTER.y + FIGHT_PANEL_OFFSET_Y, true);
    const kyr::Size ts = top->getContentSize();
    if (CardImage* image = CardImage::create(opponent, false)) {
        image->setScale(FIGHT_CARD_SCALE);
        image->setPosition(ts.width * 0.3f, ts.height / 2);
        top->addChild(image, 1);
    }
    if (auto* name = makeLabel(opponentName(), GAME_FONT_1, FIGHT_NAME_FONT_SIZE, kyr::Color4B(255, 255, 255, 255))) {
        // The name is anchored at its left edge, so a long one that is scaled down still starts at
        // the same distance from the card. The player's name below is anchored at the right for
        // the same reason.
        name->setAnchorPoint(kyr::Vec2(0, 0.5f));
        name->setPosition(ts.width * 0.55f, ts.height / 2);
        fitWidth(name, FIGHT_NAME_WIDTH);
        top->addChild(name, 2);
    }

    kyr::Sprite* bottom = addPanel("bg_cutin_player.png", Game::SCREEN_CENTER.y - FIGHT_PANEL_OFFSET_Y, false);
    const kyr::Size bs = bottom->getContentSize();
    Card* card = battleCard->getCard();
    if (CardImage* image = CardImage::create(card, false)) {
        image->setScale(FIGHT_CARD_SCALE);
        image->setPosition(bs.width * 0.7f, bs.height / 2);
        bottom->addChild(image, 1);
    }
    std::string name = cardName(card);
    // A full-width space in a card's name becomes a line break, so that a name of two parts stands
    // on two lines in the narrow space. Such a label gets a fixed line height and sits 20 points
    // lower.
    Game::getInstance()->replaceAll(name, "　", "\n");
    const bool lines = name.find('\n') != std::string::npos;
    if (auto* label = makeLabel(name, GAME_FONT_1, FIGHT_NAME_FONT_SIZE, kyr::Color4B(255, 255, 255, 255))) {
        label->setAnchorPoint(kyr::Vec2(1, 0.5f));
        label->setAlignment(kyr::Label::HAlignment::RIGHT, kyr::TextLabel::VAlignment::CENTER);
        if (lines)
            label->setLineHeight(FIGHT_NAME_LINE_HEIGHT);
        label->setPosition(bs.width * 0.45f, bs.height / 2 - (lines ? 20.0f : 0.0f));
        fitWidth(label, FIGHT_NAME_WIDTH);
        bottom->addChild(label, 2);
    }
    kyr::Sprite* caption = frameSprite(BattleTowerManager::getBattleWinTxtImagePath(battleCard->getWinRate()));
    caption->setPosition(bs.width * 0.7f, bs.height + 20.0f);
    breathe(caption);
    // The breathing repeats for ever and would go on during the exit, so the caption is hidden at
    // the moment the panels start to leave.
    caption->runAction(kyr::Sequence::create(kyr::DelayTime::create(1.7f), kyr::Hide::create()));
    bottom->addChild(caption, 3);

    fight->runAction(kyr::Sequence::create(kyr::DelayTime::create(FIGHT_SECONDS), kyr::CallFunc::create([this, fight] {
                                               // The result overlay is put up before the fight is
                                               // removed, so no frame shows the bare battle group
                                               // between them. The removal comes last because this
                                               // callback belongs to an action of the very node it
                                               // removes.
                                               battleFightAnimationDone();
                                               fight->removeFromParent();
                                           })));
}

// The point where the fight is decided. battle() is called once, and its answer selects the win or
// the lose overlay. The card, the opponent and its index are taken beforehand, so the overlay
// shows the pair that fought whatever the call changes in the tower's state.
void BattleScene::battleFightAnimationDone() {
    const int slot = chosenImage->getTag();
    BattleCard* battleCard = towerManager->getBattleCard(slot);
    Card* opponent = towerManager->getOpponentCard();
    if (!battleCard || !opponent)
        return;
    const int opponentIndex = opponent->getCardData()->getIndex();
    if (towerManager->battle(slot)) {
        showBattleWinAnimation(battleCard->getCard(), opponent,
                               battleCard->getCard()->getCardData()->getBattleWinTxt(opponentIndex));
        return;
    }
    showBattleLoseAnimation(battleCard->getCard(), opponent,
                            battleCard->getCard()->getCardData()->getBattleLoseTxt(opponentIndex));
    // The beaten card's slot takes the look that refreshDeckSlot gives a card which cannot fight:
    // button disabled, picture inactive, level hidden. The deck is thus right when it slides in
    // again.
    const auto at = static_cast<size_t>(slot);
    slotBtns[at]->setEnabled(false);
    slotImages[at]->setIsActivated(false);
    slotLevelIcons[at]->setVisible(false);
}

// --- Results ---

void BattleScene::showResultOverlay(Card* card, Card* opponent, const std::string& message, bool won) {
    if (resultNode)
        resultNode->removeFromParent();
    resultNode = addOverlay(RESULT_NODE_NAME, OVERLAY_Z);
    // Both backgrounds were requested when the fight began. The one that does not fit the outcome
    // is given up, so that its decoded picture does not stay in memory.
    kyr::TextureCache::getInstance()->dropPrefetch(won ? RESULT_LOST_IMAGE : RESULT_WON_IMAGE);
    if (auto* background = kyr::Sprite::create(won ? RESULT_WON_IMAGE : RESULT_LOST_IMAGE)) {
        background->setPosition(Game::SCREEN_CENTER);
        resultNode->addChild(background, 1);
    }
    // The card, caption, text and share button stay below the header on a short screen.
    kyr::Node* content = kyr::Node::create();
    fitToScreen(content);
    resultNode->addChild(content, 2);
    const kyr::Vec2 cardPlace = centre(0, RESULT_CARD_ABOVE_CENTER);
    if (CardImage* image = CardImage::create(card, false)) {
        image->setName("resultCard");
        image->setPosition(cardPlace);
        // The winner is shown active and the loser inactive. The small opponent's card below uses
        // the opposite value.
        image->setIsActivated(won);
        content->addChild(image, 2);
        if (won) {
            // Two endless actions run together on the winning card, the stretching and the
            // hopping. Each has a cycle of 0.6 s, so the card stretches on the way up and flattens
            // on the way down.
            image->runAction(kyr::RepeatForever::create(kyr::Sequence::create(
                kyr::ScaleTo::create(0.3f, 1.0f, 1.05f), kyr::ScaleTo::create(0.3f, 1.0f, 0.95f))));
            image->runAction(kyr::RepeatForever::create(
                kyr::Sequence::create(kyr::MoveBy::create(0.3f, kyr::Vec2(0, RESULT_CARD_HOP)),
                                      kyr::MoveBy::create(0.3f, kyr::Vec2(0, -RESULT_CARD_HOP)))));
        }
    }
    kyr::Sprite* caption = frameSprite(won ? "txt_win.png" : "txt_lose.png");
    caption->setName("resultCaption");
    const kyr::Vec2 captionPlace = cardPlace + kyr::Vec2(0, RESULT_CAPTION_ABOVE_CARD);
    if (won) {
        caption->setPosition(captionPlace);
        caption->runAction(kyr::RepeatForever::create(
            kyr::Sequence::create(kyr::ScaleTo::create(0.6f, 0.9f), kyr::ScaleTo::create(0.6f, 1.1f))));
    } else {
        // A lost fight drops the caption from half a screen above its place and lets it bounce. A
        // won one is in place from the start and pulses.
        caption->setPosition(captionPlace + kyr::Vec2(0, Game::SCREEN_SIZE.height / 2));
        caption->runAction(kyr::EaseBounceOut::create(kyr::MoveTo::create(0.8f, captionPlace)));
    }
    content->addChild(caption, 3);

    kyr::Sprite* textFrame = frameSprite("flame_text_battle.png");
    textFrame->setName("resultTextFrame");
    textFrame->setPosition(cardPlace - kyr::Vec2(0, RESULT_FRAME_BELOW_CARD));
    // Opacity is passed on to the children, so the small card and the message fade in with the
    // frame. Without it they would be visible from the first moment over an invisible frame.
    textFrame->setCascadeOpacityEnabled(true);
    textFrame->setOpacity(0);
    textFrame->runAction(kyr::Sequence::create(kyr::DelayTime::create(1.2f), kyr::FadeIn::create(0.3f)));
    content->addChild(textFrame, 4);
    resultTextFrame = textFrame;
    const kyr::Size fs = textFrame->getContentSize();
    if (CardImage* small = CardImage::create(opponent, false)) {
        small->setScale(RESULT_OPPONENT_SCALE);
        small->setIsActivated(!won);
        small->setPosition(fs.width * 0.1f, fs.height);
        textFrame->addChild(small, 1);
    }
    if (auto* label = kyr::TextLabel::create(message, GAME_FONT_1, RESULT_TEXT_FONT_SIZE, RESULT_TEXT_BOX,
                                             kyr::Label::HAlignment::CENTER, kyr::TextLabel::VAlignment::CENTER)) {
        label->setName("resultText");
        label->setTextColor(kyr::Color4B(0, 0, 0, 255));
        label->setLineSpacing(20.0f);
        // A message too long for the 500 by 180 box is shrunk to fit instead of running over the
        // frame, which matters for longer translations.
        label->setOverflow(kyr::TextLabel::Overflow::SHRINK);
        label->setPosition(fs.width / 2, fs.height / 2);
        textFrame->addChild(label, 2);
    }

    if (!battleTutorial) {
        // The skill picture is offered when sharing has not yet renewed a skill and the tower
        // manager has one that can be revived. Both pictures lead to the same callback with the
        // same text.
        const bool skillShare = !skillRenewedByShare && towerManager->canReviveSkill();
        // The values have to follow the order of the placeholders: card, opponent, application
        // name. The finished text is copied into the button's handler, so it stays right after
        // this function has returned.
        const std::string shareText =
            fillText(text("TEXT_GAME_SHARE_BATTLE_RESULT"), {cardName(card), opponentName(), text("TEXT_APP_NAME")});
        kyr::ui::Button* share = addFrameButton(
            resultNode, RESULT_SHARE_BTN_NAME, skillShare ? "btn_share_skill_off.png" : "btn_share_off.png",
            skillShare ? "btn_share_skill_on.png" : "btn_share_on.png", "",
            [this, shareText](kyr::Ref* sender) { shareBtnCallback(sender, shareText); }, 20);
        const kyr::Size ss = share->getContentSize();
        // Over the result's full-screen button, so on the overlay itself, where the fitted content puts it.
        share->setScale(content->getScale());
        // The place is worked out inside the fitted content and then converted, since the button
        // hangs on the overlay. It aligns with the frame's right edge, 10 points below it: with a
        // frame 560 wide and a button 200 wide the centre is 180 to the right, and 180 + 100 = 280
        // is half the frame.
        share->setPosition(content->convertToWorldSpace(
            textFrame->getPosition() + kyr::Vec2(fs.width / 2 - ss.width / 2, -fs.height / 2 - ss.height / 2 - 10.0f)));
        share->setVisible(false);
        share->runAction(kyr::Sequence::create(kyr::DelayTime::create(RESULT_CONTINUE_DELAY), kyr::Show::create()));
    }
    kyr::ui::Button* next =
        addFullScreenButton(resultNode, won ? WIN_BTN_NAME : LOSE_BTN_NAME, 10, [this, won](kyr::Ref* sender) {
            if (won)
                battleWinBtnCallback(sender);
            else
                battleLoseBtnCallback(sender);
        });
    next->setVisible(false);
    next->runAction(kyr::Sequence::create(kyr::DelayTime::create(RESULT_CONTINUE_DELAY), kyr::Show::create()));

    if (battleTutorial && tutorialDialog) {
        // The blocker is shown without a timed hide, and a pending one is cancelled. It stays
        // until the script reaches text 12 or 19, so the player cannot leave the result before the
        // explanation is over.
        stageBlocker->stopAllActions();
        stageBlocker->setVisible(true);
        runAction(kyr::Sequence::create(kyr::DelayTime::create(RESULT_CONTINUE_DELAY), kyr::CallFunc::create([this] {
                                            tutorialHole->setVisible(true);
                                            tutorialDialog->setVisible(true);
                                        })));
        showTutorialTapLater(RESULT_CONTINUE_DELAY + TUTORIAL_TAP_DELAY);
    }
}

void BattleScene::showBattleWinAnimation(Card* card, Card* opponent, const std::string& message) {
    AudioManager::getInstance()->playSfx(WIN_SOUND, false);
    GameManager::playCardVoice(card->getCardData()->getIndex(), GameConstant::CARD_VOICE_WIN);
    showResultOverlay(card, opponent, message, true);
}

void BattleScene::showBattleLoseAnimation(Card* card, Card* opponent, const std::string& message) {
    AudioManager::getInstance()->playSfx(LOSE_SOUND, false);
    GameManager::playCardVoice(card->getCardData()->getIndex(), GameConstant::CARD_VOICE_LOSE);
    showResultOverlay(card, opponent, message, false);
}

// --- One-time help pages ---

void BattleScene::showTutorialPage(GameConstant::TutorialIndex index) {
    OneTimeFlags::setHelpPageShown(index, true);
    // One help page at a time: while helpPage is set, a further call opens nothing.
    // tutorialCloseBtnCallback clears the field again.
    if (helpPage)
        return;
    UIPopupTutorialPage* page =
        UIPopupTutorialPage::create([this](kyr::Ref* sender) { tutorialCloseBtnCallback(sender); }, index);
    if (!page)
        return;
    openPopup(page, HELP_PAGE_NAME, POPUP_Z);
    helpPage = page;
}

// The cast gives null for an absent page, so the call does no harm then. The field is cleared at
// once and not at the end of the closing animation, which means that another page can be opened
// meanwhile.
void BattleScene::tutorialCloseBtnCallback(kyr::Ref*) {
    if (auto* page = dynamic_cast<UICustomPage*>(helpPage))
        page->hideByScale(false, true, SLIDE_SECONDS);
    helpPage = nullptr;
}

// --- The battle tutorial ---

void BattleScene::showTutorialTapLater(float seconds) {
    // Hides the tap area and shows it again after the delay, which keeps a run of quick taps from
    // skipping texts. A later call replaces an earlier timer. Outside the tutorial there is no
    // such button and nothing happens.
    if (!tutorialTapBtn)
        return;
    tutorialTapBtn->stopAllActions();
    tutorialTapBtn->setVisible(false);
    tutorialTapBtn->runAction(kyr::Sequence::create(kyr::DelayTime::create(seconds), kyr::Show::create()));
}

// Moves, sizes and shows the hole in one step; the position is in screen coordinates. With dim the
// surroundings get their usual darkness back, and without it they are fully transparent. The
// opacity is set on each call because the previous step may have left the other state.
void BattleScene::showTutorialHole(const kyr::Vec2& position, const kyr::Size& size, bool dim) {
    tutorialHole->setHolePosition(position);
    tutorialHole->setHoldSize(size);
    if (dim)
        tutorialHole->resetOpacity();
    else
        tutorialHole->setOpacity(0);
    tutorialHole->setVisible(true);
}

// The gauge lies in the scaled battle group and the dialog in the scene, hence the conversion. On
// a tablet the dialog goes 250 points above the gauge, despite the method's name. On other devices
// it goes below by 250 times the screen's fit: with a fit of 0.8 that is 200.
void BattleScene::placeTutorialDialogBelowGauge() {
    const kyr::Vec2 gauge = gaugeFrame->getParent()->convertToWorldSpace(gaugeFrame->getPosition());
    const bool tablet = CommonFunction::getInstance()->isTablet();
    tutorialDialog->setPosition(gauge + kyr::Vec2(0, tablet ? TUTORIAL_DIALOG_BELOW_GAUGE
                                                            : -TUTORIAL_DIALOG_BELOW_GAUGE * ScreenFit::getFit()));
}

// The opening is a tenth larger than the frame, plus a fixed height for the icon beneath it: a
// frame of 500 by 40 gives 550 by 104.
void BattleScene::showTutorialHoleOverGauge() {
    const kyr::Rect box = gaugeFrame->getBoundingBox();
    const kyr::Vec2 gauge = gaugeFrame->getParent()->convertToWorldSpace(gaugeFrame->getPosition());
    showTutorialHole(gauge, kyr::Size(box.size.width * 1.1f, box.size.height * 1.1f + TUTORIAL_GAUGE_EXTRA_HEIGHT),
                     true);
}

// Frames a node and puts the arrow at a distance above the node's centre. The node needs a parent
// for the conversion, and the hole's size and the distance must already be in screen points,
// because the scale of the node's group is not applied here.
void BattleScene::tutorialPointAt(kyr::Node* node, float above, const kyr::Size& hole, bool dim) {
    const kyr::Vec2 at = node->getParent()->convertToWorldSpace(node->getPosition());
    showTutorialHole(at, hole, dim);
    tutorialArrow->setIsUpArrow(false);
    tutorialArrow->setPosition(at + kyr::Vec2(0, above));
    tutorialArrow->setVisible(true);
}

// The script's state is the index of the dialog's text: each tap acts on the present number and
// stores the next. Texts 3 to 12 accompany the first fight and 13 to 19 the second. Where the
// player has to act, the dialog is hidden, and selectCardBtnCallback, showResultOverlay or
// battleStartAnimationDone shows it again with the number stored here.
void BattleScene::tutorialTapBtnCallback(kyr::Ref*) {
    AudioManager::getInstance()->playSfx(TAP_SOUND, false);
    if (!tutorialDialog)
        return;
    const int n = tutorialDialog->getTxtIndex();
    switch (n) {
    // Texts that are simply read: the next one replaces it and the tap area pauses for a moment.
    case 3:
    case 5:
    case 6:
    case 10:
    case 13:
    case 15:
        tutorialDialog->setTxtIndex(n + 1);
        showTutorialTapLater(TUTORIAL_TAP_DELAY);
        break;
    case 4:
    case 14: {
        // The player now has to choose a card. The next text is stored but the dialog is hidden,
        // and the tap area goes away so that the touch reaches the first slot.
        // selectCardBtnCallback continues the script with text 5 or 15.
        tutorialDialog->setTxtIndex(n + 1);
        tutorialDialog->setVisible(false);
        tutorialTapBtn->stopAllActions();
        tutorialTapBtn->setVisible(false);
        kyr::ui::Button* slot = slotBtns[0];
        const kyr::Rect box = slot->getBoundingBox();
        // The box is measured in the deck group's coordinates, so both groups' scales are needed
        // to get screen points. With a height of 200 and a total scale of 0.9 the arrow stands 70
        // + 90 = 160 above the slot's centre.
        const float scale = selectNode->getScale() * mainNode->getScale();
        tutorialPointAt(slot, TUTORIAL_SLOT_POINTER_ABOVE + box.size.height * scale / 2,
                        kyr::Size(box.size.width * scale * 1.1f, box.size.height * scale * 1.1f), false);
        break;
    }
    case 7:
        // Number 8 is stored while its text stays hidden behind a full-screen picture. The check
        // for an existing picture keeps a second one from being added.
        tutorialDialog->setTxtIndex(8);
        tutorialDialog->setVisible(false);
        showTutorialHole(Game::SCREEN_CENTER, kyr::Size::ZERO, true);
        if (!tutorialPicture) {
            tutorialPicture = frameSprite(TUTORIAL_PICTURE);
            tutorialPicture->setName(TUTORIAL_PICTURE_NAME);
            tutorialPicture->setPosition(Game::SCREEN_CENTER);
            addChild(tutorialPicture, TUTORIAL_HOLE_Z + 1);
        }
        showTutorialTapLater(TUTORIAL_TAP_DELAY);
        break;
    case 8:
        // Text 8 takes two taps. The first removes the picture and shows the text at the gauge,
        // leaving the number at 8; the second finds no picture and falls through to the step that
        // points at the battle button.
        if (tutorialPicture) {
            tutorialPicture->removeFromParent();
            tutorialPicture = nullptr;
            placeTutorialDialogBelowGauge();
            tutorialDialog->setVisible(true);
            showTutorialHoleOverGauge();
            tutorialArrow->setVisible(false);
            showTutorialTapLater(TUTORIAL_TAP_DELAY);
            break;
        }
        [[fallthrough]];
    case 16:
        // Reached with 8 or with 16, so the number grows from n and is not fixed. The blocker and
        // the tap area are cleared because the player has to press the battle button itself, to
        // which the arrow points.
        tutorialDialog->setTxtIndex(n + 1);
        tutorialDialog->setVisible(false);
        tutorialDialog->setPosition(centre(0, TUTORIAL_DIALOG_ABOVE_CENTER_BATTLE));
        stageBlocker->stopAllActions();
        stageBlocker->setVisible(false);
        tutorialTapBtn->stopAllActions();
        tutorialTapBtn->setVisible(false);
        tutorialPointAt(battleBtn, TUTORIAL_BATTLE_POINTER_ABOVE + battleBtn->getContentSize().height / 2,
                        battleBtn->getContentSize(), false);
        break;
    case 9:
    case 17:
        tutorialDialog->setTxtIndex(n + 1);
        // Frames the message of the result, with a margin of 30 percent and raised a little to
        // take in the small opponent's card on its upper edge. The frame may be missing, in which
        // case only the text advances.
        if (resultTextFrame) {
            const kyr::Size fs = resultTextFrame->getContentSize();
            const kyr::Vec2 frame = resultTextFrame->getParent()->convertToWorldSpace(resultTextFrame->getPosition());
            showTutorialHole(frame + kyr::Vec2(0, TUTORIAL_FRAME_HOLE_RAISE),
                             kyr::Size(fs.width * 1.3f, fs.height * 1.3f), true);
        }
        showTutorialTapLater(TUTORIAL_TAP_DELAY);
        break;
    case 11:
    case 18:
        tutorialDialog->setTxtIndex(n + 1);
        // A hole without size closes the opening again, so the whole screen is dimmed while this
        // text is read.
        showTutorialHole(Game::SCREEN_CENTER, kyr::Size::ZERO, true);
        showTutorialTapLater(TUTORIAL_TAP_DELAY);
        break;
    case 12:
    case 19:
        // The last text of each fight. Everything that holds back touches is removed, so the next
        // tap reaches the result's own button. After text 12 the stored 13 appears with the second
        // stage; after 19 the stored 20 has no case, so a further tap changes nothing.
        tutorialDialog->setTxtIndex(n + 1);
        tutorialDialog->setVisible(false);
        tutorialTapBtn->stopAllActions();
        tutorialTapBtn->setVisible(false);
        tutorialHole->setVisible(false);
        stageBlocker->stopAllActions();
        stageBlocker->setVisible(false);
        break;
    default:
        break;
    }
}
