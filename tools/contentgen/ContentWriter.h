// Turns the checked content into the two files the game loads: the game data file (cards, win rates,
// achievements, boss floors) and the string file (every visible text, the card texts and boss stories made
// from their sources).
#pragma once

#include "tools/contentgen/ContentSet.h"
#include "tools/contentgen/RateTable.h"

#include <string>

class ContentWriter final {
public:
    ContentWriter(const ContentSet& content, const RateTable& rates) : content(content), rates(rates) {}

    [[nodiscard]] std::string gameDataJson() const;
    [[nodiscard]] std::string localizedJson() const;

    // The comment card (1-158) says after beating (win) or losing to opponent.
    [[nodiscard]] std::string battleComment(int card, int opponent, bool win) const;
    // The effect text of skill k (0-4) of card.
    [[nodiscard]] std::string skillEffect(int card, int skill) const;

    // Writes contents to path through a temporary file and a rename, creating missing folders, so
    // that a reader never sees a half-written file.
    [[nodiscard]] static bool writeFile(const std::string& path, const std::string& contents, std::string& error);

private:
    [[nodiscard]] bool isBossCard(int card) const;

    const ContentSet& content;
    const RateTable& rates;
};
