/*
 * Paints the pictures that belong to cards, and the story picture, choosing the painter from the
 * file name in paint(). A card index seeds the dice in characterOf(), which settles the colours
 * and shapes, so card, sticker and icon of one index show the same figure; the rarity comes from
 * the catalogue and decides the decoration. Figures are built back to front, with measures in
 * multiples of the head radius. The helpers share the context's path, clip and source: a shape
 * must be filled or stroked before the next begins, and a clip is undone by the matching restore.
 */
#include "tools/assetgen/CardPainter.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "src/app/ArtSizes.h"
#include "tools/assetgen/ArtText.h"
#include "tools/assetgen/CardCatalog.h"
#include "tools/assetgen/UiPainter.h"

namespace assetgen {

namespace {

// --- Seeded choices ---

// splitmix64: a small, well-mixed generator; the same seed gives the same character on every machine.
class Dice {
public:
    // Unsigned arithmetic wraps, so any seed is accepted, and seed 0 still starts from a non-zero
    // state.
    explicit Dice(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    // The state only advances by a fixed step; the shifts and multiplications scramble the
    // returned copy. Each call uses up one step of the sequence.
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Gives 0 to n - 1. n has to be at least 1, since 0 would divide by zero.
    int pick(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2 to the 53rd,
    // which gives a value from 0 up to but not including 1.
    double unit() { return (next() >> 11) * (1.0 / 9007199254740992.0); }
    double range(double a, double b) { return a + (b - a) * unit(); }

private:
    std::uint64_t state_;
};

// The finished choices for one figure. The integer fields select cases in the drawing functions
// below, where the last choice usually falls to default.
struct Character {
    Rgba skin, hair, eyes, outfit, trim, bgTop, bgBottom;
    int hairStyle, backHair, eyeStyle, mouth, outfitStyle, accessory, pattern, emblem;
    double headWide, bgHue;
};

// Each draw moves the dice on. Adding, removing or reordering a draw therefore changes the
// features drawn after it, on existing cards too.
Character characterOf(int index) {
    Dice d(static_cast<std::uint64_t>(index));
    static const Rgba skins[] = {rgb(255, 230, 208), rgb(250, 214, 182), rgb(236, 188, 150), rgb(200, 148, 110),
                                 rgb(150, 104, 78),  rgb(214, 236, 255), rgb(220, 255, 220)};
    Character ch{};
    // The hue steps by a golden angle so that neighbouring cards never share a colour scheme.
    const double baseHue = std::fmod(index * 137.508, 360.0);
    ch.bgHue = baseHue;
    // One card in twelve gets one of the two fantasy skins at the end of the table.
    const int tone = d.pick(5);
    // The tone is drawn in both cases, so the later draws stay in step. Tone 3 gives skins[3]
    // normally and skins[6] (5 + 3 % 2) in the rare case.
    ch.skin = skins[d.pick(12) == 0 ? 5 + tone % 2 : tone];
    // The hair hue lies opposite the background hue, give or take 50 degrees, which keeps the head
    // apart from the backdrop. The sum is at least 130, so fmod never sees a negative hue.
    ch.hair = hsv(std::fmod(baseHue + 180 + d.range(-50, 50), 360), d.range(0.35, 0.85), d.range(0.3, 0.95));
    ch.eyes = hsv(d.range(0, 360), d.range(0.55, 0.9), d.range(0.55, 0.9));
    ch.outfit = hsv(std::fmod(baseHue + d.range(90, 150), 360), d.range(0.45, 0.85), d.range(0.45, 0.9));
    ch.trim = d.pick(2) ? Palette::GOLD : Palette::WHITE;
    ch.bgTop = hsv(baseHue, 0.35, 0.98);
    ch.bgBottom = hsv(std::fmod(baseHue + 35, 360), 0.75, 0.5);
    // Each limit matches the number of cases in the switch or if chain that reads the field. A new
    // style needs both a case and a higher limit, and the higher limit changes the picks of
    // existing cards.
    ch.hairStyle = d.pick(6);
    ch.backHair = d.pick(4);
    ch.eyeStyle = d.pick(4);
    ch.mouth = d.pick(5);
    ch.outfitStyle = d.pick(4);
    // Value 0 has no case in accessory(), so about one figure in ten wears nothing extra.
    ch.accessory = d.pick(10);
    ch.pattern = d.pick(5);
    ch.emblem = d.pick(4);
    ch.headWide = d.range(0.92, 1.06);
    return ch;
}

// --- Character drawing (head centre cx, cy; head radius s) ---

void backHair(Canvas& c, const Character& ch, double cx, double cy, double s) {
    // The switch only builds a path; the shared fill and outline at the end paint it. This is the
    // rearmost layer, so the body and head later cover most of it.
    cairo_t* cr = c.cr();
    switch (ch.backHair) {
    case 0: // long, falling to the shoulders
        cairo_new_path(cr);
        cairo_move_to(cr, cx - 1.15 * s, cy);
        cairo_curve_to(cr, cx - 1.35 * s, cy + 1.6 * s, cx - 1.2 * s, cy + 2.3 * s, cx - 0.9 * s, cy + 2.5 * s);
        cairo_line_to(cr, cx + 0.9 * s, cy + 2.5 * s);
        cairo_curve_to(cr, cx + 1.2 * s, cy + 2.3 * s, cx + 1.35 * s, cy + 1.6 * s, cx + 1.15 * s, cy);
        // Runs against the angle direction, from the right side over the top to the left, and so
        // closes the hair above the head.
        cairo_arc_negative(cr, cx, cy, 1.15 * s, 0, M_PI);
        cairo_close_path(cr);
        break;
    case 1: // twin tails
        c.circle(cx, cy - 0.05 * s, 1.12 * s);
        cairo_new_sub_path(cr);
        // An ellipse is made as a unit circle under a scaled matrix. The path survives the
        // restore, while the matrix does not, so the outline stroked later has the same thickness
        // all round.
        cairo_save(cr);
        cairo_translate(cr, cx - 1.25 * s, cy + 0.7 * s);
        cairo_scale(cr, 0.42 * s, 1.1 * s);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        cairo_new_sub_path(cr);
        cairo_save(cr);
        cairo_translate(cr, cx + 1.25 * s, cy + 0.7 * s);
        cairo_scale(cr, 0.42 * s, 1.1 * s);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        break;
    case 2: // spiky crown of hair
        c.star(cx, cy - 0.1 * s, 1.45 * s, 1.05 * s, 9, 0.15);
        break;
    default: // short
        c.circle(cx, cy - 0.08 * s, 1.1 * s);
        break;
    }
    // The final true keeps the path after the fill; without it the outline below would have
    // nothing to stroke.
    c.fillVertical(ch.hair.shade(-0.15), ch.hair.shade(0.35), cy - 1.4 * s, cy + 2.5 * s, true);
    c.stroke(Palette::INK, std::max(1.5, s * 0.05));
}

// Draws the neck first, so that the outfit hides its lower end, then the collar or armour, and the
// emblem last on top of the cloth.
void body(Canvas& c, const Character& ch, double cx, double cy, double s) {
    cairo_t* cr = c.cr();
    // Outlines grow with the figure but never go below 1.5: a head radius of 70 gives 3.5, and
    // anything under 30 gives 1.5.
    const double lw = std::max(1.5, s * 0.05);
    // Neck.
    c.roundedRect(cx - 0.28 * s, cy + 0.7 * s, 0.56 * s, 0.6 * s, 0.1 * s);
    c.fillPreserve(ch.skin.shade(0.12));
    c.stroke(Palette::INK, lw);
    // Shoulders and outfit.
    cairo_new_path(cr);
    // The shoulders end 3.2 radii below the head centre. On a card that is 175 + 224 = 399, under
    // the window's lower edge at 374, so the clip in card() hides the flat bottom edge.
    cairo_move_to(cr, cx - 0.45 * s, cy + 1.2 * s);
    cairo_curve_to(cr, cx - 1.2 * s, cy + 1.25 * s, cx - 1.7 * s, cy + 1.6 * s, cx - 1.85 * s, cy + 3.2 * s);
    cairo_line_to(cr, cx + 1.85 * s, cy + 3.2 * s);
    cairo_curve_to(cr, cx + 1.7 * s, cy + 1.6 * s, cx + 1.2 * s, cy + 1.25 * s, cx + 0.45 * s, cy + 1.2 * s);
    cairo_close_path(cr);
    c.fillVertical(ch.outfit.shade(-0.2), ch.outfit.shade(0.3), cy + 1.2 * s, cy + 3.2 * s, true);
    c.stroke(Palette::INK, lw);
    switch (ch.outfitStyle) {
    case 0: // V collar
        cairo_move_to(cr, cx - 0.5 * s, cy + 1.2 * s);
        cairo_line_to(cr, cx, cy + 1.9 * s);
        cairo_line_to(cr, cx + 0.5 * s, cy + 1.2 * s);
        cairo_close_path(cr);
        c.fillPreserve(ch.trim);
        c.stroke(Palette::INK, lw);
        break;
    case 1: // armour plates
        // side takes the values -1 and 1, which mirrors one set of offsets about cx. The same loop
        // form is used for the paired parts below.
        for (int side = -1; side <= 1; side += 2) {
            c.circle(cx + side * 1.3 * s, cy + 1.75 * s, 0.45 * s);
            c.fillVertical(rgb(230, 235, 245), rgb(140, 150, 170), cy + 1.3 * s, cy + 2.2 * s, true);
            c.stroke(Palette::INK, lw);
        }
        break;
    case 2: // scarf
        c.roundedRect(cx - 0.9 * s, cy + 1.15 * s, 1.8 * s, 0.4 * s, 0.2 * s);
        c.fillPreserve(ch.trim.mix(Palette::CORAL, 0.6));
        c.stroke(Palette::INK, lw);
        c.roundedRect(cx + 0.3 * s, cy + 1.4 * s, 0.35 * s, 0.9 * s, 0.12 * s);
        c.fillPreserve(ch.trim.mix(Palette::CORAL, 0.6));
        c.stroke(Palette::INK, lw);
        break;
    default: // high collar with buttons
        c.roundedRect(cx - 0.6 * s, cy + 1.05 * s, 1.2 * s, 0.35 * s, 0.12 * s);
        c.fillPreserve(ch.outfit.shade(0.35));
        c.stroke(Palette::INK, lw);
        for (int i = 0; i < 3; ++i) {
            // The buttons sit 1.7, 2.1 and 2.5 radii below the head centre, down the middle of the
            // outfit.
            c.circle(cx, cy + (1.7 + 0.4 * i) * s, 0.07 * s);
            c.fill(ch.trim);
        }
        break;
    }
    // Chest emblem.
    const double ex = cx - 0.9 * s, ey = cy + 2.3 * s;
    // Each branch leaves one closed shape as the path, and the two calls after the chain paint
    // whichever it was.
    if (ch.emblem == 0) {
        c.star(ex, ey, 0.22 * s, 0.1 * s, 5);
    } else if (ch.emblem == 1) {
        c.circle(ex, ey, 0.17 * s);
    } else if (ch.emblem == 2) {
        cairo_move_to(cr, ex, ey - 0.22 * s);
        cairo_line_to(cr, ex + 0.16 * s, ey);
        cairo_line_to(cr, ex, ey + 0.22 * s);
        cairo_line_to(cr, ex - 0.16 * s, ey);
        cairo_close_path(cr);
    } else {
        c.roundedRect(ex - 0.16 * s, ey - 0.16 * s, 0.32 * s, 0.32 * s, 0.06 * s);
    }
    c.fillPreserve(ch.trim);
    c.stroke(Palette::INK, lw * 0.7);
}

// Works from back to front: the ears come first so that the head covers their inner halves, and
// the features follow on top of the skin.
void face(Canvas& c, const Character& ch, double cx, double cy, double s) {
    cairo_t* cr = c.cr();
    const double lw = std::max(1.5, s * 0.05);
    // Ears and head.
    for (int side = -1; side <= 1; side += 2) {
        c.circle(cx + side * 0.98 * s * ch.headWide, cy + 0.15 * s, 0.2 * s);
        c.fillPreserve(ch.skin.shade(0.06));
        c.stroke(Palette::INK, lw);
    }
    // The head ellipse takes its width from headWide. The matrix is restored before painting, so
    // the gradient uses canvas coordinates and the outline is not stretched.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, ch.headWide * s, 1.05 * s);
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    // The gradient's centre lies up and to the left of the face's centre, which makes the shading
    // uneven, as if lit from that side.
    c.fillRadial(cx - 0.3 * s, cy - 0.4 * s, 1.6 * s, ch.skin.shade(-0.2), ch.skin.shade(0.06), true);
    c.stroke(Palette::INK, lw);
    // Blush.
    for (int side = -1; side <= 1; side += 2) {
        cairo_save(cr);
        cairo_translate(cr, cx + side * 0.58 * s, cy + 0.42 * s);
        // The blush is a flat ellipse without an outline, and its low alpha lets the skin show
        // through.
        cairo_scale(cr, 0.2 * s, 0.1 * s);
        cairo_new_path(cr);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        c.fill(Palette::CORAL.withAlpha(0.35));
    }
    // Eyes.
    for (int side = -1; side <= 1; side += 2) {
        const double ex = cx + side * 0.4 * s, ey = cy + 0.12 * s;
        // A closed eye is a single upward arch. The continue skips the white, iris, pupil and lid,
        // which would otherwise be painted over it.
        if (ch.eyeStyle == 1) {
            cairo_new_path(cr);
            cairo_arc(cr, ex, ey + 0.05 * s, 0.17 * s, 1.15 * M_PI, 1.85 * M_PI);
            c.stroke(Palette::INK, lw * 1.4);
            continue;
        }
        const double ry = ch.eyeStyle == 3 ? 0.3 * s : 0.26 * s;
        cairo_save(cr);
        cairo_translate(cr, ex, ey);
        cairo_scale(cr, 0.21 * s, ry);
        cairo_new_path(cr);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        c.fillPreserve(Palette::WHITE);
        c.stroke(Palette::INK, lw);
        cairo_save(cr);
        cairo_translate(cr, ex, ey + 0.03 * s);
        // The iris needs no clip, because it fits inside the white: with ry 0.26 its lower edge is
        // at 0.03 + 0.208 = 0.238 radii, and with ry 0.3 at 0.27.
        cairo_scale(cr, 0.15 * s, ry * 0.8);
        cairo_new_path(cr);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        c.fillVertical(ch.eyes.shade(0.45), ch.eyes.shade(-0.25), ey - ry, ey + ry, false);
        c.circle(ex, ey + 0.05 * s, 0.07 * s);
        c.fill(Palette::INK);
        // The highlights have the same offset in both eyes instead of a mirrored one, so both seem
        // to reflect one light.
        c.circle(ex - 0.06 * s, ey - 0.08 * s, 0.055 * s);
        c.fill(Palette::WHITE);
        c.circle(ex + 0.06 * s, ey + 0.1 * s, 0.03 * s);
        c.fill(Palette::WHITE.withAlpha(0.8));
        // Upper lid: a sharp eye gets a slanted lid line.
        cairo_new_path(cr);
        if (ch.eyeStyle == 2) {
            // Multiplying by side makes the lid rise towards the outer corner on both eyes.
            cairo_move_to(cr, ex - side * 0.26 * s, ey - ry * 0.8);
            cairo_line_to(cr, ex + side * 0.24 * s, ey - ry * 1.05);
        } else {
            cairo_arc(cr, ex, ey, 0.23 * s, 1.1 * M_PI, 1.9 * M_PI);
        }
        c.stroke(Palette::INK, lw * 1.6);
    }
    // Brows.
    for (int side = -1; side <= 1; side += 2) {
        cairo_new_path(cr);
        const double bx = cx + side * 0.4 * s, by = cy - 0.28 * s;
        // For eyeStyle 2 the tilt is mirrored: the inner ends sit 0.04 radii higher and the outer
        // ends as much lower. Otherwise both brows lean the same way, with the right end slightly
        // higher.
        cairo_move_to(cr, bx - 0.16 * s, by + (ch.eyeStyle == 2 ? -side * 0.04 * s : 0.02 * s));
        cairo_line_to(cr, bx + 0.16 * s, by + (ch.eyeStyle == 2 ? side * 0.04 * s : -0.02 * s));
        c.stroke(ch.hair.shade(0.5), lw * 1.1);
    }
    // Mouth.
    const double mx = cx, my = cy + 0.58 * s;
    cairo_new_path(cr);
    switch (ch.mouth) {
    case 0:
        // Angles grow clockwise on screen because y points down, so 0.2 to 0.8 of pi is the lower
        // part of the circle: a smile.
        cairo_arc(cr, mx, my - 0.08 * s, 0.16 * s, 0.2 * M_PI, 0.8 * M_PI);
        c.stroke(Palette::INK, lw);
        break;
    case 1:
        cairo_move_to(cr, mx - 0.16 * s, my - 0.04 * s);
        cairo_curve_to(cr, mx - 0.1 * s, my + 0.2 * s, mx + 0.1 * s, my + 0.2 * s, mx + 0.16 * s, my - 0.04 * s);
        cairo_close_path(cr);
        c.fillPreserve(rgb(190, 60, 70));
        c.stroke(Palette::INK, lw);
        break;
    case 2:
        cairo_arc(cr, mx - 0.08 * s, my - 0.02 * s, 0.08 * s, 0.1 * M_PI, 0.9 * M_PI);
        // Without a new sub-path cairo would join the end of the first arc to the start of the
        // second with a straight line across the mouth.
        cairo_new_sub_path(cr);
        cairo_arc(cr, mx + 0.08 * s, my - 0.02 * s, 0.08 * s, 0.1 * M_PI, 0.9 * M_PI);
        c.stroke(Palette::INK, lw);
        break;
    case 3:
        cairo_move_to(cr, mx - 0.12 * s, my);
        cairo_line_to(cr, mx + 0.12 * s, my);
        c.stroke(Palette::INK, lw);
        break;
    default:
        cairo_move_to(cr, mx - 0.14 * s, my + 0.02 * s);
        cairo_curve_to(cr, mx - 0.02 * s, my + 0.08 * s, mx + 0.1 * s, my + 0.04 * s, mx + 0.16 * s, my - 0.08 * s);
        c.stroke(Palette::INK, lw);
        break;
    }
}

// Drawn after the face so that it covers the forehead. The cases build the outline, and the code
// after the switch closes, fills and strokes it for all of them.
void fringe(Canvas& c, const Character& ch, double cx, double cy, double s) {
    cairo_t* cr = c.cr();
    const double lw = std::max(1.5, s * 0.05);
    cairo_new_path(cr);
    switch (ch.hairStyle) {
    case 0: // bob with a jagged fringe
        cairo_arc(cr, cx, cy, 1.08 * s, M_PI, 2 * M_PI);
        // Goes back from right to left in steps of 0.36 radii. Odd points hang down to 0.2 above
        // the centre and even ones stop at 0.45, which gives the jagged edge.
        for (int i = 6; i >= 0; --i) {
            const double x = cx - 1.08 * s + i * (2.16 * s / 6);
            cairo_line_to(cr, x, cy - ((i % 2) ? 0.2 : 0.45) * s);
        }
        break;
    case 1: // spikes
        cairo_move_to(cr, cx - 1.1 * s, cy - 0.1 * s);
        // Nine points cover the upper half circle in steps of 22.5 degrees. The odd ones reach out
        // to 1.45 radii, so there are four spikes, and the curve afterwards returns along the
        // forehead.
        for (int i = 0; i <= 8; ++i) {
            const double a = M_PI + i * M_PI / 8;
            const double r = (i % 2) ? 1.45 * s : 1.0 * s;
            cairo_line_to(cr, cx + std::cos(a) * r, cy - 0.15 * s + std::sin(a) * r);
        }
        cairo_line_to(cr, cx + 1.1 * s, cy - 0.1 * s);
        cairo_curve_to(cr, cx + 0.6 * s, cy - 0.5 * s, cx - 0.6 * s, cy - 0.5 * s, cx - 1.1 * s, cy - 0.1 * s);
        break;
    case 2: // side sweep
        cairo_arc(cr, cx, cy, 1.1 * s, M_PI, 2 * M_PI);
        cairo_curve_to(cr, cx + 0.9 * s, cy - 0.3 * s, cx + 0.2 * s, cy - 0.2 * s, cx - 0.4 * s, cy + 0.05 * s);
        cairo_curve_to(cr, cx - 0.7 * s, cy - 0.2 * s, cx - 1.0 * s, cy - 0.1 * s, cx - 1.1 * s, cy);
        break;
    case 3: // straight cut
        cairo_arc(cr, cx, cy, 1.1 * s, M_PI, 2 * M_PI);
        // The locks at the sides hang to just below the head centre, while the edge between them
        // stays 0.35 radii above it and leaves the eyes free.
        cairo_line_to(cr, cx + 1.1 * s, cy + 0.1 * s);
        cairo_line_to(cr, cx + 0.85 * s, cy + 0.1 * s);
        cairo_line_to(cr, cx + 0.8 * s, cy - 0.35 * s);
        cairo_line_to(cr, cx - 0.8 * s, cy - 0.35 * s);
        cairo_line_to(cr, cx - 0.85 * s, cy + 0.1 * s);
        cairo_line_to(cr, cx - 1.1 * s, cy + 0.1 * s);
        break;
    case 4: // curls
        // Seven overlapping circles, from 1.05 to 1.95 of pi. They fill as one solid mass only
        // under the winding rule, which is why cardFrame() sets that rule back after using
        // even-odd.
        for (int i = 0; i < 7; ++i) {
            const double a = M_PI * (1.05 + i * 0.15);
            cairo_new_sub_path(cr);
            cairo_arc(cr, cx + std::cos(a) * 0.95 * s, cy - 0.1 * s + std::sin(a) * 0.95 * s, 0.3 * s, 0, 2 * M_PI);
        }
        break;
    default: // swept back with one lock
        cairo_arc(cr, cx, cy - 0.05 * s, 1.08 * s, 1.05 * M_PI, 1.95 * M_PI);
        cairo_curve_to(cr, cx + 0.5 * s, cy - 0.7 * s, cx - 0.5 * s, cy - 0.7 * s, cx - 1.05 * s, cy - 0.3 * s);
        // Closes the swept hair before the loose lock starts; the shared close after the switch
        // then applies to the lock alone.
        cairo_close_path(cr);
        cairo_new_sub_path(cr);
        cairo_move_to(cr, cx + 0.1 * s, cy - 0.75 * s);
        cairo_curve_to(cr, cx + 0.4 * s, cy - 0.2 * s, cx + 0.1 * s, cy, cx - 0.1 * s, cy + 0.05 * s);
        cairo_curve_to(cr, cx + 0.1 * s, cy - 0.3 * s, cx - 0.05 * s, cy - 0.5 * s, cx + 0.1 * s, cy - 0.75 * s);
        break;
    }
    cairo_close_path(cr);
    c.fillVertical(ch.hair.shade(-0.3), ch.hair.shade(0.2), cy - 1.45 * s, cy + 0.2 * s, true);
    c.stroke(Palette::INK, lw);
    // Shine.
    cairo_new_path(cr);
    // An open arc at the upper left, stroked without a fill, in translucent white over the
    // finished hair.
    cairo_arc(cr, cx - 0.2 * s, cy - 0.55 * s, 0.45 * s, 1.15 * M_PI, 1.55 * M_PI);
    c.stroke(Palette::WHITE.withAlpha(0.55), lw * 1.8);
}

// The topmost layer of the figure. Each case paints itself completely, because the accessories
// differ in colours and number of parts.
void accessory(Canvas& c, const Character& ch, double cx, double cy, double s) {
    cairo_t* cr = c.cr();
    const double lw = std::max(1.5, s * 0.05);
    switch (ch.accessory) {
    case 1: { // crown
        cairo_new_path(cr);
        // The crown's base line, just above the top of the head; the other heights are measured up
        // from it.
        const double y = cy - 1.05 * s;
        cairo_move_to(cr, cx - 0.5 * s, y);
        cairo_line_to(cr, cx - 0.6 * s, y - 0.55 * s);
        cairo_line_to(cr, cx - 0.25 * s, y - 0.25 * s);
        cairo_line_to(cr, cx, y - 0.65 * s);
        cairo_line_to(cr, cx + 0.25 * s, y - 0.25 * s);
        cairo_line_to(cr, cx + 0.6 * s, y - 0.55 * s);
        cairo_line_to(cr, cx + 0.5 * s, y);
        cairo_close_path(cr);
        c.fillVertical(rgb(255, 245, 170), Palette::GOLD.shade(0.2), y - 0.65 * s, y, true);
        c.stroke(Palette::INK, lw);
        c.circle(cx, y - 0.15 * s, 0.09 * s);
        c.fill(Palette::CORAL);
        break;
    }
    case 2: // horns
        for (int side = -1; side <= 1; side += 2) {
            cairo_new_path(cr);
            // One curve runs out to the tip and the second returns below it to a lower point on
            // the head, so the horn is thick at the root and pointed at the end.
            cairo_move_to(cr, cx + side * 0.55 * s, cy - 0.8 * s);
            cairo_curve_to(cr, cx + side * 0.8 * s, cy - 1.3 * s, cx + side * 1.1 * s, cy - 1.5 * s,
                           cx + side * 1.25 * s, cy - 1.7 * s);
            cairo_curve_to(cr, cx + side * 1.0 * s, cy - 1.2 * s, cx + side * 0.95 * s, cy - 0.9 * s,
                           cx + side * 0.85 * s, cy - 0.62 * s);
            cairo_close_path(cr);
            c.fillVertical(rgb(90, 70, 80), rgb(200, 180, 170), cy - 1.7 * s, cy - 0.6 * s, true);
            c.stroke(Palette::INK, lw);
        }
        break;
    case 3: // animal ears
        for (int side = -1; side <= 1; side += 2) {
            cairo_new_path(cr);
            cairo_move_to(cr, cx + side * 0.35 * s, cy - 0.95 * s);
            cairo_line_to(cr, cx + side * 0.85 * s, cy - 1.65 * s);
            cairo_line_to(cr, cx + side * 1.0 * s, cy - 0.6 * s);
            cairo_close_path(cr);
            c.fillPreserve(ch.hair);
            c.stroke(Palette::INK, lw);
            cairo_new_path(cr);
            // The inner ear is a smaller triangle laid over the outlined one and has no outline of
            // its own.
            cairo_move_to(cr, cx + side * 0.5 * s, cy - 0.95 * s);
            cairo_line_to(cr, cx + side * 0.82 * s, cy - 1.4 * s);
            cairo_line_to(cr, cx + side * 0.9 * s, cy - 0.8 * s);
            cairo_close_path(cr);
            c.fill(rgb(255, 190, 200));
        }
        break;
    case 4: { // ribbon
        const double rx = cx + 0.75 * s, ry = cy - 0.85 * s;
        // The two loops meet in a point at the knot, and the circle drawn afterwards covers that
        // joint.
        for (int side = -1; side <= 1; side += 2) {
            cairo_new_path(cr);
            cairo_move_to(cr, rx, ry);
            cairo_line_to(cr, rx + side * 0.5 * s, ry - 0.3 * s);
            cairo_line_to(cr, rx + side * 0.5 * s, ry + 0.3 * s);
            cairo_close_path(cr);
            c.fillPreserve(Palette::CORAL.shade(-0.1));
            c.stroke(Palette::INK, lw);
        }
        c.circle(rx, ry, 0.12 * s);
        c.fillPreserve(Palette::CORAL);
        c.stroke(Palette::INK, lw);
        break;
    }
    case 5: // glasses
        for (int side = -1; side <= 1; side += 2) {
            c.roundedRect(cx + side * 0.4 * s - 0.26 * s, cy - 0.06 * s, 0.52 * s, 0.38 * s, 0.1 * s);
            // The lenses are painted over the finished eyes, so the fill has to stay nearly
            // transparent.
            c.fillPreserve(Palette::SKY.withAlpha(0.25));
            c.stroke(Palette::INK, lw * 1.2);
        }
        // The bridge spans exactly the gap between the lenses, whose inner edges lie at 0.4 - 0.26
        // = 0.14 radii from the middle.
        cairo_move_to(cr, cx - 0.14 * s, cy + 0.1 * s);
        cairo_line_to(cr, cx + 0.14 * s, cy + 0.1 * s);
        c.stroke(Palette::INK, lw * 1.2);
        break;
    case 6: // halo
        cairo_save(cr);
        cairo_translate(cr, cx, cy - 1.45 * s);
        cairo_scale(cr, 0.8 * s, 0.22 * s);
        cairo_new_path(cr);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        // Only stroked, so the backdrop shows through the ring; the restored matrix keeps the band
        // evenly thick.
        c.stroke(Palette::GOLD, lw * 2.2);
        break;
    case 7: // headband with a gem
        cairo_new_path(cr);
        // The arc's centre lies 0.2 radii below the head's, so its highest point is 1.08 - 0.2 =
        // 0.88 above it, which is where the gem is placed.
        cairo_arc(cr, cx, cy + 0.2 * s, 1.08 * s, 1.15 * M_PI, 1.85 * M_PI);
        c.stroke(ch.trim.mix(Palette::ROYAL, 0.5), lw * 3);
        c.star(cx, cy - 0.88 * s, 0.2 * s, 0.1 * s, 4);
        c.fillPreserve(Palette::SKY);
        c.stroke(Palette::INK, lw * 0.8);
        break;
    case 8: { // pointed hat
        cairo_new_path(cr);
        cairo_move_to(cr, cx - 1.25 * s, cy - 0.75 * s);
        cairo_line_to(cr, cx + 1.25 * s, cy - 0.75 * s);
        cairo_line_to(cr, cx + 0.55 * s, cy - 1.0 * s);
        // The tip is the highest point of any accessory. On a card it lies at 175 - 147 = 28,
        // inside the window that begins at 18; on a sticker at 140 - 126 = 14, which leaves room
        // for the white edge of 7.
        cairo_line_to(cr, cx + 0.6 * s, cy - 2.1 * s);
        cairo_line_to(cr, cx - 0.5 * s, cy - 1.0 * s);
        cairo_close_path(cr);
        c.fillVertical(ch.outfit.shade(0.3), ch.outfit.shade(-0.1), cy - 2.1 * s, cy - 0.75 * s, true);
        c.stroke(Palette::INK, lw);
        c.star(cx + 0.1 * s, cy - 1.3 * s, 0.16 * s, 0.07 * s, 5);
        c.fill(Palette::GOLD);
        break;
    }
    case 9: // star hairpin
        // Turned by 0.3 radians, about 17 degrees, so the star does not stand upright.
        c.star(cx - 0.7 * s, cy - 0.75 * s, 0.26 * s, 0.11 * s, 5, 0.3);
        c.fillPreserve(Palette::GOLD);
        c.stroke(Palette::INK, lw);
        break;
    default:
        break;
    }
}

// The order of the calls is the layering, from back to front. The functions set no clip of their
// own, so the caller has to limit the figure where it may run past the picture.
void character(Canvas& c, const Character& ch, double cx, double cy, double s) {
    backHair(c, ch, cx, cy, s);
    body(c, ch, cx, cy, s);
    face(c, ch, cx, cy, s);
    fringe(c, ch, cx, cy, s);
    accessory(c, ch, cx, cy, s);
}

// Fills a rectangle with the gradient, a faint pattern, a light and a vignette. The point (cx, cy)
// is the middle of the rays, rings and light, and is chosen by the caller to lie near the head.
void backdrop(Canvas& c, const Character& ch, double x, double y, double w, double h, double cx, double cy) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    // cairo_clip consumed the first rectangle, so the fill needs a new one.
    cairo_rectangle(cr, x, y, w, h);
    c.fillVertical(ch.bgTop, ch.bgBottom, y, y + h);
    const Rgba line = Palette::WHITE.withAlpha(0.16);
    switch (ch.pattern) {
    case 0: // rays
        // Eighteen rays, 20 degrees apart and about 5 degrees wide, reach well past the edges and
        // are cut by the clip. One fill for all of them keeps the translucent white from adding up
        // where they meet.
        for (int i = 0; i < 18; ++i) {
            const double a = i * M_PI / 9;
            cairo_move_to(cr, cx, cy);
            cairo_line_to(cr, cx + std::cos(a) * w * 2, cy + std::sin(a) * w * 2);
            cairo_line_to(cr, cx + std::cos(a + 0.09) * w * 2, cy + std::sin(a + 0.09) * w * 2);
            cairo_close_path(cr);
        }
        c.fill(line);
        break;
    case 1: // dots
        for (double py = y + 10; py < y + h; py += 28) {
            // Shifts alternate rows by half a step: with y = 18 the first row is at 28 and moves
            // by 14, and the next at 56 does not move.
            for (double px = x + 10 + (static_cast<int>(py) / 28 % 2) * 14; px < x + w; px += 28) {
                c.circle(px, py, 5);
            }
        }
        c.fill(line);
        break;
    case 2: // stripes
        // Each stripe moves right by h while it rises by h, so the first one starts h to the left
        // of the area; otherwise the upper left corner would stay empty.
        for (double d = -h; d < w; d += 34) {
            cairo_move_to(cr, x + d, y + h);
            cairo_line_to(cr, x + d + h, y);
        }
        c.stroke(line, 12);
        break;
    case 3: // rings
        for (double r = 40; r < w * 1.2; r += 36) {
            c.circle(cx, cy, r);
            c.stroke(line, 8);
        }
        break;
    default: // diamonds
        // Runs one step past the right and bottom edges, so that diamonds cut by the border are
        // still drawn.
        for (double py = y; py < y + h + 40; py += 40) {
            for (double px = x; px < x + w + 40; px += 40) {
                cairo_move_to(cr, px, py - 12);
                cairo_line_to(cr, px + 12, py);
                cairo_line_to(cr, px, py + 12);
                cairo_line_to(cr, px - 12, py);
                cairo_close_path(cr);
            }
        }
        c.fill(line);
        break;
    }
    // A soft light behind the head and a vignette for depth.
    c.circle(cx, cy, w * 0.55);
    // The light fades to nothing exactly at the circle's radius, so the circle leaves no visible
    // rim.
    c.fillRadial(cx, cy, w * 0.55, Palette::WHITE.withAlpha(0.45), Palette::WHITE.withAlpha(0));
    cairo_rectangle(cr, x, y, w, h);
    // Clear in the middle and darkening to 0.35 black outwards. It comes last, so it dims the
    // pattern as well.
    c.fillRadial(x + w / 2, y + h / 2, std::max(w, h) * 0.75, rgb(0, 0, 0, 0), rgb(0, 0, 0, 0.35));
    cairo_restore(cr);
}

// Only sets the source, with a stop every 30 degrees of hue; the path is untouched. The caller
// then has to use cairo's own fill, stroke or paint, because Canvas::fill() and stroke() would
// replace the source with a plain colour.
void rainbowSource(Canvas& c, double x0, double y0, double x1, double y1, double sat, double val) {
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    for (int i = 0; i <= 12; ++i) {
        const Rgba k = hsv(i * 30.0, sat, val);
        cairo_pattern_add_color_stop_rgb(p, i / 12.0, k.r, k.g, k.b);
    }
    cairo_set_source(c.cr(), p);
    cairo_pattern_destroy(p);
}

// Draws the border over the finished art. The window rectangle (18, 18, w - 36, 356) is repeated
// in card() and its lower edge 374 in the corner stars, so these have to change together.
void cardFrame(Canvas& c, int rarity) {
    const double w = c.width(), h = c.height();
    const Rgba col = rarityColor(rarity);
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    // Outer border with the art window and the name plate cut out.
    c.roundedRect(2, 2, w - 4, h - 4, 22);
    c.roundedRect(18, 18, w - 36, 356, 10);
    // Under the even-odd rule the inner rectangle, lying within the outer one, counts twice and
    // stays unpainted, so the art remains visible. The name plate is no hole: namePlate() paints
    // over the border later.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    if (rarity >= 6) {
        rainbowSource(c, 0, 0, w, h, 0.6, 1.0);
        cairo_fill_preserve(cr);
    } else {
        c.fillVertical(col.shade(-0.45), col.shade(0.3), 0, h, true);
    }
    // The fill rule stays in the context until it is changed, and the preserved path is still
    // pending. Both are reset, so that the strokes below start fresh and later shapes fill solid.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_new_path(cr);
    c.roundedRect(2, 2, w - 4, h - 4, 22);
    c.stroke(Palette::INK, 4);
    c.roundedRect(18, 18, w - 36, 356, 10);
    c.stroke(rarity >= 3 ? Palette::GOLD : Palette::WHITE.withAlpha(0.8), rarity >= 3 ? 4 : 2.5);
    if (rarity >= 5) {
        // A second rail inside the border: gold for UR, black and white for SEC.
        c.roundedRect(9, 9, w - 18, h - 18, 16);
        c.stroke(rarity >= 6 ? Palette::NIGHT : Palette::GOLD.shade(-0.2), 3);
    }
    if (rarity >= 6) {
        // A small plate on the lower border. It spans h - 15 to h - 1, so the text centred at h -
        // 8 sits in its middle, and the width limit of 116 leaves 4 points on either side.
        c.roundedRect(w / 2 - 62, h - 15, 124, 14, 7);
        c.fillPreserve(Palette::NIGHT);
        c.stroke(Palette::WHITE, 1.5);
        TextStyle st;
        st.size = 12;
        st.fill = Palette::GOLD.shade(-0.4);
        c.text("SECRET RARE", w / 2, h - 8, st, 116);
    }
    if (rarity >= 2) {
        // Gilded corners.
        for (double sx : {18.0, w - 18}) {
            for (double sy : {18.0, 374.0}) {
                // Four-pointed stars centred on the corners of the art window. Their reach grows
                // with the rarity, from 19 at rarity 2 to 25 at rarity 6.
                c.star(sx, sy, 16 + rarity * 1.5, 6, 4);
                c.fillPreserve(rarity >= 6 ? Palette::WHITE : Palette::GOLD);
                c.stroke(Palette::INK, 1.5);
            }
        }
    }
    if (rarity >= 3) {
        // Gems on the side rails.
        for (double sy : {120.0, 270.0}) {
            for (double sx : {9.0, w - 9}) {
                c.circle(sx, sy, 6);
                c.fillPreserve(rarity >= 6 ? Palette::WHITE : col.shade(-0.4));
                c.stroke(Palette::INK, 1.5);
            }
        }
    }
    if (rarity >= 4) {
        // Scatters 12 sparkles at rarity 4 and up to 16 at rarity 6. The remainders give scattered
        // but repeatable places without dice: i = 0 lands at (20, 8), on the border, and is kept.
        for (int i = 0; i < 4 + rarity * 2; ++i) {
            const double sx = 20 + std::fmod(i * 151.0, w - 40), sy = 8 + std::fmod(i * 89.0, h - 16);
            if (sy > 22 && sy < 370 && sx > 22 && sx < w - 22) {
                continue; // not over the art
            }
            c.star(sx, sy, 7 + (i % 3) * 3, 2.5, 4);
            c.fill(Palette::WHITE.withAlpha(0.9));
        }
    }
}

// Drawn after the frame, as both the plate and the rarity badge lie partly on top of it.
void namePlate(Canvas& c, int index, int rarity, const std::string& name) {
    const double w = c.width();
    c.roundedRect(24, 384, w - 48, 100, 14);
    c.fillVertical(Palette::CREAM, Palette::PARCHMENT, 384, 484, true);
    c.stroke(Palette::INK, 2.5);
    char number[16];
    // Pads to three digits, so card 7 reads No.007. The buffer of 16 holds the prefix, any int and
    // the closing zero.
    std::snprintf(number, sizeof number, "No.%03d", index);
    TextStyle small;
    small.size = 20;
    small.fill = Palette::INK.withAlpha(0.75);
    c.text(number, 80, 402, small, 100);
    TextStyle nm;
    nm.font = FontKind::TEXT;
    nm.size = 32;
    nm.fill = Palette::INK;
    // "title　name": the title small above, the name large below.
    const std::string space = "\u3000";
    // Splits at the first ideographic space. That character takes several bytes in UTF-8, so the
    // name continues after space.size() bytes, not after one.
    const std::size_t split = name.find(space);
    if (split != std::string::npos) {
        TextStyle title = nm;
        title.size = 20;
        title.fill = Palette::INK.withAlpha(0.8);
        c.text(name.substr(0, split), w / 2 + 30, 404, title, w - 180);
        c.text(name.substr(split + space.size()), w / 2, 450, nm, w - 80);
    } else {
        // Without a separator the whole name stands alone, and without a name the card number
        // takes its place.
        c.text(name.empty() ? std::string(number) : name, w / 2, 446, nm, w - 80);
    }
    // Rarity badge over the art's top-left corner.
    const Rgba col = rarityColor(rarity);
    c.roundedRect(24, 24, 96, 44, 18);
    if (rarity >= 6) {
        rainbowSource(c, 24, 24, 120, 68, 0.7, 1.0);
        cairo_fill_preserve(c.cr());
    } else {
        c.fillVertical(col.shade(-0.3), col.shade(0.3), 24, 68, true);
    }
    // Two strokes on one path: the thin dark line lies in the middle of the wider white one,
    // giving a double rim.
    c.strokePreserve(Palette::WHITE, 3);
    c.stroke(Palette::INK, 1);
    TextStyle rs;
    rs.size = 30;
    rs.stroke = rarity >= 6 ? Palette::INK : col.shade(0.6);
    rs.strokeWidth = 3;
    c.text(rarityLabel(rarity), 72, 46, rs, 84);
}

// Reads up to three digits from position at. A non-digit among them gives -1, so "007.png" yields
// 7, while "txt" and "12." fail. It returns 0 when nothing is left to read, which is why callers
// test for more than 0.
int indexOf(std::string_view name, std::size_t at) {
    int v = 0;
    for (std::size_t i = at; i < at + 3 && i < name.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) {
            return -1;
        }
        v = v * 10 + (name[i] - '0');
    }
    return v;
}

bool startsWith(std::string_view s, std::string_view p) {
    // With start position 0, rfind tries only the beginning of the string and does not search the
    // rest.
    return s.rfind(p, 0) == 0;
}

} // namespace

// --- Card art ---

void CardPainter::card(Canvas& c, int index, bool lost) const {
    // Paints in order the backdrop, rays, figure and foil inside the window, then the frame and
    // plate, and last the lost look, which has to come after everything it should turn grey.
    const Character ch = characterOf(index);
    const int rarity = catalog_.rarity(index);
    const double w = c.width();
    cairo_t* cr = c.cr();
    backdrop(c, ch, 18, 18, w - 36, 356, w / 2, 170);
    // The rounded clip holds the figure inside the window. The backdrop was painted before it with
    // square corners, which the frame covers, so no gap shows at the rounding.
    cairo_save(cr);
    c.roundedRect(18, 18, w - 36, 356, 10);
    cairo_clip(cr);
    if (rarity >= 2) {
        // Light rays behind the character, stronger for rarer cards.
        const int rays = 10 + rarity * 2;
        // Each ray is half a step wide, so light and gap are equal. Rarity 2 has 14 rays at alpha
        // 0.09, rarity 6 has 22 at 0.19.
        for (int i = 0; i < rays; ++i) {
            const double a = i * 2 * M_PI / rays;
            cairo_move_to(cr, w / 2, 170);
            cairo_line_to(cr, w / 2 + std::cos(a) * 500, 170 + std::sin(a) * 500);
            cairo_line_to(cr, w / 2 + std::cos(a + M_PI / rays) * 500, 170 + std::sin(a + M_PI / rays) * 500);
            cairo_close_path(cr);
        }
        c.fill(Palette::WHITE.withAlpha(0.04 + 0.025 * rarity));
    }
    character(c, ch, w / 2, 175, 70);
    if (rarity >= 6) {
        // The secret rarity's holographic foil: a prism sheen, diagonal glints and glitter over the art.
        rainbowSource(c, 18, 18, w - 18, 374, 0.8, 1.0);
        // Paints the rainbow over the whole clip area at one fifth strength, so the art stays
        // visible beneath it.
        cairo_paint_with_alpha(cr, 0.2);
        for (double d = -360; d < w; d += 70) {
            cairo_move_to(cr, d, 374);
            cairo_line_to(cr, d + 356, 18);
        }
        c.stroke(Palette::WHITE.withAlpha(0.16), 16);
    }
    if (rarity >= 5) {
        // Six glints at rarity 5 and sixteen at rarity 6. The index shifts their places, so they
        // differ between cards but stay the same for one card.
        for (int i = 0; i < 6 + (rarity - 5) * 10; ++i) {
            const double sx = 30 + std::fmod(i * 97.3 + index * 13, w - 60),
                         sy = 30 + std::fmod(i * 61.7 + index * 7, 330);
            c.star(sx, sy, 5 + (i % 3) * 3, 1.6, 4);
            c.fill(Palette::WHITE.withAlpha(0.9));
        }
    }
    // Ends the clip; the frame reaches outside the window and would otherwise be cut away.
    cairo_restore(cr);
    cardFrame(c, rarity);
    namePlate(c, index, rarity, catalog_.name(index));
    if (lost) {
        // Greys the finished card before the lettering is added, so the word keeps its own
        // colours.
        c.desaturate(0.92, 0.38);
        TextStyle st;
        st.size = 64;
        st.fill = rgb(230, 230, 235, 0.9);
        st.stroke = Palette::INK;
        st.strokeWidth = 4;
        cairo_save(c.cr());
        // Moves the origin to the word's centre before turning, so the text drawn at (0, 0) tilts
        // about its own middle by about 14 degrees, rising to the right.
        cairo_translate(c.cr(), w / 2, 200);
        cairo_rotate(c.cr(), -0.25);
        c.text("LOSE", 0, 0, st);
        cairo_restore(c.cr());
    }
}

// The figure goes to a transparent canvas of its own first, because its alpha is needed as a
// stencil for the edge and the shadow.
void CardPainter::sticker(Canvas& c, int index, bool lost) const {
    const Character ch = characterOf(index);
    const double w = c.width(), h = c.height();
    Canvas figure(c.width(), c.height());
    cairo_save(figure.cr());
    // Leaves the lowest 16 points free, enough for the edge of 7 and the shadow, which is moved
    // down by 10.
    cairo_rectangle(figure.cr(), 0, 0, w, h - 16);
    cairo_clip(figure.cr());
    character(figure, ch, w / 2, 140, 60);
    cairo_restore(figure.cr());
    // A thick white cut-out edge: the figure's silhouette stamped around a circle, then the figure on top.
    cairo_t* cr = c.cr();
    const double r = 7;
    for (int i = 0; i < 16; ++i) {
        const double a = i * M_PI / 8;
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        // Paints the current colour through the figure's alpha. Sixteen copies on a circle of
        // radius 7, 22.5 degrees apart, merge into an outline that follows the silhouette.
        cairo_mask_surface(cr, figure.surface(), r * std::cos(a), r * std::sin(a));
    }
    cairo_set_source_rgba(cr, 0.15, 0.12, 0.2, 0.35);
    cairo_mask_surface(cr, figure.surface(), 0, r + 3);
    // Stamping the ring after the shadow covers most of it, so only the part that reaches beyond
    // the white edge, mainly below, remains visible.
    for (int i = 0; i < 16; ++i) {
        const double a = i * M_PI / 8;
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        cairo_mask_surface(cr, figure.surface(), r * std::cos(a), r * std::sin(a));
    }
    c.paint(figure, 0, 0);
    if (lost) {
        c.desaturate(0.92, 0.38);
    }
}

// Measures follow the canvas size: at a width of 100 the head radius is 27, and the outlines use
// their minimum of 1.5.
void CardPainter::icon(Canvas& c, int index) const {
    const Character ch = characterOf(index);
    const double w = c.width(), h = c.height();
    const int rarity = catalog_.rarity(index);
    cairo_save(c.cr());
    c.roundedRect(2, 2, w - 4, h - 4, 14);
    cairo_clip(c.cr());
    backdrop(c, ch, 0, 0, w, h, w / 2, h * 0.45);
    character(c, ch, w / 2, h * 0.5, w * 0.27);
    // The clip has to end before the border is stroked, or the outer half of the line would be
    // lost. Centred 2 points inside the edge and 4 wide, the line just reaches the edge of the
    // canvas.
    cairo_restore(c.cr());
    c.roundedRect(2, 2, w - 4, h - 4, 14);
    if (rarity >= 6) {
        rainbowSource(c, 0, 0, w, h, 0.7, 1.0);
        cairo_set_line_width(c.cr(), 4);
        cairo_stroke(c.cr());
    } else {
        c.stroke(rarityColor(rarity), 4);
    }
}

// Returns true once a picture is drawn, and false with the canvas untouched when the name fits
// none of the patterns. Most tests look at the part after the last slash; the story test needs the
// whole path.
bool CardPainter::paint(std::string_view name, Canvas& c) const {
    std::string_view file = name;
    const std::size_t slash = file.rfind('/');
    if (slash != std::string_view::npos) {
        file = file.substr(slash + 1);
    }
    const bool lost = file.find("_lose") != std::string_view::npos;
    if (startsWith(file, "c_") && indexOf(file, 2) > 0) {
        card(c, indexOf(file, 2), lost);
        return true;
    }
    if (file == "s_txt.png") {
        // The plate around the description's box (ArtSizes::STICKER_TEXT_*), transparent elsewhere.
        const double w = c.width(), h = c.height();
        // The vertical offset is subtracted because it counts upwards from the middle, while
        // canvas y grows downwards. The plate extends 10 points past the text box at the sides and
        // 6 above and below.
        const double cx = w / 2 + ArtSizes::STICKER_TEXT_CENTER_X, cy = h / 2 - ArtSizes::STICKER_TEXT_CENTER_Y;
        const double bw = ArtSizes::STICKER_TEXT_WIDTH + 20, bh = ArtSizes::STICKER_TEXT_HEIGHT + 12;
        c.roundedRect(cx - bw / 2, cy - bh / 2, bw, bh, 18);
        c.fillVertical(Palette::WHITE.withAlpha(0.96), Palette::CREAM.withAlpha(0.96), cy - bh / 2, cy + bh / 2, true);
        c.strokePreserve(Palette::INK, 3);
        // strokePreserve left the outer outline in place; without this the gold line would be
        // drawn along it too.
        cairo_new_path(c.cr());
        c.roundedRect(cx - bw / 2 + 6, cy - bh / 2 + 6, bw - 12, bh - 12, 13);
        c.stroke(Palette::GOLD, 2);
        return true;
    }
    // An index above the catalogue's range is still painted: the catalogue then answers with
    // rarity 0 and an empty name.
    if (startsWith(file, "s_") && indexOf(file, 2) > 0) {
        sticker(c, indexOf(file, 2), lost);
        return true;
    }
    if (startsWith(file, "icon_") && indexOf(file, 5) > 0) {
        icon(c, indexOf(file, 5));
        return true;
    }
    if (file == "card_unknown.png") {
        const double w = c.width(), h = c.height();
        c.roundedRect(2, 2, w - 4, h - 4, 10);
        c.fillVertical(Palette::NAVY.shade(-0.2), Palette::NIGHT, 2, h - 2, true);
        c.stroke(Palette::SLATE, 3);
        c.roundedRect(10, 10, w - 20, h - 20, 6);
        c.stroke(Palette::SKY.withAlpha(0.35), 2);
        TextStyle st;
        st.size = 56;
        st.fill = Palette::SKY.withAlpha(0.55);
        st.stroke = Palette::NIGHT;
        st.strokeWidth = 3;
        c.text("?", w / 2, h / 2, st);
        return true;
    }
    if (startsWith(name, "Game/story/")) {
        // The prologue picture: the tower under a night sky, seen from the plain.
        const double w = c.width(), h = c.height();
        cairo_rectangle(c.cr(), 0, 0, w, h);
        c.fillVertical(rgb(24, 20, 70), rgb(220, 120, 110), 0, h);
        for (int i = 0; i < 40; ++i) {
            // Remainders spread the 40 stars over the upper half of the sky in a fixed pattern,
            // with radii of 1.5 to 3.5.
            c.circle(std::fmod(i * 71.0, w), std::fmod(i * 37.0, h * 0.5), 1.5 + (i % 3));
            c.fill(Palette::WHITE.withAlpha(0.8));
        }
        c.circle(w * 0.75, h * 0.18, 36);
        c.fillRadial(w * 0.75, h * 0.18, 36, rgb(255, 250, 220), rgb(255, 230, 160));
        cairo_t* cr = c.cr();
        cairo_new_path(cr);
        cairo_move_to(cr, w * 0.38, h * 0.85);
        cairo_line_to(cr, w * 0.44, h * 0.22);
        cairo_line_to(cr, w * 0.5, h * 0.12);
        cairo_line_to(cr, w * 0.56, h * 0.22);
        cairo_line_to(cr, w * 0.62, h * 0.85);
        cairo_close_path(cr);
        c.fillVertical(rgb(60, 50, 90), rgb(30, 24, 50), h * 0.12, h * 0.85, true);
        c.stroke(Palette::INK, 3);
        for (int i = 0; i < 8; ++i) {
            // Eight windows, one above the other, from 0.28 to 0.77 of the height.
            c.roundedRect(w * 0.485, h * (0.28 + i * 0.07), w * 0.03, h * 0.03, 2);
            c.fill(Palette::GOLD.withAlpha(0.9));
        }
        cairo_new_path(cr);
        // The ground is painted after the tower and crosses it near 0.8 of the height, so it hides
        // the tower's foot at 0.85.
        cairo_move_to(cr, 0, h * 0.8);
        cairo_curve_to(cr, w * 0.3, h * 0.74, w * 0.7, h * 0.86, w, h * 0.78);
        cairo_line_to(cr, w, h);
        cairo_line_to(cr, 0, h);
        cairo_close_path(cr);
        c.fill(rgb(20, 30, 40));
        c.roundedRect(4, 4, w - 8, h - 8, 16);
        c.stroke(Palette::GOLD, 6);
        return true;
    }
    return false;
}

} // namespace assetgen
