// What the card art needs to know of the 158 cards: rarity and name. Taken from the game data file and the
// string file when they exist (so that the art always matches the catalogue), else a fixed spread of rarities
// and no names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

class CardCatalog final {
public:
    static constexpr int CARD_COUNT = 158;

    CardCatalog();
    // Reads rarities from "VALUE_DATA_CARD" and names from "TEXT_DATA_CARD"; a missing or broken file keeps the
    // defaults and adds a line to warnings.
    void load(const std::string& gameDataPath, const std::string& stringsPath, std::string& warnings);

    int rarity(int cardIndex) const;
    const std::string& name(int cardIndex) const;
    // A fingerprint of the loaded values, so that a change of rarity or name regenerates the card art.
    std::uint64_t fingerprint() const;

private:
    std::vector<int> rarities_;
    std::vector<std::string> names_;
};

} // namespace assetgen
