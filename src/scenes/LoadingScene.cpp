// The loading screen.
#include "src/scenes/LoadingScene.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/actions/ProgressTo.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerKeyboard.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionFade.h"
#include "engine/ui/Button.h"
#include "src/app/Game.h"
#include "src/app/GameRandom.h"
#include "src/audio/AudioManager.h"
#include "src/data/CardManager.h"
#include "src/data/GameManager.h"
#include "src/platform/AdsManager.h"
#include "src/ui/CardImage.h"

#include <algorithm>

namespace {
// Builds the waiting screen in front of an already made scene. One wait is drawn at set-up, and
// the gauge, its bar and the go button each run their own action of that length, so the gauge
// vanishes as the button appears. Meanwhile the cards march across the panel, each card's tag
// telling its place in the row. Tapping the button passes the held scene to the director and
// clears the pointer, which tells the destructor whether a reference is still owed.
constexpr const char* BACKGROUND_IMAGE = "Game/UI/bg.png";
const kyr::Vec2 GAUGE_BAR_OFFSET(-9.0f, -11.0f);
constexpr float FADE_SECONDS = 0.3f;
} // namespace

LoadingScene* LoadingScene::create(kyr::Scene* nextScene) {
    auto* scene = new LoadingScene();
    // initWithScene can fail only before it retains the next scene, so the delete below finds
    // nextScene null and releases nothing.
    if (scene->init() && scene->initWithScene(nextScene)) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

LoadingScene::~LoadingScene() {
    // Null once startBtnCallback has given the scene away, so the reference taken at set-up is
    // dropped exactly once.
    if (nextScene)
        nextScene->release();
}

bool LoadingScene::initWithScene(kyr::Scene* next) {
    setName("LoadingScene");
    gameManager = Game::getInstance()->getGameManager();
    if (!next || !gameManager)
        return false;
    nextScene = next;
    // An autoreleased scene without a parent would be freed long before the wait is over; this
    // reference keeps it alive.
    nextScene->retain();
    gameManager->setParentNode(this);

    const kyr::Vec2 centre = Game::SCREEN_CENTER;
    if (auto* background = kyr::Sprite::create(BACKGROUND_IMAGE)) {
        background->setAnchorPoint(kyr::Vec2(0.5f, 0.0f));
        background->setPosition(centre.x, 0.0f);
        addChild(background, 0);
    }
    // The panel stands at PANEL_Y on the tallest usable area (1136 points); a shorter screen keeps its distance
    // from the top, where at PANEL_Y the panel would run off it (a 2:3 screen is 960 points high).
    const float panelY = std::min(PANEL_Y, Game::SCREEN_SIZE.height - (Game::MAX_VISIBLE_HEIGHT - PANEL_Y));
    panel = kyr::Sprite::createWithSpriteFrameName("bg_loading.png");
    if (panel) {
        panel->setName(PANEL_NAME);
        panel->setPosition(centre.x, panelY);
        addChild(panel, PANEL_Z);
        addCardParade();
    }

    // On a 960-point screen panelY is 960 - (1136 - 875) = 699, which puts the gauge at 489. At
    // 1136 points the values are 875 and 665.
    const kyr::Vec2 gaugePosition(centre.x, panelY - GAUGE_BELOW_PANEL);
    // The remainder adds hundredths of a second: a draw ending in 42 gives 3.42 s.
    waitSeconds = MIN_WAIT_SECONDS + static_cast<float>(gameRand() % 100) / 100.0f;
    gauge = kyr::Sprite::createWithSpriteFrameName("gauge_loading.png");
    if (gauge) {
        gauge->setName(GAUGE_NAME);
        gauge->setPosition(gaugePosition);
        addChild(gauge, PANEL_Z);
        gauge->runAction(kyr::Sequence::create(kyr::DelayTime::create(waitSeconds), kyr::Hide::create()));
    }
    if (auto* bar = kyr::Sprite::createWithSpriteFrameName("gauge_loading_bar.png")) {
        gaugeBar = kyr::ProgressTimer::create(bar);
        gaugeBar->setName(GAUGE_BAR_NAME);
        gaugeBar->setType(kyr::ProgressTimer::Type::BAR);
        // The midpoint on the left edge and a change rate on x alone make the bar grow from left
        // to right at its full height.
        gaugeBar->setMidpoint(kyr::Vec2(0.0f, 0.5f));
        gaugeBar->setBarChangeRate(kyr::Vec2(1.0f, 0.0f));
        gaugeBar->setPercentage(0.0f);
        gaugeBar->setPosition(gaugePosition + GAUGE_BAR_OFFSET);
        addChild(gaugeBar, PANEL_Z);
        gaugeBar->runAction(kyr::Sequence::create(kyr::ProgressTo::create(waitSeconds, 100.0f), kyr::Hide::create()));
    }
    startBtn = kyr::ui::Button::create("btn_go_off.png", "btn_go_on.png", "", kyr::ui::TextureResType::PLIST);
    if (startBtn) {
        startBtn->setName(START_BTN_NAME);
        startBtn->setPosition(gaugePosition);
        startBtn->setVisible(false);
        startBtn->addClickEventListener([this](kyr::Ref* sender) { startBtnCallback(sender); });
        addChild(startBtn, PANEL_Z);
        startBtn->runAction(kyr::Sequence::create(kyr::DelayTime::create(waitSeconds), kyr::Show::create()));
    }

    auto* keys = kyr::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](kyr::KeyCode key, kyr::Event*) {
        if (key == kyr::KeyCode::KEY_BACK)
            onKeyReleased();
    };
    kyr::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);

    // The per-frame update only feeds the advertising subsystem.
    scheduleUpdate();
    return true;
}

// Places the cards in the panel's own coordinates, half a screen width apart. For i from 0 to 3
// the offsets from the panel's centre are -1, 0, 1 and 2 steps: the left screen edge, the middle,
// the right edge and one place out of sight. Tags 1 to 4 name these places from left to right. A
// card that cannot be made leaves its place empty, and the others march on without it.
void LoadingScene::addCardParade() {
    CardManager* cards = gameManager->getCardManager();
    const kyr::Size size = panel->getContentSize();
    for (int i = 0; i < CARD_COUNT; ++i) {
        CardImage* card = CardImage::create(cards->getRandomCanShowInLoadingCard());
        if (!card)
            continue;
        card->setScale(CARD_SCALE);
        card->setPosition(size.width / 2 + static_cast<float>(i - 1) * Game::SCREEN_CENTER.x,
                          size.height / 2 + CARD_Y_FROM_PANEL_CENTRE);
        card->setTag(i + 1);
        panel->addChild(card);
        marchCard(card);
    }
}

// Repeats one beat without end: a step to the left with a slight overshoot, the bookkeeping in
// arrive, then a rest. A beat lasts 0.8 + 1.2 = 2 s for every card, which keeps the row evenly
// spaced. When arrive runs, the tag still names the place just left, so tag 1 means the card has
// gone past the left edge.
void LoadingScene::marchCard(kyr::Node* card) {
    const float step = Game::SCREEN_CENTER.x;
    auto* arrive = kyr::CallFunc::create([this, card, step] {
        if (card->getTag() == 1) {
            // The picture leaving on the left comes back on the far right, out of sight, with a new card: its
            // picture is decoded on a worker meanwhile, and the card is set a moment later, so that this frame
            // decodes nothing.
            if (auto* image = dynamic_cast<CardImage*>(card)) {
                Card* next = gameManager->getCardManager()->getRandomCanShowInLoadingCard();
                CardImage::prefetchSticker(next);
                // Runs beside the march and not within it, so the 0.1 s delay falls inside the 1.2
                // s rest and does not put this card out of step with the others.
                image->runAction(kyr::Sequence::create(kyr::DelayTime::create(CARD_SWAP_DELAY_SECONDS),
                                                       kyr::CallFunc::create([image, next] { image->setCard(next); })));
            }
            // The card stands at -2 steps here, so four steps to the right bring it to +2, the
            // place of tag 4.
            card->setPosition(card->getPosition() + kyr::Vec2(4.0f * step, 0.0f));
            card->setTag(CARD_COUNT);
        } else {
            card->setTag(card->getTag() - 1);
        }
    });
    card->runAction(kyr::RepeatForever::create(
        kyr::Sequence::create(kyr::EaseBackOut::create(kyr::MoveBy::create(CARD_MOVE_SECONDS, kyr::Vec2(-step, 0.0f))),
                              arrive, kyr::DelayTime::create(CARD_REST_SECONDS))));
}

void LoadingScene::onExitTransitionDidStart() {
    // Scheduled callbacks end as the exit begins, so none of them fires for a screen on its way
    // out.
    unscheduleAllCallbacks();
    kyr::Scene::onExitTransitionDidStart();
}

void LoadingScene::update(float dt) {
    AdsManager::getInstance()->update(dt, this);
}

void LoadingScene::onKeyReleased() {
    AdsManager::getInstance()->showOtherAID();
}

void LoadingScene::startBtnCallback(kyr::Ref*) {
    // A null pointer means the scene has already been handed over, so a repeated tap does nothing.
    if (!nextScene)
        return;
    AudioManager::getInstance()->playSfx(TAP_SOUND, false);
    startBtn->setTouchEnabled(false);
    kyr::Director::getInstance()->replaceScene(kyr::TransitionFade::create(FADE_SECONDS, nextScene));
    gameManager->setParentNode(nextScene);
    // Released last: the transition holds the scene by now, and setParentNode above still needed
    // the pointer. Dropping this reference before the transition took its own could free the
    // scene.
    nextScene->release();
    nextScene = nullptr;
}
