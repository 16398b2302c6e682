// Generation of the win-rate table.
#include "tools/contentgen/RateTable.h"

#include "tools/contentgen/StableHash.h"

#include <algorithm>
#include <cmath>

// Fills a square table, stored row by row, in which the two directions of a pair sum to 100.
// Rarity, power and seeded noise give each pair one rate, which is clamped and mirrored; overrides
// come last, so they bypass the clamp. Cards must be ordered by index, as card a is read from
// position a - 1.
RateTable RateTable::generate(const std::vector<CardRecord>& cards, const BalanceRules& rules) {
    RateTable table;
    table.rates.assign(CONTENT_CARD_COUNT * CONTENT_CARD_COUNT, 50);
    for (int a = 1; a <= CONTENT_CARD_COUNT; ++a) {
        for (int b = a + 1; b <= CONTENT_CARD_COUNT; ++b) {
            const CardRecord& first = cards[a - 1];
            const CardRecord& second = cards[b - 1];
            int gap = first.rarity - second.rarity;
            // At equal rarity the sign is plus, so a nonzero rarityGap[0] favours the
            // lower-numbered card.
            double value = 50.0 + (gap >= 0 ? 1 : -1) * rules.rarityGap[std::abs(gap)] +
                           rules.powerWeight * (first.power - second.power);
            if (rules.noise > 0) {
                uint64_t h = stableHash(rules.seed, static_cast<uint64_t>(a), static_cast<uint64_t>(b));
                // With noise 3, h % 7 is 0 to 6, shifting the rate by -3 to 3.
                value += static_cast<int>(h % static_cast<uint64_t>(2 * rules.noise + 1)) - rules.noise;
            }
            int rate = std::clamp(static_cast<int>(std::lround(value)), rules.minRate, rules.maxRate);
            table.set(a, b, rate);
            table.set(b, a, 100 - rate);
        }
    }
    for (const RateOverride& entry : rules.overrides) {
        table.set(entry.card, entry.opponent, entry.rate);
        table.set(entry.opponent, entry.card, 100 - entry.rate);
    }
    return table;
}

int RateTable::rate(int card, int opponent) const {
    return rates[(card - 1) * CONTENT_CARD_COUNT + (opponent - 1)];
}

void RateTable::set(int card, int opponent, int value) {
    rates[(card - 1) * CONTENT_CARD_COUNT + (opponent - 1)] = value;
}
