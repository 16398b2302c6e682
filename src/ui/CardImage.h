// The picture of one catalogue card wherever the game draws a card: the full card art or the sticker with its
// description plate, the "lose" look of a card that has lost, a shader-drawn outline, and the short frame
// animations of a card being revealed, put down or using a skill.
#pragma once

#include "engine/base/Types.h"
#include "engine/scene/Node.h"
#include "src/app/GameConstant.h"

#include <array>
#include <string>

class Card;

namespace kyr {
class Sprite;
class TextLabel;
} // namespace kyr

// A plain node (colour and opacity cascade to its children). The card is not owned. The children are made at
// set-up and kept; the outline pair exists only while an outline is set, and the animations add temporary sprites
// that remove themselves. A widget without a card (a card index outside the catalogue) draws nothing.
class CardImage final : public kyr::Node {
public:
    // Frames of the summon burst by rarity (N and R have none) and of the skill effect by skill type.
    static constexpr std::array<int, 7> SUMMON_EFFECT_FRAME_COUNTS = {0, 0, 4, 5, 5, 7, 3};
    static constexpr std::array<int, GameConstant::CARD_SKILL_TYPE_MAX> SKILL_EFFECT_FRAME_COUNTS = {6, 8, 9, 9, 8};

    // The children's names (for scripts, tree dumps and tests).
    static constexpr const char* CARD_SPRITE_NAME = "cardSprite";
    static constexpr const char* STICKER_NAME = "sticker";
    static constexpr const char* STICKER_OUTLINE_NAME = "stickerOutline";
    static constexpr const char* TEXT_PLATE_OUTLINE_NAME = "textPlateOutline";
    static constexpr const char* DESCRIPTION_NODE_NAME = "descriptionNode";
    static constexpr const char* SUMMON_BACKGROUND_EFFECT_NAME = "summonBackgroundEffect";
    static constexpr const char* SUMMON_EFFECT_NAME = "summonEffect";
    static constexpr const char* PUT_CARD_EFFECT_NAME = "putCardEffect";
    static constexpr const char* SKILL_EFFECT_NAME = "skillEffect";

    // Without `description`, the sticker shows no description (as after setDescriptionVisible(false)) and its
    // text is not laid out until it is shown: cut-ins and fights that show many cards pay nothing for it.
    static CardImage* create(Card* card, bool description = true);
    // Starts decoding the card's sticker picture on a worker thread, for a widget that shows the card a frame or
    // two later (the picture is the same whether or not the decoding has finished by then).
    static void prefetchSticker(const Card* card);
    // The catalogue card with that index; an index outside the catalogue gives a widget that draws nothing.
    static CardImage* create(int cardIndex);
    bool setup(Card* card, bool description = true);

    [[nodiscard]] Card* getCard() const { return card; }
    [[nodiscard]] bool isActivated() const { return activated; }
    [[nodiscard]] bool isDescVisible() const;
    [[nodiscard]] GameConstant::CardImageType getCardImageType() const { return imageType; }
    [[nodiscard]] bool hasOutline() const { return stickerOutline != nullptr; }
    [[nodiscard]] const kyr::Color3B& getOutlineColor() const { return outlineColor; }

    // Another card (by index) reloads art and description; the same index changes nothing.
    void setCard(Card* value);
    // An index outside the catalogue is ignored (one log line).
    void setCard(int cardIndex);
    void setIsActivated(bool value);
    void setCardImageType(GameConstant::CardImageType type);
    void setDescriptionVisible(bool value);
    void refresh();

    // A stroke of the colour around the sticker and its text plate: shader-drawn copies behind them.
    void setOutlineColor(const kyr::Color3B& color);
    void removeOutline();

    // The summon effect of a card being revealed: the rarity's background, and its burst from SR up.
    void playCardEffectAnimation();
    // A card put into a battle: the art shrinks away while the sticker pops back, with the summon effect.
    void playPutCardAnimation();
    void playSkillEffectAnimation(GameConstant::CardSkillType type);

private:
    CardImage() = default;

    // The catalogue card with that index, or null (logged) outside the catalogue or without a catalogue.
    static Card* catalogueCard(int cardIndex);
    [[nodiscard]] int cardIndex() const;
    [[nodiscard]] int rarityNumber() const;
    [[nodiscard]] std::string cardFrameName(bool lose) const;
    [[nodiscard]] std::string stickerFile() const;
    // Adds a temporary effect sprite that shows the frames `frameFormat` (group, firstFrame..lastFrame) at
    // `secondsPerFrame` after `delay` and then removes itself; when `hiddenUntilStart` it shows only once the
    // delay is over.
    kyr::Sprite* addEffect(const std::string& name, const char* frameFormat, int group, int firstFrame, int lastFrame,
                           int z, float scale, float delay, float secondsPerFrame, bool hiddenUntilStart);
    // The summon burst of rarities SR and above.
    void addSummonBurst(float scale);
    void updateDescriptionVisibility();

    Card* card = nullptr;
    kyr::Sprite* cardSprite = nullptr;          // child
    kyr::Sprite* sticker = nullptr;             // child
    kyr::Sprite* stickerOutline = nullptr;      // child of the sticker while an outline is set
    kyr::Sprite* textPlateOutline = nullptr;    // child of the sticker while an outline is set
    kyr::Node* descriptionNode = nullptr;       // child of the sticker
    kyr::TextLabel* descriptionLabel = nullptr; // child of the description node
    bool activated = true;
    bool descVisible = true;
    // The label holds an earlier card's description (or none): it is set when the description next shows.
    bool descriptionStale = false;
    GameConstant::CardImageType imageType = GameConstant::CARD_IMAGE_STICKER;
    kyr::Color3B outlineColor;
};
