// The statistics display and its 3 x 5 pixel font.
#include "engine/director/StatsDisplay.h"

#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"

#include <cstring>
#include <vector>

namespace kyr {

namespace {
// Glyphs of 3 x 5 pixels, rows from the top, "#" lit. Order of GLYPH_CHARS.
constexpr const char* GLYPH_CHARS = "0123456789.:ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// Entry g belongs to character g of GLYPH_CHARS, and the pixel at column x of row y is character y
// * 3 + x of its string. The two tables must grow together, since makeFontTexture takes its glyph
// count from GLYPH_CHARS alone.
constexpr const char* GLYPHS[] = {
    "####.##.##.####", ".#.##..#..#.###", "###..#####..###", "###..####..####", "#.##.####..#..#", "####..###..####",
    "####..####.####", "###..#..#..#..#", "####.#####.####", "####.####..####", ".............#.", "....#.....#....",
    ".#.#.#####.##.#", "##.#.###.#.###.", "####..#..#..###", "##.#.##.##.###.", "####..####..###", "####..####..#..",
    "####..#.##.####", "#.##.#####.##.#", "###.#..#..#.###", "..#..#..##.####", "#.##.###.#.##.#", "#..#..#..#..###",
    "#.########.##.#", "##.#.##.##.##.#", "####.##.##.####", "####.#####..#..", ".#.#.##.###..##", "##.#.###.#.##.#",
    "####..###..####", "###.#..#..#..#.", "#.##.##.##.####", "#.##.##.##.#.#.", "#.##.########.#", "#.##.#.#.#.##.#",
    "#.##.#.#..#..#.", "###..#.#.#..###",
};
constexpr int GW = 3, GH = 5;
constexpr int CELL_W = GW + 1; // texture cells keep a blank column and row between glyphs
constexpr int CELL_H = GH + 1;
constexpr float PIXEL = 3.0f; // design points per glyph pixel
} // namespace

// The result is autoreleased, so a caller that keeps it past the next clearing of the pool must
// retain it, as Director::setDisplayStats does. Null when either setup step fails.
StatsDisplay* StatsDisplay::create() {
    auto* display = new StatsDisplay();
    if (!display->init() || !display->makeFontTexture()) {
        delete display;
        return nullptr;
    }
    display->autorelease();
    return display;
}

StatsDisplay::~StatsDisplay() {
    if (font)
        font->release();
}

// Lays the glyphs side by side in one row of cells: 38 characters give a texture of 152 x 6
// pixels.
bool StatsDisplay::makeFontTexture() {
    const int count = static_cast<int>(std::strlen(GLYPH_CHARS));
    const int w = count * CELL_W, h = CELL_H;
    // Zero fill leaves unlit pixels and the gaps between cells fully transparent.
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4, 0);
    for (int g = 0; g < count; ++g) {
        const char* bits = GLYPHS[g];
        size_t length = std::strlen(bits);
        for (int y = 0; y < GH; ++y) {
            for (int x = 0; x < GW; ++x) {
                size_t i = static_cast<size_t>(y * GW + x);
                if (i < length && bits[i] == '#') {
                    // Four bytes per pixel: glyph 2, column 1, row 3 lands at (3 * 152 + 2 * 4 +
                    // 1) * 4 = byte 1860.
                    uint8_t* p = pixels.data() + (static_cast<size_t>(y) * w + g * CELL_W + x) * 4;
                    p[0] = p[1] = p[2] = p[3] = 255;
                }
            }
        }
    }
    font = new Texture2D();
    if (!font->initWithData(pixels.data(), w, h)) {
        font->release();
        // Cleared because create then deletes the display, and the destructor would release the
        // texture a second time.
        font = nullptr;
        return false;
    }
    font->setAliasTexParameters();
    return true;
}

// Sizes the node by its longest line: 3 lines of at most 9 characters give 9 * 4 * 3 = 108 by 3 *
// 6 * 3 = 54 points.
void StatsDisplay::setText(const std::string& value) {
    text = value;
    int lines = 1, column = 0, widest = 0;
    for (char c : text) {
        if (c == '\n') {
            ++lines;
            column = 0;
        } else {
            widest = std::max(widest, ++column);
        }
    }
    setContentSize(Size(widest * CELL_W * PIXEL, lines * CELL_H * PIXEL));
}

void StatsDisplay::draw(Renderer* renderer, const AffineTransform& t) {
    if (!font || text.empty())
        return;
    const float tw = static_cast<float>(font->getPixelsWide()), th = static_cast<float>(font->getPixelsHigh());
    const float lineHeight = CELL_H * PIXEL;
    // y is the bottom of the current line and falls with each newline; a height of 54 starts the
    // first line at 36.
    float x = 0.0f, y = contentSize.height - lineHeight;
    // A dark backing keeps the text readable over any scene.
    Quad back;
    Vec2 corners[4] = {t.apply({-2, -2}), t.apply({contentSize.width + 2, -2}), t.apply({-2, contentSize.height + 2}),
                       t.apply({contentSize.width + 2, contentSize.height + 2})};
    // Same order as corners, which the loop pairs by index.
    QuadVertex* bv[4] = {&back.bl, &back.br, &back.tl, &back.tr};
    for (int i = 0; i < 4; ++i) {
        bv[i]->x = corners[i].x;
        bv[i]->y = corners[i].y;
        bv[i]->r = bv[i]->g = bv[i]->b = 0;
        bv[i]->a = 160;
    }
    renderer->drawQuad(back, nullptr, nullptr, BlendFunc::ALPHA_PREMULTIPLIED);
    for (char c : text) {
        if (c == '\n') {
            x = 0.0f;
            y -= lineHeight;
            continue;
        }
        // Lower case folds to upper. The zero character is excluded because strchr would match the
        // terminator and give an index past the last glyph.
        const char* found = c ? std::strchr(GLYPH_CHARS, c >= 'a' && c <= 'z' ? c - 32 : c) : nullptr;
        if (found) {
            int g = static_cast<int>(found - GLYPH_CHARS);
            // Glyph 2 spans u from 8/152 to 11/152, leaving out the blank column.
            float u0 = g * CELL_W / tw, u1 = (g * CELL_W + GW) / tw, v0 = 0.0f, v1 = GH / th;
            Vec2 p0 = t.apply({x, y}), p1 = t.apply({x + GW * PIXEL, y}), p2 = t.apply({x, y + GH * PIXEL}),
                 p3 = t.apply({x + GW * PIXEL, y + GH * PIXEL});
            Quad q;
            // The bottom corners take v1 because the texture's rows run from the top of the glyph.
            q.bl = {p0.x, p0.y, u0, v1, displayedColor.r, displayedColor.g, displayedColor.b, 255};
            q.br = {p1.x, p1.y, u1, v1, displayedColor.r, displayedColor.g, displayedColor.b, 255};
            q.tl = {p2.x, p2.y, u0, v0, displayedColor.r, displayedColor.g, displayedColor.b, 255};
            q.tr = {p3.x, p3.y, u1, v0, displayedColor.r, displayedColor.g, displayedColor.b, 255};
            renderer->drawQuad(q, font, nullptr, BlendFunc::ALPHA_PREMULTIPLIED);
        }
        // Characters without a glyph, such as spaces, also advance, in step with the columns
        // setText counted.
        x += CELL_W * PIXEL;
    }
}

} // namespace kyr
