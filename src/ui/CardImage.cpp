// The card picture widget: art, sticker, description plate, outline and the card's frame animations.
#include "src/ui/CardImage.h"

#include "engine/actions/Animate.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextLabel.h"
#include "src/app/ArtSizes.h"
#include "src/app/Game.h"
#include "src/data/Card.h"
#include "src/data/CardManager.h"
#include "src/data/GameManager.h"

#include <cstdio>

namespace {

// z-orders of the children and of the animations' sprites.
constexpr int Z_CARD = 2010;
// This and the label's order count only among siblings inside the sticker and the description
// node; they are not compared with Z_CARD.
constexpr int Z_DESCRIPTION = 2000;
constexpr int Z_DESCRIPTION_LABEL = 2000;
constexpr int Z_OUTLINE = -1;
constexpr int Z_EFFECT = 2015;
// A card being put down is layered as background 2000, art 2005, sticker 2010 and burst 2015, so
// the shrinking art passes behind the sticker.
constexpr int Z_PUT_CARD_ART = 2005;
constexpr int Z_PUT_CARD_BACKGROUND = 2000;

// The index is padded to three digits: card 7 is s_007.png.
constexpr const char* STICKER_FILE_FORMAT = "Game/game/card/sticker/s_%03d.png";
constexpr const char* TEXT_PLATE_FILE = "Game/game/card/sticker/s_txt.png";
constexpr const char* CARD_FRAME_FORMAT = "c_%03d.png";
constexpr const char* CARD_LOSE_FRAME_FORMAT = "c_%03d_lose.png";
constexpr const char* STICKER_LOSE_FRAME_FORMAT = "s_%03d_lose.png";
constexpr const char* SUMMON_BACKGROUND_FORMAT = "bg_summon_effect_%d_%d.png";
// The first number is the rarity counted from 1, the second the frame.
constexpr const char* SUMMON_BURST_FORMAT = "summon_effect_%d_%d.png";
constexpr const char* SKILL_EFFECT_FORMAT = "skill_effect_%02d_%02d.png";

// The description: font, size and box; centred on the text plate's box (where the plate art draws it).
constexpr float DESCRIPTION_FONT_SIZE = 26.0f;
const kyr::Size DESCRIPTION_BOX(220, 55);
const kyr::Vec2 DESCRIPTION_OFFSET(ArtSizes::STICKER_TEXT_CENTER_X, ArtSizes::STICKER_TEXT_CENTER_Y);

// Summon effect: the background from its second frame, then the burst.
constexpr float SUMMON_BACKGROUND_SCALE = 1.2f;
constexpr float SUMMON_BACKGROUND_DELAY = 0.1f;
constexpr float SUMMON_BACKGROUND_SECONDS_PER_FRAME = 0.05f;
constexpr int SUMMON_BACKGROUND_LAST_FRAME = 4;
constexpr float SUMMON_BURST_SCALE = 1.1f;
constexpr float SUMMON_BURST_DELAY = 0.15f;
// The time of the whole burst, shared out among its frames, while the background has a fixed time
// per frame.
constexpr float SUMMON_BURST_SECONDS = 0.15f;

// Put-card effect.
constexpr float PUT_CARD_STICKER_START_SCALE = 0.8f;
constexpr float PUT_CARD_ART_WIDTH_FACTOR = 1.1f;
// An absolute scale, not a factor on the scale the art starts with.
constexpr float PUT_CARD_ART_END_SCALE = 0.5f;
constexpr float PUT_CARD_ART_SECONDS = 0.12f;
constexpr float PUT_CARD_STICKER_GROW_SECONDS = 0.05f;

// Skill effect.
constexpr float SKILL_EFFECT_SCALE = 2.5f;
constexpr float SKILL_EFFECT_SECONDS = 0.5f;
const kyr::Vec2 SKILL_3_EFFECT_OFFSET(50, 50);

// The pattern must hold exactly as many integer conversions as there are numbers passed. A name of
// 64 characters or more would be cut off; the longest pattern here gives 32 with a three-digit
// index.
std::string format(const char* pattern, int a) {
    char name[64];
    std::snprintf(name, sizeof(name), pattern, a);
    return name;
}

std::string format(const char* pattern, int a, int b) {
    char name[64];
    std::snprintf(name, sizeof(name), pattern, a, b);
    return name;
}

// A sprite with nothing to draw.
void clearPicture(kyr::Sprite* sprite) {
    // The cast picks the texture overload; a bare null pointer could also match the one that takes
    // a file name.
    sprite->setTexture(static_cast<kyr::Texture2D*>(nullptr));
    sprite->setTextureRect(kyr::Rect());
}

// Shows a sprite-sheet frame, or nothing when the frame is missing (the cache logs each missing name once).
void showFrame(kyr::Sprite* sprite, const std::string& frameName) {
    if (kyr::SpriteFrame* frame = kyr::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName))
        sprite->setSpriteFrame(frame);
    else
        clearPicture(sprite);
}

// Shows an image file, or nothing when it does not load (the texture cache logs each missing file once).
void showFile(kyr::Sprite* sprite, const std::string& file) {
    // Loading through the cache first is the test for a usable file; setTexture then finds the
    // picture already cached.
    if (kyr::TextureCache::getInstance()->addImage(file))
        sprite->setTexture(file);
    else
        clearPicture(sprite);
}

} // namespace

// --- Creation ---

CardImage* CardImage::create(Card* card, bool description) {
    // The widget is handed to autorelease only after set-up, so a failed init can delete it
    // directly. A null card is accepted and gives a widget that draws nothing.
    auto* widget = new CardImage();
    if (!widget->init()) {
        delete widget;
        return nullptr;
    }
    widget->setup(card, description);
    widget->autorelease();
    return widget;
}

// Builds the same path as stickerFile, so the later load in refresh asks the cache for the very
// same picture.
void CardImage::prefetchSticker(const Card* card) {
    if (card)
        kyr::TextureCache::getInstance()->prefetchImage(format(STICKER_FILE_FORMAT, card->getCardData()->getIndex()));
}

CardImage* CardImage::create(int cardIndex) {
    return create(catalogueCard(cardIndex));
}

// Asks for the game only if it already exists, so a lookup never creates one. A missing game,
// manager or catalogue ends in the same null and log line as an unknown index.
Card* CardImage::catalogueCard(int cardIndex) {
    Game* game = Game::getInstanceIfCreated();
    GameManager* manager = game ? game->getGameManager() : nullptr;
    Card* found = manager && manager->getCardManager() ? manager->getCardManager()->getCard(cardIndex) : nullptr;
    if (!found)
        kyr::log("CardImage: card %d is not in the catalogue", cardIndex);
    return found;
}

// Builds the child nodes once, then fills them through refresh. It is meant for a new widget: a
// second call would add a second set of children.
bool CardImage::setup(Card* value, bool description) {
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    card = value;

    cardSprite = kyr::Sprite::create();
    cardSprite->setName(CARD_SPRITE_NAME);
    // Set by hand to match the sticker type chosen below, because setCardImageType returns early
    // when the type does not change.
    cardSprite->setVisible(false);
    addChild(cardSprite, Z_CARD);

    sticker = kyr::Sprite::create();
    sticker->setName(STICKER_NAME);
    // Repeated on the sticker and the description node so that a tint or fade of the widget
    // reaches the plate and the text as well.
    sticker->setCascadeColorEnabled(true);
    sticker->setCascadeOpacityEnabled(true);
    addChild(sticker, Z_CARD);

    descriptionNode = kyr::Node::create();
    descriptionNode->setName(DESCRIPTION_NODE_NAME);
    descriptionNode->setCascadeColorEnabled(true);
    descriptionNode->setCascadeOpacityEnabled(true);
    // As a child of the sticker, the description scales, moves and hides together with it.
    sticker->addChild(descriptionNode, Z_DESCRIPTION);
    descriptionNode->addChild(kyr::Sprite::create(TEXT_PLATE_FILE), 0);

    descriptionLabel = kyr::TextLabel::create("", GAME_FONT_1, DESCRIPTION_FONT_SIZE, DESCRIPTION_BOX,
                                              kyr::Label::HAlignment::CENTER, kyr::TextLabel::VAlignment::CENTER);
    descriptionLabel->setOverflow(kyr::TextLabel::Overflow::SHRINK);
    descriptionLabel->setTextColor(kyr::Color4B::BLACK);
    descriptionLabel->setPosition(DESCRIPTION_OFFSET);
    descriptionNode->addChild(descriptionLabel, Z_DESCRIPTION_LABEL);

    // The fields are set directly and not through the setters, which would skip equal values or
    // refresh too early. refresh comes last because it uses all the children made above.
    activated = true;
    descVisible = description;
    imageType = GameConstant::CARD_IMAGE_STICKER;
    refresh();
    return true;
}

// --- State ---

bool CardImage::isDescVisible() const {
    return descriptionNode && descriptionNode->isVisible();
}

int CardImage::cardIndex() const {
    return card ? card->getCardData()->getIndex() : 0;
}

// The enum value plus one, as the effect file names count rarities from 1. Zero means that there
// is no card.
int CardImage::rarityNumber() const {
    return card ? static_cast<int>(card->getCardData()->getCardRarity()) + 1 : 0;
}

std::string CardImage::cardFrameName(bool lose) const {
    return format(lose ? CARD_LOSE_FRAME_FORMAT : CARD_FRAME_FORMAT, cardIndex());
}

std::string CardImage::stickerFile() const {
    return format(STICKER_FILE_FORMAT, cardIndex());
}

void CardImage::setCard(Card* value) {
    // A null card is ignored, so a widget cannot be emptied this way. The check for a present card
    // matters because cardIndex gives 0 without one, which would make a card with index 0 look
    // like no change. With an equal index the widget keeps its old Card pointer.
    if (!value || (card && value->getCardData()->getIndex() == cardIndex()))
        return;
    card = value;
    refresh();
}

void CardImage::setCard(int index) {
    if (Card* found = catalogueCard(index))
        setCard(found);
}

void CardImage::setIsActivated(bool value) {
    if (value == activated)
        return;
    // A full refresh is needed because both the card art and the sticker have a separate picture
    // for the lost state.
    activated = value;
    refresh();
}

void CardImage::setCardImageType(GameConstant::CardImageType type) {
    if (type == imageType)
        return;
    imageType = type;
    // Only visibility changes: refresh keeps both pictures up to date, whichever of them is
    // showing.
    cardSprite->setVisible(imageType == GameConstant::CARD_IMAGE_CARD);
    sticker->setVisible(imageType == GameConstant::CARD_IMAGE_STICKER);
    updateDescriptionVisibility();
}

void CardImage::setDescriptionVisible(bool value) {
    if (value == descVisible)
        return;
    descVisible = value;
    updateDescriptionVisibility();
}

// The description (and the outline of its plate, which draws the plate too) shows only on the sticker of a card
// that has not lost, with the description switched on. Its text is laid out when it shows (laying out a
// shrinking multi-line text is the costliest part of a card).
void CardImage::updateDescriptionVisibility() {
    const bool visible = card && activated && descVisible && imageType == GameConstant::CARD_IMAGE_STICKER;
    descriptionNode->setVisible(visible);
    if (textPlateOutline)
        textPlateOutline->setVisible(visible);
    // The flag is cleared only when the text is really set. A widget made without its description
    // keeps it stale through any number of card changes, and lays out just the last card's text
    // when it is shown.
    if (visible && descriptionStale) {
        descriptionStale = false;
        descriptionLabel->setString(card->getCardData()->getDescription());
    }
}

// Brings all pictures in line with the card and its state. Both looks are loaded, so switching the
// image type later needs no reload.
void CardImage::refresh() {
    if (!card) {
        clearPicture(cardSprite);
        clearPicture(sticker);
        updateDescriptionVisibility();
        return;
    }
    showFrame(cardSprite, cardFrameName(!activated));
    // The normal sticker is an image file of its own, while the lose sticker is a frame of a
    // sprite sheet.
    if (activated)
        showFile(sticker, stickerFile());
    else
        showFrame(sticker, format(STICKER_LOSE_FRAME_FORMAT, cardIndex()));
    // Read after the sticker's picture has changed, since the description is centred on the new
    // size.
    const kyr::Size& size = sticker->getContentSize();
    descriptionNode->setPosition(size.width / 2, size.height / 2);
    descriptionStale = true;
    updateDescriptionVisibility();
    // The outline is a copy of the sticker's picture, so a new card needs a new one. Without an
    // outline nothing is added, even if a colour was set earlier.
    if (hasOutline())
        setOutlineColor(outlineColor);
}

// --- Outline ---

void CardImage::setOutlineColor(const kyr::Color3B& color) {
    // refresh passes this very field back in, which makes the assignment harmless. Without a card
    // only the colour is remembered.
    outlineColor = color;
    // The old pair goes first, so repeated calls replace the outline and do not stack copies.
    removeOutline();
    if (!card)
        return;
    const kyr::Size& size = sticker->getContentSize();
    const kyr::Vec2 centre(size.width / 2, size.height / 2);
    // Always the normal sticker: the lose sticker has the same outline.
    stickerOutline = kyr::Sprite::create(stickerFile());
    stickerOutline->setName(STICKER_OUTLINE_NAME);
    stickerOutline->setPosition(centre);
    sticker->addChild(stickerOutline, Z_OUTLINE);
    textPlateOutline = kyr::Sprite::create(TEXT_PLATE_FILE);
    textPlateOutline->setName(TEXT_PLATE_OUTLINE_NAME);
    textPlateOutline->setPosition(centre);
    sticker->addChild(textPlateOutline, Z_OUTLINE);
    // The new plate copy starts visible and draws the plate itself, so it has to be hidden at once
    // when the description is off.
    updateDescriptionVisibility();
    Game::addOutline(stickerOutline, color);
    Game::addOutline(textPlateOutline, color);
}

void CardImage::removeOutline() {
    if (stickerOutline)
        stickerOutline->removeFromParent();
    if (textPlateOutline)
        textPlateOutline->removeFromParent();
    // hasOutline tests this pointer, so clearing it is what marks the outline as gone.
    stickerOutline = nullptr;
    textPlateOutline = nullptr;
}

// --- Animations ---

kyr::Sprite* CardImage::addEffect(const std::string& name, const char* frameFormat, int group, int firstFrame,
                                  int lastFrame, int z, float scale, float delay, float secondsPerFrame,
                                  bool hiddenUntilStart) {
    kyr::Sprite* sprite = kyr::Sprite::create();
    // A missing frame is logged once by the cache; the sprite then draws nothing and still removes itself.
    showFrame(sprite, format(frameFormat, group, firstFrame));
    sprite->setName(name);
    sprite->setScale(scale);
    // A sprite that is not hidden shows its first frame, standing still, for the whole delay.
    sprite->setVisible(!hiddenUntilStart);
    addChild(sprite, z);
    kyr::Animation* animation = kyr::Animation::create();
    for (int frame = firstFrame; frame <= lastFrame; ++frame) {
        const std::string frameName = format(frameFormat, group, frame);
        // Missing frames are skipped, so the animation gets shorter and shows no gaps.
        if (kyr::SpriteFrame* spriteFrame = kyr::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName))
            animation->addSpriteFrame(spriteFrame);
    }
    animation->setDelayPerUnit(secondsPerFrame);
    // The sprite removes itself at the end, so a caller may adjust the returned pointer right away
    // but must not keep it.
    sprite->runAction(kyr::Sequence::create(kyr::DelayTime::create(delay), kyr::Show::create(),
                                            kyr::Animate::create(animation), kyr::RemoveSelf::create()));
    return sprite;
}

void CardImage::addSummonBurst(float scale) {
    // Back to an index from 0 for the table. Without a card this is -1, which the check below
    // rejects.
    const int rarity = rarityNumber() - 1;
    if (rarity < GameConstant::CARD_RARITY_SR || rarity >= static_cast<int>(SUMMON_EFFECT_FRAME_COUNTS.size()))
        return;
    // The check above also keeps out the zero entries, which the division below could not take.
    // Table index 2 has 4 frames, so each shows for 0.15 / 4 = 0.0375 seconds, and its files carry
    // the number 3.
    const int frames = SUMMON_EFFECT_FRAME_COUNTS[static_cast<size_t>(rarity)];
    addEffect(SUMMON_EFFECT_NAME, SUMMON_BURST_FORMAT, rarity + 1, 1, frames, Z_EFFECT, scale, SUMMON_BURST_DELAY,
              SUMMON_BURST_SECONDS / static_cast<float>(frames), true);
}

void CardImage::playCardEffectAnimation() {
    if (!card)
        return;
    // Frame 2 stands still for the 0.1 second delay, then frames 2 to 4 play for 0.05 seconds
    // each, so the background lasts 0.25 seconds.
    addEffect(SUMMON_BACKGROUND_EFFECT_NAME, SUMMON_BACKGROUND_FORMAT, rarityNumber(), 2, SUMMON_BACKGROUND_LAST_FRAME,
              Z_EFFECT, SUMMON_BACKGROUND_SCALE, SUMMON_BACKGROUND_DELAY, SUMMON_BACKGROUND_SECONDS_PER_FRAME, false);
    addSummonBurst(SUMMON_BURST_SCALE);
}

// Runs on separate nodes at once: the art shrinks, the sticker waits and then grows, and the
// summon effect plays around them. It is meant for a widget in its sticker look, because the
// sticker is shown at the end whatever the image type is.
void CardImage::playPutCardAnimation() {
    if (!card)
        return;
    sticker->setVisible(false);
    sticker->setScale(PUT_CARD_STICKER_START_SCALE);

    kyr::Sprite* art = kyr::Sprite::create();
    showFrame(art, cardFrameName(false));
    art->setName(PUT_CARD_EFFECT_NAME);
    const float artWidth = art->getContentSize().width;
    // A missing frame leaves no width to divide by. Otherwise the art starts 1.1 times as wide as
    // the sticker: a sticker of 200 and art of 400 give a scale of 0.55, which then shrinks to
    // 0.5.
    if (artWidth > 0)
        art->setScale(PUT_CARD_ART_WIDTH_FACTOR * sticker->getContentSize().width / artWidth);
    addChild(art, Z_PUT_CARD_ART);
    art->runAction(kyr::Sequence::create(kyr::ScaleTo::create(PUT_CARD_ART_SECONDS, PUT_CARD_ART_END_SCALE),
                                         kyr::RemoveSelf::create()));

    // The wait equals the art's shrinking time, so the sticker appears as the art goes and is back
    // at full size after 0.12 + 0.05 = 0.17 seconds.
    sticker->runAction(kyr::Sequence::create(kyr::DelayTime::create(PUT_CARD_ART_SECONDS), kyr::Show::create(),
                                             kyr::ScaleTo::create(PUT_CARD_STICKER_GROW_SECONDS, 1.0f)));

    // Starts at frame 1, unlike the reveal, and lies behind both the art and the sticker.
    addEffect(SUMMON_BACKGROUND_EFFECT_NAME, SUMMON_BACKGROUND_FORMAT, rarityNumber(), 1, SUMMON_BACKGROUND_LAST_FRAME,
              Z_PUT_CARD_BACKGROUND, 1.0f, SUMMON_BACKGROUND_DELAY, SUMMON_BACKGROUND_SECONDS_PER_FRAME, false);
    addSummonBurst(1.0f);
}

void CardImage::playSkillEffectAnimation(GameConstant::CardSkillType type) {
    const int skill = static_cast<int>(type);
    // The number indexes the frame table, so a value outside it is logged and dropped before the
    // lookup.
    if (skill < 0 || skill >= GameConstant::CARD_SKILL_TYPE_MAX) {
        kyr::log("CardImage: no skill effect for skill type %d", skill);
        return;
    }
    // The whole effect takes 0.5 seconds whatever its frame count: the first type's 6 frames show
    // for about 0.083 seconds each, and its files carry the number 1.
    const int frames = SKILL_EFFECT_FRAME_COUNTS[static_cast<size_t>(skill)];
    kyr::Sprite* effect = addEffect(SKILL_EFFECT_NAME, SKILL_EFFECT_FORMAT, skill + 1, 1, frames, Z_EFFECT,
                                    SKILL_EFFECT_SCALE, 0.0f, SKILL_EFFECT_SECONDS / static_cast<float>(frames), false);
    // The offset is added to the sprite's own position, and the sprite still exists here because
    // its sequence has only just been started.
    if (type == GameConstant::CARD_SKILL_3)
        effect->setPosition(effect->getPosition() + SKILL_3_EFFECT_OFFSET);
}
