/*
 * Draws one frame of a summon, skill, reborn, coin, fire or win/lose animation onto the caller's
 * canvas, chosen by the file name it is asked for. The name's numbers give the variant and a frame
 * counted from 1. Apart from the boss flames, each painter turns that frame into a progress t from
 * 0 to 1 and derives size, angle and opacity from it. Nothing is random or remembered between
 * calls, so frames can be painted in any order and come out the same each time.
 */
#include "tools/assetgen/EffectPainter.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/base/NumberText.h"
#include "tools/assetgen/ArtText.h"

namespace assetgen {

namespace {

// Frame counts of the sequences, by rarity and by skill type (the sheets hold exactly these frames).
constexpr int BURST_FRAMES[7] = {0, 0, 4, 5, 5, 7, 3};
// Indexed by skill type minus one, because types count from 1. The table above is indexed by
// rarity itself, which counts from 0.
constexpr int SKILL_FRAMES[5] = {6, 8, 9, 9, 8};

// Each ray is a triangle with its base at r0 and its tip at r1. The base spans 0.45 of the
// spacing, so 16 rays stand 22.5 degrees apart with bases about 10 degrees wide. All triangles go
// into one path and are filled once, so a translucent colour doesn't build up where they meet.
void rays(Canvas& c, double cx, double cy, double r0, double r1, int count, double spin, const Rgba& col) {
    cairo_t* cr = c.cr();
    for (int i = 0; i < count; ++i) {
        const double a = spin + i * 2 * M_PI / count;
        const double da = M_PI / count * 0.45;
        cairo_move_to(cr, cx + std::cos(a - da) * r0, cy + std::sin(a - da) * r0);
        cairo_line_to(cr, cx + std::cos(a) * r1, cy + std::sin(a) * r1);
        cairo_line_to(cr, cx + std::cos(a + da) * r0, cy + std::sin(a + da) * r0);
        cairo_close_path(cr);
    }
    c.fill(col);
}

// Scatters stars without a random generator: the golden angle, 2.39996 radians, keeps neighbours
// apart, and the fractional steps give each star its own phase. With t at 0, star 0 sits at 0.3 of
// the radius with size 6; at t = 0.5 it is at 0.65 with size 16. Past a whole phase it wraps back
// inward, so t may exceed 1 but must not be negative.
void sparkles(Canvas& c, double cx, double cy, double radius, int count, double t, double seed, const Rgba& col) {
    for (int i = 0; i < count; ++i) {
        const double a = seed + i * 2.39996;
        const double r = radius * (0.3 + 0.7 * std::fmod(i * 0.618 + t, 1.0));
        const double size = 6 + 10 * std::sin(M_PI * std::fmod(i * 0.37 + t, 1.0));
        c.star(cx + std::cos(a) * r, cy + std::sin(a) * r, size, size * 0.25, 4, a);
        c.fill(col);
    }
}

// The top rarity gets a white base because its painters add rainbow rings or dots on top.
Rgba effectColor(int rarity) {
    return rarity >= 6 ? Palette::WHITE : rarityColor(rarity).shade(-0.35);
}

// Rarity counts from 0 here and also sets the number of rays and sparkles: rarity 6 gets 20 rays
// and 18 sparkles.
void summonGlow(Canvas& c, int rarity, int frame) {
    // Four frames: a ring of light that opens and fades while rays turn.
    const double w = c.width(), cx = w / 2, cy = c.height() / 2;
    const double t = (frame - 1) / 3.0;
    const Rgba col = effectColor(rarity);
    const double alpha = 1.0 - 0.7 * t;
    c.circle(cx, cy, w * 0.48);
    c.fillRadial(cx, cy, w * 0.48, col.withAlpha(0.55 * alpha), col.withAlpha(0));
    rays(c, cx, cy, w * 0.08, w * (0.3 + 0.18 * t), 8 + rarity * 2, t * 0.6, col.withAlpha(0.45 * alpha));
    c.circle(cx, cy, w * (0.15 + 0.3 * t));
    // The ring thins from 13 to 3 as it opens; the constant 3 keeps it visible in the last frame.
    c.stroke(Palette::WHITE.withAlpha(0.85 * alpha), 10 * (1 - t) + 3);
    if (rarity >= 6) {
        for (int i = 0; i < 6; ++i) {
            c.circle(cx, cy, w * (0.12 + 0.3 * t) + i * 5);
            // Six hues 60 degrees apart, moved on by 40 each frame so the rainbow appears to turn.
            // The angle passes 360, reaching 460 for the last ring of frame 4, so hsv has to
            // accept that.
            const Rgba k = hsv(i * 60.0 + frame * 40, 0.8, 1.0);
            c.stroke(k.withAlpha(0.5 * alpha), 4);
        }
    }
    sparkles(c, cx, cy, w * 0.45, 6 + rarity * 2, t, rarity, Palette::WHITE.withAlpha(alpha));
}

// Frames is the length of the whole sequence, so that t reaches 1 on the last frame whatever the
// rarity's count.
void summonBurst(Canvas& c, int rarity, int frame, int frames) {
    const double w = c.width(), cx = w / 2, cy = c.height() / 2;
    // A sequence of one frame shows the middle of the burst, which also avoids dividing by zero.
    const double t = frames > 1 ? (frame - 1) / static_cast<double>(frames - 1) : 0.5;
    const Rgba col = effectColor(rarity);
    const double alpha = 1.0 - 0.6 * t;
    c.star(cx, cy, w * (0.2 + 0.28 * t), w * (0.06 + 0.08 * t), 8 + rarity, t);
    c.fillRadial(cx, cy, w * 0.45, Palette::WHITE.withAlpha(alpha), col.withAlpha(0.3 * alpha));
    rays(c, cx, cy, w * 0.12, w * (0.35 + 0.14 * t), 16, -t, Palette::WHITE.withAlpha(0.55 * alpha));
    // The factor 1.3 makes the sparkles drift faster than the burst grows, and the rarity in the
    // seed turns their pattern differently for each rarity.
    sparkles(c, cx, cy, w * 0.48, 10 + rarity * 2, t * 1.3, 1.7 * rarity, col.shade(-0.3).withAlpha(alpha));
    if (rarity >= 6) {
        for (int i = 0; i < 12; ++i) {
            const double a = i * M_PI / 6 + t;
            const Rgba k = hsv(i * 30.0, 0.7, 1.0, alpha);
            c.circle(cx + std::cos(a) * w * 0.38 * (0.5 + t), cy + std::sin(a) * w * 0.38 * (0.5 + t), 10);
            c.fill(k);
        }
    }
}

// Frames must be at least 2, since t divides by frames - 1; paint raises smaller counts. Type 5
// and unknown types share the default branch.
void skillFrame(Canvas& c, int type, int frame, int frames) {
    const double w = c.width(), cx = w / 2, cy = c.height() / 2;
    const double t = (frame - 1) / static_cast<double>(frames - 1);
    // Fully opaque for the first 70 percent, then down to 0.2. With 6 frames, frame 4 (t = 0.6) is
    // still 1, frame 5 (t = 0.8) is about 0.73 and frame 6 is 0.2.
    const double alpha = t < 0.7 ? 1.0 : 1.0 - (t - 0.7) / 0.3 * 0.8;
    cairo_t* cr = c.cr();
    switch (type) {
    case 1: { // a sweeping slash
        // cairo_arc draws a line from the current point to the start of the arc, so a leftover
        // path would add a stray chord to the slash.
        cairo_new_path(cr);
        const double a0 = -2.4 + 2.6 * t;
        cairo_arc(cr, cx, cy, w * 0.36, a0 - 1.2, a0);
        c.stroke(Palette::WHITE.withAlpha(alpha), 14);
        cairo_new_path(cr);
        // The wider coral trail lags 0.1 radian behind and is painted over the white, which leaves
        // the slash's leading tip white.
        cairo_arc(cr, cx, cy, w * 0.36, a0 - 1.3, a0 - 0.1);
        c.stroke(Palette::CORAL.withAlpha(0.7 * alpha), 26);
        sparkles(c, cx, cy, w * 0.45, 5, t, 1, Palette::WHITE.withAlpha(alpha));
        break;
    }
    case 2: // a shield of hexagons
        for (int i = 0; i < 6; ++i) {
            const double a = i * M_PI / 3 + t;
            // The ring of shields opens from 0.1 to 0.25 of the width while each hexagon keeps its
            // size, so they start overlapped and move apart.
            const double r = w * 0.25 * (0.4 + 0.6 * t);
            cairo_new_path(cr);
            for (int k = 0; k < 6; ++k) {
                const double b = k * M_PI / 3;
                const double px = cx + std::cos(a) * r + std::cos(b) * w * 0.09;
                const double py = cy + std::sin(a) * r + std::sin(b) * w * 0.09;
                k == 0 ? cairo_move_to(cr, px, py) : cairo_line_to(cr, px, py);
            }
            cairo_close_path(cr);
            c.fillPreserve(Palette::SKY.withAlpha(0.35 * alpha));
            c.stroke(Palette::WHITE.withAlpha(alpha), 3);
        }
        break;
    case 3: // stars of luck spiralling out
        for (int i = 0; i < 7; ++i) {
            const double a = i * 0.9 + t * 3;
            // Later stars lie further out, from 0.5 to about 0.93 of the common radius, which
            // makes a spiral instead of a ring.
            const double r = w * (0.05 + 0.38 * t) * (0.5 + i / 14.0);
            c.star(cx + std::cos(a) * r, cy + std::sin(a) * r, w * 0.08, w * 0.035, 5, a);
            c.fillPreserve(Palette::GOLD.withAlpha(alpha));
            c.stroke(Palette::WHITE.withAlpha(alpha), 2);
        }
        break;
    case 4: { // lightning strikes
        // The count changes with the frame to make the lightning flicker: 3 bolts in frame 1, 4 in
        // frame 2, 2 in frame 3.
        const int bolts = 2 + frame % 3;
        for (int b = 0; b < bolts; ++b) {
            cairo_new_path(cr);
            double x = cx + (b - bolts / 2.0) * w * 0.15, y = 4;
            cairo_move_to(cr, x, y);
            for (int k = 0; k < 6; ++k) {
                // The parity makes each bolt zigzag, neighbouring bolts lean opposite ways, and
                // the whole pattern flip from one frame to the next.
                x += ((k + b + frame) % 2 ? 1 : -1) * w * 0.08;
                y += c.height() / 6.5;
                cairo_line_to(cr, x, y);
            }
            c.stroke(Palette::SKY.withAlpha(0.6 * alpha), 10);
            cairo_new_path(cr);
        }
        // The circle grows while the gradient keeps its full radius, so the flash is revealed from
        // the centre and reaches its transparent rim only at t = 1.
        c.circle(cx, cy, w * 0.3 * t);
        c.fillRadial(cx, cy, w * 0.3, rgb(255, 255, 200, alpha), rgb(255, 255, 120, 0));
        break;
    }
    default: // a rising flame of hearts
        for (int i = 0; i < 6; ++i) {
            const double px = cx + std::sin(i * 1.7 + t * 4) * w * 0.25;
            // Hearts rise from 0.35 of the width below the centre to 0.35 above it, then wrap to
            // the bottom. The step of 0.17 spreads them over the height.
            const double py = cy + w * 0.35 - std::fmod(i * 0.17 + t, 1.0) * w * 0.7;
            const double s = w * 0.07;
            cairo_new_path(cr);
            // The heart starts at its bottom tip, curves over the left lobe to the notch, then
            // over the right lobe back to the tip.
            cairo_move_to(cr, px, py + s);
            cairo_curve_to(cr, px - s * 1.5, py, px - s, py - s * 1.2, px, py - s * 0.4);
            cairo_curve_to(cr, px + s, py - s * 1.2, px + s * 1.5, py, px, py + s);
            c.fillPreserve(rgb(255, 110, 170, alpha));
            c.stroke(Palette::WHITE.withAlpha(alpha), 2);
        }
        break;
    }
    // A white glow laid over every skill type; the factor 1 - t takes it to nothing by the last
    // frame.
    c.circle(cx, cy, w * 0.48);
    c.fillRadial(cx, cy, w * 0.48, Palette::WHITE.withAlpha(0.25 * alpha * (1 - t)), Palette::WHITE.withAlpha(0));
}

// Expects frames 1 to 8. Opacity holds until t = 0.6, then falls to 0.15.
void rebornFrame(Canvas& c, int frame) {
    const double w = c.width(), cx = w / 2, cy = c.height() / 2;
    const double t = (frame - 1) / 7.0;
    const double alpha = t < 0.6 ? 1.0 : 1 - (t - 0.6) / 0.4 * 0.85;
    c.circle(cx, cy, w * 0.48);
    c.fillRadial(cx, cy, w * 0.48, rgb(255, 250, 200, 0.7 * alpha), rgb(255, 220, 100, 0));
    for (int i = 0; i < 8; ++i) {
        const double px = cx + (i - 3.5) * w * 0.1;
        const double py = cy + w * 0.4 - std::fmod(i * 0.29 + t * 1.2, 1.0) * w * 0.8;
        c.roundedRect(px - 3, py - 18, 6, 36, 3);
        c.fill(Palette::WHITE.withAlpha(0.8 * alpha));
    }
    cairo_save(c.cr());
    cairo_translate(c.cr(), cx, cy - w * 0.3 + t * 10);
    cairo_scale(c.cr(), 1, 0.3);
    c.circle(0, 0, w * 0.2);
    // The scale flattens the circle into a halo. Restoring before the stroke keeps the path but
    // drops the scale, so the line has an even width instead of being squashed along with the
    // ellipse.
    cairo_restore(c.cr());
    c.stroke(Palette::GOLD.withAlpha(alpha), 6);
    sparkles(c, cx, cy, w * 0.45, 10, t, 3, Palette::GOLD.shade(-0.5).withAlpha(alpha));
}

// Expects frames 1 to 3. The seven puffs overlap as one cloud at first, then shrink and separate
// as their ring widens from 0.12 to 0.4 of the width.
void coinPoof(Canvas& c, int frame) {
    const double w = c.width(), cx = w / 2, cy = c.height() / 2;
    const double t = (frame - 1) / 2.0;
    for (int i = 0; i < 7; ++i) {
        const double a = i * 2 * M_PI / 7 + 0.3;
        const double r = w * (0.12 + 0.28 * t);
        c.circle(cx + std::cos(a) * r, cy + std::sin(a) * r, w * (0.12 - 0.03 * t));
        c.fill(Palette::WHITE.withAlpha(0.85 - 0.3 * t));
    }
    c.star(cx, cy, w * (0.2 + 0.15 * t), w * 0.08, 8, t);
    c.fill(Palette::GOLD.withAlpha(0.9 - 0.3 * t));
}

// The frame only shifts the phase of the flicker, so there is no start, end or fixed length.
// Layers go from the large red one at the back to the small yellow one in front.
void flameFrame(Canvas& c, int frame) {
    const double w = c.width(), h = c.height();
    cairo_t* cr = c.cr();
    for (int layer = 0; layer < 3; ++layer) {
        const Rgba col = layer == 0   ? rgb(200, 30, 20, 0.85)
                         : layer == 1 ? rgb(255, 120, 20, 0.85)
                                      : rgb(255, 230, 120, 0.9);
        // Insets each layer on both sides and lowers its top: the three bases are 0.84, 0.52 and
        // 0.2 of the width.
        const double shrink = layer * 0.16;
        cairo_new_path(cr);
        cairo_move_to(cr, w * (0.08 + shrink), h);
        const int tongues = 6;
        for (int i = 0; i <= tongues; ++i) {
            const double x = w * (0.08 + shrink) + (w * (0.84 - 2 * shrink)) * i / tongues;
            const double flick = std::sin(frame * 1.3 + i * 2.1 + layer) * 0.08;
            // The middle tongue is the tallest and the outermost ones start 0.125 of the height
            // lower, before a flicker of up to 0.08 either way.
            const double top = h * (0.1 + shrink + 0.25 * std::abs(i - tongues / 2.0) / tongues + flick);
            cairo_curve_to(cr, x - w * 0.05, h * 0.6, x - w * 0.02, top + h * 0.1, x, top);
        }
        cairo_line_to(cr, w * (0.92 - shrink), h);
        cairo_close_path(cr);
        c.fill(col);
    }
}

void winMark(Canvas& c, int n, bool win, int frame) {
    // Seven frames: the mark drops in big and settles at its size.
    const double w = c.width(), cx = w / 2, cy = c.height() / 2;
    const double t = (frame - 1) / 6.0;
    const double scale = 1.6 - 0.6 * t + 0.12 * std::sin(t * M_PI * 2) * (1 - t);
    // Fades in over the first half: 0.35 in frame 1, about 0.57 in frame 2, fully opaque from
    // frame 4.
    const double alpha = 0.35 + 0.65 * std::min(1.0, t * 2);
    const Rgba col = win ? Palette::GOLD : Palette::SLATE.shade(-0.2);
    const double r = w * 0.42 * std::min(1.0, scale);
    // The tilt is zero at both ends and peaks at 0.075 radian halfway, so the star finishes
    // upright.
    c.star(cx, cy, r, r * 0.45, 5, t * 0.3 * (1 - t));
    c.fillVertical(col.shade(-0.4).withAlpha(alpha), col.shade(0.15).withAlpha(alpha), cy - r, cy + r, true);
    c.stroke(Palette::INK.withAlpha(alpha), 2.5);
    TextStyle st;
    st.size = r * 0.7;
    st.stroke = Palette::INK;
    st.strokeWidth = 2;
    st.fill = Palette::WHITE.withAlpha(alpha);
    c.text(std::to_string(n), cx, cy + r * 0.08, st);
}

// The number whose digits start at pos (0 when there are none).
int numberAt(const std::string& s, std::size_t pos) {
    // The cast matters because isdigit is undefined for negative char values. Requiring a digit
    // also turns a sign into 0.
    return pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos]))
               ? kyr::parseLeadingInt(std::string_view(s).substr(pos))
               : 0;
}

} // namespace

// Returns false, with the canvas untouched, when no pattern fits.
bool EffectPainter::paint(std::string_view name, Canvas& c) {
    // sscanf needs a terminated string, which a string_view doesn't guarantee.
    const std::string n(name);
    int a = 0, b = 0;
    if (std::sscanf(n.c_str(), "bg_summon_effect_%d_%d.png", &a, &b) == 2) {
        // File names count rarities from 1 and the painters from 0: "bg_summon_effect_7_2.png" is
        // rarity 6, frame 2.
        summonGlow(c, a - 1, b);
        return true;
    }
    if (std::sscanf(n.c_str(), "summon_effect_%d_%d.png", &a, &b) == 2) {
        // Rarities 0 and 1 have no frames in the table, so the count is raised to 1 below; numbers
        // outside the table use 4.
        const int frames = a >= 1 && a <= 7 ? BURST_FRAMES[a - 1] : 4;
        summonBurst(c, a - 1, b, std::max(frames, 1));
        return true;
    }
    if (std::sscanf(n.c_str(), "skill_effect_%d_%d.png", &a, &b) == 2) {
        const int frames = a >= 1 && a <= 5 ? SKILL_FRAMES[a - 1] : 6;
        skillFrame(c, a, b, std::max(frames, 2));
        return true;
    }
    if (std::sscanf(n.c_str(), "effect_reborn_%d.png", &a) == 1) {
        rebornFrame(c, a);
        return true;
    }
    if (std::sscanf(n.c_str(), "effect_change_coins_%d.png", &a) == 1) {
        coinPoof(c, a);
        return true;
    }
    if (std::sscanf(n.c_str(), "boss_fire_%d.png", &a) == 1) {
        flameFrame(c, a);
        return true;
    }
    if (n.rfind("get_", 0) == 0) {
        const int count = numberAt(n, 4);
        const bool win = n.find("win_") != std::string::npos;
        // The frame follows the last underscore: "get_12_win_3.png" gives count 12 and frame 3.
        // The prefix guarantees that an underscore is found.
        const std::size_t us = n.rfind('_');
        winMark(c, count, win, numberAt(n, us + 1));
        return true;
    }
    return false;
}

} // namespace assetgen
