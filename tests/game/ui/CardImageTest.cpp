// The card picture over the shipped catalogue and the generated pack: its modes (art or sticker, normal or
// lost, description on or off), card changes, the outline pair, the frame animations per rarity and skill, the
// floating numbers, and bad input (cards outside the catalogue, missing frames). Also writes a picture of a few
// cards of each rarity for a person to look at.
#include "src/ui/CardImage.h"

#include "engine/base/Log.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/ScreenCapture.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/TextLabel.h"
#include "src/app/Game.h"
#include "src/data/Card.h"
#include "src/data/CardManager.h"
#include "src/data/GameManager.h"
#include "tests/game/ui/UiPackScene.h"
#include "tests/support/LogCapture.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>

using namespace GameConstant;

namespace {

// Fills a file name pattern with one or two numbers; for example "c_%03d.png" with 7 gives
// "c_007.png". A pattern with a single placeholder ignores b, as printf does with spare arguments.
// The buffer holds 63 characters and a longer result is cut short, so keep patterns below that.
std::string format(const char* pattern, int a, int b = 0) {
    char name[64];
    std::snprintf(name, sizeof(name), pattern, a, b);
    return name;
}

// Collects direct children only, in the node's own child order. It returns all the matches, where
// a lookup by name gives one node, so a test can notice a duplicate.
std::vector<kyr::Node*> childrenNamed(kyr::Node* node, const std::string& name) {
    std::vector<kyr::Node*> found;
    for (kyr::Node* child : node->getChildren())
        if (child->getName() == name)
            found.push_back(child);
    return found;
}

// Null both when no child has the name and when the child is not a sprite, because the cast passes
// a null through.
kyr::Sprite* childSprite(kyr::Node* node, const std::string& name) {
    return dynamic_cast<kyr::Sprite*>(node->getChildByName(name));
}

// Whether the sprite shows that frame of the cache.
bool shows(kyr::Sprite* sprite, const std::string& frameName) {
    // The name is looked up in the cache first, so a frame that was not loaded gives false instead
    // of being requested. The sprite itself must not be null.
    auto* cache = kyr::SpriteFrameCache::getInstance();
    return cache->hasSpriteFrame(frameName) && sprite->isFrameDisplayed(cache->getSpriteFrameByName(frameName));
}

// Fixture for the card tests. SetUp starts a game and keeps its card manager; a test then loads
// the sheets it needs and calls make, in that order, since the widget takes its frames from the
// sprite frame cache.
class CardImageTest : public test::UiPackScene {
protected:
    void SetUp() override {
        UiPackScene::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so it has to be
        // checked here before the game is started on a half-built scene.
        if (HasFatalFailure())
            return;
        game = startGame();
        ASSERT_NE(game->getGameManager(), nullptr);
        cards = game->getGameManager()->getCardManager();
        ASSERT_NE(cards, nullptr);
    }

    // The sheets of a card's art, lose art and lose sticker, and of every effect.
    void loadCardSheets(const std::vector<int>& indices, bool effects = true) {
        // One frame name stands for each sheet that is wanted. Card 7 asks for c_007.png,
        // c_007_lose.png and s_007_lose.png. The normal sticker is not listed because it is a
        // separate image file, as expectLook shows.
        std::vector<std::string> frames;
        for (int i : indices) {
            frames.push_back(format("c_%03d.png", i));
            frames.push_back(format("c_%03d_lose.png", i));
            frames.push_back(format("s_%03d_lose.png", i));
        }
        // Tests that play no animation pass false and skip these sheets.
        if (effects) {
            frames.push_back("bg_summon_effect_1_1.png");
            frames.push_back("bg_summon_effect_5_1.png");
            frames.push_back("summon_effect_5_1.png");
            frames.push_back("skill_effect_01_01.png");
        }
        loadSheetsFor(frames);
    }

    // Creates the widget at a fixed place and adds it to the scene. The check is an EXPECT because
    // an ASSERT cannot be used in a function that returns a value; a null widget would therefore
    // still be dereferenced on the next line.
    CardImage* make(int index) {
        CardImage* widget = CardImage::create(index);
        EXPECT_NE(widget, nullptr);
        widget->setPosition(320, 568);
        scene->addChild(widget);
        return widget;
    }

    // Gives 0 for a rarity without cards. Index 0 is outside the catalogue, so callers can test
    // for a result above 0 before making a widget.
    int firstCardOf(CardRarity rarity) const {
        const std::vector<int> list = cards->getCardIndexList(rarity);
        return list.empty() ? 0 : list.front();
    }

    Game* game = nullptr;
    CardManager* cards = nullptr;
};

// The expected state of both sprites. Visibility and the lost picture are separate on purpose: a
// hidden sprite must also hold the right picture, so that it is correct the moment it is shown.
struct Look {
    bool cardVisible;
    bool cardLose;
    bool stickerVisible;
    bool stickerLose;
    bool descVisible;
};

// Compares a widget with a Look, taking the frame names from the index of the card it holds, so
// the widget must have a card. The ASSERTs return from this helper only; the calling test goes on
// with its next step.
void expectLook(CardImage* widget, const Look& look, const std::string& step) {
    const int index = widget->getCard()->getCardData()->getIndex();
    kyr::Sprite* art = childSprite(widget, CardImage::CARD_SPRITE_NAME);
    kyr::Sprite* sticker = childSprite(widget, CardImage::STICKER_NAME);
    ASSERT_NE(art, nullptr);
    ASSERT_NE(sticker, nullptr);
    EXPECT_EQ(art->isVisible(), look.cardVisible) << step;
    EXPECT_TRUE(shows(art, format(look.cardLose ? "c_%03d_lose.png" : "c_%03d.png", index))) << step;
    EXPECT_EQ(sticker->isVisible(), look.stickerVisible) << step;
    if (look.stickerLose) {
        EXPECT_TRUE(shows(sticker, format("s_%03d_lose.png", index))) << step;
    } else {
        // The normal sticker is compared by texture, which relies on the texture cache handing out
        // the same texture for the same path. The rect must cover the full 300 x 400, which would
        // reveal a rect left over from the lose frame.
        const std::string file = format("Game/game/card/sticker/s_%03d.png", index);
        EXPECT_EQ(sticker->getTexture(), kyr::TextureCache::getInstance()->addImage(file)) << step;
        EXPECT_EQ(sticker->getTextureRect().size, kyr::Size(300, 400)) << step;
    }
    EXPECT_EQ(widget->isDescVisible(), look.descVisible) << step;
}

} // namespace

// Walks one widget through a chain of changes and checks the whole look after each, so a step also
// proves that nothing from the step before is left behind.
TEST_F(CardImageTest, ModesFollowTypeActivationAndDescriptionFlag) {
    loadCardSheets({1}, false);
    CardImage* widget = make(1);
    ASSERT_NE(widget->getCard(), nullptr);
    EXPECT_TRUE(widget->isActivated());
    EXPECT_EQ(widget->getCardImageType(), CARD_IMAGE_STICKER);
    EXPECT_TRUE(widget->isCascadeColorEnabled());
    EXPECT_TRUE(widget->isCascadeOpacityEnabled());

    // The action is stored as a function so that it runs in the loop below, not while the table is
    // built.
    struct Step {
        const char* what;
        std::function<void()> act;
        Look look;
    };
    // The rows depend on their order, since each one starts from the state the previous row left.
    // The flags read: art visible, art lost, sticker visible, sticker lost, description visible.
    // After "lost, art", for example, activating alone gives the normal art with the sticker still
    // hidden.
    const std::vector<Step> steps = {
        {"a new widget", [] {}, {false, false, true, false, true}},
        {"lost", [&] { widget->setIsActivated(false); }, {false, true, true, true, false}},
        {"lost, art", [&] { widget->setCardImageType(CARD_IMAGE_CARD); }, {true, true, false, true, false}},
        {"art", [&] { widget->setIsActivated(true); }, {true, false, false, false, false}},
        {"sticker again", [&] { widget->setCardImageType(CARD_IMAGE_STICKER); }, {false, false, true, false, true}},
        {"description off", [&] { widget->setDescriptionVisible(false); }, {false, false, true, false, false}},
        {"lost and back, description off",
         [&] {
             // Losing and winning back must not switch the description on again: the flag set to
             // false in the row before is kept.
             widget->setIsActivated(false);
             widget->setIsActivated(true);
         },
         {false, false, true, false, false}},
        {"description on while lost",
         [&] {
             // The flag may be switched on while the card is lost, but the description stays
             // hidden until the card is active again, which the next row checks.
             widget->setIsActivated(false);
             widget->setDescriptionVisible(true);
         },
         {false, true, true, true, false}},
        {"back", [&] { widget->setIsActivated(true); }, {false, false, true, false, true}},
    };
    for (const Step& step : steps) {
        step.act();
        expectLook(widget, step.look, step.what);
    }
}

TEST_F(CardImageTest, DescriptionSitsOnTheTextPlate) {
    loadCardSheets({1}, false);
    CardImage* widget = make(1);
    kyr::Sprite* sticker = childSprite(widget, CardImage::STICKER_NAME);
    kyr::Node* description = sticker->getChildByName(CardImage::DESCRIPTION_NODE_NAME);
    ASSERT_NE(description, nullptr);
    // The sticker is 300 x 400, so its centre in its own coordinates is (150, 200).
    EXPECT_EQ(description->getPosition(), kyr::Vec2(150, 200)) << "the sticker's centre";
    EXPECT_EQ(description->getLocalZOrder(), 2000);
    kyr::TextLabel* label = nullptr;
    kyr::Sprite* plate = nullptr;
    // The children have no names to look up here, so they are told apart by type.
    for (kyr::Node* child : description->getChildren()) {
        if (auto* l = dynamic_cast<kyr::TextLabel*>(child))
            label = l;
        else if (auto* s = dynamic_cast<kyr::Sprite*>(child))
            plate = s;
    }
    ASSERT_NE(label, nullptr);
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->getResourceName(), "Game/game/card/sticker/s_txt.png");
    EXPECT_EQ(label->getString(), cards->getCard(1)->getCardData()->getDescription());
    EXPECT_EQ(label->getFontName(), GAME_FONT_1);
    EXPECT_EQ(label->getTextColor(), kyr::Color4B::BLACK);
    EXPECT_EQ(label->getDimensions(), kyr::Size(220, 55));
    EXPECT_EQ(label->getOverflow(), kyr::TextLabel::Overflow::SHRINK);
    // Inside the plate's band (centre 140 below the sticker's centre, 260 x 84).
    const kyr::Rect box = label->getBoundingBox();
    // The box is in the description node's coordinates, whose origin is the sticker's centre. Half
    // of 260 gives -130 to 130 across, and 140 below the centre with half of 84 gives -182 to -98
    // in height.
    EXPECT_GE(box.getMinX(), -130.0f);
    EXPECT_LE(box.getMaxX(), 130.0f);
    EXPECT_GE(box.getMinY(), -140.0f - 42.0f);
    EXPECT_LE(box.getMaxY(), -140.0f + 42.0f);
}

// A card made without its description lays no text out; whenever the description shows later, it is the
// current card's, also after the card changed while it was hidden.
TEST_F(CardImageTest, DescriptionMadeHiddenShowsTheCurrentCardsText) {
    loadCardSheets({1, 2}, false);
    // The second argument turns the description off from the start; make cannot be used because it
    // passes only an index.
    CardImage* widget = CardImage::create(cards->getCard(1), false);
    ASSERT_NE(widget, nullptr);
    scene->addChild(widget);
    EXPECT_FALSE(widget->isDescVisible());
    kyr::Node* description =
        childSprite(widget, CardImage::STICKER_NAME)->getChildByName(CardImage::DESCRIPTION_NODE_NAME);
    ASSERT_NE(description, nullptr);
    kyr::TextLabel* label = nullptr;
    for (kyr::Node* child : description->getChildren())
        if (auto* l = dynamic_cast<kyr::TextLabel*>(child))
            label = l;
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "") << "nothing laid out while hidden";

    // The card changes while the description is hidden, so the text for card 2 has to be laid out
    // when the description is shown, not taken from card 1.
    widget->setCard(2);
    widget->setDescriptionVisible(true);
    EXPECT_TRUE(widget->isDescVisible());
    EXPECT_EQ(label->getString(), cards->getCard(2)->getCardData()->getDescription());

    // Hidden by the card type, changed, shown again.
    widget->setCardImageType(GameConstant::CARD_IMAGE_CARD);
    // Here the description flag is still on and only the card type hides the text, which is a
    // different path from the one above. Returning to the sticker type must bring the text of card
    // 1.
    widget->setCard(1);
    EXPECT_FALSE(widget->isDescVisible());
    widget->setCardImageType(GameConstant::CARD_IMAGE_STICKER);
    EXPECT_EQ(label->getString(), cards->getCard(1)->getCardData()->getDescription());
    // A lost card hides it; winning back shows the same text.
    widget->setIsActivated(false);
    EXPECT_FALSE(widget->isDescVisible());
    widget->setIsActivated(true);
    EXPECT_EQ(label->getString(), cards->getCard(1)->getCardData()->getDescription());
}

// Puts a wrong frame on the art as a marker: if it survives a setCard call, nothing was reloaded.
TEST_F(CardImageTest, SetCardReloadsOnlyForAnotherIndex) {
    loadCardSheets({1, 2}, false);
    CardImage* widget = make(1);
    kyr::Sprite* art = childSprite(widget, CardImage::CARD_SPRITE_NAME);
    // Marks the art so that a reload shows.
    art->setSpriteFrame(kyr::SpriteFrameCache::getInstance()->getSpriteFrameByName("c_002_lose.png"));
    // A separate local card with the same index. If the widget stored this pointer, it would be
    // left dangling after the test; it must keep the manager's card.
    Card sameIndex(1);
    widget->setCard(&sameIndex);
    EXPECT_EQ(widget->getCard(), cards->getCard(1)) << "same index: nothing stored";
    EXPECT_TRUE(shows(art, "c_002_lose.png")) << "same index: no reload";
    widget->setCard(1);
    EXPECT_TRUE(shows(art, "c_002_lose.png"));

    // The marker was the lose frame of card 2, so finding c_002.png afterwards proves a real
    // reload.
    widget->setCard(2);
    EXPECT_EQ(widget->getCard(), cards->getCard(2));
    expectLook(widget, {false, false, true, false, true}, "card 2");
}

// Sets the outline repeatedly, then goes through refresh, loss and winning back, and expects
// exactly one outline for the sticker and one for the text plate.
TEST_F(CardImageTest, OutlineIsOnePairHoweverOftenSet) {
    loadCardSheets({1}, false);
    CardImage* widget = make(1);
    kyr::Sprite* sticker = childSprite(widget, CardImage::STICKER_NAME);
    // Colours both repeat and alternate, so returning to an earlier colour is covered too. The
    // last one, green, must win.
    const std::vector<kyr::Color3B> colours = {kyr::Color3B::RED, kyr::Color3B(13, 67, 255), kyr::Color3B::RED,
                                               kyr::Color3B(13, 67, 255), kyr::Color3B::GREEN};
    for (const kyr::Color3B& colour : colours)
        widget->setOutlineColor(colour);
    widget->refresh();
    widget->setIsActivated(false);
    widget->setIsActivated(true);
    auto stickerOutlines = childrenNamed(sticker, CardImage::STICKER_OUTLINE_NAME);
    auto plateOutlines = childrenNamed(sticker, CardImage::TEXT_PLATE_OUTLINE_NAME);
    ASSERT_EQ(stickerOutlines.size(), 1u);
    ASSERT_EQ(plateOutlines.size(), 1u);
    EXPECT_EQ(widget->getOutlineColor(), kyr::Color3B::GREEN);

    kyr::GLProgram* program = kyr::GLProgramCache::getInstance()->getGLProgram(Game::SHADER_OUTLINE_STROKE);
    ASSERT_NE(program, nullptr) << "the outline shader is built and cached";
    // Both outlines must use the one cached program, while the check further down wants a separate
    // state for each, as uniforms are kept in the state.
    for (kyr::Node* node : {stickerOutlines[0], plateOutlines[0]}) {
        auto* sprite = static_cast<kyr::Sprite*>(node);
        EXPECT_EQ(sprite->getLocalZOrder(), -1) << "behind the sticker";
        EXPECT_EQ(sprite->getPosition(), kyr::Vec2(150, 200));
        ASSERT_NE(sprite->getGLProgramState(), nullptr);
        EXPECT_EQ(sprite->getGLProgramState()->getGLProgram(), program);
    }
    EXPECT_EQ(static_cast<kyr::Sprite*>(stickerOutlines[0])->getResourceName(), "Game/game/card/sticker/s_001.png");
    EXPECT_NE(static_cast<kyr::Sprite*>(stickerOutlines[0])->getGLProgramState(),
              static_cast<kyr::Sprite*>(plateOutlines[0])->getGLProgramState())
        << "each outline has its own uniforms";

    // The plate's outline follows the description.
    widget->setDescriptionVisible(false);
    EXPECT_FALSE(plateOutlines[0]->isVisible());
    widget->setDescriptionVisible(true);
    EXPECT_TRUE(plateOutlines[0]->isVisible());
    widget->setIsActivated(false);
    // The list is fetched again after the card is lost, so the check does not depend on the
    // earlier node still being the one in use.
    plateOutlines = childrenNamed(sticker, CardImage::TEXT_PLATE_OUTLINE_NAME);
    ASSERT_EQ(plateOutlines.size(), 1u);
    EXPECT_FALSE(plateOutlines[0]->isVisible()) << "a lost card shows no plate";

    widget->removeOutline();
    EXPECT_FALSE(widget->hasOutline());
    EXPECT_TRUE(childrenNamed(sticker, CardImage::STICKER_OUTLINE_NAME).empty());
    EXPECT_TRUE(childrenNamed(sticker, CardImage::TEXT_PLATE_OUTLINE_NAME).empty());
    frame(); // drawn without the pair
}

// The frame numbers a sprite showed while the scene ran for `seconds`, and when it first became visible.
struct Played {
    // The frame numbers in the order shown, with a frame that stays up over several steps entered
    // once.
    std::vector<int> frames;
    // Seconds from the start of watching; -1 means the sprite was not seen visible.
    float firstVisible = -1;
    // Stays false when the time runs out with the sprite still attached.
    bool removed = false;
};

// Runs the scene in small steps and notes what the named effect shows before each one, so the
// starting state is sampled too. It ends early when the effect leaves its parent. If there is no
// such sprite it returns an empty result, which then fails the caller's comparison.
Played watch(kyr::Node* parent, const std::string& name, const char* frameFormat, int group, float seconds) {
    Played played;
    auto* effect = dynamic_cast<kyr::Sprite*>(parent->getChildByName(name));
    if (!effect)
        return played;
    // The effect is removed from its parent during the loop. The extra reference keeps it alive so
    // that its parent can still be read afterwards; the release at the end balances it.
    effect->retain();
    // About 4.2 ms per step, so half a second is about 120 samples. A frame shown for less than
    // one step could be missed.
    const float dt = 1.0f / 240.0f;
    for (float t = 0; t < seconds; t += dt) {
        if (effect->getParent() == nullptr) {
            played.removed = true;
            break;
        }
        if (effect->isVisible() && played.firstVisible < 0)
            played.firstVisible = t;
        // Frame numbers are tried from 1 to 12; an effect with more frames would need a higher
        // limit. Comparing with the last entry only means that a frame which comes back later is
        // recorded again.
        for (int k = 1; k <= 12; ++k) {
            const std::string frameName = format(frameFormat, group, k);
            if (effect->isVisible() && shows(effect, frameName) && (played.frames.empty() || played.frames.back() != k))
                played.frames.push_back(k);
        }
        kyr::Director::getInstance()->mainLoop(dt);
    }
    effect->release();
    return played;
}

// Both ends are included: range(2, 4) gives 2, 3, 4. When last is below first the result is empty.
std::vector<int> range(int first, int last) {
    std::vector<int> out;
    for (int k = first; k <= last; ++k)
        out.push_back(k);
    return out;
}

TEST_F(CardImageTest, SummonEffectPerRarity) {
    // A burstFrames of 0 means the rarity has a background effect but no burst.
    struct Case {
        CardRarity rarity;
        int burstFrames;
    };
    const std::vector<Case> cases = {{CARD_RARITY_N, 0},  {CARD_RARITY_R, 0},  {CARD_RARITY_SR, 4}, {CARD_RARITY_HR, 5},
                                     {CARD_RARITY_MR, 5}, {CARD_RARITY_UR, 7}, {CARD_RARITY_SEC, 3}};
    // Kept parallel to cases: entry i is the card for case i.
    std::vector<int> indices;
    for (const Case& c : cases)
        indices.push_back(firstCardOf(c.rarity));
    loadCardSheets(indices);
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const std::string what = std::string("rarity ") + GAME_CARD_RARITY_TXT_ARRAY[c.rarity];
        ASSERT_GT(indices[i], 0) << what;
        CardImage* widget = make(indices[i]);
        widget->playCardEffectAnimation();
        // The group number in the frame names is one above the rarity's enum value.
        const int group = c.rarity + 1;
        auto* background = childSprite(widget, CardImage::SUMMON_BACKGROUND_EFFECT_NAME);
        ASSERT_NE(background, nullptr) << what;
        EXPECT_EQ(background->getLocalZOrder(), 2015) << what;
        EXPECT_FLOAT_EQ(background->getScale(), 1.2f) << what;
        auto* burst = childSprite(widget, CardImage::SUMMON_EFFECT_NAME);
        // The burst must exist exactly when the case expects frames. A mismatch stops the test, so
        // the branch below can rely on it.
        ASSERT_EQ(burst != nullptr, c.burstFrames > 0) << what;
        if (burst) {
            EXPECT_FALSE(burst->isVisible()) << what;
            EXPECT_FLOAT_EQ(burst->getScale(), 1.1f) << what;
            EXPECT_EQ(burst->getLocalZOrder(), 2015) << what;
            const Played played = watch(widget, CardImage::SUMMON_EFFECT_NAME, "summon_effect_%d_%d.png", group, 0.5f);
            EXPECT_EQ(played.frames, range(1, c.burstFrames)) << what;
            // The burst is created hidden and appears after 0.15 s. The tolerance of 0.01 s covers
            // two sampling steps of 1/240 s.
            EXPECT_NEAR(played.firstVisible, 0.15f, 0.01f) << what;
            EXPECT_TRUE(played.removed) << what;
        } else {
            // Without a burst the background is watched instead. In this animation it runs from
            // frame 2, whereas the put-card animation shows it from frame 1.
            const Played played =
                watch(widget, CardImage::SUMMON_BACKGROUND_EFFECT_NAME, "bg_summon_effect_%d_%d.png", group, 0.5f);
            EXPECT_EQ(played.frames, range(2, 4)) << what;
            EXPECT_TRUE(played.removed) << what;
        }
        // watch stops as soon as its one effect is gone, so the rest gets time to finish before
        // the children are counted.
        advance(0.3f);
        EXPECT_EQ(widget->getChildrenCount(), 2u) << what << ": only the art and the sticker are left";
        widget->removeFromParent();
    }
}

// Putting a card down hides and shrinks the sticker while a copy of the art plays over the
// background. The test checks the state at the start, then that the sticker is back at full scale
// once the background has gone.
TEST_F(CardImageTest, PutCardEffect) {
    const int index = firstCardOf(CARD_RARITY_UR);
    loadCardSheets({index});
    CardImage* widget = make(index);
    kyr::Sprite* sticker = childSprite(widget, CardImage::STICKER_NAME);
    widget->playPutCardAnimation();
    EXPECT_FALSE(sticker->isVisible());
    EXPECT_FLOAT_EQ(sticker->getScale(), 0.8f);
    auto* art = childSprite(widget, CardImage::PUT_CARD_EFFECT_NAME);
    ASSERT_NE(art, nullptr);
    EXPECT_TRUE(shows(art, format("c_%03d.png", index)));
    EXPECT_EQ(art->getLocalZOrder(), 2005);
    // The scale works out at about 0.917.
    EXPECT_FLOAT_EQ(art->getScale(), 1.1f * 300.0f / 360.0f);
    auto* background = childSprite(widget, CardImage::SUMMON_BACKGROUND_EFFECT_NAME);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getLocalZOrder(), 2000);
    EXPECT_FLOAT_EQ(background->getScale(), 1.0f);
    auto* burst = childSprite(widget, CardImage::SUMMON_EFFECT_NAME);
    ASSERT_NE(burst, nullptr);
    EXPECT_FLOAT_EQ(burst->getScale(), 1.0f);

    const Played played =
        watch(widget, CardImage::SUMMON_BACKGROUND_EFFECT_NAME, "bg_summon_effect_%d_%d.png", CARD_RARITY_UR + 1, 0.5f);
    EXPECT_EQ(played.frames, range(1, 4));
    EXPECT_TRUE(played.removed);
    EXPECT_TRUE(sticker->isVisible());
    EXPECT_FLOAT_EQ(sticker->getScale(), 1.0f);
    advance(0.2f);
    EXPECT_EQ(widget->getChildrenCount(), 2u);
}

TEST_F(CardImageTest, SkillEffectPerSkill) {
    loadCardSheets({1});
    CardImage* widget = make(1);
    // One widget is used for all the skills, and effects are found by name. Each must therefore be
    // gone before the next starts, or the old sprite could be watched in its place.
    for (int skill = 0; skill < CARD_SKILL_TYPE_MAX; ++skill) {
        widget->playSkillEffectAnimation(static_cast<CardSkillType>(skill));
        auto* effect = childSprite(widget, CardImage::SKILL_EFFECT_NAME);
        ASSERT_NE(effect, nullptr) << skill;
        EXPECT_FLOAT_EQ(effect->getScale(), 2.5f) << skill;
        EXPECT_EQ(effect->getPosition(), skill == CARD_SKILL_3 ? kyr::Vec2(50, 50) : kyr::Vec2::ZERO) << skill;
        // File numbers start at 1 and have two digits: skill 0 plays skill_effect_01_01.png and
        // onwards.
        const Played played =
            watch(widget, CardImage::SKILL_EFFECT_NAME, "skill_effect_%02d_%02d.png", skill + 1, 0.7f);
        EXPECT_EQ(played.frames, range(1, CardImage::SKILL_EFFECT_FRAME_COUNTS[static_cast<size_t>(skill)])) << skill;
        EXPECT_TRUE(played.removed) << skill;
    }
    LogCapture log;
    // Neither 5 nor -1 names a skill with an effect. Both must be turned down with a log line
    // before being used as an index into the frame counts.
    widget->playSkillEffectAnimation(static_cast<CardSkillType>(5));
    widget->playSkillEffectAnimation(static_cast<CardSkillType>(-1));
    EXPECT_EQ(childSprite(widget, CardImage::SKILL_EFFECT_NAME), nullptr);
    EXPECT_EQ(log.count("CardImage: no skill effect"), 2);
}

TEST_F(CardImageTest, CardOutsideTheCatalogueDrawsNothing) {
    loadCardSheets({1});
    for (int index : {0, -3, 159, 1000}) {
        // A new capture for each index, so that the count of one line starts from nothing each
        // time.
        LogCapture log;
        CardImage* widget = make(index);
        ASSERT_NE(widget, nullptr) << index;
        EXPECT_EQ(widget->getCard(), nullptr) << index;
        EXPECT_EQ(log.lines.size(), 1u) << index;
        EXPECT_EQ(log.count("CardImage: card " + std::to_string(index) + " is not in the catalogue"), 1) << index;
        // These calls must cope with a widget that has no card. They come after the log checks, so
        // anything they log is not counted.
        widget->setOutlineColor(kyr::Color3B::RED);
        widget->playCardEffectAnimation();
        widget->playPutCardAnimation();
        widget->setIsActivated(false);
        widget->setCardImageType(CARD_IMAGE_CARD);
        frame();
        // The count covers the whole scene, so it is 0 only if nothing else is drawn; this is why
        // each widget is removed before the next is made.
        EXPECT_EQ(kyr::Director::getInstance()->getRenderer()->getDrawCalls(), 0u) << index;
        widget->removeFromParent();
    }
    // A widget with a card keeps it when asked for one outside.
    CardImage* widget = make(1);
    // Capturing starts after the widget is made, so the one line expected comes from setCard.
    LogCapture log;
    widget->setCard(159);
    EXPECT_EQ(widget->getCard(), cards->getCard(1));
    EXPECT_EQ(log.lines.size(), 1u);
    widget->setCard(static_cast<Card*>(nullptr));
    EXPECT_EQ(widget->getCard(), cards->getCard(1));
}

TEST_F(CardImageTest, MissingFramesLogOnceAndDrawNothing) {
    // Only the art of card 1 is loaded: no lose frames and no effects.
    loadSheetsFor({"c_001.png"});
    // Takes the lose art out explicitly, so that it is missing even if it came in with a sheet
    // that was loaded.
    kyr::SpriteFrameCache::getInstance()->removeSpriteFrameByName("c_001_lose.png");
    LogCapture log;
    CardImage* widget = make(1);
    // Making an active widget must not look for the lose frames, so nothing is logged yet.
    EXPECT_TRUE(log.lines.empty());
    // The card is lost twice with a refresh in between, so the missing frames are needed more than
    // once, yet each name may be logged a single time.
    widget->setIsActivated(false);
    widget->refresh();
    widget->setIsActivated(true);
    widget->setIsActivated(false);
    EXPECT_EQ(log.count("\"s_001_lose.png\""), 1);
    EXPECT_EQ(log.count("\"c_001_lose.png\""), 1);
    kyr::Sprite* sticker = childSprite(widget, CardImage::STICKER_NAME);
    EXPECT_EQ(sticker->getTexture(), nullptr) << "the missing lose sticker shows nothing, not the normal one";
    EXPECT_EQ(childSprite(widget, CardImage::CARD_SPRITE_NAME)->getTexture(), nullptr);

    widget->setIsActivated(true);
    widget->playCardEffectAnimation();
    widget->playCardEffectAnimation();
    EXPECT_EQ(log.count("\"bg_summon_effect_1_2.png\""), 1);
    EXPECT_EQ(log.count("\"bg_summon_effect_1_4.png\""), 1);
    auto* background = childSprite(widget, CardImage::SUMMON_BACKGROUND_EFFECT_NAME);
    // The effect sprite exists even without its frames, and has no texture. It still runs its time
    // and is removed, which the last check confirms for both plays.
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getTexture(), nullptr);
    advance(0.5f);
    EXPECT_EQ(childSprite(widget, CardImage::SUMMON_BACKGROUND_EFFECT_NAME), nullptr) << "removed all the same";
}

// Moves a node given the target (100, 500). Rising goes from y 450 to 470, sinking the other way,
// and in both cases the node fades and leaves its parent at the end.
TEST_F(CardImageTest, FloatingNumberRisesOrSinks) {
    struct Case {
        bool rising;
        float startY, endY;
    };
    for (const Case& c : {Case{true, 450, 470}, Case{false, 470, 450}}) {
        auto* label = kyr::Sprite::create();
        scene->addChild(label);
        // The node is removed from its parent when the movement ends, but its position and opacity
        // are read after that, so the test holds its own reference until the release.
        label->retain();
        Game::moveUpNode(label, kyr::Vec2(100, 500), c.rising);
        EXPECT_EQ(label->getPosition(), kyr::Vec2(100, c.startY)) << c.rising;
        // Half-way at 0.25 s, so y is about 460 in both directions and the fade has not begun.
        advance(0.25f);
        EXPECT_NEAR(label->getPositionY(), (c.startY + c.endY) / 2, 0.5f) << c.rising;
        EXPECT_EQ(label->getOpacity(), 255) << c.rising;
        // Now at 0.40 s, inside the fade: the opacity is strictly between 0 and 255.
        advance(0.15f);
        EXPECT_LT(label->getOpacity(), 255) << c.rising;
        EXPECT_GT(label->getOpacity(), 0) << c.rising;
        // Now at 0.51 s, just past the end of the movement.
        advance(0.11f);
        EXPECT_EQ(label->getParent(), nullptr) << c.rising;
        EXPECT_NEAR(label->getPositionY(), c.endY, 0.01f) << c.rising;
        EXPECT_EQ(label->getOpacity(), 0) << c.rising;
        label->release();
    }
}

// A picture of a few cards of each rarity: stickers with outlines, lost cards, card art and a summon effect
// playing, written to build/ui-shots/card_images.png.
TEST_F(CardImageTest, PictureOfEachRarity) {
    std::vector<int> indices;
    for (int r = CARD_RARITY_N; r <= CARD_RARITY_SEC; ++r)
        indices.push_back(firstCardOf(static_cast<CardRarity>(r)));
    loadCardSheets(indices);
    scene->addChild(kyr::LayerColor::create(kyr::Color4B(40, 44, 60, 255)), -10);
    const float scale = 0.3f;
    for (size_t i = 0; i < indices.size(); ++i) {
        // A 300 x 400 sticker at scale 0.3 is 90 x 120, so columns 90 apart touch without
        // overlapping: the centres are at 50, 140, 230 and so on.
        const float x = 50.0f + 90.0f * static_cast<float>(i);
        // Row 1: sticker with description and outline; row 2: card art; row 3: lost sticker; row 4: summoning.
        for (int row = 0; row < 4; ++row) {
            CardImage* widget = make(indices[i]);
            widget->setScale(scale);
            widget->setPosition(x, 1040.0f - 250.0f * static_cast<float>(row));
            if (row == 0)
                widget->setOutlineColor(i % 2 ? kyr::Color3B(13, 67, 255) : kyr::Color3B::RED);
            if (row == 1)
                widget->setCardImageType(CARD_IMAGE_CARD);
            if (row == 2)
                widget->setIsActivated(false);
            if (row == 3) {
                widget->setOutlineColor(kyr::Color3B(13, 67, 255));
                widget->playCardEffectAnimation();
            }
        }
    }
    advance(0.2f); // the summon effects mid-way
    // An unset or empty variable falls back to the current directory. The pictures go to ui-shots
    // beside that directory, not inside it.
    const char* bin = std::getenv("KYR_BIN_DIR");
    const std::filesystem::path dir = std::filesystem::path(bin && *bin ? bin : ".") / ".." / "ui-shots";
    std::filesystem::create_directories(dir);
    // An empty result counts as a failed capture.
    EXPECT_FALSE(kyr::ScreenCapture::captureNow((dir / "card_images.png").string()).empty());

    // Two stickers at full size, for the description's lettering.
    scene->removeAllChildren();
    // Clearing the scene took the backdrop away too, so it is added again.
    scene->addChild(kyr::LayerColor::create(kyr::Color4B(40, 44, 60, 255)), -10);
    for (size_t i = 0; i < 2; ++i) {
        // Picks entries 0 and 6, the first and last rarity, so the list must hold at least seven
        // cards.
        CardImage* widget = make(indices[i * 6]);
        // Centres at 170 and 480 leave a gap of 10 between two stickers 300 wide.
        widget->setPosition(170.0f + 310.0f * static_cast<float>(i), 700.0f);
        widget->setOutlineColor(kyr::Color3B(13, 67, 255));
    }
    frame();
    EXPECT_FALSE(kyr::ScreenCapture::captureNow((dir / "card_stickers.png").string()).empty());
}
