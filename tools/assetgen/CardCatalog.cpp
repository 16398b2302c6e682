/*
 * Holds a rarity and a name for each card index from 1 to CARD_COUNT, with slot 0 left unused. The
 * constructor fills in default rarities, and load() then overwrites single entries from two JSON
 * files that are handled independently of each other. Call load() before fingerprint(), which
 * hashes whatever values are held at that moment.
 */
#include "tools/assetgen/CardCatalog.h"

#include <fstream>
#include <sstream>

#include <rapidjson/document.h>

#include "tools/assetgen/FileBytes.h"

namespace assetgen {

namespace {} // namespace

CardCatalog::CardCatalog() : rarities_(CARD_COUNT + 1, 0), names_(CARD_COUNT + 1) {
    // A spread like a real catalogue: many common cards, few rare ones, the rarest at the end of the list.
    const int counts[] = {60, 40, 24, 14, 10, 6, 4};
    // The counts add up to 158. Since 97 and 158 share no factor, the stepping below visits each
    // slot once and keeps the counts exact: card 1 takes slot 97 (rarity 1), card 2 slot 36
    // (rarity 0).
    std::vector<int> order;
    for (int r = 0; r < 7; ++r) {
        for (int k = 0; k < counts[r]; ++k) {
            order.push_back(r);
        }
    }
    // Interleave deterministically so that neighbouring cards differ.
    for (int i = 1; i <= CARD_COUNT; ++i) {
        rarities_[i] = order[(static_cast<std::size_t>(i) * 97) % order.size()];
    }
}

// An empty path, or a false result from readFileBytes, leaves the values alone without a warning;
// a warning means that the content had no usable table.
void CardCatalog::load(const std::string& gameDataPath, const std::string& stringsPath, std::string& warnings) {
    std::string text;
    if (!gameDataPath.empty() && readFileBytes(gameDataPath, text)) {
        rapidjson::Document doc;
        doc.Parse(text.c_str(), text.size());
        if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("VALUE_DATA_CARD") ||
            !doc["VALUE_DATA_CARD"].IsArray()) {
            warnings += "game data " + gameDataPath + " has no card table; default rarities used\n";
        } else {
            const auto& rows = doc["VALUE_DATA_CARD"];
            for (rapidjson::SizeType d = 0; d < rows.Size() && d < CARD_COUNT; ++d) {
                const auto& row = rows[d];
                // Row 0 describes card 1. A row of the wrong shape or outside 0 to 6 is skipped,
                // and that card keeps its rarity.
                if (row.IsArray() && row.Size() > 1 && row[1].IsInt() && row[1].GetInt() >= 0 && row[1].GetInt() <= 6) {
                    rarities_[d + 1] = row[1].GetInt();
                }
            }
        }
    }
    if (!stringsPath.empty() && readFileBytes(stringsPath, text)) {
        rapidjson::Document doc;
        doc.Parse(text.c_str(), text.size());
        if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("TEXT_DATA_CARD") ||
            !doc["TEXT_DATA_CARD"].IsArray()) {
            warnings += "strings " + stringsPath + " have no card texts; cards carry no names\n";
        } else {
            const auto& rows = doc["TEXT_DATA_CARD"];
            for (rapidjson::SizeType d = 0; d < rows.Size() && d < CARD_COUNT; ++d) {
                const auto& row = rows[d];
                if (row.IsArray() && row.Size() > 1 && row[1].IsString()) {
                    names_[d + 1] = row[1].GetString();
                }
            }
        }
    }
}

int CardCatalog::rarity(int cardIndex) const {
    return cardIndex >= 1 && cardIndex <= CARD_COUNT ? rarities_[cardIndex] : 0;
}

const std::string& CardCatalog::name(int cardIndex) const {
    // Static, so that the reference returned for an index out of range stays valid.
    static const std::string none;
    return cardIndex >= 1 && cardIndex <= CARD_COUNT ? names_[cardIndex] : none;
}

// Xors in a byte and multiplies, in the manner of FNV-1a, with unsigned wrap-around. The zero byte
// after each name marks where one card's record ends.
std::uint64_t CardCatalog::fingerprint() const {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](unsigned char b) { h = (h ^ b) * 1099511628211ull; };
    for (int i = 1; i <= CARD_COUNT; ++i) {
        mix(static_cast<unsigned char>(rarities_[i]));
        for (char ch : names_[i]) {
            mix(static_cast<unsigned char>(ch));
        }
        mix(0);
    }
    return h;
}

} // namespace assetgen
