/*
 * Draws panels, frames, dialogs and help pages with cairo, choosing the drawing by the image's
 * base name. paint goes through its name tests in order and returns true from the first one that
 * matches, so a special name has to be tested before a prefix that also covers it. Some helpers
 * draw a whole image, such as helpPage or rarityFrame, others a motif inside one, such as mascot
 * or miniCard. Captions are looked up with panelText. Coordinates grow downwards from the top-left
 * corner, and later shapes cover earlier ones.
 */
#include "tools/assetgen/PanelPainter.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/base/NumberText.h"
#include "src/app/ArtSizes.h"
#include "tools/assetgen/ArtText.h"
#include "tools/assetgen/UiPainter.h"

namespace assetgen {

namespace {

// rfind with position 0 can match only at the start, so the rest of the string is not searched. An
// empty prefix matches everything.
bool startsWith(std::string_view s, std::string_view p) {
    return s.rfind(p, 0) == 0;
}

// FNV-1a: a stable hash of a name, the same on every machine.
std::uint32_t nameHash(std::string_view s) {
    // The multiplication is meant to wrap at 32 bits. helpPage takes the result modulo 360 as a
    // hue.
    std::uint32_t h = 2166136261u;
    for (char ch : s) {
        h = (h ^ static_cast<unsigned char>(ch)) * 16777619u;
    }
    return h;
}

// An unknown key gives an empty string rather than null, so that callers can build a std::string
// from the result and test it for empty.
const char* panelText(const std::string& key) {
    const CaptionLook* t = findPanelText(key);
    return t ? t->text : "";
}

// The style for outlined captions on coloured faces. The fill stays at TextStyle's default unless
// the caller changes it; ink is the counterpart for light faces.
TextStyle label(double size, const Rgba& stroke = Palette::INK, double strokeWidth = 3) {
    TextStyle st;
    st.size = size;
    st.stroke = stroke;
    st.strokeWidth = strokeWidth;
    return st;
}

// The revive panel's picture between its note and its buttons: a lost card rising again in a golden glow.
void reviveEmblem(Canvas& c, double cx, double cy) {
    c.circle(cx, cy, 130);
    // The gradient reaches alpha 0 exactly at the circle's radius, so the glow has no visible
    // edge.
    c.fillRadial(cx, cy, 130, Palette::GOLD.withAlpha(0.75), Palette::GOLD.withAlpha(0.0));
    for (int i = 0; i < 12; ++i) {
        // Twelve rays, 30 degrees apart. Each is a thin triangle from radius 70 to 128, so its tip
        // stays just inside the glow's radius of 130.
        const double a = i * M_PI / 6;
        cairo_t* cr = c.cr();
        cairo_new_path(cr);
        cairo_move_to(cr, cx + std::cos(a - 0.08) * 70, cy + std::sin(a - 0.08) * 70);
        cairo_line_to(cr, cx + std::cos(a) * 128, cy + std::sin(a) * 128);
        cairo_line_to(cr, cx + std::cos(a + 0.08) * 70, cy + std::sin(a + 0.08) * 70);
        cairo_close_path(cr);
        c.fill(Palette::WHITE.withAlpha(0.45));
    }
    // The card: a rounded back with a heart on it.
    const double cw = 108, ch = 150;
    // The shadow is the card's own shape moved 5 right and 6 down, drawn first so that the card
    // covers the rest of it.
    c.roundedRect(cx - cw / 2 + 5, cy - ch / 2 + 6, cw, ch, 12);
    c.fill(Palette::NIGHT.withAlpha(0.3));
    c.roundedRect(cx - cw / 2, cy - ch / 2, cw, ch, 12);
    c.fillVertical(Palette::ROYAL.shade(-0.25), Palette::ROYAL.shade(0.2), cy - ch / 2, cy + ch / 2, true);
    // Keeps the path, so the next stroke runs along the same line: the thin dark line lies in the
    // middle of the wide white one.
    c.strokePreserve(Palette::WHITE, 5);
    c.stroke(Palette::INK, 1.5);
    cairo_t* cr = c.cr();
    const double hs = 44;
    cairo_new_path(cr);
    // Starts at the lower tip, 24.2 below the centre, curves up the left side to the notch 15.4
    // above it, and returns by the mirrored curve.
    cairo_move_to(cr, cx, cy + hs * 0.55);
    cairo_curve_to(cr, cx - hs * 1.2, cy - hs * 0.1, cx - hs * 0.6, cy - hs * 0.9, cx, cy - hs * 0.35);
    cairo_curve_to(cr, cx + hs * 0.6, cy - hs * 0.9, cx + hs * 1.2, cy - hs * 0.1, cx, cy + hs * 0.55);
    cairo_close_path(cr);
    c.fillVertical(rgb(255, 150, 190), Palette::CORAL, cy - hs, cy + hs * 0.55, true);
    c.stroke(Palette::INK, 2.5);
    // Rising arrows on either side.
    for (const double side : {-1.0, 1.0}) {
        // The arrow is symmetric, so side only moves it. Its inner edge is 92 - 22 = 70 from the
        // centre, clear of the card's half width of 54.
        const double ax = cx + side * 92, ay = cy + 10;
        cairo_new_path(cr);
        cairo_move_to(cr, ax, ay - 46);
        cairo_line_to(cr, ax + 22, ay - 18);
        cairo_line_to(cr, ax + 9, ay - 18);
        cairo_line_to(cr, ax + 9, ay + 34);
        cairo_line_to(cr, ax - 9, ay + 34);
        cairo_line_to(cr, ax - 9, ay - 18);
        cairo_line_to(cr, ax - 22, ay - 18);
        cairo_close_path(cr);
        c.fillVertical(Palette::LEAF.shade(-0.3), Palette::LEAF, ay - 46, ay + 34, true);
        c.stroke(Palette::INK, 2);
    }
    // Each entry is an offset from the centre and a radius. The first one names the array type,
    // which the plain braces after it then take.
    for (const auto& [dx, dy, r] : {std::array<double, 3>{-70, -78, 12}, {76, -70, 10}, {62, 80, 8}, {-80, 62, 9}}) {
        c.star(cx + dx, cy + dy, r, r * 0.22, 4);
        c.fill(Palette::WHITE);
    }
}

// Plain dark text for the cream and white faces; no outline is set here.
TextStyle ink(double size) {
    TextStyle st;
    st.size = size;
    st.fill = Palette::INK;
    return st;
}

// A small mascot (a round crested creature) used on help pages and the tutorial dialog.
void mascot(Canvas& c, double cx, double cy, double r) {
    cairo_t* cr = c.cr();
    // The crest comes before the body: it reaches from 0.6 r to 1.3 r above the centre, and the
    // body then hides what lies inside its circle.
    c.star(cx, cy - r * 0.95, r * 0.35, r * 0.15, 5, 0.2);
    c.fillPreserve(Palette::GOLD);
    c.stroke(Palette::INK, 2);
    c.circle(cx, cy, r);
    // The gradient's centre is moved up and left and its radius is 1.5 r, so the body looks lit
    // from that side.
    c.fillRadial(cx - r * 0.3, cy - r * 0.4, r * 1.5, rgb(255, 236, 200), rgb(255, 190, 120), true);
    c.stroke(Palette::INK, 3);
    for (int s = -1; s <= 1; s += 2) {
        c.circle(cx + s * r * 0.36, cy - r * 0.05, r * 0.17);
        c.fill(Palette::INK);
        // The glints sit at 0.32 r against the eyes' 0.36 r, so both lie slightly towards the
        // middle of the face.
        c.circle(cx + s * r * 0.32, cy - r * 0.12, r * 0.06);
        c.fill(Palette::WHITE);
        c.circle(cx + s * r * 0.62, cy + r * 0.25, r * 0.12);
        c.fill(Palette::CORAL.withAlpha(0.45));
    }
    cairo_new_path(cr);
    // With y growing downwards, the angles from 0.15 to 0.85 pi pass through the lowest point,
    // which makes a smile. The new path before it keeps the arc from being joined to an older
    // point.
    cairo_arc(cr, cx, cy + r * 0.22, r * 0.2, 0.15 * M_PI, 0.85 * M_PI);
    c.stroke(Palette::INK, 3);
}

// Sizes follow w and h, apart from the line width and the name strip's corner radius. hue may
// exceed 360, because hsv wraps it: 350 gives a lower colour of 380, which is hue 20.
void miniCard(Canvas& c, double x, double y, double w, double h, double hue) {
    c.roundedRect(x, y, w, h, w * 0.08);
    c.fillVertical(hsv(hue, 0.5, 1.0), hsv(hue + 30, 0.7, 0.7), y, y + h, true);
    c.stroke(Palette::INK, 2.5);
    c.circle(x + w / 2, y + h * 0.42, w * 0.22);
    c.fill(rgb(255, 226, 196));
    c.roundedRect(x + w * 0.1, y + h * 0.72, w * 0.8, h * 0.18, 4);
    c.fill(Palette::WHITE.withAlpha(0.85));
}

// A help page: a framed picture with a title and a short text, the picture drawn by kind.
void helpPage(Canvas& c, const std::string& base) {
    const double w = c.width(), h = c.height();
    const std::string text = panelText(base);
    // The caption's first line is the title and the rest is the body. Without a newline the whole
    // caption is the title and the body stays empty.
    const std::size_t nl = text.find('\n');
    const std::string title = nl == std::string::npos ? text : text.substr(0, nl);
    const std::string body = nl == std::string::npos ? "" : text.substr(nl + 1);
    UiPainter::panel(c, title.c_str(), Palette::ROYAL);
    const bool wide = w > h;
    // A wide page has its picture on the left half, a tall one on the upper half. For 600 x 400
    // the picture starts at (26, 66) and is 300 wide and 308 high.
    const double ix = wide ? 26 : 40, iy = wide ? 66 : 76, iw = wide ? w * 0.5 : w - 80, ih = wide ? h - 92 : h * 0.5;
    c.roundedRect(ix, iy, iw, ih, 16);
    c.fillRadial(w / 2, iy + ih / 2, iw * 0.7, Palette::SKY.shade(-0.4), Palette::NAVY.shade(-0.2), true);
    c.stroke(Palette::INK, 2.5);
    // Taken from the name, so a page keeps its colours from run to run and does not depend on the
    // other pages.
    const double hue = static_cast<double>(nameHash(base) % 360);
    if (base == "topics_2" || base == "topics_4") {
        miniCard(c, ix + iw * 0.12, iy + ih * 0.1, iw * 0.26, ih * 0.5, hue);
        miniCard(c, ix + iw * 0.62, iy + ih * 0.1, iw * 0.26, ih * 0.5, hue + 120);
        c.text("VS", w / 2, iy + ih * 0.35, label(40, Palette::INK, 4));
        c.roundedRect(ix + 30, iy + ih * 0.75, iw - 60, 30, 15);
        c.fill(Palette::NIGHT);
        // The fill is inset by 4 on every side of the track and covers 0.7 of the inner width, to
        // agree with the "70%" written on it.
        c.roundedRect(ix + 34, iy + ih * 0.75 + 4, (iw - 68) * 0.7, 22, 11);
        c.fill(Palette::LEAF);
        c.text("70%", w / 2, iy + ih * 0.75 + 15, label(20));
    } else if (base == "topics_pass" || base == "tips_02") {
        miniCard(c, ix + iw * 0.35, iy + ih * 0.12, iw * 0.3, ih * 0.6, hue);
        // Both pages of this branch share one caption key, separate from the page's own text.
        c.text(panelText("topics_pass_mark"), w / 2, iy + ih * 0.86, label(34, Palette::ROYAL.shade(0.4), 3));
    } else if (base == "topics_skill") {
        for (int i = 0; i < 3; ++i) {
            c.circle(ix + iw * (0.25 + 0.25 * i), iy + ih * 0.7, ih * 0.13);
            c.fillPreserve(hsv(260 + i * 40, 0.6, 0.9));
            c.stroke(Palette::WHITE, 3);
        }
        miniCard(c, ix + iw * 0.38, iy + ih * 0.06, iw * 0.24, ih * 0.45, hue);
    } else if (base == "topics_friend" || base == "tips_03") {
        for (int i = 0; i < 5; ++i) {
            // Steps of 0.18 with a width of 0.16 leave small gaps. The fifth card ends at 0.94, so
            // both margins are 0.06, and every second card hangs a little lower.
            miniCard(c, ix + iw * (0.06 + 0.18 * i), iy + ih * (0.2 + 0.05 * (i % 2)), iw * 0.16, ih * 0.45,
                     hue + i * 50);
        }
        for (int i = 0; i < 3; ++i) {
            c.star(ix + iw * (0.35 + 0.15 * i), iy + ih * 0.85, 18, 8, 5);
            c.fillPreserve(Palette::GOLD);
            c.stroke(Palette::INK, 2);
        }
    } else if (base == "topics_clct") {
        for (int r = 0; r < 2; ++r) {
            for (int k = 0; k < 4; ++k) {
                // The width without its margins is split into four cells, each 10 wider than its
                // card. The hue steps by 40 over all eight cards, so no two are alike.
                miniCard(c, ix + 20 + k * (iw - 40) / 4.0, iy + 14 + r * ih * 0.48, (iw - 40) / 4.0 - 10, ih * 0.44,
                         hue + (r * 4 + k) * 40);
            }
        }
    } else {
        // The picture for the remaining help names, so a new page with either prefix still gets
        // one without a branch of its own.
        miniCard(c, ix + iw * 0.2, iy + ih * 0.12, iw * 0.28, ih * 0.6, hue);
        miniCard(c, ix + iw * 0.52, iy + ih * 0.18, iw * 0.28, ih * 0.6, hue + 150);
        mascot(c, ix + iw * 0.82, iy + ih * 0.78, ih * 0.14);
    }
    // On tall pages the text size is 6% of the height, at most 30: a height of 400 gives 24, and
    // 500 or more gives 30.
    TextStyle body_ = ink(wide ? 24.0 : std::min(30.0, h * 0.06));
    if (wide) {
        // Centred in the strip right of the picture. At a width of 600 the picture ends at 326, so
        // the text's centre is at 463 and its width limit is 234.
        c.textLines(body, ix + iw + (w - ix - iw) / 2, iy + ih / 2, body_, body_.size * 1.35, w - iw - ix - 40);
    } else {
        c.textLines(body, w / 2, iy + ih + (h - iy - ih) / 2, body_, body_.size * 1.35, w - 70);
    }
}

// A slanted stripe across the whole canvas with faint lines on it. Both are drawn once, for the
// unmirrored case; the mirrored one changes only the coordinate system.
void band(Canvas& c, const Rgba& col, bool mirrored) {
    const double w = c.width(), h = c.height();
    cairo_t* cr = c.cr();
    cairo_save(cr);
    if (mirrored) {
        // Moving by w and then scaling x by -1 sends x to w - x. The save and restore around the
        // drawing keep the flip from reaching later shapes.
        cairo_translate(cr, w, 0);
        cairo_scale(cr, -1, 1);
    }
    cairo_new_path(cr);
    cairo_move_to(cr, 0, h * 0.12);
    cairo_line_to(cr, w, 0);
    cairo_line_to(cr, w, h * 0.88);
    cairo_line_to(cr, 0, h);
    cairo_close_path(cr);
    c.fillVertical(col.shade(-0.15).withAlpha(0.95), col.shade(0.45).withAlpha(0.95), 0, h, true);
    c.stroke(Palette::WHITE, 5);
    // Speed lines.
    for (int i = 0; i < 14; ++i) {
        const double y = h * (0.15 + 0.05 * i);
        // Multiples of 97 wrapped at 0.6 w scatter the starts the same way on every run. With
        // lengths of 0.35 w, the lines end before 0.95 w. The canvas must be at least 2 wide, or
        // the divisor would be 0.
        const double x0 = (i * 97) % static_cast<int>(w * 0.6);
        cairo_move_to(cr, x0, y);
        cairo_line_to(cr, x0 + w * 0.35, y - h * 0.04);
    }
    // All lines are one path with one stroke, so places where they meet do not get brighter.
    c.stroke(Palette::WHITE.withAlpha(0.18), 4);
    cairo_restore(cr);
}

void stars3(Canvas& c, double y, const Rgba& col) {
    const double w = c.width();
    // Fixed distances from the middle, with uneven gaps of 55 and 66; they do not grow with the
    // canvas.
    const double xs[] = {w / 2 - 69, w / 2 - 14, w / 2 + 52};
    for (double x : xs) {
        c.star(x, y, 24, 11, 5);
        c.fillPreserve(col.withAlpha(0.35));
        c.stroke(Palette::WHITE.withAlpha(0.6), 2.5);
    }
}

// rarity counts from 0. It picks the colour, and thresholds add decoration: rays from 2, sparkles
// from 5, and a rainbow border from 6.
void rarityFrame(Canvas& c, int rarity) {
    // The card information frame: a coloured border of the card's rarity, richer for higher rarities.
    const double w = c.width(), h = c.height();
    const Rgba col = rarityColor(rarity);
    c.roundedRect(4, 4, w - 8, h - 8, 30);
    if (rarity >= 6) {
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, h);
        // Thirteen stops, 30 degrees of hue apart. The last one, 360, wraps to the same colour as
        // the first.
        for (int i = 0; i <= 12; ++i) {
            const Rgba k = hsv(i * 30.0, 0.55, 1.0);
            cairo_pattern_add_color_stop_rgb(p, i / 12.0, k.r, k.g, k.b);
        }
        cairo_set_source(c.cr(), p);
        cairo_fill_preserve(c.cr());
        // cairo holds its own reference while the pattern is the source, so this gives up only the
        // one taken at creation.
        cairo_pattern_destroy(p);
    } else {
        c.fillVertical(col.shade(-0.35), col.shade(0.35), 4, h - 4, true);
    }
    c.stroke(Palette::INK, 4);
    // Covers all but an 18-point rim of the first shape; what stays visible of that is the border.
    c.roundedRect(22, 22, w - 44, h - 44, 20);
    c.fillVertical(Palette::NAVY.shade(-0.1), Palette::NIGHT, 22, h - 22, true);
    c.stroke(col.shade(rarity >= 6 ? -0.3 : 0.4), 3);
    // Rays behind the card window for the rarer cards.
    if (rarity >= 2) {
        cairo_t* cr = c.cr();
        cairo_save(cr);
        // The rays are as long as the canvas is wide, so they are clipped to the upper part of the
        // inner panel; the restore below lifts the clip.
        c.roundedRect(22, 22, w - 44, h * 0.5, 20);
        cairo_clip(cr);
        const double cx = w / 2, cy = h * 0.28;
        const int rays = 10 + rarity * 3;
        for (int i = 0; i < rays; ++i) {
            const double a = i * 2 * M_PI / rays;
            cairo_move_to(cr, cx, cy);
            cairo_line_to(cr, cx + std::cos(a) * w, cy + std::sin(a) * w);
            // Each ray fills half of its step. Rarity 2 has 16 rays, 22.5 degrees apart and 11.25
            // degrees wide.
            cairo_line_to(cr, cx + std::cos(a + M_PI / rays) * w, cy + std::sin(a + M_PI / rays) * w);
            cairo_close_path(cr);
        }
        const Rgba rc = rarity >= 6 ? Palette::WHITE : col;
        // Rarer cards get stronger rays: the alpha is 0.13 at rarity 2 and 0.23 at rarity 6.
        cairo_set_source_rgba(cr, rc.r, rc.g, rc.b, 0.08 + 0.025 * rarity);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    // Rarity medallion in the top-left corner, clear of the card window.
    c.roundedRect(26, 26, 96, 46, 20);
    c.fillVertical(col.shade(-0.3), col.shade(0.3), 26, 72, true);
    c.strokePreserve(Palette::WHITE, 3);
    c.stroke(Palette::INK, 1);
    c.text(rarityLabel(rarity), 74, 49, label(30, col.shade(0.6), 3), 84);
    if (rarity >= 5) {
        for (int i = 0; i < 6 + rarity; ++i) {
            // Wrapped multiples look random but are the same on every run. At a width of 560, star
            // 3 gets 519 mod 500 = 19, so x = 49. The canvas must be larger than 60 each way.
            const double sx = 30 + std::fmod(i * 173.0, w - 60), sy = 30 + std::fmod(i * 311.0, h - 60);
            c.star(sx, sy, 9 + (i % 3) * 4, 3, 4);
            c.fill(Palette::WHITE.withAlpha(0.85));
        }
    }
}

// One prize on a cream cell: the pack for its one exact name, otherwise a coin with the amount
// read from the name.
void rewardCell(Canvas& c, const std::string& base) {
    const double w = c.width(), h = c.height();
    c.roundedRect(4, 4, w - 8, h - 8, 16);
    c.fillVertical(Palette::CREAM, Palette::PARCHMENT, 4, h - 4, true);
    c.stroke(Palette::AMBER.shade(0.3), 3);
    if (base == "friend_reward_1pack") {
        UiPainter::cardPack(c, 18, 12, h * 0.6, h * 0.78, 1);
        c.text(panelText(base), w * 0.64, h / 2, ink(30), w * 0.5);
    } else {
        // Takes at most three characters after the prefix as the amount. It is printed again from
        // the number, so leading zeros do not show.
        const std::string digits = base.substr(std::string("friend_reward_").size(), 3);
        const int v = kyr::parseLeadingInt(digits);
        UiPainter::coin(c, 48, h / 2, h * 0.3);
        c.text(std::to_string(v), w * 0.6, h / 2 - 8, label(40, Palette::AMBER.shade(0.5), 3), w * 0.5);
        c.text(panelText("friend_reward_coins"), w * 0.6, h * 0.76, ink(20), w * 0.5);
    }
}

} // namespace

// Draws the named image over the whole canvas, whose size must already be the image's own, since
// the layout is computed from it. Returns false, with nothing drawn, when no branch knows the
// name.
bool PanelPainter::paint(std::string_view name, Canvas& c) {
    const std::string base(ArtSizes::baseName(name));
    const double w = c.width(), h = c.height();

    if (startsWith(base, "skill_balloon_")) {
        // The effect text's balloon: blue for a weakening skill, white for a fair one, gold for a strong one.
        const int level = kyr::parseLeadingInt(base.substr(14));
        const Rgba col = level <= 1 ? rgb(214, 232, 255) : level == 2 ? Palette::WHITE : rgb(255, 236, 160);
        const Rgba rim = level <= 1 ? Palette::ROYAL : level == 2 ? Palette::INK : Palette::AMBER;
        cairo_t* cr = c.cr();
        c.roundedRect(4, 4, w - 8, h - 26, 30);
        // The body ends at h - 22 and the tail's base lies at h - 23, one point inside it, so that
        // no gap opens between them. Both are in one path and share the fill and the outline.
        cairo_move_to(cr, w * 0.46, h - 23);
        cairo_line_to(cr, w * 0.5, h - 3);
        cairo_line_to(cr, w * 0.56, h - 23);
        cairo_close_path(cr);
        c.fillPreserve(col);
        c.stroke(rim, 4);
        c.roundedRect(10, 10, w - 20, (h - 26) * 0.4, 22);
        c.fill(Palette::WHITE.withAlpha(0.45));
        if (level >= 3) {
            c.star(26, 22, 14, 5, 4);
            c.fill(Palette::GOLD.shade(0.1));
            c.star(w - 26, h - 40, 10, 4, 4);
            c.fill(Palette::GOLD.shade(0.1));
        }
        return true;
    }
    if (startsWith(base, "topics_") || startsWith(base, "tips_0")) {
        helpPage(c, base);
        return true;
    }
    // The two excluded names share this prefix but have branches of their own below.
    if (startsWith(base, "flame_clct_") && base != "flame_clct_details" && base != "flame_clct_txt_list") {
        // The number follows the 11-character prefix and counts from 1, while rarityFrame counts
        // from 0: "flame_clct_3" is drawn as rarity 2.
        rarityFrame(c, kyr::parseLeadingInt(base.substr(11)) - 1);
        return true;
    }
    if (base == "flame_clct_details") {
        // Over the rarity frame: the gilded edge of the card window (the card sits 160 points above the centre at
        // scale 0.66) and the opponents' grid well below it.
        const double cw = ArtSizes::CARD_WIDTH * 0.66 + 14, chh = ArtSizes::CARD_HEIGHT * 0.66 + 14;
        // The layout's 160 points above the centre are subtracted here, as y grows downwards. The
        // frame is 14 larger than the scaled card, a rim of 7 on every side.
        const double cy = h / 2 - 160;
        c.roundedRect(w / 2 - cw / 2, cy - chh / 2, cw, chh, 14);
        c.stroke(Palette::GOLD, 5);
        // The grid starts 26 below the card window and takes the rest of the height down to 30
        // above the bottom edge, so it shrinks when the window grows.
        const double gy = cy + chh / 2 + 26;
        // As wide as the grid's four 120-point cells, and light, so that the black opponent numbers read.
        c.roundedRect(8, gy, w - 16, h - gy - 30, 16);
        c.fill(Palette::CREAM.withAlpha(0.92));
        // fill has used up the path, so the same shape is built again for its outline.
        c.roundedRect(8, gy, w - 16, h - gy - 30, 16);
        c.stroke(Palette::SKY.withAlpha(0.7), 2.5);
        c.text(panelText(base), w / 2, gy - 2, label(22, Palette::INK, 3), 200);
        return true;
    }
    if (base == "flame_clct_txt_list") {
        // The record of one encounter, laid over the lower half of the card information popup (the image has
        // the popup's size and is placed at its centre): the opponent's sticker at (-195, -150) from the centre,
        // the name row at -82, the win text centred at (60, -165) and the lose text 105 points lower.
        const double cx = w / 2, cy = h / 2;
        cairo_t* cr = c.cr();
        c.roundedRect(8, cy + 42, w - 16, h - cy - 50, 24);
        c.fillVertical(Palette::CREAM, Palette::PARCHMENT, cy + 42, h - 8, true);
        c.strokePreserve(Palette::VIOLET, 5);
        c.stroke(Palette::INK, 1.5);
        c.roundedRect(16, cy + 62, 250, 40, 14);
        c.fill(Palette::VIOLET.withAlpha(0.15));
        // The layout's offsets count upwards, so its -150 becomes cy + 150.
        c.circle(cx - 195, cy + 150, 52);
        c.fillRadial(cx - 195, cy + 150, 52, Palette::WHITE, Palette::SKY.withAlpha(0.4));
        const std::string rows = panelText("flame_clct_txt_list_rows");
        const std::size_t nl = rows.find('\n');
        // Centres the 390-wide row on cx + 60, where the layout centres the win and lose texts.
        const double rowX = cx + 60 - 195, rowW = 390;
        const Rgba tints[] = {Palette::LEAF, Palette::CORAL};
        for (int i = 0; i < 2; ++i) {
            // The first row is centred on cy + 165 and the second on cy + 270; 44 is half of the
            // row's height.
            const double ry = cy + 165 + 105 * i - 44;
            c.roundedRect(rowX, ry, rowW, 88, 12);
            c.fill(tints[i].withAlpha(0.16));
            c.roundedRect(rowX - 4, ry - 12, 64, 26, 10);
            c.fillPreserve(tints[i]);
            c.stroke(Palette::WHITE, 2);
            // The caption's first line labels the win row and its second line the lose row. The
            // key therefore needs both lines: without a newline each row would show the whole
            // text.
            c.text(i == 0 ? rows.substr(0, nl) : rows.substr(nl + 1), rowX + 28, ry + 1, label(16, Palette::INK, 2),
                   56);
        }
        cairo_new_path(cr);
        c.text(panelText(base), cx + 100, cy + 82, ink(20), 130);
        return true;
    }
    if (base == "bg_select") {
        c.roundedRect(4, 4, w - 8, h - 8, 26);
        c.fillVertical(Palette::NAVY.withAlpha(0.92), Palette::NIGHT.withAlpha(0.92), 4, h - 4, true);
        c.strokePreserve(Palette::GOLD, 4);
        c.stroke(Palette::INK, 1.5);
        // The lighter inset begins at 70, which leaves a strip along the top for the heading image
        // laid over this panel.
        c.roundedRect(20, 70, w - 40, h - 90, 18);
        c.fill(Palette::WHITE.withAlpha(0.06));
        return true;
    }
    if (base == "bg_list") {
        c.roundedRect(3, 3, w - 6, h - 6, 18);
        c.fillVertical(Palette::NIGHT.withAlpha(0.85), Palette::NAVY.withAlpha(0.85), 3, h - 3, true);
        c.stroke(Palette::SKY.withAlpha(0.6), 3);
        return true;
    }
    if (base == "bg_highscore") {
        // The radius is half of the shape's height, so both ends are full half circles.
        c.roundedRect(3, 3, w - 6, h - 6, h / 2 - 3);
        c.fillVertical(Palette::CREAM, Palette::PARCHMENT, 3, h - 3, true);
        c.stroke(Palette::INK, 3);
        // The coloured cap repeats the outer shape's height and radius, so its left end fits
        // exactly over it; the caption is centred in the cap, at 0.18 w + 3.
        c.roundedRect(3, 3, w * 0.36, h - 6, h / 2 - 3);
        c.fillVertical(Palette::AMBER.shade(-0.2), Palette::AMBER.shade(0.2), 3, h - 3, true);
        c.stroke(Palette::INK, 3);
        c.text(panelText(base), w * 0.18 + 3, h / 2, label(24, Palette::AMBER.shade(0.6), 3), w * 0.32);
        return true;
    }
    if (base == "bg_stage_header") {
        band(c, Palette::NAVY.shade(-0.2), false);
        c.roundedRect(20, h / 2 - 44, 150, 88, 18);
        c.fillPreserve(Palette::GOLD);
        c.stroke(Palette::INK, 3);
        c.text(panelText(base), 95, h / 2 - 60, label(22, Palette::INK, 3), 120);
        return true;
    }
    if (base == "bg_cutin_enemy" || base == "bg_cutin_player") {
        // The player's band is the mirrored one, so the two sides slant in opposite directions.
        band(c, base == "bg_cutin_enemy" ? Palette::CORAL : Palette::ROYAL, base == "bg_cutin_player");
        return true;
    }
    if (base == "dialog_achiv") {
        c.roundedRect(4, 4, w - 8, h - 8, 24);
        c.fillVertical(Palette::CREAM, Palette::PARCHMENT, 4, h - 4, true);
        c.strokePreserve(Palette::GOLD, 5);
        c.stroke(Palette::INK, 1.5);
        c.roundedRect(14, 10, 150, 34, 14);
        c.fillPreserve(Palette::AMBER);
        c.stroke(Palette::INK, 2);
        c.text(panelText(base), 89, 27, label(20, Palette::INK, 2.5), 140);
        return true;
    }
    if (base == "dialog_boss_text") {
        // A light face: the story's lines are drawn on it in dark brown ink (49, 33, 29).
        c.roundedRect(4, 4, w - 8, h - 8, 20);
        c.fillVertical(Palette::CREAM, Palette::PARCHMENT, 4, h - 4, true);
        c.strokePreserve(Palette::CORAL, 4);
        c.stroke(Palette::GOLD.withAlpha(0.7), 1.5);
        c.star(w - 30, h - 26, 12, 5, 4);
        c.fill(Palette::GOLD);
        return true;
    }
    if (base == "dialog_matching_success") {
        c.roundedRect(4, 4, w - 8, h - 8, 30);
        c.fillVertical(Palette::ROYAL.shade(-0.2), Palette::ROYAL.shade(0.35), 4, h - 4, true);
        c.strokePreserve(Palette::GOLD, 5);
        c.stroke(Palette::INK, 1.5);
        c.text(panelText(base), w / 2, 26, label(24, Palette::INK, 3), w - 60);
        return true;
    }
    if (base == "dialog_matching") {
        UiPainter::panel(c, "", Palette::ROYAL);
        c.text(panelText(base), w / 2, h * 0.42, ink(32), w - 80);
        for (int i = 0; i < 3; ++i) {
            c.circle(w / 2 - 30 + i * 30, h * 0.72, 8);
            // The three dots get stronger from left to right: alpha 0.4, 0.7 and 1.
            c.fill(Palette::ROYAL.withAlpha(0.4 + 0.3 * i));
        }
        return true;
    }
    // Handles the remaining dialogs, backgrounds and popups in one common style. Names such as
    // "dialog_achiv" or "bg_select" also match these prefixes, so their branches have to stay
    // above this one. Names starting with "bg_summon" are let through and end at the final false.
    if (startsWith(base, "dialog_") || (startsWith(base, "bg_") && !startsWith(base, "bg_summon")) ||
        base == "achiv_allcard" || startsWith(base, "popup_") || base == "flame_rare" || base == "flame_win") {
        // Amber on a light face is the default; the name tests below change it for single panels.
        Rgba accent = Palette::AMBER;
        bool dark = false;
        if (base == "dialog_gameover" || base == "dialog_lose" || base == "bg_giveup" ||
            base == "dialog_matching_failed") {
            accent = Palette::SLATE;
        } else if (base == "dialog_revive" || base == "achiv_allcard" || base == "popup_154" ||
                   base == "cutin_newrecord") {
            accent = Palette::GOLD.shade(0.1);
        } else if (base == "bg_config" || base == "flame_rare" || base == "bg_loading") {
            accent = Palette::ROYAL;
            dark = true;
        } else if (base == "bg_clct" || base == "bg_ranking" || base == "bg_cardpack_shop") {
            accent = Palette::ROYAL;
        } else if (base == "dialog_pass_again" || base == "dialog_review1") {
            accent = Palette::ROYAL;
        }
        const char* title = panelText(base);
        // Panels whose top centre the screen fills itself carry no title ribbon there; the ranking's
        // leaderboard and close buttons sit along its top edge, so its title goes to the left instead.
        const bool untitled = base == "dialog_review1" || base == "bg_clct" || base == "bg_ranking";
        UiPainter::panel(c, untitled ? "" : title, accent, dark);
        if (base == "bg_ranking") {
            c.roundedRect(26, 20, 200, 52, 18);
            c.fillVertical(accent.shade(-0.35), accent.shade(0.1), 20, 72, true);
            c.strokePreserve(Palette::WHITE, 3);
            c.stroke(Palette::INK, 1);
            c.text(title, 126, 46, label(30, accent.shade(0.6), 3), 180);
        }
        // The note is optional: its key is the panel's name with "_note" added, and a missing
        // entry draws nothing.
        const std::string note = panelText(base + "_note");
        if (!note.empty()) {
            // Popups and the all-cards page have their picture in the upper part, so their note
            // goes to 72% of the height; elsewhere it starts near the top, at 92.
            c.textLines(note, w / 2, base.rfind("popup_", 0) == 0 || base == "achiv_allcard" ? h * 0.72 : 92, ink(24),
                        32, w - 80);
        }
        if (base == "dialog_revive") {
            // Halfway between y = 92, where the note stands, and 170 above the bottom: a height of
            // 600 gives 261.
            reviveEmblem(c, w / 2, (92 + h - 170) / 2.0);
        }
        if (base == "bg_config") {
            const std::string rows = panelText("bg_config_rows");
            const std::size_t nl = rows.find('\n');
            c.text(rows.substr(0, nl), 90, h / 2 - 85, label(26), 110);
            c.text(rows.substr(nl + 1), 90, h / 2 - 30, label(26), 110);
        } else if (base == "flame_rare") {
            for (int r = 0; r < 7; ++r) {
                // Seven rows from y = 141 to 423. Each is 38 high in a step of 47, which leaves
                // gaps of 9.
                const double y = 141 + 47 * r;
                c.roundedRect(40, y - 19, w - 80, 38, 12);
                c.fill(rarityColor(r).withAlpha(0.25));
                c.text(rarityLabel(r), 100, y, label(28, rarityColor(r).shade(0.5), 3), 90);
            }
        } else if (base == "flame_win") {
            // Eight sockets for the prize cells: two columns of four.
            for (int r = 0; r < 4; ++r) {
                for (int col = 0; col < 2; ++col) {
                    // The rows lie at -105, 14, 133 and 252 from the middle and the columns at
                    // -115 and 115. With sockets of 220 x 112, the gaps are 10 across and 7 down.
                    const double cx = w / 2 + 230 * col - 115, cy = h / 2 - (105 - 119 * r);
                    c.roundedRect(cx - 110, cy - 56, 220, 112, 18);
                    c.fill(Palette::NIGHT.withAlpha(0.25));
                }
            }
        } else if (base == "bg_login") {
            // A burst of light behind the day's reward (drawn by the game 80 points above the centre).
            const double cx = w / 2, cy = h / 2 - 80;
            cairo_t* cr = c.cr();
            for (int i = 0; i < 16; ++i) {
                const double a = i * M_PI / 8;
                cairo_move_to(cr, cx, cy);
                // cairo_arc first draws a line from the current point to the arc's start, and
                // closing the path returns to the centre, which makes a wedge. Each wedge covers
                // half of its step of 22.5 degrees.
                cairo_arc(cr, cx, cy, 190, a, a + M_PI / 16);
                cairo_close_path(cr);
            }
            c.fill(Palette::GOLD.withAlpha(0.16));
            c.circle(cx, cy, 120);
            c.fillRadial(cx, cy, 120, Palette::WHITE.withAlpha(0.8), Palette::WHITE.withAlpha(0));
        } else if (startsWith(base, "popup_") && std::isdigit(static_cast<unsigned char>(base[6]))) {
            // A card's own news page: the card art is painted over this by the card painter.
            c.circle(w / 2, h * 0.36, w * 0.36);
            c.fillRadial(w / 2, h * 0.36, w * 0.36, Palette::GOLD.withAlpha(0.55), Palette::GOLD.withAlpha(0));
        } else if (base == "achiv_allcard" || base == "popup_newcard") {
            const double hue = base == "achiv_allcard" ? 45 : 200;
            for (int i = 0; i < 5; ++i) {
                const double cw = w * 0.22, ch = cw * 1.39;
                // A fan of five overlapping cards, each step 0.55 of a card's width. The middle
                // card is highest and the outer ones hang 32 lower; every card covers part of the
                // one to its left.
                miniCard(c, w / 2 - cw / 2 + (i - 2) * cw * 0.55, h * 0.22 + std::abs(i - 2) * 16, cw, ch,
                         hue + i * 35);
            }
            for (int i = 0; i < 8; ++i) {
                c.star(40 + std::fmod(i * 131.0, w - 80), 90 + std::fmod(i * 97.0, h * 0.4), 10, 4, 4);
                c.fill(Palette::GOLD);
            }
        } else if (base == "bg_cardpack_shop") {
            c.roundedRect(30, h - 80, w - 60, 50, 20);
            c.fill(Palette::NAVY.withAlpha(0.1));
        }
        return true;
    }
    if (base == "cutin_newrecord" || startsWith(base, "addcard_cutin_stage")) {
        const bool record = base == "cutin_newrecord";
        const Rgba col = record ? Palette::GOLD : Palette::LEAF;
        cairo_t* cr = c.cr();
        cairo_new_path(cr);
        // The top edge is shifted 16 to the right of the bottom edge, which gives the banner its
        // slant.
        cairo_move_to(cr, 20, 10);
        cairo_line_to(cr, w - 4, 10);
        cairo_line_to(cr, w - 20, h - 10);
        cairo_line_to(cr, 4, h - 10);
        cairo_close_path(cr);
        c.fillVertical(col.shade(-0.3), col.shade(0.3), 10, h - 10, true);
        c.strokePreserve(Palette::WHITE, 6);
        c.stroke(Palette::INK, 2);
        TextStyle st = label(record ? 52 : 46, col.shade(0.6), 4);
        st.shadow = true;
        c.text(panelText(base), w / 2, record ? 50 : h * 0.4, st, w - 60);
        if (!record) {
            // The stage shown is one more than the number in the name: "addcard_cutin_stage4"
            // gives 5.
            const int stage = kyr::parseLeadingInt(base.substr(std::string("addcard_cutin_stage").size())) + 1;
            char reach[64];
            // The caption itself is the printf format, so its text must hold exactly one integer
            // placeholder. Results longer than 63 bytes are cut.
            std::snprintf(reach, sizeof reach, panelText("addcard_cutin_reach"), stage);
            c.text(reach, w / 2, h * 0.75, label(28, Palette::INK, 3), w - 80);
        } else {
            c.roundedRect(w * 0.2, 84, w * 0.6, 60, 20);
            c.fill(Palette::NIGHT.withAlpha(0.35));
        }
        return true;
    }
    if (base == "flame_skill") {
        c.roundedRect(4, 4, w - 8, h - 8, 30);
        c.fillVertical(Palette::VIOLET.shade(0.4), Palette::NIGHT, 4, h - 4, true);
        c.strokePreserve(Palette::GOLD, 4);
        c.stroke(Palette::INK, 1.5);
        c.text(panelText(base), w / 2, 28, label(22, Palette::INK, 3), w - 120);
        return true;
    }
    if (base == "flame_text_battle") {
        // The body starts at 18, which leaves room above it for the pointer that rises to the top
        // edge.
        c.roundedRect(4, 18, w - 8, h - 22, 26);
        c.fillVertical(Palette::WHITE, Palette::CREAM, 18, h - 4, true);
        c.strokePreserve(Palette::INK, 4);
        cairo_new_path(c.cr());
        // The pointer's path is left open at its base, so the stroke draws its two slanted sides
        // and no line across the balloon.
        cairo_move_to(c.cr(), w * 0.45, 20);
        cairo_line_to(c.cr(), w * 0.5, 0);
        cairo_line_to(c.cr(), w * 0.55, 20);
        c.fillPreserve(Palette::WHITE);
        c.stroke(Palette::INK, 4);
        c.roundedRect(8, 24, w - 16, 8, 4);
        c.fill(Palette::WHITE);
        return true;
    }
    if (base == "flame_reward_battle") {
        c.roundedRect(3, 3, w - 6, h - 6, h / 2 - 3);
        c.fillVertical(Palette::CREAM, Palette::GOLD.shade(-0.3), 3, h - 3, true);
        c.stroke(Palette::INK, 3);
        UiPainter::coin(c, 30, h / 2, 20);
        return true;
    }
    if (base == "flame_win_enemy" || base == "flame_win_") {
        const bool enemy = base == "flame_win_enemy";
        const Rgba col = enemy ? Palette::CORAL : Palette::ROYAL;
        c.roundedRect(4, 4, w - 8, h - 8, 24);
        c.fillVertical(col.shade(-0.2), col.shade(0.35), 4, h - 4, true);
        c.strokePreserve(Palette::WHITE, 4);
        c.stroke(Palette::INK, 1.5);
        // The places for the marks are drawn after the face, at half strength or so, and stay at
        // fixed distances from the middle.
        stars3(c, h / 2 + 6, Palette::WHITE);
        c.text(panelText(base), 40, 20, label(16, Palette::INK, 2.5), 70);
        return true;
    }
    if (base == "flame_timer") {
        c.roundedRect(4, 4, w - 8, h - 8, 20);
        c.fillVertical(Palette::NIGHT, Palette::NAVY, 4, h - 4, true);
        c.stroke(Palette::LEAF, 4);
        c.circle(32, h / 2, 20);
        c.fillPreserve(Palette::WHITE);
        c.stroke(Palette::INK, 3);
        // Both hands start at the dial's centre, one going up and one right; the second move_to
        // keeps them separate lines within a single stroke.
        cairo_move_to(c.cr(), 32, h / 2);
        cairo_line_to(c.cr(), 32, h / 2 - 13);
        cairo_move_to(c.cr(), 32, h / 2);
        cairo_line_to(c.cr(), 42, h / 2);
        c.stroke(Palette::INK, 3);
        return true;
    }
    if (base == "frame_achiv" || base == "frame_ranking") {
        c.roundedRect(3, 3, w - 6, h - 6, 18);
        c.fillVertical(Palette::CREAM, Palette::PARCHMENT, 3, h - 3, true);
        c.stroke(Palette::AMBER.shade(0.35), 3);
        if (base == "frame_ranking") {
            c.circle(w / 2 - 210, h / 2, 34);
            c.fill(Palette::ROYAL.withAlpha(0.15));
            c.text("STAGE", w / 2 - 90, h / 2 - 34, ink(14), 80);
        } else {
            c.circle(w / 2, h / 2, 30);
            c.fill(Palette::AMBER.withAlpha(0.15));
        }
        return true;
    }
    // Has to be tested before the prefix "friend_reward_", which would otherwise send this name to
    // rewardCell.
    if (base == "friend_reward_flame") {
        c.roundedRect(4, 4, w - 8, h - 8, 18);
        c.stroke(Palette::GOLD, 8);
        c.roundedRect(4, 4, w - 8, h - 8, 18);
        c.fill(Palette::GOLD.withAlpha(0.25));
        for (double x : {10.0, w - 10}) {
            for (double y : {10.0, h - 10}) {
                c.star(x, y, 12, 4, 4);
                c.fill(Palette::WHITE);
            }
        }
        return true;
    }
    if (startsWith(base, "friend_reward_")) {
        rewardCell(c, base);
        return true;
    }
    if (startsWith(base, "coins_")) {
        // The amount follows the six-character prefix: "coins_50" is drawn as "+50".
        const int v = kyr::parseLeadingInt(base.substr(6));
        UiPainter::coin(c, 20, h / 2, 16);
        TextStyle st = label(30, Palette::AMBER.shade(0.5), 3);
        st.fill = Palette::GOLD.shade(-0.4);
        c.text("+" + std::to_string(v), w / 2 + 14, h / 2, st, w - 44);
        return true;
    }
    if (startsWith(base, "open_pack_")) {
        const int part = kyr::parseLeadingInt(base.substr(10));
        // The pack and its lettering are drawn on a canvas of their own and then copied through a
        // clip, so each half is cut from the same picture and the halves fit together.
        Canvas pack(c.width(), c.height());
        UiPainter::cardPack(pack, 20, 20, w - 40, h - 40, 1);
        pack.text("KYR", w / 2, h * 0.2, label(44, Palette::INK, 4), w * 0.6);
        cairo_t* cr = c.cr();
        cairo_save(cr);
        if (part == 1) {
            cairo_rectangle(cr, w / 2, 0, w / 2, h); // right half
            cairo_clip(cr);
        } else if (part == 2) {
            cairo_rectangle(cr, 0, 0, w / 2, h); // left half
            cairo_clip(cr);
        }
        c.paint(pack, 0, 0);
        // Lifts the clip before the torn edge is drawn; inside it, the zigzag's points beyond the
        // middle would be cut off.
        cairo_restore(cr);
        if (part != 0) {
            // The torn edge.
            cairo_new_path(cr);
            for (int i = 0; i <= 20; ++i) {
                const double y = 20 + (h - 40) * i / 20.0;
                // The zigzag swings 6 to either side of the middle, in 20 steps. It does not
                // depend on part, so the edges of both halves match.
                const double x = w / 2 + ((i % 2) ? 6 : -6);
                i == 0 ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
            }
            c.stroke(Palette::WHITE, 4);
        } else {
            for (int i = 0; i < 6; ++i) {
                c.star(30 + std::fmod(i * 83.0, w - 60), 40 + std::fmod(i * 151.0, h - 80), 10, 3, 4);
                c.fill(Palette::WHITE.withAlpha(0.9));
            }
        }
        return true;
    }
    if (base == "tutorial_dialog" || base == "tutorial_dialog_top") {
        // The dialog's text (a 455 x 190 box) is centred 205 points below the frame's centre for the intro
        // frame and 50 points below it otherwise: the box is drawn around that place, the mascot above it.
        const bool top = base == "tutorial_dialog_top";
        // The offsets are added because y grows downwards; the game's text must stay at the same
        // distances, or it would leave the box.
        const double textY = h / 2 + (top ? 205 : 50);
        // The box is 36 higher than the 190-high text, so 18 remain above and below it.
        const double boxH = 226, boxY = textY - boxH / 2;
        c.roundedRect(6, boxY + 6, w - 12, boxH, 26);
        c.fill(Palette::NIGHT.withAlpha(0.3));
        c.roundedRect(6, boxY, w - 12, boxH, 26);
        c.fillVertical(Palette::WHITE, Palette::CREAM, boxY, boxY + boxH, true);
        c.strokePreserve(Palette::ROYAL, 5);
        c.stroke(Palette::INK, 1.5);
        if (top) {
            // The large mascot floats above the box: its body ends 10 short of the top edge.
            mascot(c, w / 2, boxY - 120, 110);
        } else {
            // The small one sits on the box's left corner, its centre 6 above the edge, so that it
            // overlaps the box by 34.
            mascot(c, 62, boxY - 6, 40);
        }
        return true;
    }
    return false;
}

} // namespace assetgen
