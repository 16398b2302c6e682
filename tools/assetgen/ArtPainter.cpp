/*
 * Draws one picture of the pack from nothing but its name. The name gives the size, a canvas of
 * that size is made, and the specialised painters are offered it in turn until one accepts. News
 * pages of single cards are handled before that, since they combine two painters. A name that
 * nobody accepts still gets a picture, a labelled button, caption or panel chosen by its prefix,
 * so paint() does not return null.
 */
#include "tools/assetgen/ArtPainter.h"

#include <cstdio>

#include "src/app/ArtSizes.h"
#include "tools/assetgen/BackdropPainter.h"
#include "tools/assetgen/CardPainter.h"
#include "tools/assetgen/EffectPainter.h"
#include "tools/assetgen/PanelPainter.h"
#include "tools/assetgen/UiPainter.h"

namespace assetgen {

namespace {

// A readable label from a name no table knows: "btn_extra_prize_off.png" -> "EXTRA PRIZE".
std::string wordsOf(const std::string& base) {
    std::string s = base;
    const std::size_t slash = s.rfind('/');
    if (slash != std::string::npos) {
        s = s.substr(slash + 1);
    }
    for (const char* prefix : {"btn_", "txt_", "bg_", "dialog_", "icon_", "flame_", "frame_"}) {
        // rfind with position 0 matches only at the start. One prefix at most is removed, so
        // "btn_icon_x" becomes "ICON X".
        if (s.rfind(prefix, 0) == 0) {
            s = s.substr(std::string(prefix).size());
            break;
        }
    }
    for (char& ch : s) {
        ch = ch == '_' ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
    return s;
}

} // namespace

std::unique_ptr<Canvas> ArtPainter::paint(const std::string& name) const {
    const ArtSizes::ArtSize size = ArtSizes::find(name);
    auto canvas = std::make_unique<Canvas>(size.width, size.height);
    Canvas& c = *canvas;
    const CardPainter cards(catalog_);
    int cardIndex = 0;
    // sscanf returns 1 as soon as the number is read, whatever follows it; the range check then
    // keeps to the 158 cards.
    if (std::sscanf(name.c_str(), "popup_%d.png", &cardIndex) == 1 && cardIndex >= 1 && cardIndex <= 158) {
        // A card's own news page: the page with that card's art in the middle.
        PanelPainter::paint(name, c);
        Canvas card(ArtSizes::CARD_WIDTH, ArtSizes::CARD_HEIGHT);
        cards.card(card, cardIndex, false);
        // The card is scaled to 56% of the page height, centred across and placed 9% down. On a
        // page 1000 high, a card 400 high is scaled by 1.4 and runs from 90 to 650.
        const double s = (c.height() * 0.56) / card.height();
        c.paint(card, (c.width() - card.width() * s) / 2, c.height() * 0.09, s);
        return canvas;
    }
    // Evaluation stops at the first painter that returns true, so the order decides who draws a
    // name that two of them would accept.
    if (BackdropPainter::paint(name, c) || cards.paint(name, c) || EffectPainter::paint(name, c) ||
        UiPainter::paint(name, c) || PanelPainter::paint(name, c)) {
        return canvas;
    }
    const std::string base(ArtSizes::baseName(name));
    std::string file = base.substr(base.rfind('/') == std::string::npos ? 0 : base.rfind('/') + 1);
    const std::string words = wordsOf(base);
    if (file.rfind("btn_", 0) == 0) {
        // The button's state is taken from the full name, not from the shortened words.
        UiPainter::button(c, words.c_str(), Tone::SECONDARY, UiPainter::stateOf(name));
    } else if (file.rfind("txt_", 0) == 0) {
        UiPainter::caption(c, words.c_str(), Palette::WHITE, Palette::GOLD);
    } else {
        UiPainter::panel(c, words.c_str(), Palette::AMBER);
    }
    return canvas;
}

} // namespace assetgen
