// A ranking record and its stored text form.
#include "src/battle/BattleRank.h"

#include <cstdio>

// Extra indices are dropped and missing ones stay -1, so toString writes three card numbers for
// any input.
BattleRank::BattleRank(int stage, const std::vector<int>& indices) : stage(stage) {
    for (size_t i = 0; i < indices.size() && i < cardIndices.size(); ++i)
        cardIndices[i] = indices[i];
}

int BattleRank::getBattleCardIndex(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(cardIndices.size()))
        return -1;
    return cardIndices[static_cast<size_t>(slot)];
}

std::string BattleRank::toString() const {
    std::string cards;
    for (size_t i = 0; i < cardIndices.size(); ++i) {
        if (i > 0)
            cards += '&';
        cards += std::to_string(cardIndices[i]);
    }
    // Sixteen bytes are enough for a 32-bit stage: at most eleven characters, the comma and the
    // terminator.
    char head[16];
    std::snprintf(head, sizeof(head), "%d,", stage);
    return head + cards;
}
