// The gallery's pages of the UI kit: popup motions, buttons, the scroll list, the tutorial overlays and the bars.
#include "src/scenes/GalleryPages.h"

#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "src/app/Game.h"
#include "src/data/Card.h"
#include "src/data/CardData.h"
#include "src/data/CardManager.h"
#include "src/data/GameManager.h"
#include "src/ui/CardImage.h"
#include "src/ui/HoleButton.h"
#include "src/ui/MenuNavigator.h"
#include "src/ui/SmartButton.h"
#include "src/ui/SmartText.h"
#include "src/ui/StandardScrollList.h"
#include "src/ui/TapImage.h"
#include "src/ui/UICustomPage.h"
#include "src/ui/UIFooterMenuNode.h"
#include "src/ui/UIHeaderBattleNode.h"
#include "src/ui/UIHeaderCoinNode.h"
#include "src/ui/UITutorialDialogNode.h"

#include <algorithm>

using namespace kyr;

namespace {

constexpr float CAPTION_FONT_SIZE = 20.0f;
// The footers page: the first footer this far below the top, the last at least this far above the bottom (clear
// of the page arrows), at most this far apart.
constexpr float FOOTERS_TOP_MARGIN = 170.0f;
constexpr float FOOTERS_BOTTOM_MARGIN = 216.0f;
constexpr float FOOTERS_MAX_STEP = 250.0f;

// Captions stand above the widgets they name, but below any popup a widget opens (z-orders from 2005 up).
void addCaption(Node* page, const std::string& text, const Vec2& position, int z = 9000) {
    // A label that cannot be created is left out and the page goes on without it; the widget
    // builders here treat their own nulls in much the same way.
    if (auto* label = TextLabel::create(text, GAME_FONT_2, CAPTION_FONT_SIZE)) {
        label->enableOutline(Color4B::BLACK, 2);
        label->setPosition(position);
        page->addChild(label, z);
    }
}

// A page with a sample panel, at `position` and half size, that has run the motion to its end.
void addMovedPanel(Node* page, const Vec2& position, const char* caption, void (*motion)(UICustomPage*), bool dimmed) {
    UICustomPage* panel = UICustomPage::create();
    if (!panel)
        return;
    // The sample picture goes on the panel's base node instead of the panel itself, as the content
    // of a popup does.
    if (auto* frame = Sprite::createWithSpriteFrameName("bg_config.png"))
        panel->getBaseNode()->addChild(frame);
    panel->setPosition(position);
    panel->setScale(0.4f);
    page->addChild(panel, 100);
    // The motion runs only after the panel has its position and scale and is on the page. The
    // dimming is set after the motion, so that this call has the last word on it.
    motion(panel);
    panel->setBgBtnVisible(dimmed);
    addCaption(page, caption, position - Vec2(0, 140));
}

} // namespace

// Lays four panels out two by two, one for each entry motion. The lambdas capture nothing, which
// is what lets them pass as the plain function pointer addMovedPanel takes. Only the first panel
// keeps its dimming.
void GalleryPages::buildMotions(Node* page) {
    const float w = Game::SCREEN_SIZE.width;
    const float h = Game::SCREEN_SIZE.height;
    // The entry motions run for no time, so each panel stands where its motion ends; the exits end hidden, which
    // their captions note beside the page that stays (hideDummyBtn holding the blocker, the dimming gone).
    addMovedPanel(
        page, Vec2(w * 0.27f, h * 0.72f), "showByScale (end)", [](UICustomPage* p) { p->showByScale(true, 0); }, true);
    addMovedPanel(
        page, Vec2(w * 0.73f, h * 0.72f), "showFromTop (end)", [](UICustomPage* p) { p->showFromTop(0); }, false);
    addMovedPanel(
        page, Vec2(w * 0.27f, h * 0.38f), "showFromLeft (end)", [](UICustomPage* p) { p->showFromLeft(0); }, false);
    addMovedPanel(
        page, Vec2(w * 0.73f, h * 0.38f), "showFromRight (end)", [](UICustomPage* p) { p->showFromRight(0); }, false);
    addCaption(page, "hide*: the page ends hidden (nothing drawn)", Vec2(w / 2, h * 0.16f));
}

// Draws a grid with one button design in each row and one state in each column.
void GalleryPages::buildButtons(Node* page) {
    const float w = Game::SCREEN_SIZE.width;
    const float h = Game::SCREEN_SIZE.height;
    const char* frames[][2] = {{"btn_check_off.png", "btn_check_on.png"},
                               {"btn_change_off.png", "btn_change_on.png"},
                               {"btn_back_off.png", "btn_back_on.png"}};
    const char* states[] = {"normal", "pressed", "disabled"};
    for (int row = 0; row < 3; ++row) {
        for (int state = 0; state < 3; ++state) {
            auto* button = SmartButton::create(frames[row][0], frames[row][1], "", ui::TextureResType::PLIST);
            if (!button)
                continue;
            // The columns stand at 0.2, 0.5 and 0.8 of the width, the rows at 0.8, 0.58 and 0.36
            // of the height.
            const Vec2 position(w * (0.2f + 0.3f * static_cast<float>(state)), h * (0.8f - 0.22f * row));
            button->setPosition(position);
            // Three of the widest buttons side by side fit the screen at three quarters of their size.
            button->setScale(0.75f);
            // Highlighting by code shows the pressed picture without a finger on the button.
            if (state == 1)
                button->setHighlighted(true);
            if (state == 2)
                button->setEnabled(false);
            page->addChild(button);
            // The columns mean the same in each row, so only the top row is captioned.
            if (row == 0)
                addCaption(page, states[state], position + Vec2(0, 70));
        }
    }
}

// Shows the same list three times, scrolled to its start, middle and end, to compare the positions
// side by side.
void GalleryPages::buildScrollLists(Node* page) {
    const float h = Game::SCREEN_SIZE.height;
    const Size view(180, 600);
    // The content is three times as high as the view: 18 rows of 100 each. A different number of
    // rows needs a new height here.
    const Size inner(180, 1800);
    const char* captions[] = {"top", "middle", "end"};
    for (int i = 0; i < 3; ++i) {
        auto* holder = Node::create();
        page->addChild(holder);
        // The lists start at x 20, 230 and 440. Being 180 wide, they leave gaps of 30; half of the
        // 600 view height is taken off to centre them vertically.
        const Vec2 origin(20 + 210.0f * static_cast<float>(i), h / 2 - 300);
        const StandardScrollList list = StandardScrollList::createScrollView(holder, view, inner, origin);
        if (!list.scrollView)
            continue;
        Node* content = list.scrollView->getInnerContainer();
        for (int row = 0; row < 18; ++row) {
            if (auto* frame = Sprite::createWithSpriteFrameName("frame_ranking.png")) {
                frame->setScale(0.32f);
                // Positions count from the bottom of the content, so the rows are placed downwards
                // from its height: the first at 1750, the last at 50.
                frame->setPosition(Vec2(85, inner.height - 50 - 100.0f * static_cast<float>(row)));
                content->addChild(frame);
            }
            if (auto* number = TextLabel::create(std::to_string(row + 1), GAME_FONT_2, 28)) {
                number->setTextColor(Color4B::BLACK);
                number->setPosition(Vec2(85, inner.height - 50 - 100.0f * static_cast<float>(row)));
                content->addChild(number, 1);
            }
        }
        // Jumps to 0, 50 and 100 percent. The scrollable distance is 1800 - 600 = 1200, so the
        // middle list starts 600 down and shows rows 7 to 12.
        list.scrollView->jumpToPercentVertical(50.0f * static_cast<float>(i));
        addCaption(page, captions[i], origin + Vec2(90, 630));
    }
}

// Stacks a tutorial step by z-order: the footer at 2005, the hole over it at 3000, then the arrow
// and the dialog on top. The hole and arrow take their place from the footer's shop button, so
// without a footer the page stays empty.
void GalleryPages::buildTutorial(Node* page) {
    UIFooterMenuNode* footer = MenuNavigator::createFooter(MenuNavigator::Screen::HOME);
    if (!footer)
        return;
    footer->setPosition(Game::SCREEN_CENTER.x, 200);
    page->addChild(footer, 2005);
    // Read after the footer has been placed, because the result is used as a point on the page.
    const Vec2 shop = footer->getShopBtnPosition();
    if (auto* hole = HoleButton::create(shop, Size(160, 170)))
        page->addChild(hole, 3000);
    if (auto* arrow = TapImage::createDownArrow()) {
        // 85 is half of the hole's height of 170, which puts the arrow at the hole's upper edge.
        arrow->setPosition(shop + Vec2(0, 85));
        page->addChild(arrow, 3005);
    }
    if (auto* dialog = UITutorialDialogNode::create(GameConstant::TUTORIAL_STEP_1, 0)) {
        dialog->setPosition(Game::SCREEN_CENTER + Vec2(0, 150));
        page->addChild(dialog, 3010);
    }
}

void GalleryPages::buildBars(Node* page) {
    auto* coinHeader = UIHeaderCoinNode::create();
    auto* battleHeader = UIHeaderBattleNode::create();
    if (coinHeader) {
        // Half the header's own height is taken off so that its top edge meets the top of the
        // screen.
        coinHeader->setPosition(Game::SCREEN_CENTER.x,
                                Game::SCREEN_SIZE.height - coinHeader->getContentSize().height / 2);
        coinHeader->setCoin(123456);
        page->addChild(coinHeader, 2005);
    }
    if (battleHeader) {
        battleHeader->setPosition(Game::SCREEN_CENTER.x, Game::SCREEN_SIZE.height * 0.55f);
        battleHeader->setStageNum(7);
        battleHeader->setGift(250);
        page->addChild(battleHeader, 2005);
    }
    // Both captions use z-order 1 instead of the default 9000, which keeps them beneath the
    // headers at 2005 and whatever popup a tap on the header opens.
    addCaption(page, "UIHeaderCoinNode (tap the profile or the settings button)",
               Vec2(Game::SCREEN_CENTER.x, Game::SCREEN_SIZE.height - 140), 1);
    addCaption(page, "UIHeaderBattleNode", Vec2(Game::SCREEN_CENTER.x, Game::SCREEN_SIZE.height * 0.55f - 90), 1);
}

void GalleryPages::buildFooters(Node* page) {
    const MenuNavigator::Screen screens[] = {MenuNavigator::Screen::HOME, MenuNavigator::Screen::FRIEND_BATTLE,
                                             MenuNavigator::Screen::ALBUM, MenuNavigator::Screen::SHOP};
    const char* names[] = {"home", "friend battle", "album", "shop"};
    // Four footers share the usable height: a short screen brings them closer together.
    const float top = Game::SCREEN_SIZE.height - FOOTERS_TOP_MARGIN;
    // The first part is zero when the centre lies at half the screen height; the bottom is then
    // the plain margin of 216.
    const float bottom = 2 * Game::SCREEN_CENTER.y - Game::SCREEN_SIZE.height + FOOTERS_BOTTOM_MARGIN;
    // Four footers have three gaps. With a height of 960 centred on 480, the top is 790 and the
    // step (790 - 216) / 3, about 191; from a height of 1136 on, the limit of 250 applies.
    const float step = std::min(FOOTERS_MAX_STEP, (top - bottom) / 3);
    for (int i = 0; i < 4; ++i) {
        UIFooterMenuNode* footer = MenuNavigator::createFooter(screens[i]);
        if (!footer)
            continue;
        const float y = top - step * static_cast<float>(i);
        footer->setPosition(Game::SCREEN_CENTER.x, y);
        page->addChild(footer, 2005);
        addCaption(page, std::string(names[i]) + " selected", Vec2(Game::SCREEN_CENTER.x, y + 105));
    }
}

// Shows one text per case of the tag syntax: one tag, two tags, none, and a tag left open, which
// stands for malformed input. The loop below counts to four, so a new sample needs a new limit and
// a closer spacing.
void GalleryPages::buildSmartText(Node* page) {
    const float w = Game::SCREEN_SIZE.width;
    const float h = Game::SCREEN_SIZE.height;
    const struct {
        const char* text;
        const char* caption;
    } samples[] = {
        {"12階で{tag=\"name\"}見習い剣士 ユウ{/tag}に敗れた……\n今回の挑戦はここまで！", "one tag, coloured"},
        {"{tag=\"a\"}赤{/tag}と{tag=\"b\"}青{/tag}とふつうの文字", "two tags"},
        {"タグのない文字だけのテキスト", "no tag"},
        {"閉じていない{tag=\"name\"}タグ", "tag not closed: ERROR"},
    };
    for (int i = 0; i < 4; ++i) {
        auto* text = SmartText::create(samples[i].text, GAME_FONT_2, 26);
        if (!text)
            continue;
        // Colours are bound to tag names, not to positions in the text. All three are set on each
        // sample, whether or not its text contains the tag.
        text->setTextColor("name", Color3B(255, 210, 60));
        text->setTextColor("a", Color3B(240, 80, 80));
        text->setTextColor("b", Color3B(90, 160, 255));
        const Vec2 position(w / 2, h * (0.82f - 0.19f * static_cast<float>(i)));
        text->setPosition(position);
        page->addChild(text, 10);
        addCaption(page, samples[i].caption, position + Vec2(0, 55));
    }
}

// Builds one row for each rarity from the player's real card catalogue, so the page stays empty
// when there is no game manager.
void GalleryPages::buildCards(Node* page) {
    GameManager* manager = Game::getInstance()->getGameManager();
    if (!manager)
        return;
    const float w = Game::SCREEN_SIZE.width;
    const float h = Game::SCREEN_SIZE.height;
    const char* rarities[] = {"N", "R", "SR", "HR", "MR", "UR", "SEC"};
    // The first catalogue card of each rarity, as the card art (left) and the sticker (right), each with an
    // outline; the rarer ones play their summon effect.
    for (int rarity = GameConstant::CARD_RARITY_N; rarity <= GameConstant::CARD_RARITY_SEC; ++rarity) {
        Card* found = nullptr;
        // The list is searched afresh for each rarity and the search stops at the first match, so
        // the sort order decides which card is shown.
        for (Card* card : manager->getCardManager()->getCardList(GameConstant::CARD_SORT_INDEX, false)) {
            if (card->getCardData()->getCardRarity() == rarity) {
                found = card;
                break;
            }
        }
        // A rarity without cards is skipped, but its row stays blank, because the height below
        // depends on the rarity and not on the rows drawn.
        if (!found)
            continue;
        // The rarity serves as row number here and as index into the captions below, so the
        // constants must run from 0 to 6 in the order of that array.
        const float y = h - 95 - 140.0f * static_cast<float>(rarity);
        for (int mode = 0; mode < 2; ++mode) {
            CardImage* image = CardImage::create(found);
            if (!image)
                continue;
            image->setCardImageType(mode == 0 ? GameConstant::CARD_IMAGE_CARD : GameConstant::CARD_IMAGE_STICKER);
            image->setDescriptionVisible(mode == 1);
            // Called once the image type and the description are set, so that the refresh works
            // from both.
            image->refresh();
            image->setScale(0.24f);
            image->setOutlineColor(mode == 0 ? Color3B(255, 220, 80) : Color3B(80, 200, 255));
            image->setPosition(w * (mode == 0 ? 0.3f : 0.7f), y);
            page->addChild(image, 10);
            // Only the card art plays the effect, and only after it has joined the page; the
            // sticker stays still.
            if (mode == 0)
                image->playCardEffectAnimation();
        }
        addCaption(page, rarities[rarity], Vec2(w * 0.5f, y));
    }
}
