// Glyph pages: shelf packing in memory, row bands uploaded once per frame.
#include "engine/renderer/GlyphAtlas.h"

#include "engine/platform/GLContext.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstring>

namespace kyr {

namespace {
// A shelf serves glyphs up to this many rows shorter than itself, so text of one size shares shelves and a
// small glyph does not take a tall shelf's row.
constexpr int SHELF_SLACK = 4;
} // namespace

GlyphAtlas* GlyphAtlas::getInstance() {
    static GlyphAtlas instance;
    return &instance;
}

bool GlyphAtlas::placeIn(Page& page, int width, int height, int& x, int& y) {
    // The lowest fitting shelf of a height close to the glyph's; else a new shelf below the others.
    Shelf* best = nullptr;
    for (Shelf& shelf : page.shelves) {
        if (shelf.height < height || shelf.height > height + SHELF_SLACK || shelf.x + width > PAGE_SIZE)
            continue;
        if (!best || shelf.height < best->height)
            best = &shelf;
    }
    if (!best) {
        if (page.nextY + height > PAGE_SIZE)
            return false;
        page.shelves.push_back(Shelf{page.nextY, height, 0});
        page.nextY += height;
        best = &page.shelves.back();
    }
    x = best->x;
    y = best->y;
    best->x += width;
    return true;
}

bool GlyphAtlas::place(const uint8_t* coverage, int width, int height, Slot& out) {
    const int w = width + 2 * PADDING, h = height + 2 * PADDING;
    if (!coverage || width <= 0 || height <= 0 || w > PAGE_SIZE || h > PAGE_SIZE)
        return false;
    int x = 0, y = 0, index = -1;
    for (size_t i = 0; i < pages.size() && index < 0; ++i)
        if (placeIn(pages[i], w, h, x, y))
            index = static_cast<int>(i);
    if (index < 0) {
        if (pages.size() >= MAX_PAGES)
            retireAll();
        pages.emplace_back();
        pages.back().coverage.assign(static_cast<size_t>(PAGE_SIZE) * PAGE_SIZE, 0);
        index = static_cast<int>(pages.size()) - 1;
        if (!placeIn(pages.back(), w, h, x, y))
            return false;
    }
    Page& page = pages[static_cast<size_t>(index)];
    // The padding ring stays as the page was made: empty.
    for (int row = 0; row < height; ++row)
        std::memcpy(page.coverage.data() + static_cast<size_t>(y + PADDING + row) * PAGE_SIZE + x + PADDING,
                    coverage + static_cast<size_t>(row) * width, static_cast<size_t>(width));
    markDirty(page, x, y, x + w, y + h);
    const float size = static_cast<float>(PAGE_SIZE);
    out.generation = generation;
    out.page = index;
    out.u0 = static_cast<float>(x) / size;
    out.v0 = static_cast<float>(y) / size;
    out.u1 = static_cast<float>(x + w) / size;
    out.v1 = static_cast<float>(y + h) / size;
    return true;
}

Texture2D* GlyphAtlas::pageTexture(int index) {
    if (index < 0 || index >= static_cast<int>(pages.size()))
        return nullptr;
    Page& page = pages[static_cast<size_t>(index)];
    const unsigned int context = glcontext::currentId();
    if (context == 0)
        return nullptr;
    if (page.texture && page.contextId != context) {
        // Made in another context: its pixels are not this one's.
        page.texture->release();
        page.texture = nullptr;
    }
    if (!page.texture) {
        markDirty(page, 0, 0, PAGE_SIZE, page.nextY);
        auto* texture = new Texture2D();
        // Made empty at full size; what is placed on it is sent as row bands before the frame is drawn.
        scratch.assign(static_cast<size_t>(PAGE_SIZE) * PAGE_SIZE * 4, 0);
        if (!texture->initWithPremultipliedData(scratch.data(), PAGE_SIZE, PAGE_SIZE)) {
            texture->release();
            return nullptr;
        }
        page.texture = texture;
        page.contextId = context;
    }
    return page.texture;
}

void GlyphAtlas::markDirty(Page& page, int left, int top, int right, int bottom) {
    page.dirtyLeft = std::min(page.dirtyLeft, left);
    page.dirtyTop = std::min(page.dirtyTop, top);
    page.dirtyRight = std::max(page.dirtyRight, right);
    page.dirtyBottom = std::max(page.dirtyBottom, bottom);
}

void GlyphAtlas::upload(Page& page) {
    if (!page.texture || page.dirtyLeft >= page.dirtyRight || page.dirtyTop >= page.dirtyBottom)
        return;
    const int left = page.dirtyLeft, top = page.dirtyTop;
    const int width = page.dirtyRight - left, rows = page.dirtyBottom - top;
    page.dirtyLeft = page.dirtyTop = PAGE_SIZE;
    page.dirtyRight = page.dirtyBottom = 0;
    // GL ES 2 has no row length for uploads: the rectangle is packed first.
    scratch.resize(static_cast<size_t>(width) * rows * 4);
    uint8_t* dst = scratch.data();
    for (int y = 0; y < rows; ++y) {
        const uint8_t* src = page.coverage.data() + static_cast<size_t>(top + y) * PAGE_SIZE + left;
        for (int x = 0; x < width; ++x, dst += 4)
            dst[0] = dst[1] = dst[2] = dst[3] = src[x];
    }
    glBindTexture(GL_TEXTURE_2D, page.texture->getName());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, left, top, width, rows, GL_RGBA, GL_UNSIGNED_BYTE, scratch.data());
    Renderer::noteResourceChanged();
}

void GlyphAtlas::flushUploads() {
    if (glcontext::currentId() == 0)
        return;
    for (Page& page : pages)
        if (page.contextId == glcontext::currentId())
            upload(page);
}

void GlyphAtlas::retireAll() {
    // Quads recorded earlier in this frame may still draw these textures: they go at the end of the frame, with
    // what was placed on them sent first.
    flushUploads();
    for (Page& page : pages)
        if (page.texture)
            page.texture->autorelease();
    pages.clear();
    ++generation;
}

void GlyphAtlas::clear() {
    for (Page& page : pages)
        if (page.texture)
            page.texture->release();
    pages.clear();
    scratch.clear();
    scratch.shrink_to_fit();
    ++generation;
}

} // namespace kyr
