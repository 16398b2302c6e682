// A drawing surface for the asset generator: an ARGB image with the cairo context that paints it, and the
// shapes, gradients and texts that the game's art is made of.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/assetgen/Palette.h"

namespace assetgen {

class FontSet;

enum class FontKind { TEXT, BOLD };

struct TextStyle {
    FontKind font = FontKind::BOLD;
    double size = 32;
    Rgba fill = Palette::WHITE;
    Rgba stroke = Palette::INK;
    double strokeWidth = 0; // 0: no outline
    bool shadow = false;    // a soft dark copy 3 points below
};

// Owns one cairo image surface and its context. Coordinates are points = pixels, origin at the top left, y down.
class Canvas final {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }

    // --- Paths and fills ---
    void roundedRect(double x, double y, double w, double h, double r);
    void fill(const Rgba& c);
    void fillPreserve(const Rgba& c);
    void stroke(const Rgba& c, double width);
    void strokePreserve(const Rgba& c, double width);
    // A vertical gradient over the current path (top colour to bottom colour), path consumed.
    void fillVertical(const Rgba& top, const Rgba& bottom, double y0, double y1, bool preserve = false);
    void fillRadial(double cx, double cy, double r, const Rgba& inner, const Rgba& outer, bool preserve = false);
    void circle(double cx, double cy, double r);
    void star(double cx, double cy, double outer, double inner, int points, double rotation = 0);
    void clear(const Rgba& c);

    // --- Text ---
    static void setFonts(const FontSet* fonts);
    // Width of the text at the style's size.
    double textWidth(const std::string& utf8, const TextStyle& style) const;
    // Draws one line centred at (cx, cy); shrinks the size so that it fits maxWidth when maxWidth > 0.
    void text(const std::string& utf8, double cx, double cy, TextStyle style, double maxWidth = 0);
    // Draws lines separated by '\n', centred as a block.
    void textLines(const std::string& utf8, double cx, double cy, TextStyle style, double lineHeight,
                   double maxWidth = 0);

    // --- Images ---
    // Paints another canvas with its top-left corner at (x, y), scaled by s, with the given opacity.
    void paint(const Canvas& other, double x, double y, double scale = 1.0, double alpha = 1.0);
    // Turns the image to grey and darkens it (the "lose" look of card art).
    void desaturate(double amount, double darken);

    // --- Pixels ---
    // PNG bytes of the image (deterministic for the same pixels).
    std::vector<std::uint8_t> png() const;

private:
    // Fills the current path with the pattern and releases the pattern.
    void fillWith(cairo_pattern_t* pattern, bool preserve);
    void selectFont(const TextStyle& style, double size) const;

    int width_;
    int height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

} // namespace assetgen
