// The win-rate table of every pair of cards, made from a few designer rules: a rate by rarity difference,
// each card's own power, a small fixed per-pair variation, clamping, and hand-set overrides. A pair's two
// rates always add up to 100, so the friend battle can show the other side's chance as 100 minus this one.
#pragma once

#include "tools/contentgen/ContentSet.h"

#include <vector>

class RateTable final {
public:
    [[nodiscard]] static RateTable generate(const std::vector<CardRecord>& cards, const BalanceRules& rules);

    // Win rate in percent of card against opponent (both 1-158).
    [[nodiscard]] int rate(int card, int opponent) const;

private:
    void set(int card, int opponent, int value);

    std::vector<int> rates;
};
