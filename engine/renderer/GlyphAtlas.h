// Shared textures that hold glyph coverage, so that text is drawn as quads of a few textures rather than one
// picture per label. Engine-internal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kyr {

class Texture2D;

// Pages of PAGE_SIZE x PAGE_SIZE RGBA pixels, white and premultiplied (coverage a is stored as a, a, a, a), so the
// built-in program tints a glyph with its quad's colour. Each glyph sits on a shelf with a transparent ring of
// PADDING pixels, so linear filtering of a scaled glyph fades into nothing as a picture's edge does.
//
// place() only writes the page's coverage in memory; the changed rectangle reaches GL when the renderer sends a
// frame (flushUploads), once a frame however many glyphs were placed. When every page is full, all of them are retired
// at once and placing starts again on an empty page under a new generation: a slot of an older generation is
// stale, and its owner places its glyphs again. Retired textures stay alive until the end of the frame (quads
// recorded before the retirement still draw them). Main thread only.
class GlyphAtlas final {
public:
    static constexpr int PAGE_SIZE = 1024;
    static constexpr int MAX_PAGES = 4;
    static constexpr int PADDING = 1;

    // Where a glyph's picture lies: page, and texture coordinates of the glyph with its padding ring.
    struct Slot {
        unsigned long generation = 0;
        int page = -1;
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    };

    static GlyphAtlas* getInstance();

    // Copies `width` x `height` coverage bytes into a page. False for a glyph larger than a page or empty.
    bool place(const uint8_t* coverage, int width, int height, Slot& out);
    // Whether the slot is of the current generation.
    [[nodiscard]] bool holds(const Slot& slot) const { return slot.page >= 0 && slot.generation == generation; }
    [[nodiscard]] unsigned long getGeneration() const { return generation; }
    // The texture of a page, made now if it has none yet (its pixels follow at the frame's upload); null without a
    // GL context.
    [[nodiscard]] Texture2D* pageTexture(int page);
    // Sends what changed since the last upload to GL (called before a frame is drawn).
    void flushUploads();
    // Drops every page (the GL context is going away); slots held anywhere become stale.
    void clear();
    [[nodiscard]] size_t getPageCount() const { return pages.size(); }

private:
    struct Shelf {
        int y = 0;
        int height = 0;
        int x = 0;
    };
    struct Page {
        std::vector<uint8_t> coverage; // PAGE_SIZE x PAGE_SIZE, one byte a pixel
        std::vector<Shelf> shelves;
        int nextY = 0; // the top of the space no shelf has taken yet
        // The rectangle [dirtyLeft, dirtyRight) x [dirtyTop, dirtyBottom) waits for the upload.
        int dirtyLeft = PAGE_SIZE, dirtyTop = PAGE_SIZE, dirtyRight = 0, dirtyBottom = 0;
        Texture2D* texture = nullptr; // retained
        unsigned int contextId = 0;
    };

    bool placeIn(Page& page, int width, int height, int& x, int& y);
    void upload(Page& page);
    static void markDirty(Page& page, int left, int top, int right, int bottom);
    void retireAll();

    std::vector<Page> pages;
    unsigned long generation = 1;
    std::vector<uint8_t> scratch; // the RGBA rows of an upload
};

} // namespace kyr
