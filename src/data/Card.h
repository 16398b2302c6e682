// The player's record of one catalogue card: owned, new, and for every opponent card whether this card
// has beaten it, lost to it, and whether that result is still unseen. Every change is saved at once
// under "KEY_GAME_CARD_DATA_<index>". Owns its CardData.
#pragma once

#include "src/data/CardData.h"

#include <array>
#include <memory>
#include <string>

class Card final {
public:
    explicit Card(int index);

    [[nodiscard]] CardData* getCardData() const { return cardData.get(); }
    [[nodiscard]] bool hasOwned() const { return owned; }
    [[nodiscard]] bool isNew() const { return newFlag; }
    // Per-opponent flags (index 1-158; false outside).
    [[nodiscard]] bool hasNewResult(int opponentIndex) const;
    [[nodiscard]] bool isWin(int opponentIndex) const;
    [[nodiscard]] bool isLose(int opponentIndex) const;

    // Each setter does nothing when the value is unchanged (or the index is outside 1-158), else sets it
    // and saves the whole record once.
    void setHasOwned(bool value);
    void setIsNew(bool value);
    void setHasNewResult(int opponentIndex, bool value);
    void setIsWinCard(int opponentIndex, bool value);
    void setIsLoseCard(int opponentIndex, bool value);

    void saveData();
    void loadData();
    // Reads a stored record text ("index;owned;new;flags;won;lost"); an empty first field changes nothing.
    void loadFromString(const std::string& text);
    [[nodiscard]] std::string toString() const;
    [[nodiscard]] std::string getKey() const;

private:
    using Flags = std::array<bool, CardData::CARD_COUNT>;
    // Fields of a stored record: index, owned, new, unseen results, wins, losses.
    static constexpr size_t RECORD_FIELDS = 6;
    [[nodiscard]] static bool inRange(int opponentIndex) {
        return opponentIndex >= 1 && opponentIndex <= CardData::CARD_COUNT;
    }
    // Sets a has-won or has-lost flag; a result that becomes true is also marked unseen.
    void setResult(Flags& results, int opponentIndex, bool value);
    static void appendFlags(std::string& out, const Flags& flags);
    static void readFlags(const std::string& text, Flags& flags);

    std::unique_ptr<CardData> cardData;
    bool owned;
    bool newFlag = true;
    Flags newResult{};
    Flags win{};
    Flags lose{};
};
