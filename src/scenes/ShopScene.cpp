// The shop screen.
#include "src/scenes/ShopScene.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/Button.h"
#include "src/app/Game.h"
#include "src/app/GameConstant.h"
#include "src/audio/AudioManager.h"
#include "src/data/Card.h"
#include "src/data/GameManager.h"
#include "src/scenes/MenuScreenParts.h"
#include "src/ui/HoleButton.h"
#include "src/ui/MenuNavigator.h"
#include "src/ui/TapImage.h"
#include "src/ui/UICustomPage.h"
#include "src/ui/UIFooterMenuNode.h"
#include "src/ui/UIHeaderCoinNode.h"
#include "src/ui/UITutorialDialogNode.h"
#include "src/ui/popups/UIDrawCardNode.h"

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace kyr;

namespace {

// Builds the shop and runs each purchase from the tap to the card pack panel. Set-up hangs the
// header, footer, background and pack panel on the scene; a tap on an offer then takes the price
// from the balance held by gameManager, updates the header and the buy buttons, and opens the
// panel with the cards drawn. Whatever changes the balance here is followed by refreshBuyButtons,
// because the enabled state of the buttons is what limits purchases. In the tutorial the same path
// runs under an overlay, and closing the cards leads through the last texts to the home screen
// instead of back to the shop.
constexpr int HEADER_Z = 2010;
constexpr int PACK_PANEL_Z = 2000;
constexpr int PACK_PANEL_CHILD_Z = 2000;
constexpr int DRAW_CARD_Z = 2010;

// The pack panel and its offers (panel coordinates; w, h the panel's size).
constexpr const char* PACK_PANEL_FRAME = "bg_cardpack_shop.png";
constexpr float PACK_PANEL_RAISE = 250.0f;
constexpr float PACK_PANEL_UNDER_HEADER = 16.0f;
constexpr float RARITY_BTN_LEFT_OF_EDGE = 70.0f;
constexpr float RARITY_BTN_BELOW_TOP = 30.0f;
// The two offers stand side by side, centred on the panel (the five packs 200 points right of the one pack).
constexpr float FIVE_PACKS_RIGHT_OF_ONE = 200.0f;
// Half the spacing to the left, so the pair is centred: the one pack stands at -100 and the five
// packs at -100 + 200 = +100 from the middle of the panel.
constexpr float ONE_PACK_RIGHT_OF_CENTRE = -FIVE_PACKS_RIGHT_OF_ONE / 2;
constexpr float ONE_PACK_BELOW_CENTRE = 75.0f;
constexpr float BUY_BTN_BELOW_PACK_CENTRE = 52.0f;
// A buy button the balance does not pay for shows darkened (the artwork has no look of its own for it).
const Color3B DISABLED_BUY_BTN_TINT(110, 110, 110);

// The tutorial's layers.
constexpr int TUTORIAL_HOLE_Z = 5000;
// The tutorial's layers lie above all that the shop itself adds (panel 2000, header and cards
// 2010, rarity page 3000). Among them the tap button must stay highest, so that while it is
// visible it lies over the dialog and the hole.
constexpr int TUTORIAL_DIALOG_Z = 5005;
constexpr int TUTORIAL_ARROW_Z = 5005;
constexpr int TUTORIAL_TAP_BTN_Z = 5010;
constexpr const char* TUTORIAL_TAP_IMAGE = "Game/bg/bg_black.png";
constexpr int TUTORIAL_FIRST_TXT = 1;
constexpr int TUTORIAL_LAST_TXT = 3;
constexpr float TUTORIAL_TAP_PAUSE = 0.5f;
constexpr float TUTORIAL_ARROW_BELOW_BTN = 20.0f;

// The rarity page (the frame's coordinates for the label; the base node's for the close button).
constexpr int RARITY_PAGE_Z = 3000;
constexpr const char* RARITY_FRAME = "flame_rare.png";
constexpr int RARITY_FRAME_Z = 0;
constexpr int RARITY_CLOSE_BTN_Z = 3000;
const Vec2 RARITY_CLOSE_BTN_OFFSET(160.0f, 220.0f);
constexpr float RARITY_LABEL_FONT_SIZE = 26.0f;
constexpr float RARITY_LABEL_LINE_HEIGHT = 47.0f;
const Vec2 RARITY_LABEL_OFFSET(140.0f, 142.0f);
constexpr int RARITY_LABEL_Z = 2000;
constexpr float PAGE_MOTION_SECONDS = 0.3f;

// Expects one of the two offer sizes; any other count gives 0.
int priceOf(int packs) {
    switch (packs) {
    case ShopScene::ONE_PACK:
        return ShopScene::ONE_PACK_PRICE;
    case ShopScene::FIVE_PACKS:
        return ShopScene::FIVE_PACKS_PRICE;
    default:
        return 0;
    }
}

// PLIST makes the names sprite frames of loaded sheets, not image files. Returns null when the
// button cannot be made, and callers test for that.
ui::Button* createFrameButton(const char* name, const char* normal, const char* pressed) {
    auto* button = ui::Button::create(normal, pressed, "", ui::TextureResType::PLIST);
    if (button)
        button->setName(name);
    return button;
}

} // namespace

// Until autorelease is called the scene belongs to this function, which is why a failed init or
// setup may delete it directly. After success the caller must hand it on or retain it before the
// pool is drained.
ShopScene* ShopScene::create() {
    auto* scene = new ShopScene();
    if (scene->init() && scene->setup()) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

// --- Set-up ---

bool ShopScene::setup() {
    setName("ShopScene");
    gameManager = Game::getInstance()->getGameManager();
    if (!gameManager)
        return false;
    cardManager = gameManager->getCardManager();
    // Must be settled before setupPackPanel runs, which reads it to decide whether the tutorial's
    // nodes are built.
    inTutorial = gameManager->getCurrTutorialIndex() == GameConstant::TUTORIAL_STEP_3;
    if (inTutorial && gameManager->getCoin() < ONE_PACK_PRICE) {
        // The tutorial's overlay leaves only the one-pack offer to tap; a balance that cannot pay for it (a damaged
        // store) would hold the player there for good, so the shop opens as it does after the tutorial.
        kyr::log("ShopScene: %d coins cannot pay the tutorial's pack; the tutorial ends here", gameManager->getCoin());
        gameManager->setTutorialIndex(GameConstant::TUTORIAL_FINISHED);
        inTutorial = false;
    }
    gameManager->setParentNode(this);

    // The header and footer come before the pack panel because the panel's height on the screen is
    // worked out from the band between them.
    headerNode = MenuScreenParts::addCoinHeader(this, HEADER_Z);
    footerNode = MenuScreenParts::addFooter(
        this, [this](Ref* sender) { menuHomeBtnCallback(sender); },
        [this](Ref* sender) { menuMultiBtnCallback(sender); }, [this](Ref* sender) { menuAlbumBtnCallback(sender); },
        {});
    if (!headerNode || !footerNode)
        return false;
    MenuScreenParts::addBackground(this);
    if (!setupPackPanel())
        return false;
    // Needs both buy buttons, so it follows setupPackPanel. From here on each handler that may
    // change the balance calls it again.
    refreshBuyButtons();
    scheduleUpdate();
    return true;
}

bool ShopScene::setupPackPanel() {
    const Vec2& centre = Game::SCREEN_CENTER;
    auto* panel = Sprite::createWithSpriteFrameName(PACK_PANEL_FRAME);
    if (!panel)
        return false;
    panel->setName("packPanel");
    const Size size = panel->getContentSize();
    // 250 points above the centre; on a screen too short for that, as high as the header lets it (its top edge may
    // pass under the header as far as it does on a 1136-point screen).
    const float highest =
        MenuScreenParts::getContentBand(headerNode, footerNode).top + PACK_PANEL_UNDER_HEADER - size.height / 2;
    // Takes the lower of the two heights. For example, with the centre at 480, the band's top at
    // 1000 and a panel 600 high, the wish is 730 but the limit is 1000 + 16 - 300 = 716, so the
    // panel stands at 716.
    panel->setPosition(centre.x, std::min(centre.y + PACK_PANEL_RAISE, highest));
    addChild(panel, PACK_PANEL_Z);

    // The shop still opens without this button, whereas a missing offer makes the whole set-up
    // fail.
    if (auto* rarityBtn = createFrameButton("rarityBtn", "btn_rare_off.png", "btn_rare_on.png")) {
        // Half the panel plus half the design width: the panel's own coordinates, the same on every screen width.
        rarityBtn->setPosition(size.width / 2 + Game::DESIGN_WIDTH / 2 - RARITY_BTN_LEFT_OF_EDGE,
                               size.height - RARITY_BTN_BELOW_TOP);
        rarityBtn->addClickEventListener([this](Ref* sender) { rarityBtnCallback(sender); });
        panel->addChild(rarityBtn, PACK_PANEL_CHILD_Z);
    }

    // Each offer: the pack picture carrying its buy button.
    auto addOffer = [this, panel](const char* packFrame, const Vec2& position, const char* name, const char* normal,
                                  const char* pressed, int packs) -> std::pair<Sprite*, ui::Button*> {
        auto* pack = Sprite::createWithSpriteFrameName(packFrame);
        auto* button = createFrameButton(name, normal, pressed);
        // Half an offer counts as none: the null button makes setupPackPanel return false, and
        // create then returns null.
        if (!pack || !button)
            return {nullptr, nullptr};
        pack->setPosition(position);
        panel->addChild(pack, PACK_PANEL_CHILD_Z);
        const Size packSize = pack->getContentSize();
        button->setPosition(packSize.width / 2, packSize.height / 2 - BUY_BTN_BELOW_PACK_CENTRE);
        // Lets the tint that refreshBuyButtons sets on the button pass on to the nodes inside it.
        button->setCascadeColorEnabled(true);
        // The count is captured by value because the handler outlives this call; it tells the
        // shared handler which offer was tapped.
        button->addClickEventListener([this, packs](Ref* sender) { coinBuyPackBtnCallback(sender, packs); });
        pack->addChild(button, PACK_PANEL_CHILD_Z);
        return {pack, button};
    };
    const Vec2 onePackPosition(size.width / 2 + ONE_PACK_RIGHT_OF_CENTRE, size.height / 2 - ONE_PACK_BELOW_CENTRE);
    auto [onePack, oneBtn] = addOffer("icon_cardpack_1.png", onePackPosition, "buyOnePackBtn", "btn_buy_0300_off.png",
                                      "btn_buy_0300_on.png", ONE_PACK);
    auto [fivePacks, fiveBtn] = addOffer("icon_cardpack_5.png", onePackPosition + Vec2(FIVE_PACKS_RIGHT_OF_ONE, 0.0f),
                                         "buyFivePacksBtn", "btn_buy_1400_off.png", "btn_buy_1400_on.png", FIVE_PACKS);
    if (!oneBtn || !fiveBtn)
        return false;
    // Stored before setupTutorial, which places its arrow by buyOnePackBtn.
    buyOnePackBtn = oneBtn;
    buyFivePacksBtn = fiveBtn;
    if (inTutorial)
        setupTutorial(onePack);
    return true;
}

// Runs once the offer hangs in the panel and the panel in the scene, since it converts their
// positions. The hole and the arrow show at once and point to the one-pack offer; the dialog and
// the tap button stay hidden until the drawn cards are closed. Each piece may be missing, so later
// steps test it before use.
void ShopScene::setupTutorial(Sprite* onePackSprite) {
    const Vec2& centre = Game::SCREEN_CENTER;
    tutorialDialog = UITutorialDialogNode::create(GameConstant::TUTORIAL_STEP_3, TUTORIAL_FIRST_TXT);
    if (tutorialDialog) {
        tutorialDialog->setName("tutorialDialog");
        tutorialDialog->setPosition(centre);
        tutorialDialog->setVisible(false);
        addChild(tutorialDialog, TUTORIAL_DIALOG_Z);
    }
    tutorialTapBtn = ui::Button::create(TUTORIAL_TAP_IMAGE, TUTORIAL_TAP_IMAGE, TUTORIAL_TAP_IMAGE);
    if (tutorialTapBtn) {
        tutorialTapBtn->setName("tutorialTapBtn");
        tutorialTapBtn->setPosition(centre);
        // The picture is scaled by the screen's size in points, so even a picture of one point
        // covers the screen.
        tutorialTapBtn->setScale(Game::SCREEN_SIZE.width, Game::SCREEN_SIZE.height);
        // Transparent but still a button: opacity hides the picture, while setVisible decides
        // whether it takes taps.
        tutorialTapBtn->setOpacity(0);
        tutorialTapBtn->setVisible(false);
        tutorialTapBtn->addClickEventListener([this](Ref* sender) { tutorialTapBtnCallback(sender); });
        addChild(tutorialTapBtn, TUTORIAL_TAP_BTN_Z);
    }
    // The pack's position is in panel coordinates, so its parent does the conversion; the hole is
    // a child of the scene and needs the place on the screen.
    const Vec2 holePosition = onePackSprite->getParent()->convertToWorldSpace(onePackSprite->getPosition());
    tutorialHole = HoleButton::create(holePosition, onePackSprite->getContentSize());
    if (tutorialHole) {
        tutorialHole->setName("tutorialHole");
        addChild(tutorialHole, TUTORIAL_HOLE_Z);
    }
    tutorialArrow = TapImage::createUpArrow();
    if (tutorialArrow) {
        tutorialArrow->setName("tutorialArrow");
        // The same conversion one level deeper: the button's parent is the pack picture, not the
        // panel.
        const Vec2 buttonPosition = buyOnePackBtn->getParent()->convertToWorldSpace(buyOnePackBtn->getPosition());
        tutorialArrow->setPosition(buttonPosition - Vec2(0.0f, TUTORIAL_ARROW_BELOW_BTN));
        addChild(tutorialArrow, TUTORIAL_ARROW_Z);
    }
}

// --- Lifecycle ---

void ShopScene::onExitTransitionDidStart() {
    unscheduleAllCallbacks();
    unscheduleUpdate();
    Scene::onExitTransitionDidStart();
}

void ShopScene::update(float dt) {
    MenuScreenParts::update(this, headerNode, dt);
}

// --- Buying ---

void ShopScene::refreshBuyButtons() {
    const int coins = gameManager->getCoin();
    for (auto [button, price] : {std::pair{buyOnePackBtn, ONE_PACK_PRICE}, {buyFivePacksBtn, FIVE_PACKS_PRICE}}) {
        // The same as coins >= price for whole coins: 300 enables the one pack and 299 does not;
        // the five packs need 1400.
        const bool affordable = coins > price - 1;
        button->setEnabled(affordable);
        button->setColor(affordable ? Color3B::WHITE : DISABLED_BUY_BTN_TINT);
    }
}

// Does not test the balance itself; it relies on refreshBuyButtons having disabled an offer that
// costs too much. Any new caller has to make sure that the coins suffice.
void ShopScene::coinBuyPackBtnCallback(Ref*, int packs) {
    AudioManager::getInstance()->playSfx(TAP_SOUND, false);
    gameManager->addCoin(-priceOf(packs));
    // The header is given the new balance, not the amount spent.
    headerNode->addCoin(gameManager->getCoin());
    // Done before the panel opens: from 1500 coins the five packs leave 100, and both buttons go
    // dark at once.
    refreshBuyButtons();
    drawCard(packs);
    if (inTutorial) {
        // The tutorial counts as finished from the purchase, not from the last text. inTutorial
        // stays true on purpose of the steps below: drawCardCloseBtnCallback still reads it to
        // start the closing texts.
        gameManager->setTutorialIndex(GameConstant::TUTORIAL_FINISHED);
        if (tutorialHole) {
            // The same node is shown again when the cards are closed, and by then it must no
            // longer have an opening over the offer.
            tutorialHole->setHoldSize(Size::ZERO);
            // The overlay lies at 5000 and the card pack panel at 2010, so it has to be out of the
            // way while the player looks at the cards.
            tutorialHole->setVisible(false);
        }
        if (tutorialArrow)
            tutorialArrow->setVisible(false);
    }
}

void ShopScene::drawCard(int packs) {
    std::vector<Card*> cards;
    std::vector<bool> newFlags;
    // The cards are granted before the panel exists. If the panel cannot be made, the purchase
    // still stands and only the display is missing.
    gameManager->addCard(packs, cards, newFlags);
    drawCardNode = UIDrawCardNode::create([this](Ref* sender) { drawCardCloseBtnCallback(sender); }, cards, newFlags);
    if (!drawCardNode)
        return;
    drawCardNode->setPosition(Game::SCREEN_CENTER);
    addChild(drawCardNode, DRAW_CARD_Z);
}

void ShopScene::drawCardCloseBtnCallback(Ref*) {
    // In the tutorial the card pack panel is left in place and drawCardNode keeps pointing to it;
    // the dialog and overlay come up above it.
    if (inTutorial) {
        if (tutorialDialog)
            tutorialDialog->setVisible(true);
        if (tutorialHole)
            tutorialHole->setVisible(true);
        showTutorialTapBtnLater();
    } else if (drawCardNode) {
        drawCardNode->removeFromParent();
        // Cleared because the removed panel may be gone, and getDrawCardNode hands this pointer
        // out.
        drawCardNode = nullptr;
    }
    headerNode->setCoin(gameManager->getCoin());
    refreshBuyButtons();
}

// --- Tutorial ---

void ShopScene::showTutorialTapBtnLater() {
    if (!tutorialTapBtn)
        return;
    // Drops a pause still running, so a repeated call starts the half second afresh instead of
    // leaving an earlier Show to fire too soon.
    tutorialTapBtn->stopAllActions();
    tutorialTapBtn->runAction(Sequence::create(DelayTime::create(TUTORIAL_TAP_PAUSE), Show::create()));
}

void ShopScene::tutorialTapBtnCallback(Ref*) {
    AudioManager::getInstance()->playSfx(TAP_SOUND, false);
    // Without a dialog the text counts as the last one, so the first tap leads home and the lines
    // below never meet a null dialog.
    const int txtIndex = tutorialDialog ? tutorialDialog->getTxtIndex() : TUTORIAL_LAST_TXT;
    // The dialog starts at text 1: the first tap shows 2, the second shows 3, and the third finds
    // 3 + 1 > 3 and goes home.
    if (txtIndex + 1 > TUTORIAL_LAST_TXT) {
        MenuNavigator::go(MenuNavigator::Screen::HOME);
        return;
    }
    tutorialDialog->setTxtIndex(txtIndex + 1);
    // Hidden during the pause, so a quick double tap cannot skip a text.
    tutorialTapBtn->setVisible(false);
    showTutorialTapBtnLater();
}

// --- Rarity rates ---

std::string ShopScene::formatRate(int weight) {
    // The two fixed decimals guarantee a point, which stops the stripping of zeros before the
    // whole part: 10000 gives "100.00", then "100.", then "100". 1250 gives "12.5", 5 gives "0.05"
    // and 0 gives "0".
    char number[32];
    std::snprintf(number, sizeof number, "%.2f", static_cast<double>(weight) / 100.0);
    std::string text(number);
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}

std::string ShopScene::getRarityRateText() {
    std::string text;
    for (int rarity = GameConstant::CARD_RARITY_N; rarity <= GameConstant::CARD_RARITY_SEC; ++rarity) {
        const std::string line = formatRate(GAME_CARD_RAND_RATE_ARRAY[static_cast<size_t>(rarity)]);
        char joined[512];
        // The line break goes in front of every line but the first, so the text does not end with
        // one. Weights of 5000 and 50 would give "50%", a break and "0.5%". snprintf cuts the
        // whole text at 511 characters.
        std::snprintf(joined, sizeof joined, "%s%s%s%%", text.c_str(), text.empty() ? "" : "\n", line.c_str());
        text = joined;
    }
    return text;
}

void ShopScene::rarityBtnCallback(Ref*) {
    AudioManager::getInstance()->playSfx(TAP_SOUND, false);
    // A page that could not be made leaves rarityPage null, so the next tap tries again.
    if (!rarityPage)
        createRarityPage();
    if (rarityPage)
        rarityPage->showByScale(false, PAGE_MOTION_SECONDS);
}

void ShopScene::createRarityPage() {
    auto* page = UICustomPage::create();
    if (!page)
        return;
    page->setName("rarityPage");
    page->setPosition(Game::SCREEN_CENTER);
    addChild(page, RARITY_PAGE_Z);
    // Set before the contents are added: a missing frame or label still leaves a page that opens
    // and closes.
    rarityPage = page;
    Node* base = page->getBaseNode();

    auto* frame = Sprite::createWithSpriteFrameName(RARITY_FRAME);
    if (frame) {
        frame->setName("rarityFrame");
        base->addChild(frame, RARITY_FRAME_Z);
        const Size size = frame->getContentSize();
        if (auto* label = TextLabel::create(getRarityRateText(), GAME_FONT_2, RARITY_LABEL_FONT_SIZE)) {
            label->setName("rarityLabel");
            label->setTextColor(Color4B::WHITE);
            // The top right corner is the fixed point, so lines of different length end at the
            // same right edge, 140 points right of the frame's centre, and the first line starts
            // 142 above it.
            label->setAnchorPoint(Vec2::ANCHOR_TOP_RIGHT);
            label->setAlignment(Label::HAlignment::RIGHT, TextLabel::VAlignment::TOP);
            label->setLineHeight(RARITY_LABEL_LINE_HEIGHT);
            label->setPosition(size.width / 2 + RARITY_LABEL_OFFSET.x, size.height / 2 + RARITY_LABEL_OFFSET.y);
            frame->addChild(label, RARITY_LABEL_Z);
        }
    }
    // Without the frame the close button is placed from the base node's origin, so the page can
    // still be closed.
    const Vec2 framePosition = frame ? frame->getPosition() : Vec2::ZERO;
    if (auto* closeBtn = createFrameButton("closeBtn", "btn_close_off.png", "btn_close_on.png")) {
        closeBtn->setPosition(framePosition + RARITY_CLOSE_BTN_OFFSET);
        closeBtn->addClickEventListener([this](Ref* sender) { rarityCloseBtnCallback(sender); });
        base->addChild(closeBtn, RARITY_CLOSE_BTN_Z);
    }
}

void ShopScene::rarityCloseBtnCallback(Ref*) {
    AudioManager::getInstance()->playSfx(CLOSE_SOUND, false);
    // The page stays a child of the scene, and rarityPage stays set for the next opening.
    if (rarityPage)
        rarityPage->hideByScale(false, false, PAGE_MOTION_SECONDS);
}

// --- Navigation ---

void ShopScene::menuHomeBtnCallback(Ref*) {
    // The footer's handlers only ask for the next screen; timers and the per-frame update are
    // stopped by onExitTransitionDidStart when the shop begins to leave.
    MenuNavigator::go(MenuNavigator::Screen::HOME);
}

void ShopScene::menuMultiBtnCallback(Ref*) {
    MenuNavigator::go(MenuNavigator::Screen::FRIEND_BATTLE);
}

void ShopScene::menuAlbumBtnCallback(Ref*) {
    MenuNavigator::go(MenuNavigator::Screen::ALBUM);
}
