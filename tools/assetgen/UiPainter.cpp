/*
 * Draws one named interface picture per call onto a Canvas backed by cairo. paint reduces the name
 * to its base, takes the button state from the name's ending, and walks through a chain of tests;
 * the first branch that fits draws, with the helpers above it, and returns true. Texts come from
 * findButton, findCaption and findPanelText or are fixed in the code. Pieces are painted back to
 * front: shadow, face, gloss, outline, text, with y growing downwards. The cairo context is shared
 * by the helpers, so those that change its clip, transform or fill rule put it back before they
 * return.
 */
#include "tools/assetgen/UiPainter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/NumberText.h"
#include "src/app/ArtSizes.h"

namespace assetgen {

namespace {

// With a start position of 0, rfind can match at the front alone, so the rest of a long string is
// not searched.
bool startsWith(std::string_view s, std::string_view p) {
    return s.rfind(p, 0) == 0;
}

// The size test has to come first: the sizes are unsigned, and a suffix longer than the string
// would make the subtraction wrap around.
bool endsWith(std::string_view s, std::string_view p) {
    return s.size() >= p.size() && s.substr(s.size() - p.size()) == p;
}

// Walks back over the digits at the very end, so "btn_skill_03" passes "03" on to the parser.
// Callers hand in the base name, because a state ending such as "_on" after the number would leave
// no digits to find. The cast is needed since isdigit is undefined for negative char values.
int trailingNumber(std::string_view s) {
    std::size_t i = s.size();
    while (i > 0 && std::isdigit(static_cast<unsigned char>(s[i - 1]))) {
        --i;
    }
    return kyr::parseLeadingInt(s.substr(i));
}

TextStyle labelStyle(double size, const Rgba& stroke, double strokeWidth = 3) {
    TextStyle st;
    st.font = FontKind::BOLD;
    st.size = size;
    st.fill = Palette::WHITE;
    st.stroke = stroke;
    st.strokeWidth = strokeWidth;
    return st;
}

TextStyle inkStyle(double size, FontKind font = FontKind::BOLD) {
    TextStyle st;
    st.font = font;
    st.size = size;
    st.fill = Palette::INK;
    st.strokeWidth = 0;
    return st;
}

// A faint diagonal pattern over the current clip, for depth on large faces.
void hatch(Canvas& c, double x, double y, double w, double h, const Rgba& col, double step) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    cairo_set_source_rgba(cr, col.r, col.g, col.b, col.a);
    // The line width follows the step, so stripes cover the same share of the face at any density.
    cairo_set_line_width(cr, step * 0.35);
    for (double d = -h; d < w + h; d += step) {
        cairo_move_to(cr, x + d, y);
        cairo_line_to(cr, x + d + h, y + h);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

void sparkle(Canvas& c, double cx, double cy, double r, const Rgba& col) {
    c.star(cx, cy, r, r * 0.22, 4);
    c.fill(col);
}

// --- Icons ---

void gearIcon(Canvas& c, double cx, double cy, double r, const Rgba& col) {
    // Sixteen arcs of 22.5 degrees switch between the full radius and 0.78 of it. cairo joins each
    // new arc to the end of the last with a straight line, and those joins form the sides of the
    // teeth.
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    const int teeth = 8;
    for (int i = 0; i < teeth * 2; ++i) {
        const double a0 = i * M_PI / teeth;
        const double a1 = (i + 1) * M_PI / teeth;
        const double rr = (i % 2 == 0) ? r : r * 0.78;
        cairo_arc(cr, cx, cy, rr, a0, a1);
    }
    cairo_close_path(cr);
    c.circle(cx, cy, r * 0.36);
    // Under this rule the inner circle counts as a hole, so whatever is behind the gear shows
    // through its hub. The winding rule is set again at the end, because the fill rule stays in
    // the context and would punch holes in later shapes.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    c.fillPreserve(col);
    c.stroke(Palette::INK.withAlpha(0.6), 2);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

void trophyIcon(Canvas& c, double cx, double cy, double s) {
    // The outline runs from the top left down the right side and back up the left, with mirrored
    // offsets; a change to one side needs the same change with the sign flipped on the other. The
    // cup, stem and foot stay within half of s from the centre.
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, cx - s * 0.45, cy - s * 0.45);
    cairo_line_to(cr, cx + s * 0.45, cy - s * 0.45);
    cairo_curve_to(cr, cx + s * 0.45, cy + s * 0.1, cx + s * 0.15, cy + s * 0.2, cx + s * 0.08, cy + s * 0.22);
    cairo_line_to(cr, cx + s * 0.1, cy + s * 0.38);
    cairo_line_to(cr, cx + s * 0.3, cy + s * 0.5);
    cairo_line_to(cr, cx - s * 0.3, cy + s * 0.5);
    cairo_line_to(cr, cx - s * 0.1, cy + s * 0.38);
    cairo_line_to(cr, cx - s * 0.08, cy + s * 0.22);
    cairo_curve_to(cr, cx - s * 0.15, cy + s * 0.2, cx - s * 0.45, cy + s * 0.1, cx - s * 0.45, cy - s * 0.45);
    cairo_close_path(cr);
    c.fillVertical(Palette::GOLD.shade(-0.4), Palette::GOLD.shade(0.25), cy - s * 0.5, cy + s * 0.5, true);
    c.stroke(Palette::INK, 2.5);
    c.star(cx, cy - s * 0.15, s * 0.18, s * 0.08, 5);
    c.fill(Palette::WHITE.withAlpha(0.9));
}

void crownIcon(Canvas& c, double cx, double cy, double s) {
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, cx - s * 0.5, cy + s * 0.35);
    cairo_line_to(cr, cx - s * 0.55, cy - s * 0.3);
    cairo_line_to(cr, cx - s * 0.25, cy);
    cairo_line_to(cr, cx, cy - s * 0.45);
    cairo_line_to(cr, cx + s * 0.25, cy);
    cairo_line_to(cr, cx + s * 0.55, cy - s * 0.3);
    cairo_line_to(cr, cx + s * 0.5, cy + s * 0.35);
    cairo_close_path(cr);
    c.fillVertical(Palette::GOLD.shade(-0.4), Palette::AMBER, cy - s * 0.45, cy + s * 0.35, true);
    c.stroke(Palette::INK, 2.5);
    c.circle(cx, cy + s * 0.12, s * 0.08);
    c.fill(Palette::CORAL);
}

void questionIcon(Canvas& c, double cx, double cy, double s) {
    c.circle(cx, cy, s * 0.48);
    c.fillRadial(cx - s * 0.15, cy - s * 0.15, s * 0.6, Palette::SKY.shade(-0.3), Palette::ROYAL, true);
    c.stroke(Palette::INK, 2.5);
    c.text("?", cx, cy, labelStyle(s * 0.62, Palette::INK, 2));
}

void houseIcon(Canvas& c, double cx, double cy, double s, const Rgba& col) {
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, cx, cy - s * 0.5);
    cairo_line_to(cr, cx + s * 0.5, cy - s * 0.02);
    cairo_line_to(cr, cx + s * 0.36, cy - s * 0.02);
    cairo_line_to(cr, cx + s * 0.36, cy + s * 0.45);
    cairo_line_to(cr, cx - s * 0.36, cy + s * 0.45);
    cairo_line_to(cr, cx - s * 0.36, cy - s * 0.02);
    cairo_line_to(cr, cx - s * 0.5, cy - s * 0.02);
    cairo_close_path(cr);
    c.fillPreserve(col);
    c.stroke(Palette::INK, 2.5);
    c.roundedRect(cx - s * 0.1, cy + s * 0.1, s * 0.2, s * 0.35, 3);
    c.fill(Palette::INK.withAlpha(0.7));
}

void swordsIcon(Canvas& c, double cx, double cy, double s, const Rgba& col) {
    cairo_t* cr = c.cr();
    // One upright sword is drawn around the origin and turned 45 degrees to either side. The save
    // and restore inside the loop keep the second turn from adding to the first. The sword leaning
    // right is drawn last and lies on top at the crossing.
    for (int side = -1; side <= 1; side += 2) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, side * M_PI / 4);
        cairo_new_path(cr);
        cairo_move_to(cr, 0, -s * 0.55);
        cairo_line_to(cr, s * 0.09, -s * 0.4);
        cairo_line_to(cr, s * 0.09, s * 0.2);
        cairo_line_to(cr, -s * 0.09, s * 0.2);
        cairo_line_to(cr, -s * 0.09, -s * 0.4);
        cairo_close_path(cr);
        c.fillPreserve(col);
        c.stroke(Palette::INK, 2);
        c.roundedRect(-s * 0.22, s * 0.18, s * 0.44, s * 0.09, 3);
        c.fillPreserve(Palette::GOLD);
        c.stroke(Palette::INK, 2);
        c.roundedRect(-s * 0.05, s * 0.26, s * 0.1, s * 0.24, 3);
        c.fillPreserve(Palette::CORAL.shade(0.2));
        c.stroke(Palette::INK, 2);
        cairo_restore(cr);
    }
}

void bookIcon(Canvas& c, double cx, double cy, double s, const Rgba& col) {
    // Back to front: the two page blocks first, each shifted a little right and up, then the cover
    // at i = 0 in the given colour.
    for (int i = 2; i >= 0; --i) {
        c.roundedRect(cx - s * 0.32 + i * s * 0.08, cy - s * 0.42 - i * s * 0.04, s * 0.56, s * 0.8, s * 0.06);
        c.fillPreserve(i == 0 ? col : Palette::CREAM.shade(0.1 * i));
        c.stroke(Palette::INK, 2);
    }
    // The cover runs from -0.32 to 0.24 of s across and -0.42 to 0.38 down, so these offsets are
    // its middle, not the icon's.
    c.star(cx - s * 0.04, cy - s * 0.02, s * 0.16, s * 0.07, 5);
    c.fill(Palette::GOLD);
}

void bagIcon(Canvas& c, double cx, double cy, double s) {
    c.roundedRect(cx - s * 0.4, cy - s * 0.2, s * 0.8, s * 0.65, s * 0.12);
    c.fillVertical(Palette::AMBER.shade(-0.3), Palette::AMBER.shade(0.15), cy - s * 0.2, cy + s * 0.45, true);
    c.stroke(Palette::INK, 2.5);
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    // From pi to 2 pi is the upper half of the circle, since y points down; it stands on the bag's
    // top edge as a handle.
    cairo_arc(cr, cx, cy - s * 0.2, s * 0.22, M_PI, 2 * M_PI);
    c.stroke(Palette::INK, 4);
    UiPainter::coin(c, cx, cy + s * 0.13, s * 0.17);
}

// --- Pieces ---

Rgba stateColor(const Rgba& base, ButtonState state) {
    switch (state) {
    case ButtonState::PRESSED:
        return base.shade(0.22);
    case ButtonState::DISABLED:
        return Palette::DISABLED;
    case ButtonState::SELECTED:
        return Palette::GOLD;
    default:
        return base;
    }
}

// Draws a navigation tile with its own face colours instead of stateColor. Selected and disabled
// share the gold look here, so a tile whose name ends in "_no" or "_noselect" appears as the
// chosen one.
void footerButton(Canvas& c, std::string_view base, ButtonState state) {
    const ButtonLook* look = findButton(base);
    const double w = c.width(), h = c.height();
    const bool selected = state == ButtonState::SELECTED || state == ButtonState::DISABLED;
    const bool pressed = state == ButtonState::PRESSED;
    const double dy = pressed ? 4 : 0;
    const Rgba face = selected ? Palette::GOLD : pressed ? Palette::NAVY.shade(-0.1) : Palette::NAVY.shade(-0.25);
    // The dark base stays put while the face moves by dy. The face normally ends 6 above the
    // bottom of the base and 2 above it when pressed, so the tile seems to sink. Icon, label and
    // gloss add the same dy to move along with the face.
    c.roundedRect(6, 10, w - 12, h - 14, 22);
    c.fill(Palette::NIGHT.withAlpha(0.8));
    c.roundedRect(6, 6 + dy, w - 12, h - 16, 22);
    c.fillVertical(face.shade(-0.25), face.shade(0.2), 6 + dy, h - 10 + dy, true);
    c.stroke(selected ? Palette::WHITE : Palette::SKY.withAlpha(0.8), 3);
    if (selected) {
        c.roundedRect(10, 10 + dy, w - 20, (h - 16) * 0.45, 18);
        c.fill(Palette::WHITE.withAlpha(0.25));
    }
    const double icx = w / 2, icy = h * 0.40 + dy, s = h * 0.46;
    const Rgba iconColor = selected ? Palette::CORAL : Palette::SKY;
    if (base == "btn_home") {
        houseIcon(c, icx, icy, s, iconColor);
    } else if (base == "btn_vs" || base == "btn_VS") {
        swordsIcon(c, icx, icy, s, Palette::WHITE.shade(0.05));
    } else if (base == "btn_clct") {
        bookIcon(c, icx, icy, s, iconColor);
    } else {
        bagIcon(c, icx, icy, s);
    }
    TextStyle st = labelStyle(h * 0.2, selected ? Palette::AMBER.shade(0.5) : Palette::NIGHT, 3);
    c.text(look ? look->label : "", w / 2, h * 0.78 + dy, st, w - 20);
}

void roundButton(Canvas& c, const char* glyph, const Rgba& tone, ButtonState state) {
    const double w = c.width(), h = c.height();
    // The margin of 4 leaves room for the two outlines around the disc. When pressed, the face
    // moves down by 3, exactly onto the shadow disc, and the visible rim below it disappears.
    const double r = std::min(w, h) / 2 - 4;
    const double dy = state == ButtonState::PRESSED ? 3 : 0;
    const Rgba col = stateColor(tone, state);
    c.circle(w / 2, h / 2 + 3, r);
    c.fill(col.shade(0.55));
    c.circle(w / 2, h / 2 + dy, r - 1);
    c.fillRadial(w / 2 - r * 0.3, h / 2 - r * 0.4 + dy, r * 1.6, col.shade(-0.35), col.shade(0.15), true);
    c.stroke(Palette::WHITE, 3);
    c.circle(w / 2, h / 2 + dy, r + 1);
    c.stroke(Palette::INK, 2);
    c.text(glyph, w / 2, h / 2 + dy, labelStyle(r * 1.15, col.shade(0.55), 2));
}

// The same sinking face as the other buttons, with an icon over a small label. Names other than
// the two tested get the crown. A base without an entry in the button table is drawn with an empty
// label.
void squareIconButton(Canvas& c, std::string_view base, ButtonState state) {
    const ButtonLook* look = findButton(base);
    const double w = c.width(), h = c.height();
    const double dy = state == ButtonState::PRESSED ? 3 : 0;
    const Rgba col = stateColor(Palette::ROYAL, state);
    c.roundedRect(6, 8, w - 12, h - 12, 20);
    c.fill(col.shade(0.55));
    c.roundedRect(6, 4 + dy, w - 12, h - 14, 20);
    c.fillVertical(col.shade(-0.3), col.shade(0.1), 4 + dy, h - 10 + dy, true);
    c.stroke(Palette::WHITE, 3);
    const double s = h * 0.5;
    if (base == "btn_tutorial") {
        questionIcon(c, w / 2, h * 0.40 + dy, s);
    } else if (base == "btn_achiv") {
        trophyIcon(c, w / 2, h * 0.40 + dy, s);
    } else {
        crownIcon(c, w / 2, h * 0.42 + dy, s);
    }
    c.text(look ? look->label : "", w / 2, h * 0.8 + dy, labelStyle(h * 0.17, col.shade(0.55), 2.5), w - 16);
}

// Draws the symbol for a skill around (cx, cy), within about half of s in each direction. Types
// outside 1 to 4 get the heart, so a type without a case of its own still shows something.
void skillEmblem(Canvas& c, double cx, double cy, double s, int type) {
    cairo_t* cr = c.cr();
    switch (type) {
    case 1: // blade
        // The blade is drawn upright around the origin and then turned 45 degrees to the left;
        // restore undoes the move and the turn before anything else is drawn.
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, -M_PI / 4);
        cairo_new_path(cr);
        cairo_move_to(cr, 0, -s * 0.5);
        cairo_line_to(cr, s * 0.12, -s * 0.3);
        cairo_line_to(cr, s * 0.12, s * 0.25);
        cairo_line_to(cr, -s * 0.12, s * 0.25);
        cairo_line_to(cr, -s * 0.12, -s * 0.3);
        cairo_close_path(cr);
        c.fillPreserve(Palette::WHITE);
        c.stroke(Palette::INK, 2.5);
        c.roundedRect(-s * 0.28, s * 0.22, s * 0.56, s * 0.1, 3);
        c.fillPreserve(Palette::GOLD);
        c.stroke(Palette::INK, 2);
        cairo_restore(cr);
        break;
    case 2: // shield
        cairo_new_path(cr);
        cairo_move_to(cr, cx, cy - s * 0.5);
        cairo_curve_to(cr, cx + s * 0.3, cy - s * 0.38, cx + s * 0.45, cy - s * 0.4, cx + s * 0.45, cy - s * 0.4);
        cairo_curve_to(cr, cx + s * 0.45, cy + s * 0.1, cx + s * 0.25, cy + s * 0.35, cx, cy + s * 0.5);
        cairo_curve_to(cr, cx - s * 0.25, cy + s * 0.35, cx - s * 0.45, cy + s * 0.1, cx - s * 0.45, cy - s * 0.4);
        cairo_curve_to(cr, cx - s * 0.45, cy - s * 0.4, cx - s * 0.3, cy - s * 0.38, cx, cy - s * 0.5);
        cairo_close_path(cr);
        c.fillVertical(Palette::SKY.shade(-0.4), Palette::ROYAL, cy - s * 0.5, cy + s * 0.5, true);
        c.stroke(Palette::INK, 2.5);
        break;
    case 3: // lucky star
        c.star(cx, cy, s * 0.5, s * 0.22, 5);
        c.fillVertical(Palette::GOLD.shade(-0.5), Palette::AMBER, cy - s * 0.5, cy + s * 0.5, true);
        c.stroke(Palette::INK, 2.5);
        break;
    case 4: // lightning
        cairo_new_path(cr);
        cairo_move_to(cr, cx + s * 0.1, cy - s * 0.5);
        cairo_line_to(cr, cx - s * 0.3, cy + s * 0.08);
        cairo_line_to(cr, cx - s * 0.02, cy + s * 0.08);
        cairo_line_to(cr, cx - s * 0.12, cy + s * 0.5);
        cairo_line_to(cr, cx + s * 0.32, cy - s * 0.1);
        cairo_line_to(cr, cx + s * 0.04, cy - s * 0.1);
        cairo_close_path(cr);
        c.fillVertical(rgb(255, 255, 170), Palette::GOLD, cy - s * 0.5, cy + s * 0.5, true);
        c.stroke(Palette::INK, 2.5);
        break;
    default: // heart flame
        // Two curves that mirror each other, meeting at the tip below and in the notch above.
        cairo_new_path(cr);
        cairo_move_to(cr, cx, cy + s * 0.45);
        cairo_curve_to(cr, cx - s * 0.6, cy, cx - s * 0.4, cy - s * 0.5, cx, cy - s * 0.2);
        cairo_curve_to(cr, cx + s * 0.4, cy - s * 0.5, cx + s * 0.6, cy, cx, cy + s * 0.45);
        cairo_close_path(cr);
        c.fillVertical(rgb(255, 150, 190), Palette::CORAL, cy - s * 0.5, cy + s * 0.45, true);
        c.stroke(Palette::INK, 2.5);
        break;
    }
}

void skillButton(Canvas& c, int type, ButtonState state) {
    static const Rgba tones[] = {Palette::CORAL, Palette::ROYAL, Palette::AMBER, Palette::LEAF, Palette::VIOLET};
    // Types count from 1 and the array from 0. Adding 5 before the modulo turns type 0 into the
    // last tone instead of index -1; type 5 gives index 4 and type 6 starts again at 0.
    const Rgba tone = stateColor(tones[(type - 1 + 5) % 5], state);
    const double w = c.width(), h = c.height();
    const double r = std::min(w, h) / 2 - 6;
    const double dy = state == ButtonState::PRESSED ? 4 : 0;
    c.circle(w / 2, h / 2 + 4, r);
    c.fill(tone.shade(0.55));
    c.circle(w / 2, h / 2 + dy, r);
    c.fillRadial(w / 2, h / 2 - r * 0.3 + dy, r * 1.4, tone.shade(-0.45), tone.shade(0.15), true);
    // The ring turns gold as well as the face moving, so a press is still clear on a large button.
    c.stroke(state == ButtonState::PRESSED ? Palette::GOLD : Palette::WHITE, 5);
    skillEmblem(c, w / 2, h * 0.42 + dy, r * 0.95, type);
    const ButtonLook* look = findButton("btn_skill_0" + std::to_string(type));
    c.text(look ? look->label : "", w / 2, h * 0.76 + dy, labelStyle(h * 0.14, tone.shade(0.6), 3), w * 0.7);
}

// Draws the button with an empty text so that no caption lands in the middle, then places its own
// at 30% of the height.
void priceButton(Canvas& c, std::string_view base, ButtonState state) {
    // Buttons that the game prints a price on: the label takes the upper part, the lower part stays plain.
    const ButtonLook* look = findButton(base);
    UiPainter::button(c, "", look ? look->tone : Tone::PRIMARY, state);
    const double dy = state == ButtonState::PRESSED ? 4 : 0;
    const Rgba col = stateColor(toneColor(look ? look->tone : Tone::PRIMARY), state);
    c.text(look ? look->label : "", c.width() / 2, c.height() * 0.3 + dy,
           labelStyle(c.height() * 0.24, col.shade(0.55)), c.width() - 30);
    // The plate covers 50% to 80% of the height and follows the pressed face. It stays empty here,
    // and text drawn over the picture has to fit inside it.
    c.roundedRect(24, c.height() * 0.5 + dy, c.width() - 48, c.height() * 0.3, 10);
    c.fill(Palette::NIGHT.withAlpha(0.25));
}

void buyButton(Canvas& c, std::string_view base, ButtonState state) {
    const ButtonLook* look = findButton(base);
    UiPainter::button(c, "", Tone::PRIMARY, state);
    const double dy = state == ButtonState::PRESSED ? 4 : 0;
    const double h = c.height();
    // The coin's right edge is at 0.79 of the height. The label below is shifted right and limited
    // in width so that it starts no earlier than 0.85 of the height and ends 0.25 of it before the
    // right edge, so a long label does not run into the coin.
    UiPainter::coin(c, h * 0.55, h * 0.45 + dy, h * 0.24);
    const Rgba col = stateColor(Palette::AMBER, state);
    c.text(look ? look->label : "", c.width() / 2 + h * 0.3, h * 0.45 + dy, labelStyle(h * 0.42, col.shade(0.55)),
           c.width() - h * 1.1);
}

void riskPill(Canvas& c, int level) {
    // Level 1 or less is coral, 2 is amber, and 3 or more is leaf green.
    const Rgba col = level <= 1 ? Palette::CORAL : level == 2 ? Palette::AMBER : Palette::LEAF;
    const double w = c.width(), h = c.height();
    c.roundedRect(2, 4, w - 4, h - 6, h / 2);
    c.fill(col.shade(0.55));
    c.roundedRect(2, 2, w - 4, h - 6, h / 2);
    c.fillVertical(col.shade(-0.2), col.shade(0.2), 2, h - 4, true);
    c.stroke(Palette::WHITE, 2.5);
    // Level pips at the left edge.
    for (int i = 0; i < 3; ++i) {
        // The pips stack upwards from the bottom in steps of 9; level 2 lights the lower two and
        // leaves the top one faint.
        c.roundedRect(8, h - 12 - i * 9, 8, 6, 2);
        c.fill(i < level ? Palette::WHITE : Palette::WHITE.withAlpha(0.3));
    }
}

void arrow(Canvas& c, bool up, const Rgba& col) {
    const double w = c.width(), h = c.height();
    cairo_t* cr = c.cr();
    cairo_save(cr);
    // One outline serves both directions. For the downward arrow y becomes h - y, so the tip at 4
    // lands at h - 4. The gradient is set under the same transform and flips along with the shape.
    if (!up) {
        cairo_translate(cr, 0, h);
        cairo_scale(cr, 1, -1);
    }
    cairo_new_path(cr);
    cairo_move_to(cr, w / 2, 4);
    cairo_line_to(cr, w - 4, h * 0.48);
    cairo_line_to(cr, w * 0.68, h * 0.48);
    cairo_line_to(cr, w * 0.68, h - 6);
    cairo_line_to(cr, w * 0.32, h - 6);
    cairo_line_to(cr, w * 0.32, h * 0.48);
    cairo_line_to(cr, 4, h * 0.48);
    cairo_close_path(cr);
    c.fillVertical(col.shade(-0.35), col.shade(0.15), 4, h - 6, true);
    c.strokePreserve(Palette::INK, 3);
    // The outline is still the current path after strokePreserve, and cairo_restore does not bring
    // back or clear paths, so it would become part of the next shape.
    cairo_new_path(cr);
    cairo_restore(cr);
}

void sideArrow(Canvas& c, const Rgba& col) {
    const double w = c.width(), h = c.height();
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    // Points right; the third point cuts a notch into the tail at about a third of the width.
    cairo_move_to(cr, w - 6, h / 2);
    cairo_line_to(cr, 8, 6);
    cairo_line_to(cr, w * 0.32, h / 2);
    cairo_line_to(cr, 8, h - 6);
    cairo_close_path(cr);
    c.fillVertical(col.shade(-0.4), col.shade(0.1), 6, h - 6, true);
    c.stroke(Palette::INK, 3);
}

// Paints one character per fixed-width cell. They run in ASCII order from the comma to 9, so a
// cell's index is the character code minus 44: "5" is code 53 and sits in cell 9. DIGIT_CHAR_COUNT
// must not exceed the length of the list, and whoever cuts the strip relies on its order.
void numberStrip(Canvas& c, const Rgba& top, const Rgba& bottom, const Rgba& stroke) {
    static const char* chars[] = {",", "-", ".", "/", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    for (int i = 0; i < ArtSizes::DIGIT_CHAR_COUNT; ++i) {
        const double cx = i * ArtSizes::DIGIT_CELL_WIDTH + ArtSizes::DIGIT_CELL_WIDTH / 2.0;
        TextStyle st = labelStyle(26, stroke, 2.2);
        st.fill = top;
        // The width limit keeps a glyph a little inside its cell, so no edge of a neighbour shows
        // when a single cell is cut out.
        c.text(chars[i], cx, ArtSizes::DIGIT_CELL_HEIGHT / 2.0, st, ArtSizes::DIGIT_CELL_WIDTH - 2);
        (void)bottom;
    }
}

void gaugeFrame(Canvas& c) {
    const double w = c.width(), h = c.height();
    c.roundedRect(2, 2, w - 4, h - 4, h / 2);
    c.fillVertical(Palette::NIGHT, Palette::NAVY, 2, h - 2, true);
    c.strokePreserve(Palette::GOLD, 4);
    c.stroke(Palette::INK, 1.5);
    for (int i = 1; i < 10; ++i) {
        // Nine ticks mark the tenths of the width inside a margin of 12 at both ends: in a frame
        // 324 wide, the first is at 42 and the fifth at 162.
        const double x = 12 + (w - 24) * i / 10.0;
        cairo_move_to(c.cr(), x, h - 10);
        cairo_line_to(c.cr(), x, h - 4);
        c.stroke(Palette::WHITE.withAlpha(0.35), 2);
    }
}

// Fills the whole canvas with a bar running from a on the left to b on the right. It goes to the
// picture's edges without a margin of its own, since the frame is a separate picture.
void gaugeBar(Canvas& c, const Rgba& a, const Rgba& b) {
    const double w = c.width(), h = c.height();
    c.roundedRect(0, 0, w, h, h / 2);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, 0);
    cairo_pattern_add_color_stop_rgba(p, 0, a.r, a.g, a.b, 1);
    cairo_pattern_add_color_stop_rgba(p, 1, b.r, b.g, b.b, 1);
    cairo_set_source(c.cr(), p);
    cairo_fill(c.cr());
    // Releases our reference to the pattern. cairo_set_source took its own, so the context is not
    // left with a dangling one.
    cairo_pattern_destroy(p);
    c.roundedRect(4, 3, w - 8, h * 0.38, h * 0.2);
    c.fill(Palette::WHITE.withAlpha(0.4));
    hatch(c, 0, 0, w, h, Palette::WHITE.withAlpha(0.12), 18);
}

void profileFrame(Canvas& c, int rarity) {
    const double w = c.width(), h = c.height();
    // The rarity comes from the number in the file name and counts from 1, while the colour and
    // label lookups are called with a value that counts from 0.
    const Rgba col = rarityColor(rarity - 1);
    c.roundedRect(3, 3, w - 6, h - 6, 16);
    c.roundedRect(10, 10, w - 20, h - 20, 10);
    // With two nested outlines in one path, this rule fills just the band between them and leaves
    // the middle transparent for the portrait.
    cairo_set_fill_rule(c.cr(), CAIRO_FILL_RULE_EVEN_ODD);
    // From rarity 7 on the band is a rainbow instead of a single colour. The seven stops step the
    // hue by 60 degrees from 0 to 360, so it begins and ends on red.
    if (rarity - 1 >= 6) {
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, h);
        for (int i = 0; i <= 6; ++i) {
            const Rgba k = hsv(i * 60.0, 0.65, 1.0);
            cairo_pattern_add_color_stop_rgb(p, i / 6.0, k.r, k.g, k.b);
        }
        cairo_set_source(c.cr(), p);
        cairo_fill_preserve(c.cr());
        cairo_pattern_destroy(p);
    } else {
        c.fillVertical(col.shade(-0.45), col.shade(0.2), 3, h - 3, true);
    }
    c.stroke(Palette::INK, 2.5);
    // Has to be set back before the label plate and later shapes, which expect the normal rule.
    cairo_set_fill_rule(c.cr(), CAIRO_FILL_RULE_WINDING);
    TextStyle st = labelStyle(15, Palette::INK, 2.5);
    c.roundedRect(w / 2 - 20, h - 20, 40, 18, 8);
    c.fillPreserve(col.shade(0.3));
    c.stroke(Palette::WHITE, 1.5);
    c.text(rarityLabel(rarity - 1), w / 2, h - 11, st, 36);
}

void headerBar(Canvas& c, std::string_view base) {
    const double w = c.width(), h = c.height();
    // The box starts 20 outside the top left corner and is 40 wider than the picture, so its top
    // and side outlines fall off the canvas. The gold line along the bottom, at h - 6, is what
    // remains.
    c.roundedRect(-20, -20, w + 40, h + 14, 24);
    c.fillVertical(Palette::NAVY.shade(-0.15), Palette::NIGHT, 0, h, true);
    c.stroke(Palette::GOLD, 3);
    hatch(c, 0, 0, w, h - 6, Palette::WHITE.withAlpha(0.04), 22);
    if (base == "bg_header") {
        // Name plate on the left, icon socket in the middle, coin counter on the right.
        c.roundedRect(60, h / 2 - 26, 250, 52, 26);
        c.fillPreserve(Palette::CREAM);
        c.stroke(Palette::INK, 2.5);
        c.circle(w / 2, h / 2, 50);
        c.fillRadial(w / 2, h / 2, 50, Palette::NIGHT, Palette::NAVY.shade(-0.3), true);
        c.stroke(Palette::GOLD, 3);
        c.roundedRect(380, h / 2 - 24, 190, 48, 24);
        c.fillPreserve(Palette::CREAM);
        c.stroke(Palette::INK, 2.5);
        UiPainter::coin(c, 392, h / 2, 22);
    } else if (base == "bg_battle_header") {
        c.roundedRect(14, h / 2 - 34, 112, 60, 14);
        c.fillPreserve(Palette::CREAM);
        c.stroke(Palette::INK, 2.5);
        c.text("STAGE", 70, h / 2 - 40, labelStyle(16, Palette::INK, 2.5), 100);
        c.roundedRect(360, h / 2 - 26, 220, 52, 26);
        c.fillPreserve(Palette::CREAM);
        c.stroke(Palette::INK, 2.5);
        UiPainter::coin(c, 388, h / 2, 20);
        // The run's gift count sits on the right plate, tagged like the stage box.
        const CaptionLook* gift = findPanelText("bg_battle_header_gift");
        c.text(gift ? gift->text : "", 470, h / 2 - 32, labelStyle(16, Palette::INK, 2.5), 100);
    } else {
        c.roundedRect(40, h / 2 - 28, w - 80, 56, 28);
        c.fillPreserve(Palette::CREAM);
        c.stroke(Palette::ROYAL, 3);
        c.text("VS", 70, h / 2, labelStyle(28, Palette::CORAL.shade(0.3), 3), 60);
    }
}

} // namespace

// --- Shared pieces ---

ButtonState UiPainter::stateOf(std::string_view name) {
    std::string_view n = name;
    if (endsWith(n, ".png")) {
        n.remove_suffix(4);
    }
    if (endsWith(n, "_on")) {
        return ButtonState::PRESSED;
    }
    if (endsWith(n, "_selected")) {
        return ButtonState::SELECTED;
    }
    if (endsWith(n, "_lock") || endsWith(n, "_no") || endsWith(n, "_noselect") || endsWith(n, "_got")) {
        return ButtonState::DISABLED;
    }
    return ButtonState::NORMAL;
}

// The standard button, with proportions from the canvas height. At height 100 the depth is 8, the
// corner radius 30 and the face 86 high. The face starts at 3, leaving 8 of the base visible
// below; pressed, it starts at 8.6 and leaves 2.4. A null or empty label gives a bare button for
// callers that draw their own text.
void UiPainter::button(Canvas& c, const char* label, Tone tone, ButtonState state, double labelSize) {
    const double w = c.width(), h = c.height();
    // The limits keep a small button from looking flat and a tall one from getting too thick a
    // base.
    const double depth = std::clamp(h * 0.08, 4.0, 9.0);
    const double r = std::min(h * 0.38, 30.0);
    const bool pressed = state == ButtonState::PRESSED;
    const Rgba col = stateColor(toneColor(tone), state);
    const double top = 3 + (pressed ? depth * 0.7 : 0);
    const double faceH = h - 6 - depth;
    // Base (the button's thickness), face with a gradient, gloss, and outline.
    c.roundedRect(3, 3 + depth, w - 6, faceH, r);
    c.fill(col.shade(0.5));
    c.roundedRect(3, top, w - 6, faceH, r);
    c.fillVertical(col.shade(-0.28), col.shade(0.12), top, top + faceH, true);
    c.strokePreserve(col.shade(0.55), 3);
    // Drops the outline kept by strokePreserve, so the gloss is filled as a shape of its own.
    cairo_new_path(c.cr());
    c.roundedRect(9, top + 4, w - 18, faceH * 0.42, r * 0.8);
    c.fill(Palette::WHITE.withAlpha(state == ButtonState::DISABLED ? 0.12 : 0.28));
    if (pressed) {
        c.roundedRect(3, top, w - 6, faceH, r);
        c.fill(Palette::NIGHT.withAlpha(0.12));
    }
    if (label && *label) {
        // A size of zero or less means automatic: 42% of the height, at most 40, or at most 64 for
        // buttons taller than 120. Height 100 gives 40 and height 150 gives 63.
        const double size = labelSize > 0 ? labelSize : std::min(h * 0.42, h > 120 ? 64.0 : 40.0);
        TextStyle st = labelStyle(size, col.shade(0.6), 3);
        if (state == ButtonState::DISABLED) {
            st.fill = rgb(232, 232, 236);
        }
        // Keep a caption clear of the rounded ends: at least the corner radius of margin on either side.
        c.text(label, w / 2, top + faceH / 2, st, w - 2 * std::max(14.0, r));
    }
}

// Draws a framed box over the whole canvas. With a title the frame starts at 26 instead of 4, so
// the ribbon can overlap its upper edge; a null or empty title leaves the ribbon out. Contents
// placed on a panel therefore have to allow for the lower top edge when it has a title.
void UiPainter::panel(Canvas& c, const char* title, const Rgba& accent, bool dark) {
    const double w = c.width(), h = c.height();
    // The radius shrinks with the shorter side, so that small panels keep straight edges between
    // their corners.
    const double r = std::min(28.0, std::min(w, h) * 0.12);
    const bool hasTitle = title && *title;
    const double top = hasTitle ? 26 : 4;
    // Drop shadow, outer rim, face and inner well.
    c.roundedRect(6, top + 6, w - 10, h - top - 8, r);
    c.fill(Palette::NIGHT.withAlpha(0.35));
    c.roundedRect(3, top, w - 8, h - top - 6, r);
    c.fillVertical(accent.shade(-0.25), accent.shade(0.3), top, h, true);
    c.stroke(Palette::INK, 3);
    const Rgba faceTop = dark ? Palette::NAVY.shade(-0.1) : Palette::CREAM;
    const Rgba faceBottom = dark ? Palette::NIGHT : Palette::PARCHMENT;
    c.roundedRect(13, top + 10, w - 28, h - top - 26, r * 0.7);
    c.fillVertical(faceTop, faceBottom, top + 10, h - 16, true);
    c.stroke(accent.shade(0.45), 2);
    hatch(c, 13, top + 10, w - 28, h - top - 26, (dark ? Palette::WHITE : accent).withAlpha(0.05), 26);
    // Corner studs.
    for (double sx : {14.0, w - 19.0}) {
        for (double sy : {top + 12, h - 20.0}) {
            c.circle(sx, sy, 5);
            c.fillPreserve(Palette::GOLD);
            c.stroke(Palette::INK, 1.5);
        }
    }
    if (hasTitle) {
        // The ribbon fits its text plus 80, is at least 220 wide and leaves 20 free on either
        // side. A text 200 wide gives 280. The outer limit is applied last, so on a narrow panel
        // it wins over the 220 and the title is squeezed into rw - 30.
        const double rw = std::min(w - 40, std::max(220.0, c.textWidth(title, labelStyle(34, Palette::INK)) + 80));
        const double rx = (w - rw) / 2;
        cairo_t* cr = c.cr();
        cairo_new_path(cr);
        // The ribbon's tails stick out 14 beyond the plate on both sides, which fits inside the 20
        // left free. They are drawn first, so the plate covers their middle.
        cairo_move_to(cr, rx - 14, 12);
        cairo_line_to(cr, rx + rw + 14, 12);
        cairo_line_to(cr, rx + rw, 32);
        cairo_line_to(cr, rx + rw + 14, 52);
        cairo_line_to(cr, rx - 14, 52);
        cairo_line_to(cr, rx, 32);
        cairo_close_path(cr);
        c.fillPreserve(accent.shade(0.45));
        c.stroke(Palette::INK, 2.5);
        c.roundedRect(rx, 2, rw, 52, 14);
        c.fillVertical(accent.shade(-0.35), accent.shade(0.1), 2, 54, true);
        c.strokePreserve(Palette::WHITE, 3);
        c.stroke(Palette::INK, 1);
        c.text(title, w / 2, 28, labelStyle(34, accent.shade(0.6), 3), rw - 30);
    }
}

void UiPainter::caption(Canvas& c, const char* text, const Rgba& top, const Rgba& bottom, double size) {
    const double w = c.width(), h = c.height();
    // text must not be null, as a std::string cannot be built from a null pointer.
    const std::string t(text);
    const int lines = static_cast<int>(std::count(t.begin(), t.end(), '\n')) + 1;
    // Without a given size, 74% of the height is shared between the lines, up to 100: two lines on
    // a height of 120 get 44.4 each.
    const double sz = size > 0 ? size : std::min(h * 0.74 / lines, 100.0);
    TextStyle st = labelStyle(sz, Palette::INK, std::max(2.5, sz * 0.09));
    st.shadow = true;
    st.fill = top.mix(bottom, 0.4);
    c.textLines(t, w / 2, h / 2, st, sz * 1.2, w - 16);
    // A bright top edge: redraw the upper part lighter, clipped.
    cairo_save(c.cr());
    // The second pass prints the same text over the first, clipped to the top 45%. Size, line step
    // and width limit must be the same in both passes, or the bright layer would not line up with
    // the letters below it.
    cairo_rectangle(c.cr(), 0, 0, w, h * 0.45);
    cairo_clip(c.cr());
    st.shadow = false;
    st.strokeWidth = 0;
    st.fill = top.withAlpha(0.55);
    c.textLines(t, w / 2, h / 2, st, sz * 1.2, w - 16);
    cairo_restore(c.cr());
}

// The rim below the face reaches 1.1 * r under the centre, so the coin is not symmetric and
// callers near an edge need to allow for it. Line widths scale with r but have a lower limit, so
// that small coins keep their rings.
void UiPainter::coin(Canvas& c, double cx, double cy, double r) {
    c.circle(cx, cy + r * 0.1, r);
    c.fill(Palette::AMBER.shade(0.45));
    c.circle(cx, cy, r);
    c.fillRadial(cx - r * 0.35, cy - r * 0.35, r * 1.5, rgb(255, 240, 160), Palette::GOLD.shade(0.15), true);
    c.stroke(Palette::INK, std::max(1.5, r * 0.1));
    c.circle(cx, cy, r * 0.72);
    c.stroke(Palette::AMBER.shade(0.2), std::max(1.0, r * 0.08));
    c.star(cx, cy, r * 0.45, r * 0.2, 5);
    c.fill(Palette::AMBER.shade(0.25));
}

// x and y place the front pack. Every further one is shifted right by 8% of w and up by 4% of h,
// so five packs take 1.32 * w across and reach 0.16 * h above y. The loop runs from the rearmost
// to the front one so the front is painted last; a count of zero draws nothing.
void UiPainter::cardPack(Canvas& c, double x, double y, double w, double h, int count) {
    for (int i = count - 1; i >= 0; --i) {
        const double ox = x + i * w * 0.08, oy = y - i * h * 0.04;
        c.roundedRect(ox, oy, w, h, w * 0.1);
        c.fillVertical(Palette::ROYAL.shade(-0.2), Palette::VIOLET.shade(0.2), oy, oy + h, true);
        c.stroke(Palette::INK, std::max(2.0, w * 0.03));
        // Crimped edges and a foil star.
        for (double ey : {oy + h * 0.06, oy + h * 0.94}) {
            cairo_move_to(c.cr(), ox + 4, ey);
            cairo_line_to(c.cr(), ox + w - 4, ey);
            c.stroke(Palette::WHITE.withAlpha(0.6), std::max(1.5, w * 0.025));
        }
        c.star(ox + w / 2, oy + h * 0.45, w * 0.3, w * 0.13, 5);
        c.fillVertical(rgb(255, 250, 200), Palette::GOLD, oy + h * 0.2, oy + h * 0.7, true);
        c.stroke(Palette::INK, std::max(1.5, w * 0.02));
        c.roundedRect(ox + w * 0.12, oy + h * 0.72, w * 0.76, h * 0.14, w * 0.05);
        c.fill(Palette::WHITE.withAlpha(0.85));
        TextStyle st = inkStyle(h * 0.09);
        c.text("CARD", ox + w / 2, oy + h * 0.79, st, w * 0.7);
    }
}

// --- Dispatch by name ---

bool UiPainter::paint(std::string_view name, Canvas& c) {
    const std::string base(ArtSizes::baseName(name));
    const ButtonState state = stateOf(name);
    const double w = c.width(), h = c.height();

    // Footer tiles and round or square icon buttons.
    if (base == "btn_home" || base == "btn_vs" || base == "btn_VS" || base == "btn_clct" || base == "btn_shop") {
        footerButton(c, base, state);
        return true;
    }
    if (base == "btn_close" || base == "Ads/btn_ad_cross_promotion_close") {
        roundButton(c, "×", Palette::CORAL, state);
        return true;
    }
    if (base == "btn_config") {
        const double dy = state == ButtonState::PRESSED ? 3 : 0;
        const Rgba col = stateColor(Palette::SLATE, state);
        c.circle(w / 2, h / 2 + 3, w / 2 - 4);
        c.fill(col.shade(0.5));
        c.circle(w / 2, h / 2 + dy, w / 2 - 4);
        c.fillRadial(w / 2, h / 3 + dy, w * 0.6, col.shade(-0.35), col, true);
        c.stroke(Palette::WHITE, 3);
        gearIcon(c, w / 2, h / 2 + dy, w * 0.3, Palette::WHITE);
        return true;
    }
    if (base == "btn_tutorial" || base == "btn_achiv" || base == "btn_ranking") {
        squareIconButton(c, base, state);
        return true;
    }
    if (startsWith(base, "btn_skill_0")) {
        // The number at the end of the name picks tone, symbol and label.
        skillButton(c, trailingNumber(base), state);
        return true;
    }
    if (startsWith(base, "btn_buy_")) {
        buyButton(c, base, state);
        return true;
    }
    if (base == "btn_revive_money" || base == "btn_pass_again_ok") {
        priceButton(c, base, state);
        return true;
    }
    if (base == "btn_get_achiv") {
        // Both "_got" and "_lock" map to the disabled state, so the text has to tell them apart,
        // and it is chosen from the full name. The extension is part of this comparison, unlike in
        // stateOf.
        const char* label = endsWith(name, "_got.png") ? "受取済" : endsWith(name, "_lock.png") ? "未達成" : "受取";
        button(c, label, Tone::POSITIVE, state, h * 0.36);
        return true;
    }
    if (const ButtonLook* look = findButton(base)) {
        // An entry with another prefix is not drawn as a button; it falls through to the tests
        // below.
        if (startsWith(base, "btn_") || startsWith(base, "sort_")) {
            button(c, look->label, look->tone, state);
            if (base == "btn_play" || base == "btn_friend") {
                // The big play buttons carry sparkles for attention.
                sparkle(c, w * 0.12, h * 0.25, 12, Palette::WHITE.withAlpha(0.9));
                sparkle(c, w * 0.9, h * 0.62, 9, Palette::WHITE.withAlpha(0.8));
            }
            return true;
        }
    }

    // Captions.
    if (const CaptionLook* cap = findCaption(base)) {
        if (base == "txt_lose") {
            caption(c, cap->text, rgb(200, 220, 255), Palette::ROYAL.shade(0.3));
        } else if (startsWith(base, "risk_txt_")) {
            const int n = trailingNumber(base);
            // Coral up to 1, gold for 2 and 3, leaf green from 4 on.
            const Rgba col = n <= 1 ? Palette::CORAL : n <= 3 ? Palette::GOLD : Palette::LEAF;
            caption(c, cap->text, col.shade(-0.5), col);
        } else if (base == "info_home" || base == "info_friend" || base == "txt_have_money" ||
                   base == "txt_login_movie_skip" || base == "txt_wait") {
            const Rgba col = base == "txt_login_movie_skip" ? Palette::CORAL : Palette::NAVY;
            c.roundedRect(3, 3, w - 6, h - 6, h / 2 - 3);
            c.fillVertical(col.shade(-0.2), col.shade(0.2), 3, h - 3, true);
            c.strokePreserve(Palette::WHITE, 3);
            c.stroke(Palette::INK, 1);
            c.text(cap->text, w / 2, h / 2, labelStyle(h * 0.46, Palette::INK, 2.5), w - 30);
        } else if (base == "txt_login_bonus") {
            c.roundedRect(3, 3, w - 6, h - 6, 20);
            c.fillVertical(Palette::CREAM, Palette::PARCHMENT, 3, h - 3, true);
            c.stroke(Palette::AMBER, 3);
            c.text(cap->text, w / 2, h * 0.28, inkStyle(30), w - 40);
            // The countdown number is printed by the game at (w / 2 + 35, h / 2 - 35) from the bottom.
            c.text(findPanelText("txt_login_bonus_before")->text, w / 2 - 30, h * 0.79, inkStyle(28), 80);
            // The ring sits 0.21 * h above the bottom, which meets the printed number's h / 2 - 35
            // at a height of about 121. If the picture's height changes, the two drift apart.
            c.circle(w / 2 + 35, h * 0.79, 26);
            c.fillPreserve(Palette::WHITE);
            c.stroke(Palette::CORAL, 3);
            c.text(findPanelText("txt_login_bonus_after")->text, w / 2 + 95, h * 0.79, inkStyle(28), 60);
        } else if (base == "txt_login_5days") {
            // A ribbon banner that slides across the login bonus popup.
            cairo_t* cr = c.cr();
            cairo_new_path(cr);
            // Both short ends are cut in by 24 at mid-height, giving the ribbon its swallowtails;
            // the text limit of w - 80 stays clear of them.
            cairo_move_to(cr, 0, 20);
            cairo_line_to(cr, w, 20);
            cairo_line_to(cr, w - 24, h / 2);
            cairo_line_to(cr, w, h - 20);
            cairo_line_to(cr, 0, h - 20);
            cairo_line_to(cr, 24, h / 2);
            cairo_close_path(cr);
            c.fillVertical(Palette::CORAL.shade(-0.2), Palette::CORAL.shade(0.25), 20, h - 20, true);
            c.strokePreserve(Palette::GOLD, 5);
            c.stroke(Palette::INK, 1.5);
            TextStyle st = labelStyle(h * 0.34, Palette::INK, 4);
            st.fill = rgb(255, 246, 200);
            st.shadow = true;
            c.text(cap->text, w / 2, h / 2, st, w - 80);
        } else if (base == "header_clct") {
            // The album's title: a dark plate on the left where the game prints "owned/total" (the two labels
            // meet 80 points left of the picture's centre, 25 points above its bottom), the caption on the right.
            c.roundedRect(36, 12, 172, 56, 28);
            c.fillVertical(Palette::NAVY.shade(-0.1), Palette::NAVY.shade(0.25), 12, 68, true);
            c.strokePreserve(Palette::WHITE, 3);
            c.stroke(Palette::INK, 1);
            TextStyle st = labelStyle(40, Palette::INK, 3.5);
            st.shadow = true;
            st.fill = Palette::WHITE.mix(Palette::GOLD, 0.4);
            c.text(cap->text, 306, h / 2, st, 184);
        } else if (startsWith(base, "txt_ask") || base == "txt_review" || base == "txt_email") {
            c.textLines(cap->text, w / 2, h / 2, inkStyle(34), 44, w - 20);
        } else {
            caption(c, cap->text, Palette::WHITE, Palette::GOLD);
        }
        return true;
    }

    // Icons.
    if (base == "icon_coin" || base == "icon_coin_off" || base == "icon_coin_on" || base == "icon_achiv_coin") {
        // Raised by 4% of the height to make room for the rim. On a square picture the coin's
        // lower edge comes to 0.46 + 1.1 * 0.44 = 0.944 of the height.
        coin(c, w / 2, h / 2 - h * 0.04, std::min(w, h) * 0.44);
        if (base == "icon_coin_on") {
            // A dark veil slightly larger than the coin marks the pressed version.
            c.circle(w / 2, h / 2, std::min(w, h) * 0.46);
            c.fill(Palette::NIGHT.withAlpha(0.2));
        }
        return true;
    }
    if (base == "icon_cardpack" || base == "icon_achiv_00") {
        cardPack(c, w * 0.1, h * 0.08, w * 0.72, h * 0.84, 1);
        return true;
    }
    if (base == "icon_cardpack_1" || base == "icon_cardpack_5") {
        const int n = base == "icon_cardpack_1" ? 1 : 5;
        c.roundedRect(4, 4, w - 8, h - 8, 18);
        c.fillRadial(w / 2, h * 0.4, h * 0.7, Palette::SKY.shade(-0.5), Palette::NAVY.shade(-0.3), true);
        c.stroke(Palette::GOLD, 3);
        if (n == 1) {
            cardPack(c, w * 0.24, h * 0.1, w * 0.52, h * 0.56, 1);
        } else {
            // Smaller and further left than the single pack because the fan grows to the right and
            // upwards: it ends at about 0.71 of the width and its top reaches 0.08 of the height.
            cardPack(c, w * 0.1, h * 0.16, w * 0.46, h * 0.5, 5);
        }
        c.text(findPanelText(base)->text, w / 2, h * 0.76, labelStyle(26, Palette::INK, 3), w - 20);
        if (n == 5) {
            c.roundedRect(w - 70, 8, 62, 30, 12);
            c.fillPreserve(Palette::CORAL);
            c.stroke(Palette::WHITE, 2);
            c.text(findPanelText("icon_cardpack_5_badge")->text, w - 39, 23, labelStyle(18, Palette::INK, 2), 56);
        }
        return true;
    }
    if (base == "icon_notice") {
        // Only the top right corner is painted. Radius 14 plus half the outline is 15.5, which
        // just fits the 16 to the edges.
        c.circle(w - 16, 16, 14);
        c.fillRadial(w - 20, 12, 18, rgb(255, 140, 130), Palette::CORAL, true);
        c.stroke(Palette::WHITE, 3);
        c.text("!", w - 16, 16, labelStyle(20, Palette::INK, 1.5));
        return true;
    }
    if (base == "icon_New_") {
        c.roundedRect(2, 2, w - 4, h - 4, h / 2 - 2);
        c.fillVertical(rgb(255, 120, 110), Palette::CORAL.shade(0.15), 2, h - 2, true);
        c.stroke(Palette::WHITE, 2.5);
        c.text(findPanelText("icon_New_")->text, w / 2, h / 2, labelStyle(h * 0.56, Palette::CORAL.shade(0.5), 2));
        return true;
    }
    if (base == "icon_select") {
        c.roundedRect(6, 6, w - 12, h - 12, 26);
        c.fill(Palette::GOLD.withAlpha(0.22));
        // The rectangle is built a second time because the fill used up the first one.
        c.roundedRect(6, 6, w - 12, h - 12, 26);
        c.stroke(Palette::GOLD, 14);
        c.circle(w / 2, h / 2, w * 0.2);
        c.fillPreserve(Palette::LEAF);
        c.stroke(Palette::WHITE, 8);
        // The tick is an open line through three points, placed by shares of the width so that it
        // stays inside the circle, whose radius is also taken from the width.
        cairo_move_to(c.cr(), w / 2 - w * 0.1, h / 2);
        cairo_line_to(c.cr(), w / 2 - w * 0.02, h / 2 + w * 0.08);
        cairo_line_to(c.cr(), w / 2 + w * 0.11, h / 2 - w * 0.08);
        c.stroke(Palette::WHITE, 14);
        return true;
    }
    if (base == "icon_select_blank") {
        // Nearly invisible: the deck slot's touch area, with a faint rim so the player sees it is a target.
        c.roundedRect(3, 3, w - 6, h - 6, 12);
        c.stroke(Palette::WHITE.withAlpha(0.18), 3);
        c.roundedRect(3, 3, w - 6, h - 6, 12);
        c.fill(Palette::WHITE.withAlpha(0.03));
        return true;
    }
    if (base == "icon_dead") {
        c.roundedRect(3, 3, w - 6, h - 6, 12);
        c.fill(Palette::NIGHT.withAlpha(0.62));
        const double s = std::min(w, h) * 0.32;
        cairo_move_to(c.cr(), w / 2 - s, h / 2 - s);
        cairo_line_to(c.cr(), w / 2 + s, h / 2 + s);
        cairo_move_to(c.cr(), w / 2 + s, h / 2 - s);
        cairo_line_to(c.cr(), w / 2 - s, h / 2 + s);
        // The cross is stroked twice along one path: 18 wide in ink, then 11 in coral, which
        // leaves a 3.5 border on each side. The first call must preserve the path for the second.
        c.strokePreserve(Palette::INK, 18);
        c.stroke(Palette::CORAL, 11);
        c.text(findPanelText("icon_dead")->text, w / 2, h - 22, labelStyle(22, Palette::INK, 2.5), w - 16);
        return true;
    }
    if (base == "icon_vs" || base == "icon_vs_friend") {
        const bool friendly = base == "icon_vs_friend";
        c.star(w / 2, h / 2, std::min(w, h) * 0.5, std::min(w, h) * 0.3, 12);
        c.fillRadial(w / 2, h / 2, w * 0.5, rgb(255, 250, 210), Palette::AMBER.withAlpha(0.9), true);
        c.stroke(Palette::INK, 3);
        TextStyle st = labelStyle(h * 0.52, Palette::INK, 5);
        st.fill = friendly ? Palette::ROYAL.shade(-0.3) : Palette::CORAL;
        st.shadow = true;
        c.text("VS", w / 2, h / 2, st, w * 0.8);
        return true;
    }
    // Leaves out the "risk_txt" names, so that one without a caption entry is reported as unknown
    // instead of being drawn as a pill.
    if (startsWith(base, "risk_") && !startsWith(base, "risk_txt")) {
        riskPill(c, trailingNumber(base));
        return true;
    }
    if (base == "win_gauge_frame" || base == "gauge_loading") {
        gaugeFrame(c);
        return true;
    }
    if (base == "win_gauge_bar" || base == "gauge_loading_bar") {
        const bool battle = base == "win_gauge_bar";
        // The battle bar runs from coral to leaf green, the loading bar from sky to royal blue.
        gaugeBar(c, battle ? Palette::CORAL : Palette::SKY, battle ? Palette::LEAF : Palette::ROYAL);
        return true;
    }
    if (base == "skill_arrow_up" || base == "skill_arrow_down") {
        arrow(c, base == "skill_arrow_up", base == "skill_arrow_up" ? Palette::CORAL : Palette::ROYAL);
        return true;
    }
    if (base == "tutorial_arrow_up" || base == "tutorial_arrow_under") {
        arrow(c, base == "tutorial_arrow_up", Palette::GOLD);
        return true;
    }
    if (base == "tips_arrow") {
        sideArrow(c, Palette::GOLD);
        return true;
    }
    if (base == "point") {
        c.circle(w / 2, h / 2, w / 2 - 2);
        c.fillRadial(w / 2 - 2, h / 2 - 2, w / 2, Palette::WHITE, Palette::SKY, true);
        c.stroke(Palette::INK, 1.5);
        return true;
    }
    if (base == "slidbar" || base == "slidbar_short") {
        // The radius comes from the shorter side, so the ends are round whether the bar lies flat
        // or stands upright.
        c.roundedRect(1, 1, w - 2, h - 2, std::min(w, h) / 2 - 1);
        c.fillVertical(Palette::NIGHT, Palette::NAVY.shade(-0.3), 1, h - 1, true);
        c.stroke(Palette::SKY.withAlpha(0.8), 2);
        return true;
    }
    if (base == "slidball") {
        c.roundedRect(2, 2, w - 4, h - 4, w / 2 - 2);
        c.fillVertical(Palette::GOLD.shade(-0.4), Palette::AMBER, 2, h - 2, true);
        c.stroke(Palette::INK, 2.5);
        return true;
    }
    if (startsWith(base, "profile_frame_")) {
        profileFrame(c, trailingNumber(base));
        return true;
    }
    if (base == "profile_flame") {
        c.roundedRect(2, 2, w - 4, h - 4, h / 2 - 2);
        c.fillVertical(Palette::WHITE, Palette::CREAM, 2, h - 2, true);
        c.stroke(Palette::INK.withAlpha(0.7), 2.5);
        return true;
    }
    if (base == "bg_header" || base == "bg_battle_header" || base == "bg_friend_header") {
        headerBar(c, base);
        return true;
    }
    // The three strips share one layout and differ in colour, so one can replace another without
    // changing how cells are cut.
    if (base == "Game/UI/number/num_price_off") {
        numberStrip(c, Palette::WHITE, Palette::WHITE, Palette::INK);
        return true;
    }
    if (base == "Game/UI/number/num_price_on") {
        numberStrip(c, Palette::GOLD.shade(-0.3), Palette::GOLD, Palette::INK);
        return true;
    }
    if (base == "Game/UI/number/num_price_red") {
        numberStrip(c, rgb(255, 90, 80), Palette::CORAL, Palette::WHITE);
        return true;
    }
    // Nothing has been drawn when this is reached, so the caller still has the canvas as it was
    // and can treat the name as unknown.
    return false;
}

} // namespace assetgen
