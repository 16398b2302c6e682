// Paints the card art: a procedural character portrait for every card, seeded by its index, in a frame of its
// rarity (card art), as a cut-out sticker, as an icon, greyed for a lost card, plus the unknown-card back, the
// sticker's text plate and the story picture.
#pragma once

#include <string_view>

#include "tools/assetgen/Canvas.h"

namespace assetgen {

class CardCatalog;

class CardPainter final {
public:
    explicit CardPainter(const CardCatalog& catalog) : catalog_(catalog) {}

    // Paints "c_%03d.png", "c_%03d_lose.png", "s_%03d.png" (sticker files), "s_%03d_lose.png", "icon_%03d.png",
    // "card_unknown.png", "s_txt.png" and the story pictures; false for any other name.
    bool paint(std::string_view name, Canvas& c) const;

    void card(Canvas& c, int index, bool lost) const;
    void sticker(Canvas& c, int index, bool lost) const;
    void icon(Canvas& c, int index) const;

private:
    const CardCatalog& catalog_;
};

} // namespace assetgen
