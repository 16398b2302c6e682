// Stage histogram of a simulation, drawn with cairo's image surface.
#include "tools/kyrcard-tool/SimulationChart.h"

#include "engine/base/FileUtils.h"

#include <cairo.h>

#include <algorithm>
#include <cstdio>

namespace tool {
namespace {
// Turns a list of stages into a PNG: writeStageChart counts the runs per stage, draws bars, a
// cumulative line, axes and labels on an in-memory cairo surface, encodes it into a string and
// hands that to the file writer. Three lambdas map stage, count and share to pixels, so shapes and
// tick labels agree on one scale. Drawing order matters, since later shapes cover earlier ones and
// a colour stays set until the next is chosen.
constexpr int WIDTH = 1000;
constexpr int HEIGHT = 600;
constexpr double LEFT = 80, RIGHT = 80, TOP = 60, BOTTOM = 70;

// alignX is the part of the text's width lying left of x: 0 starts at x, 0.5 centres, 1 ends
// there. Subtracting x_bearing lines up the visible ink; y is the baseline.
void text(cairo_t* cr, double x, double y, const std::string& s, double size, double alignX) {
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, s.c_str(), &ext);
    cairo_move_to(cr, x - ext.width * alignX - ext.x_bearing, y);
    cairo_show_text(cr, s.c_str());
}

// Moves the origin to (x, y) and turns it a quarter counter-clockwise, so text() reads upwards;
// the save and restore keep the turn from later drawing.
void verticalText(cairo_t* cr, double x, double y, const std::string& s, double size) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, -1.5707963267948966);
    text(cr, 0, 0, s, size, 0.5);
    cairo_restore(cr);
}

// A round step (1, 2, 5 × 10^k) giving at most about `ticks` marks up to `top`.
int tickStep(int top, int ticks) {
    // The division is whole: top 100 with 8 ticks rejects 1, 2, 5 and 10 (100 / 10 = 10) and
    // settles on 20, which marks 0 to 100 in six labels.
    int step = 1;
    for (;;) {
        for (int m : {1, 2, 5})
            if (top / (step * m) <= ticks)
                return step * m;
        step *= 10;
    }
}
} // namespace

bool writeStageChart(const std::string& path, const std::vector<int>& stages, const std::string& title,
                     std::string& error) {
    // At least 1, and an empty list never reaches max_element, whose end iterator must not be
    // dereferenced.
    const int maxStage = stages.empty() ? 1 : std::max(1, *std::max_element(stages.begin(), stages.end()));
    std::vector<long> counts(static_cast<size_t>(maxStage) + 1, 0);
    for (int s : stages)
        if (s >= 0)
            ++counts[static_cast<size_t>(s)];
    // The floors of 1 here and in total keep the scales from dividing by zero when there are no
    // runs.
    const long highest = std::max<long>(1, *std::max_element(counts.begin(), counts.end()));
    const double total = std::max<double>(1.0, static_cast<double>(stages.size()));

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, WIDTH, HEIGHT);
    cairo_t* cr = cairo_create(surface);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);

    const double plotW = WIDTH - LEFT - RIGHT, plotH = HEIGHT - TOP - BOTTOM;
    // Stage 0 has a slot too, hence the + 1: with maxStage 9 the 840 pixel plot gives ten slots of
    // 84.
    const double barW = plotW / static_cast<double>(maxStage + 1);
    auto xOf = [&](double stage) { return LEFT + stage * barW; };
    // Pixel y grows downwards, so heights are taken off the bottom edge: with highest 4, a count
    // of 1 lands at 60 + 470 - 117.5 = 412.5.
    auto yCount = [&](double count) { return TOP + plotH - plotH * count / static_cast<double>(highest); };
    auto yShare = [&](double share) { return TOP + plotH - plotH * share; };

    // Bars: runs per stage reached.
    cairo_set_source_rgb(cr, 0.27, 0.51, 0.71);
    for (int s = 0; s <= maxStage; ++s) {
        const long c = counts[static_cast<size_t>(s)];
        if (c > 0) {
            cairo_rectangle(cr, xOf(s) + barW * 0.1, yCount(static_cast<double>(c)), barW * 0.8,
                            plotH * static_cast<double>(c) / static_cast<double>(highest));
        }
    }
    // Fills all the rectangles at once and empties the path, so the line below starts clean.
    cairo_fill(cr);

    // Cumulative share of runs that ended at or below each stage.
    cairo_set_source_rgb(cr, 0.85, 0.33, 0.1);
    cairo_set_line_width(cr, 2);
    double cumulative = 0;
    for (int s = 0; s <= maxStage; ++s) {
        cumulative += static_cast<double>(counts[static_cast<size_t>(s)]);
        // Points sit at slot centres, above the bars: stages 1, 1, 3 give shares 0, 0.67, 0.67, 1.
        const double x = xOf(s + 0.5), y = yShare(cumulative / total);
        if (s == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_stroke(cr);

    // Axes, ticks and labels.
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, LEFT, TOP);
    cairo_line_to(cr, LEFT, TOP + plotH);
    cairo_line_to(cr, LEFT + plotW, TOP + plotH);
    cairo_line_to(cr, LEFT + plotW, TOP);
    cairo_stroke(cr);
    char label[32];
    const int xStep = tickStep(maxStage, 20);
    for (int s = 0; s <= maxStage; s += xStep) {
        std::snprintf(label, sizeof(label), "%d", s);
        text(cr, xOf(s + 0.5), TOP + plotH + 18, label, 12, 0.5);
    }
    const int yStep = tickStep(static_cast<int>(highest), 8);
    for (long c = 0; c <= highest; c += yStep) {
        std::snprintf(label, sizeof(label), "%ld", c);
        text(cr, LEFT - 8, yCount(static_cast<double>(c)) + 4, label, 12, 1.0);
    }
    for (int pct = 0; pct <= 100; pct += 20) {
        std::snprintf(label, sizeof(label), "%d%%", pct);
        text(cr, LEFT + plotW + 8, yShare(pct / 100.0) + 4, label, 12, 0.0);
    }
    text(cr, WIDTH / 2.0, 35, title, 18, 0.5);
    text(cr, LEFT + plotW / 2, HEIGHT - 20, "stage reached", 14, 0.5);
    verticalText(cr, 25, TOP + plotH / 2, "runs", 14);
    cairo_set_source_rgb(cr, 0.85, 0.33, 0.1);
    verticalText(cr, WIDTH - 20, TOP + plotH / 2, "cumulative share of runs", 14);

    cairo_destroy(cr);
    // Encoded in memory, then written through the one checked file path (a full disk leaves no cut picture).
    std::string png;
    const cairo_status_t status = cairo_surface_write_to_png_stream(
        surface,
        [](void* closure, const unsigned char* data, unsigned int length) {
            // Cairo may deliver the picture in several pieces, so each is appended. The lambda
            // captures nothing, as a C callback requires, and reaches png through closure.
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &png);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        error = std::string("cannot encode the chart: ") + cairo_status_to_string(status);
        return false;
    }
    if (!kyr::FileUtils::writeFile(path, png)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace tool
