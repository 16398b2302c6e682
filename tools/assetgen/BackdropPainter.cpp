/*
 * Paints the full-canvas backgrounds, the splash, the share picture and the app icon, chosen by
 * exact file name. paint() compares the name with one case after another; the larger scenes are
 * layered back to front from the small helpers above it, usually with the vignette last so that it
 * darkens everything beneath. Positions follow the size of the canvas, while many details keep
 * fixed pixel sizes. The scattered stars, rain and sparks come from fixed formulas instead of
 * random numbers, so the same name and size give the same picture.
 */
#include "tools/assetgen/BackdropPainter.h"

#include <cmath>
#include <string>

#include "src/app/ArtSizes.h"
#include "tools/assetgen/ArtText.h"
#include "tools/assetgen/UiPainter.h"

namespace assetgen {

namespace {

// Only adds the rectangle to the current path; the fill that follows it paints the area.
void fullRect(Canvas& c) {
    cairo_rectangle(c.cr(), 0, 0, c.width(), c.height());
}

void vignette(Canvas& c, double strength) {
    fullRect(c);
    // Half the diagonal is the distance from the centre to a corner, so the full strength is
    // reached exactly in the corners and the middle stays clear.
    c.fillRadial(c.width() / 2, c.height() / 2, std::hypot(c.width(), c.height()) / 2, rgb(0, 0, 0, 0),
                 rgb(0, 0, 0, strength));
}

// Spreads the stars by stepping a fixed distance and wrapping at the width and at maxY, so none
// has its centre below maxY. The seed only shifts the pattern. Size and opacity cycle together in
// threes: radius 1, 1.8, 2.6 with alpha 0.35, 0.55, 0.75.
void stars(Canvas& c, int count, double maxY, double seed) {
    for (int i = 0; i < count; ++i) {
        const double x = std::fmod(i * 173.3 + seed * 31, c.width());
        const double y = std::fmod(i * 97.7 + seed * 13, maxY);
        c.circle(x, y, 1 + (i % 3) * 0.8);
        c.fill(Palette::WHITE.withAlpha(0.35 + 0.2 * (i % 3)));
    }
}

void beams(Canvas& c, double cx, double top, int count, const Rgba& col) {
    cairo_t* cr = c.cr();
    for (int i = 0; i < count; ++i) {
        // Spaces the beams evenly from half a canvas width left of cx. With five beams, cx 500 and
        // width 1000 they start at 0, 200, 400, 600 and 800, and each widens downwards from 40 to
        // 220 pixels.
        const double x = cx + (i - count / 2.0) * c.width() / count;
        cairo_move_to(cr, x - 20, top);
        cairo_line_to(cr, x + 20, top);
        cairo_line_to(cr, x + 160 + i * 10, c.height());
        cairo_line_to(cr, x - 60 + i * 10, c.height());
        cairo_close_path(cr);
    }
    // One fill for all beams, so places where they overlap do not get brighter.
    c.fill(col);
}

void tower(Canvas& c, double cx, double base, double height, double width, const Rgba& col) {
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, cx - width / 2, base);
    cairo_line_to(cr, cx - width * 0.3, base - height * 0.8);
    cairo_line_to(cr, cx - width * 0.16, base - height * 0.86);
    cairo_line_to(cr, cx, base - height);
    cairo_line_to(cr, cx + width * 0.16, base - height * 0.86);
    cairo_line_to(cr, cx + width * 0.3, base - height * 0.8);
    cairo_line_to(cr, cx + width / 2, base);
    cairo_close_path(cr);
    c.fillVertical(col.shade(-0.2), col.shade(0.35), base - height, base, false);
    for (int i = 0; i < 9; ++i) {
        // The nine lights run from 0.1 to 0.74 of the height, which keeps them below the shoulder
        // where the outline turns in at 0.8.
        const double y = base - height * (0.1 + i * 0.08);
        c.roundedRect(cx - 4, y, 8, 12, 2);
        c.fill(Palette::GOLD.withAlpha(0.85));
    }
    c.circle(cx, base - height, 9);
    c.fillRadial(cx, base - height, 30, rgb(255, 250, 200), rgb(255, 200, 80, 0));
}

// Draws a ridge as 24 straight segments closed along the bottom edge. Two sine waves are added, so
// the line stays between y - 1.3 * amp and y + 0.3 * amp: with amp 50, at most 65 above y and 15
// below. Only the first wave uses phase, which is what makes stacked layers differ.
void hills(Canvas& c, double y, double amp, double phase, const Rgba& col) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    cairo_new_path(cr);
    cairo_move_to(cr, 0, h);
    for (int i = 0; i <= 24; ++i) {
        const double x = w * i / 24.0;
        cairo_line_to(cr, x, y - amp * (0.5 + 0.5 * std::sin(i * 0.7 + phase)) - amp * 0.3 * std::sin(i * 1.9));
    }
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    c.fill(col);
}

void cloud(Canvas& c, double x, double y, double s, const Rgba& col) {
    c.circle(x, y, s);
    c.circle(x + s * 0.9, y + s * 0.2, s * 0.8);
    c.circle(x - s * 0.9, y + s * 0.25, s * 0.7);
    c.circle(x + s * 0.2, y + s * 0.35, s * 0.9);
    // The circles are filled together, because separate fills of a translucent colour would show
    // their overlaps.
    c.fill(col);
}

// Corners start at 30 degrees, so the hexagons stand on a point. Cells are then r * 1.732 apart
// across and r * 1.5 down, and odd rows shift by half a cell so that the sides meet.
void hexGrid(Canvas& c, const Rgba& col) {
    cairo_t* cr = c.cr();
    const double r = 34;
    for (double y = 0; y < c.height() + r; y += r * 1.5) {
        // The row step is 34 * 1.5 = 51, which a double holds exactly, so the division gives whole
        // row numbers and the shift alternates reliably.
        const int row = static_cast<int>(y / (r * 1.5));
        for (double x = (row % 2) * r * 0.866; x < c.width() + r; x += r * 1.732) {
            cairo_new_sub_path(cr);
            for (int k = 0; k < 6; ++k) {
                const double a = M_PI / 6 + k * M_PI / 3;
                k == 0 ? cairo_move_to(cr, x + r * std::cos(a), y + r * std::sin(a))
                       : cairo_line_to(cr, x + r * std::cos(a), y + r * std::sin(a));
            }
            cairo_close_path(cr);
        }
    }
    c.stroke(col, 2);
}

void logo(Canvas& c, double cx, double cy, double size) {
    TextStyle st;
    st.size = size;
    st.stroke = Palette::INK;
    st.strokeWidth = size * 0.08;
    st.shadow = true;
    st.fill = Palette::GOLD;
    c.text("KYRCard", cx, cy, st);
    // The second pass draws the same word in the same place, in a pale tint and clipped to the
    // band from cy - size to cy - 0.15 * size, which lightens only the upper part. Both calls must
    // keep the same text, position and size, and the restore lifts the clip for later drawing.
    cairo_save(c.cr());
    cairo_rectangle(c.cr(), 0, cy - size, c.width(), size * 0.85);
    cairo_clip(c.cr());
    st.shadow = false;
    st.strokeWidth = 0;
    st.fill = rgb(255, 250, 210, 0.7);
    c.text("KYRCard", cx, cy, st);
    cairo_restore(c.cr());
}

// Draws five cards from left to right, each over the one before. With cw 120 their centres are 54
// apart, the outermost sit 28.8 lower than the middle one, and each step turns by 0.14 radians,
// about 8 degrees.
void fanOfCards(Canvas& c, double cx, double cy, double cw) {
    for (int i = -2; i <= 2; ++i) {
        cairo_save(c.cr());
        cairo_translate(c.cr(), cx + i * cw * 0.45, cy + std::abs(i) * cw * 0.12);
        cairo_rotate(c.cr(), i * 0.14);
        const double ch = cw * 1.39;
        c.roundedRect(-cw / 2, -ch / 2, cw, ch, cw * 0.08);
        c.fillVertical(hsv(200 + i * 40, 0.55, 1.0), hsv(230 + i * 40, 0.8, 0.55), -ch / 2, ch / 2, true);
        // The wide gold line goes first and the thin ink line runs along its middle, leaving gold
        // visible on both sides.
        c.strokePreserve(Palette::GOLD, 5);
        c.stroke(Palette::INK, 1.5);
        c.star(0, -ch * 0.08, cw * 0.25, cw * 0.1, 5);
        c.fill(Palette::WHITE.withAlpha(0.85));
        cairo_restore(c.cr());
    }
}

} // namespace

// Expects the full name with folder and extension, unlike the base names used in ArtText. Returns
// true once the picture is painted.
bool BackdropPainter::paint(std::string_view name, Canvas& c) {
    const double w = c.width(), h = c.height();
    if (name == "Game/bg/bg_black.png") {
        c.clear(rgb(0, 0, 0, 1)); // one opaque black point, scaled by the code
        return true;
    }
    if (name == "Ads/grey.png") {
        c.clear(rgb(40, 40, 48, 0.7));
        return true;
    }
    if (name == "Ads/none.png") {
        c.clear(rgb(0, 0, 0, 0));
        return true;
    }
    if (name == "Game/UI/bg_black.png") {
        // The full-screen dimmer: black carrying its own opacity, a little heavier at the edges.
        const double a = ArtSizes::DIMMER_ALPHA / 255.0;
        c.clear(rgb(0, 0, 0, a));
        // With the default operator the gradient would blend with the cleared colour and come out
        // too dark: 0.5 over 0.5 gives 0.75. SOURCE replaces the pixels, so the alpha runs from a
        // - 0.06 in the middle to a + 0.1 in the corners. The operator is set back afterwards for
        // whoever draws on the canvas next.
        cairo_set_operator(c.cr(), CAIRO_OPERATOR_SOURCE);
        fullRect(c);
        c.fillRadial(w / 2, h / 2, std::hypot(w, h) / 2, rgb(0, 0, 0, a - 0.06), rgb(0, 0, 0, a + 0.1));
        cairo_set_operator(c.cr(), CAIRO_OPERATOR_OVER);
        return true;
    }
    if (name == "splash.png") {
        fullRect(c);
        c.fillVertical(rgb(16, 18, 52), rgb(120, 60, 120), 0, h);
        stars(c, 90, h * 0.55, 1);
        beams(c, w / 2, 0, 5, Palette::WHITE.withAlpha(0.05));
        tower(c, w / 2, h * 0.78, h * 0.5, 180, rgb(40, 34, 80));
        hills(c, h * 0.8, 50, 0.5, rgb(30, 26, 60));
        hills(c, h * 0.88, 40, 2.0, rgb(18, 16, 40));
        fanOfCards(c, w / 2, h * 0.66, 120);
        logo(c, w / 2, h * 0.3, 104);
        const CaptionLook* note = findPanelText("splash_note");
        TextStyle st;
        st.size = 40;
        st.stroke = Palette::INK;
        st.strokeWidth = 3;
        // Without a splash_note row the splash is still painted, just with no subtitle.
        c.text(note ? note->text : "", w / 2, h * 0.3 + 90, st);
        vignette(c, 0.45);
        return true;
    }
    if (name == "app_icon.png") {
        // The window and desktop icon: the fan of cards on the splash's night sky, in a rounded square,
        // with the logo's initial; legible down to 32 pixels.
        c.clear(rgb(0, 0, 0, 0));
        // The 4% margin leaves room for the outer half of the border, which is 1.5% of the width,
        // so the gold line is not cut off at the canvas edge.
        c.roundedRect(w * 0.04, h * 0.04, w * 0.92, h * 0.92, w * 0.18);
        c.fillVertical(rgb(24, 36, 90), rgb(120, 60, 140), 0, h, true);
        c.stroke(Palette::GOLD, w * 0.03);
        fanOfCards(c, w / 2, h * 0.52, w * 0.26);
        TextStyle st;
        st.size = h * 0.42;
        st.stroke = Palette::INK;
        st.strokeWidth = h * 0.03;
        st.shadow = true;
        st.fill = Palette::GOLD;
        c.text("K", w / 2, h * 0.8, st);
        return true;
    }
    if (name == "share.png") {
        fullRect(c);
        c.fillVertical(rgb(24, 36, 90), rgb(120, 60, 140), 0, h);
        stars(c, 40, h, 2);
        fanOfCards(c, w * 0.78, h * 0.55, 80);
        logo(c, w * 0.36, h * 0.45, 84);
        vignette(c, 0.35);
        return true;
    }
    if (name == "Game/UI/bg.png") {
        fullRect(c);
        c.fillVertical(rgb(30, 56, 120), rgb(10, 14, 40), 0, h);
        hexGrid(c, Palette::SKY.withAlpha(0.07));
        beams(c, w / 2, 0, 6, Palette::WHITE.withAlpha(0.04));
        cairo_save(c.cr());
        cairo_translate(c.cr(), w / 2, h * 0.92);
        // The scale applies while the circle is added to the path and is undone before the fill.
        // Cairo keeps the path across the restore, so the shape is an ellipse a quarter as high as
        // it is wide, while the gradient stays round.
        cairo_scale(c.cr(), 1, 0.25);
        c.circle(0, 0, w * 0.6);
        cairo_restore(c.cr());
        c.fillRadial(w / 2, h * 0.92, w * 0.6, Palette::SKY.withAlpha(0.25), Palette::SKY.withAlpha(0));
        vignette(c, 0.5);
        return true;
    }
    if (name == "Game/home/home_bg.png") {
        fullRect(c);
        c.fillVertical(rgb(70, 140, 230), rgb(255, 200, 150), 0, h * 0.75);
        cloud(c, w * 0.2, h * 0.18, 50, Palette::WHITE.withAlpha(0.7));
        cloud(c, w * 0.78, h * 0.28, 60, Palette::WHITE.withAlpha(0.6));
        cloud(c, w * 0.55, h * 0.1, 36, Palette::WHITE.withAlpha(0.5));
        beams(c, w / 2, 0, 5, Palette::WHITE.withAlpha(0.07));
        tower(c, w / 2, h * 0.7, h * 0.55, 200, rgb(90, 80, 150));
        hills(c, h * 0.72, 60, 0.3, rgb(110, 150, 120));
        hills(c, h * 0.8, 50, 1.7, rgb(70, 120, 90));
        hills(c, h * 0.9, 40, 3.1, rgb(40, 80, 60));
        vignette(c, 0.3);
        return true;
    }
    // Both names share one drawing and differ only in the two gradient colours.
    if (name == "Game/game/bg_win.png" || name == "Game/game/bg_yellow.png") {
        const bool yellow = name == "Game/game/bg_yellow.png";
        fullRect(c);
        c.fillRadial(w / 2, h * 0.45, h * 0.7, yellow ? rgb(255, 250, 190) : rgb(255, 240, 170),
                     yellow ? rgb(250, 190, 30) : rgb(230, 110, 20));
        cairo_t* cr = c.cr();
        for (int i = 0; i < 24; ++i) {
            // Rays start every 15 degrees and are 7.5 degrees wide, so rays and gaps are equal.
            const double a = i * M_PI / 12;
            cairo_move_to(cr, w / 2, h * 0.45);
            cairo_line_to(cr, w / 2 + std::cos(a) * h, h * 0.45 + std::sin(a) * h);
            cairo_line_to(cr, w / 2 + std::cos(a + M_PI / 24) * h, h * 0.45 + std::sin(a + M_PI / 24) * h);
            cairo_close_path(cr);
        }
        c.fill(Palette::WHITE.withAlpha(0.16));
        vignette(c, 0.3);
        return true;
    }
    if (name == "Game/game/bg_lose.png") {
        fullRect(c);
        c.fillVertical(rgb(50, 60, 90), rgb(14, 16, 30), 0, h);
        cairo_t* cr = c.cr();
        for (int i = 0; i < 120; ++i) {
            const double x = std::fmod(i * 53.7, w), y = std::fmod(i * 211.3, h);
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x - 12, y + 46);
        }
        // The 120 streaks form one path and one stroke, so crossing streaks do not add up.
        c.stroke(rgb(180, 200, 255, 0.18), 2);
        vignette(c, 0.55);
        return true;
    }
    if (name == "Game/game/boss/bg_red.png") {
        fullRect(c);
        c.fillRadial(w / 2, h * 0.4, h * 0.75, rgb(150, 20, 30), rgb(30, 0, 8));
        for (int i = 0; i < 60; ++i) {
            c.circle(std::fmod(i * 71.3, w), std::fmod(i * 137.9, h), 2 + (i % 4));
            // Each spark is filled on its own because the alpha changes with i; a single fill for
            // all could use only one colour.
            c.fill(rgb(255, 160, 60, 0.25 + 0.1 * (i % 3)));
        }
        vignette(c, 0.55);
        return true;
    }
    if (name == "Ads/bg_ad_cross_promotion.png") {
        // The text is read straight from the row, so this key must stay in panelTexts().
        UiPainter::panel(c, findPanelText("Ads/bg_ad_cross_promotion")->text, Palette::ROYAL);
        // The offer's picture stands on a line 115 points above the bottom edge.
        c.roundedRect(40, 70, w - 80, h - 70 - 105, 16);
        // The tinted box ends 105 above the bottom edge, 10 below the line on which the picture
        // stands.
        c.fill(Palette::NIGHT.withAlpha(0.15));
        return true;
    }
    // Reached without touching the canvas, so a caller can hand the same one to another painter.
    return false;
}

} // namespace assetgen
