// The ranking popup.
#include "src/ui/popups/UIPopupRankingPage.h"

#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/ScrollView.h"
#include "src/app/Game.h"
#include "src/battle/BattleRank.h"
#include "src/data/GameManager.h"
#include "src/ui/StandardScrollList.h"
#include "src/ui/popups/PopupParts.h"

using namespace kyr;

namespace {

const Vec2 CLOSE_BTN_POSITION(265, 345);
const Vec2 LEADERBOARD_BTN_POSITION(110, 335);
const Vec2 VIEW_ORIGIN(-257.5f, -285.0f);
const float PLACE_X = -210.0f;
const float PLACE_FONT_SIZE = 50.0f;
const Color4B PLACE_COLOR(31, 101, 214, 255);
const Vec2 STAGE_OFFSET(-90, -5);
const float STAGE_FONT_SIZE = 35.0f;
const int CARD_SLOTS = 3;

} // namespace

UIPopupRankingPage* UIPopupRankingPage::create(CloseCallback closeCallback) {
    return createHidden(new UIPopupRankingPage(),
                        [&](UIPopupRankingPage& page) { return page.setup(std::move(closeCallback)); });
}

// Only a missing base node makes this fail. The background and the two buttons are optional: their
// results aren't kept, and the page is created without any that can't be built.
bool UIPopupRankingPage::setup(CloseCallback callback) {
    if (!setupBaseNode())
        return false;
    closeCallback = std::move(callback);
    Node* base = getBaseNode();
    if (auto* background = Sprite::createWithSpriteFrameName("bg_ranking.png")) {
        background->setName("background");
        base->addChild(background, BACKGROUND_Z);
    }
    PopupParts::addButton(base, "closeBtn", "btn_close_off.png", "btn_close_on.png", CLOSE_BTN_POSITION, CONTENT_Z,
                          [this](Ref* sender) { closeBtnCallback(sender); });
    PopupParts::addButton(base, "worldRankingBtn", "btn_ranking2_off.png", "btn_ranking2_on.png",
                          LEADERBOARD_BTN_POSITION, CONTENT_Z,
                          [this](Ref* sender) { worldRankingBtnCallback(sender); });
    createContentPage();
    return true;
}

// May be called again to rebuild the list. Removing the old holder takes the scroll view and the
// bar with it, so both pointers are cleared before anything else; createScrollView can return
// early and would otherwise leave them pointing at removed nodes.
void UIPopupRankingPage::createContentPage() {
    if (listHolder)
        listHolder->removeFromParent();
    scrollView = nullptr;
    scrollBar = nullptr;
    listHolder = Node::create();
    listHolder->setName("listHolder");
    getBaseNode()->addChild(listHolder, CONTENT_Z);
    createScrollView();
}

// Fills the current listHolder, which must already exist. With no manager or no ranks the holder
// stays empty and both list pointers stay null. The ranks are only read here, never released.
void UIPopupRankingPage::createScrollView() {
    GameManager* manager = Game::getInstance()->getGameManager();
    const std::vector<BattleRank*> ranks = manager ? manager->getBattleRankList() : std::vector<BattleRank*>{};
    if (ranks.empty())
        return;
    const Size viewSize(ROW_WIDTH, VIEW_HEIGHT);
    // The content is exactly as tall as its rows, which the row positions below depend on.
    const Size innerSize(ROW_WIDTH, ROW_HEIGHT * static_cast<float>(ranks.size()));
    // The bar stands BAR_GAP to the right of the view's right edge, at half the view's height.
    const Vec2 barPosition(VIEW_ORIGIN.x + ROW_WIDTH + BAR_GAP, VIEW_ORIGIN.y + VIEW_HEIGHT / 2);
    const StandardScrollList list =
        StandardScrollList::createScrollView(listHolder, viewSize, innerSize, VIEW_ORIGIN, barPosition);
    scrollView = list.scrollView;
    scrollBar = list.scrollBar;
    if (!scrollView)
        return;

    Node* inner = scrollView->getInnerContainer();
    for (size_t i = 0; i < ranks.size(); ++i) {
        // Heights count up from the bottom, so the index is subtracted from the top. With four
        // rows the first centre lies 3.5 row heights up and the last one 0.5.
        const BattleRank* rank = ranks[i];
        // Best first from the top of the list.
        const Vec2 centre(ROW_WIDTH / 2, innerSize.height - ROW_HEIGHT * (static_cast<float>(i) + 0.5f));
        auto* frame = Sprite::createWithSpriteFrameName("frame_ranking.png");
        // A missing frame picture must not cost the row its contents, so a plain node carries the
        // labels and icons instead.
        Node* row = frame ? static_cast<Node*>(frame) : Node::create();
        row->setName(PopupParts::frameName("rankRow%d", static_cast<int>(i) + 1));
        row->setPosition(centre);
        inner->addChild(row, ROW_Z);
        // Taken from the row's own size, so the offsets below are measured from its middle with or
        // without the frame picture.
        const Vec2 middle(row->getContentSize().width / 2, row->getContentSize().height / 2);

        if (auto* place = PopupParts::makeLabel(PopupParts::number(static_cast<int>(i) + 1), GAME_FONT_2,
                                                PLACE_FONT_SIZE, PLACE_COLOR)) {
            place->setName("place");
            place->setPosition(middle + Vec2(PLACE_X, 0));
            row->addChild(place);
        }
        if (auto* stage = PopupParts::makeLabel(PopupParts::number(rank->getStage()), GAME_FONT_2, STAGE_FONT_SIZE,
                                                Color4B::BLACK)) {
            stage->setName("stage");
            stage->setPosition(middle + STAGE_OFFSET);
            row->addChild(stage);
        }
        for (int slot = 0; slot < CARD_SLOTS; ++slot) {
            const int card = rank->getBattleCardIndex(slot);
            // The first -1 ends the row, so cards must fill the slots from 0 without gaps: 12, -1,
            // 40 would show only icon_012.png.
            if (card == -1)
                break;
            auto* icon = Sprite::createWithSpriteFrameName(PopupParts::frameName("icon_%03d.png", card));
            // A card without a picture only skips its own slot. The x position comes from the slot
            // number, so the icons after it keep their places.
            if (!icon)
                continue;
            icon->setName("cardIcon");
            icon->setScale(ICON_SCALE);
            icon->setPosition(middle + Vec2(ICON_FIRST_X + ICON_SPACING * static_cast<float>(slot), 0));
            row->addChild(icon);
        }
    }
}

// The page doesn't hide itself here; that is left to the callback. Without one, a tap only plays
// the sound.
void UIPopupRankingPage::closeBtnCallback(Ref* sender) {
    PopupParts::playSound(PopupParts::SOUND_CLOSE);
    if (closeCallback)
        closeCallback(sender);
}

void UIPopupRankingPage::worldRankingBtnCallback(Ref*) {
    PopupParts::playSound(PopupParts::SOUND_TAP);
    Game* game = Game::getInstance();
    // Sign-in is requested only when the player isn't signed in yet; the leaderboard is asked for
    // in either case.
    if (!game->isSignedInGameCenter())
        game->signInGameCenter();
    game->showLeaderboard(Game::LEADERBOARD_LEVEL_RANKING, false);
}
