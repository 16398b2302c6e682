// The one palette of the game's art: every painter takes its colours from here.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace assetgen {

struct Rgba {
    double r, g, b, a;

    constexpr Rgba withAlpha(double alpha) const { return {r, g, b, alpha}; }
    // Mixes towards black (amount > 0) or white (amount < 0).
    constexpr Rgba shade(double amount) const {
        if (amount >= 0) {
            return {r * (1 - amount), g * (1 - amount), b * (1 - amount), a};
        }
        const double t = -amount;
        return {r + (1 - r) * t, g + (1 - g) * t, b + (1 - b) * t, a};
    }
    constexpr Rgba mix(const Rgba& o, double t) const {
        return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
    }
    constexpr Rgba grey() const {
        const double l = 0.3 * r + 0.59 * g + 0.11 * b;
        return {l, l, l, a};
    }
};

constexpr Rgba rgb(int r, int g, int b, double a = 1.0) {
    return {r / 255.0, g / 255.0, b / 255.0, a};
}

// A colour from hue (0..360), saturation and value (0..1).
inline Rgba hsv(double h, double s, double v, double a = 1.0) {
    h = h - 360.0 * static_cast<int>(h / 360.0);
    if (h < 0) {
        h += 360;
    }
    const double c = v * s;
    const double hp = h / 60.0;
    const double x = c * (1 - std::abs(hp - 2 * static_cast<int>(hp / 2) - 1));
    double r = 0, g = 0, b = 0;
    switch (static_cast<int>(hp) % 6) {
    case 0:
        r = c, g = x;
        break;
    case 1:
        r = x, g = c;
        break;
    case 2:
        g = c, b = x;
        break;
    case 3:
        g = x, b = c;
        break;
    case 4:
        r = x, b = c;
        break;
    default:
        r = c, b = x;
        break;
    }
    const double m = v - c;
    return {r + m, g + m, b + m, a};
}

namespace Palette {
constexpr Rgba WHITE = rgb(255, 255, 255);
constexpr Rgba INK = rgb(38, 30, 52);          // outlines and dark text
constexpr Rgba NAVY = rgb(24, 36, 74);         // deep backgrounds
constexpr Rgba NIGHT = rgb(14, 18, 40);        // the darkest backdrop
constexpr Rgba ROYAL = rgb(47, 111, 222);      // secondary buttons, player side
constexpr Rgba SKY = rgb(110, 190, 255);       // highlights
constexpr Rgba GOLD = rgb(255, 198, 58);       // coins, frames, titles
constexpr Rgba AMBER = rgb(242, 140, 30);      // primary buttons
constexpr Rgba CORAL = rgb(232, 69, 60);       // danger, opponent side
constexpr Rgba LEAF = rgb(60, 185, 105);       // positive buttons
constexpr Rgba VIOLET = rgb(142, 91, 216);     // skills
constexpr Rgba CREAM = rgb(255, 247, 228);     // panel faces
constexpr Rgba PARCHMENT = rgb(246, 231, 198); // panel inner faces
constexpr Rgba SLATE = rgb(120, 128, 150);     // neutral buttons
constexpr Rgba DISABLED = rgb(150, 150, 158);  // disabled buttons
} // namespace Palette

} // namespace assetgen
