// Glyph coverage rendered through SDL_ttf, once per font, size, style and code point.
#include "engine/scene/GlyphCache.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/renderer/FontCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <filesystem>
#include <set>
#include <unordered_map>
#include <vector>

namespace kyr {

namespace {

// System fonts looked for when a label names a font that is not a file (Japanese-capable ones first).
const char* const SYSTEM_FONTS[] = {
    "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
    "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};

// The first of the system's fonts that is there, for names that are no font file or one missing.
const std::string& systemFontFile() {
    static const std::string found = [] {
        std::error_code ec;
        for (const char* path : SYSTEM_FONTS)
            if (std::filesystem::exists(path, ec))
                return std::string(path);
        return std::string();
    }();
    return found;
}

bool isFontFileName(const std::string& name) {
    auto ext = std::filesystem::path(name).extension().string();
    for (auto& ch : ext)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return ext == ".ttf" || ext == ".otf" || ext == ".ttc";
}

// Size, style, outline and code point as one number (a code point takes 21 bits).
uint64_t keyOf(int size, bool bold, int outline, char32_t c) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(size)) << 32) |
           (static_cast<uint64_t>(static_cast<uint32_t>(outline) & 0x3FF) << 22) | (bold ? 1u << 21 : 0u) |
           (static_cast<uint64_t>(c) & 0x1FFFFF);
}

// Sets a font to a glyph's weight and no outline, for its metrics. SDL_ttf drops the font's whole glyph cache on
// every outline setting (and on a style change), so each setting is made only when it differs: a plain glyph is
// then loaded once for its metrics and its picture.
void useStyle(TTF_Font* f, bool bold) {
    const int style = bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL;
    if (TTF_GetFontStyle(f) != style)
        TTF_SetFontStyle(f, style);
    if (TTF_GetFontOutline(f) != 0)
        TTF_SetFontOutline(f, 0);
}

} // namespace

GlyphCache* GlyphCache::getInstance() {
    static GlyphCache cache;
    return &cache;
}

std::string GlyphCache::resolveFontFile(const std::string& fontName) {
    // Labels name their font every time they are made: what a name resolved to is remembered for as long as the
    // asset root and the search paths stay those it was resolved under (a font file missing then is missing still).
    struct Resolved {
        unsigned generation;
        std::string file;
    };
    static std::unordered_map<std::string, Resolved> resolved;
    const unsigned generation = FileUtils::getInstance()->getLookupGeneration();
    if (auto it = resolved.find(fontName); it != resolved.end() && it->second.generation == generation)
        return it->second.file;
    std::string file = systemFontFile();
    if (isFontFileName(fontName)) {
        if (FileUtils::getInstance()->isFileExist(fontName)) {
            file = fontName;
        } else {
            // A missing font file: the text still shows, in the system font (said once per file).
            static std::set<std::string> reported;
            if (reported.insert(fontName).second)
                log("Label: font file \"%s\" not found; using the system font", fontName.c_str());
        }
    }
    resolved[fontName] = Resolved{generation, file};
    return file;
}

TTF_Font* GlyphCache::font(const std::string& fontFile, int size) {
    if (fontFile.empty() || size <= 0)
        return nullptr;
    return FontCache::getInstance()->getFont(fontFile, size);
}

FontMetrics GlyphCache::metrics(const std::string& fontFile, int size) {
    FontTables& tables = tablesOf(fontFile);
    if (auto it = tables.metrics.find(size); it != tables.metrics.end())
        return it->second;
    FontMetrics m;
    TTF_Font* f = font(fontFile, size);
    if (!f)
        return m;
    if (TTF_GetFontOutline(f) != 0)
        TTF_SetFontOutline(f, 0);
    m.ascent = TTF_FontAscent(f);
    m.height = TTF_FontHeight(f);
    m.lineSkip = TTF_FontLineSkip(f);
    tables.metrics.emplace(size, m);
    return m;
}

GlyphCache::FontTables& GlyphCache::tablesOf(const std::string& fontFile) {
    if (lastFile && *lastFile == fontFile)
        return *lastTables;
    auto it = fonts.try_emplace(fontFile).first;
    lastFile = &it->first;
    lastTables = &it->second;
    return it->second;
}

void GlyphCache::clear() {
    fonts.clear();
    lastFile = nullptr;
    lastTables = nullptr;
    glyphCount = 0;
    metricCount = 0;
}

const Glyph* GlyphCache::glyph(const std::string& fontFile, int size, bool bold, int outline, char32_t c) {
    FontTables& tables = tablesOf(fontFile);
    const uint64_t key = keyOf(size, bold, outline, c);
    if (auto it = tables.glyphs.find(key); it != tables.glyphs.end())
        return &it->second;
    TTF_Font* f = font(fontFile, size);
    if (!f)
        return nullptr;
    Glyph g;
    useStyle(f, bold);
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(f, static_cast<Uint32>(c), &minx, &maxx, &miny, &maxy, &advance) == 0)
        g.advance = advance;
    g.originX = minx < 0 ? -minx : 0;
    if (outline != 0)
        TTF_SetFontOutline(f, outline);
    SDL_Surface* surface = nullptr;
    if (c != U' ' && c != U'\t' && TTF_GlyphIsProvided32(f, static_cast<Uint32>(c)))
        surface = TTF_RenderGlyph32_Blended(f, static_cast<Uint32>(c), SDL_Color{255, 255, 255, 255});
    if (outline != 0)
        TTF_SetFontOutline(f, 0);
    if (bold)
        TTF_SetFontStyle(f, TTF_STYLE_NORMAL);
    if (surface) {
        // Blended glyphs come as ARGB8888 already; another format is converted.
        SDL_Surface* argb = surface;
        if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
            argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(surface);
        }
        if (argb) {
            g.width = argb->w;
            g.height = argb->h;
            g.coverage.resize(static_cast<size_t>(g.width) * g.height);
            SDL_LockSurface(argb);
            for (int y = 0; y < g.height; ++y) {
                const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                                    static_cast<size_t>(y) * argb->pitch);
                for (int x = 0; x < g.width; ++x)
                    g.coverage[static_cast<size_t>(y) * g.width + x] = static_cast<uint8_t>(row[x] >> 24);
            }
            SDL_UnlockSurface(argb);
            SDL_FreeSurface(argb);
        }
    }
    ++renders;
    ++glyphCount;
    return &tables.glyphs.emplace(key, std::move(g)).first->second;
}

int GlyphCache::advance(const std::string& fontFile, int size, bool bold, char32_t c) {
    FontTables& tables = tablesOf(fontFile);
    const uint64_t key = keyOf(size, bold, 0, c);
    if (auto it = tables.glyphs.find(key); it != tables.glyphs.end())
        return it->second.advance;
    if (auto it = tables.advances.find(key); it != tables.advances.end())
        return it->second;
    TTF_Font* f = font(fontFile, size);
    if (!f)
        return 0;
    // The metrics as glyph() reads them.
    useStyle(f, bold);
    int minx = 0, maxx = 0, miny = 0, maxy = 0, value = 0;
    if (TTF_GlyphMetrics32(f, static_cast<Uint32>(c), &minx, &maxx, &miny, &maxy, &value) != 0)
        value = 0;
    if (bold)
        TTF_SetFontStyle(f, TTF_STYLE_NORMAL);
    tables.advances.emplace(key, value);
    ++metricCount;
    return value;
}

int GlyphCache::kerning(const std::string& fontFile, int size, char32_t left, char32_t right) {
    if (!left)
        return 0;
    FontTables& tables = tablesOf(fontFile);
    // Code points take 21 bits each; the size the rest.
    const uint64_t key = (static_cast<uint64_t>(size) << 42) | (static_cast<uint64_t>(left) << 21) | right;
    if (auto it = tables.kerning.find(key); it != tables.kerning.end())
        return it->second;
    TTF_Font* f = font(fontFile, size);
    if (!f)
        return 0;
    const int value = TTF_GetFontKerningSizeGlyphs32(f, static_cast<Uint32>(left), static_cast<Uint32>(right));
    tables.kerning.emplace(key, value);
    ++metricCount;
    return value;
}

} // namespace kyr
