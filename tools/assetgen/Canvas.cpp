/*
 * Wraps one cairo image and its context, so that shapes are added to a current path and then
 * painted by a fill or stroke call. The plain fill and stroke consume the path, while the Preserve
 * forms leave it for a further pass, such as an outline over a fill. Text is measured first,
 * shrunk if needed and then drawn as a path too, so it discards any path left pending.
 * desaturate() and png() work on the finished pixels and flush cairo's pending drawing first.
 */
#include "tools/assetgen/Canvas.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "src/app/StringSplit.h"
#include "tools/assetgen/FontSet.h"

namespace assetgen {

namespace {
// Shared by all canvases and not owned here. The FontSet has to stay alive as long as any canvas
// draws or measures text.
const FontSet* g_fonts = nullptr;

void setSource(cairo_t* cr, const Rgba& c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

// Cairo's write callback: it hands over the PNG in pieces, and closure is the vector that png()
// passed in.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// Returns at least one line, because textLines() computes lines.size() - 1 in an unsigned type and
// an empty list would wrap to a huge number.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines = split(text, '\n');
    if (lines.empty()) {
        lines.emplace_back();
    }
    return lines;
}
} // namespace

Canvas::Canvas(int width, int height)
    : width_(std::max(1, width)), height_(std::max(1, height)),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_)), cr_(cairo_create(surface_)) {
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GOOD);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

// --- Paths and fills ---

void Canvas::roundedRect(double x, double y, double w, double h, double r) {
    // Limits the radius to half the shorter side, so the corner arcs cannot overlap: a 100 x 14
    // box asked for radius 18 gets 7.
    r = std::max(0.0, std::min(r, std::min(w, h) / 2));
    // Starts a separate outline, so no line runs here from an earlier shape and several shapes can
    // share one path. cairo_arc itself draws the straight sides between the corners.
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr_, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr_, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr_, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr_);
}

void Canvas::fill(const Rgba& c) {
    setSource(cr_, c);
    cairo_fill(cr_);
}

void Canvas::fillPreserve(const Rgba& c) {
    setSource(cr_, c);
    cairo_fill_preserve(cr_);
}

void Canvas::stroke(const Rgba& c, double width) {
    setSource(cr_, c);
    cairo_set_line_width(cr_, width);
    cairo_stroke(cr_);
}

void Canvas::strokePreserve(const Rgba& c, double width) {
    setSource(cr_, c);
    cairo_set_line_width(cr_, width);
    cairo_stroke_preserve(cr_);
}

void Canvas::fillVertical(const Rgba& top, const Rgba& bottom, double y0, double y1, bool preserve) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    fillWith(p, preserve);
}

void Canvas::fillRadial(double cx, double cy, double r, const Rgba& inner, const Rgba& outer, bool preserve) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, std::max(1.0, r));
    cairo_pattern_add_color_stop_rgba(p, 0, inner.r, inner.g, inner.b, inner.a);
    cairo_pattern_add_color_stop_rgba(p, 1, outer.r, outer.g, outer.b, outer.a);
    fillWith(p, preserve);
}

// The context takes its own reference in cairo_set_source, so the caller's reference can be
// dropped here.
void Canvas::fillWith(cairo_pattern_t* pattern, bool preserve) {
    cairo_set_source(cr_, pattern);
    if (preserve) {
        cairo_fill_preserve(cr_);
    } else {
        cairo_fill(cr_);
    }
    cairo_pattern_destroy(pattern);
}

void Canvas::circle(double cx, double cy, double r) {
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, cx, cy, std::max(0.0, r), 0, 2 * M_PI);
    cairo_close_path(cr_);
}

// Vertices alternate between the two radii, starting straight up. With 5 points there are 10
// vertices, 36 degrees apart.
void Canvas::star(double cx, double cy, double outer, double inner, int points, double rotation) {
    cairo_new_sub_path(cr_);
    for (int i = 0; i < points * 2; ++i) {
        const double a = rotation - M_PI / 2 + i * M_PI / points;
        const double r = (i % 2 == 0) ? outer : inner;
        if (i == 0) {
            cairo_move_to(cr_, cx + r * std::cos(a), cy + r * std::sin(a));
        } else {
            cairo_line_to(cr_, cx + r * std::cos(a), cy + r * std::sin(a));
        }
    }
    cairo_close_path(cr_);
}

void Canvas::clear(const Rgba& c) {
    cairo_save(cr_);
    // SOURCE replaces the pixels, alpha included; the default operator would blend a translucent
    // colour over the old image.
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    setSource(cr_, c);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

// --- Text ---

void Canvas::setFonts(const FontSet* fonts) {
    g_fonts = fonts;
}

// Changes the context's font even though it is const. Without a FontSet the current face stays and
// only the size is set.
void Canvas::selectFont(const TextStyle& style, double size) const {
    if (g_fonts) {
        cairo_set_font_face(cr_, style.font == FontKind::BOLD ? g_fonts->bold() : g_fonts->text());
    }
    cairo_set_font_size(cr_, size);
}

double Canvas::textWidth(const std::string& utf8, const TextStyle& style) const {
    selectFont(style, style.size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr_, utf8.c_str(), &ext);
    return ext.x_advance;
}

// The style is a copy, so shrinking does not reach the caller. A text 200 wide with maxWidth 100
// goes from size 32 to 16, while the stroke width stays as given.
void Canvas::text(const std::string& utf8, double cx, double cy, TextStyle style, double maxWidth) {
    if (utf8.empty()) {
        return;
    }
    double w = textWidth(utf8, style);
    if (maxWidth > 0 && w > maxWidth) {
        style.size *= maxWidth / w;
        w = maxWidth;
    }
    selectFont(style, style.size);
    cairo_font_extents_t fe;
    cairo_font_extents(cr_, &fe);
    // Centre on the cap height: ascent and descent of CJK faces are nearly symmetric about the em box.
    const double baseline = cy + (fe.ascent - fe.descent) / 2;
    const double x = cx - w / 2;
    if (style.shadow) {
        cairo_new_path(cr_);
        cairo_move_to(cr_, x, baseline + std::max(2.0, style.size * 0.08));
        cairo_text_path(cr_, utf8.c_str());
        if (style.strokeWidth > 0) {
            strokePreserve(rgb(0, 0, 0, 0.35), style.strokeWidth * 2);
        }
        fill(rgb(0, 0, 0, 0.35));
    }
    cairo_new_path(cr_);
    cairo_move_to(cr_, x, baseline);
    cairo_text_path(cr_, utf8.c_str());
    if (style.strokeWidth > 0) {
        // The line is centred on the glyph edge and the fill then covers its inner half, so
        // doubling the width leaves strokeWidth visible outside.
        strokePreserve(style.stroke, style.strokeWidth * 2);
    }
    fill(style.fill);
}

// The widest line sets one scale for the size and the line height, so all lines keep the same
// size. Three lines with height 40 around cy 100 land at 60, 100 and 140; an empty line keeps its
// slot.
void Canvas::textLines(const std::string& utf8, double cx, double cy, TextStyle style, double lineHeight,
                       double maxWidth) {
    const std::vector<std::string> lines = splitLines(utf8);
    if (maxWidth > 0) {
        double widest = 0;
        for (const std::string& l : lines) {
            widest = std::max(widest, textWidth(l, style));
        }
        if (widest > maxWidth) {
            lineHeight *= maxWidth / widest;
            style.size *= maxWidth / widest;
        }
    }
    const double top = cy - lineHeight * (lines.size() - 1) / 2.0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text(lines[i], cx, top + lineHeight * i, style);
    }
}

// --- Images ---

void Canvas::paint(const Canvas& other, double x, double y, double scale, double alpha) {
    cairo_save(cr_);
    cairo_translate(cr_, x, y);
    cairo_scale(cr_, scale, scale);
    cairo_set_source_surface(cr_, other.surface_, 0, 0);
    // The filter belongs to the source pattern, so it can only be set after the surface has become
    // the source.
    cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_GOOD);
    cairo_paint_with_alpha(cr_, alpha);
    cairo_restore(cr_);
}

void Canvas::desaturate(double amount, double darken) {
    cairo_surface_flush(surface_);
    unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    for (int y = 0; y < height_; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < width_; ++x) {
            const std::uint32_t p = row[x];
            const double a = (p >> 24) & 0xFF;
            double r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            // Channels are premultiplied by alpha. Moving them towards this weighted mean and
            // darkening keeps them at or below alpha when both amounts lie in 0 to 1. Opaque red
            // with 0.92 and 0.38 becomes 56, 44, 44.
            const double l = 0.3 * r + 0.59 * g + 0.11 * b;
            r = (r + (l - r) * amount) * (1 - darken);
            g = (g + (l - g) * amount) * (1 - darken);
            b = (b + (l - b) * amount) * (1 - darken);
            auto c = [](double v) { return static_cast<std::uint32_t>(std::clamp(std::lround(v), 0L, 255L)); };
            row[x] = (static_cast<std::uint32_t>(a) << 24) | (c(r) << 16) | (c(g) << 8) | c(b);
        }
    }
    // Cairo has to be told that the pixels changed behind its back before it draws on the surface
    // again.
    cairo_surface_mark_dirty(surface_);
}

// --- Pixels ---

std::vector<std::uint8_t> Canvas::png() const {
    cairo_surface_flush(surface_);
    std::vector<std::uint8_t> out;
    cairo_surface_write_to_png_stream(surface_, appendBytes, &out);
    return out;
}

} // namespace assetgen
