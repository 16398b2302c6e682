// Rendered glyph coverage by font, size, style and code point, shared by every text label.
#pragma once

#include "engine/renderer/GlyphAtlas.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace kyr {

// Coverage (0..255) of one glyph as SDL_ttf draws a one-character text: `width` x `height` pixels with the
// pen origin at `originX` from the left edge and the font's ascent line at the top. With an outline of n
// pixels the picture grows by n on every side.
struct Glyph {
    int width = 0;
    int height = 0;
    int originX = 0;
    int advance = 0;
    std::vector<uint8_t> coverage;
    // Where labels that draw glyph quads find this glyph's picture (placed on first use).
    mutable GlyphAtlas::Slot slot;
    mutable int8_t blank = -1; // whether no pixel is covered; -1 until a label asks
};

// Line metrics of a font at a size.
struct FontMetrics {
    int ascent = 0;
    int height = 0;
    int lineSkip = 0;
};

// Main thread only. Glyphs are kept until clear(); a glyph handed out stays valid until clear() or trim(). A label
// calls trim() before it lays out and paints, which empties a cache that has reached MAX_GLYPHS (labels keep their
// rendered pictures, so only later renders pay for it); the glyphs one render holds are thus never freed under it.
// Advances and kerning, which laying out needs, are kept apart from the pictures: a label that shrinks to fit tries
// sizes it never paints, and asks only for those.
class GlyphCache final {
public:
    static constexpr size_t MAX_GLYPHS = 8192;

    static GlyphCache* getInstance();

    // The font of a label: a font file (asset or absolute path), or a system font for any other name.
    [[nodiscard]] static std::string resolveFontFile(const std::string& fontName);
    // Null when the font cannot be opened.
    [[nodiscard]] TTF_Font* font(const std::string& fontFile, int size);
    [[nodiscard]] FontMetrics metrics(const std::string& fontFile, int size);
    // Null when the font is missing. Kerning in pixels between two code points.
    [[nodiscard]] const Glyph* glyph(const std::string& fontFile, int size, bool bold, int outline, char32_t c);
    // The pen advance of a glyph in pixels (0 when the font is missing), without drawing the glyph.
    [[nodiscard]] int advance(const std::string& fontFile, int size, bool bold, char32_t c);
    [[nodiscard]] int kerning(const std::string& fontFile, int size, char32_t left, char32_t right);
    void clear();
    void trim() {
        if (glyphCount >= MAX_GLYPHS || metricCount >= 8 * MAX_GLYPHS)
            clear();
    }
    [[nodiscard]] size_t size() const { return glyphCount; }
    // Glyphs rendered since start (for tests that check the cache is used).
    [[nodiscard]] unsigned long getRenderCount() const { return renders; }

private:
    // What is known of one font file, by size, style and code point packed into one number.
    struct FontTables {
        std::unordered_map<uint64_t, Glyph> glyphs;
        std::unordered_map<uint64_t, int> advances;
        std::unordered_map<uint64_t, int> kerning;
        std::unordered_map<int, FontMetrics> metrics;
    };
    FontTables& tablesOf(const std::string& fontFile);

    std::unordered_map<std::string, FontTables> fonts;
    // The font asked for last (labels ask for one font many times in a row).
    const std::string* lastFile = nullptr;
    FontTables* lastTables = nullptr;
    size_t glyphCount = 0;
    size_t metricCount = 0; // advances and kerning pairs
    unsigned long renders = 0;
};

} // namespace kyr
