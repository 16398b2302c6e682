// Reading the generated pack back for the tests: PNG pixels, the frames of a property-list sheet, paths.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "tools/assetgen/FileBytes.h"

namespace packreader {

// Pixels are packed row after row without padding, width * height of them, with alpha in the top
// byte. An image that failed to load stays at width 0, which ok() reports. at() checks no bounds,
// so callers must stay inside the image.
struct Image {
    int width = 0, height = 0;
    std::vector<std::uint32_t> argb; // premultiplied, as cairo keeps it
    bool ok() const { return width > 0; }
    std::uint32_t at(int x, int y) const { return argb[static_cast<std::size_t>(y) * width + x]; }
};

inline Image loadPng(const std::string& path) {
    Image img;
    // cairo returns an error surface on failure, never null, so asking for its status and
    // destroying it are valid either way.
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        img.width = cairo_image_surface_get_width(s);
        img.height = cairo_image_surface_get_height(s);
        const int stride = cairo_image_surface_get_stride(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        img.argb.resize(static_cast<std::size_t>(img.width) * img.height);
        for (int y = 0; y < img.height; ++y) {
            // A cairo row can be longer than its pixels, so rows are found by the stride in bytes
            // and copied one at a time.
            const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
            std::copy(row, row + img.width, img.argb.begin() + static_cast<std::ptrdiff_t>(y) * img.width);
        }
    }
    cairo_surface_destroy(s);
    return img;
}

// A frame's place in its atlas, in pixels; x + w and y + h are exclusive.
struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

struct Sheet {
    std::map<std::string, Rect> frames;
    std::string texture;
    int width = 0, height = 0;
};

// The text between the first `open` after `from` and the next `close`; `from` moves past it.
inline bool between(const std::string& text, std::size_t& from, const std::string& open, const std::string& close,
                    std::string& out) {
    // Both marks are searched for before anything is written, so on failure out and from keep
    // their values.
    const std::size_t a = text.find(open, from);
    if (a == std::string::npos) {
        return false;
    }
    const std::size_t b = text.find(close, a + open.size());
    if (b == std::string::npos) {
        return false;
    }
    out = text.substr(a + open.size(), b - a - open.size());
    from = b + close.size();
    return true;
}

// Parses the sheet format of tools/assetgen/README.md (one element a line, as the generator writes it).
inline Sheet loadSheet(const std::string& plistPath) {
    Sheet sheet;
    std::string text;
    if (!assetgen::readFileBytes(plistPath, text)) {
        return sheet;
    }
    const std::size_t metadata = text.find("<key>metadata</key>");
    std::size_t at = text.find("<key>frames</key>");
    // A sheet without both sections comes back empty, with no texture name and size 0.
    if (at == std::string::npos || metadata == std::string::npos) {
        return sheet;
    }
    // 17 is the length of "<key>frames</key>".
    at += 17;
    std::string name, rect;
    // The position is tested again after the search because the next key found may be the metadata
    // key itself, which ends the frames.
    while (at < metadata && between(text, at, "<key>", "</key>", name) && at < metadata) {
        if (!between(text, at, "<key>frame</key>", "</string>", rect)) {
            break;
        }
        Rect r;
        // The leading space in the format skips the line break and indent.
        // "<string>{{2,4},{60,32}}" gives x 2, y 4, w 60, h 32; a frame with fewer than four
        // numbers is left out.
        if (std::sscanf(rect.c_str(), " <string>{{%d,%d},{%d,%d}}", &r.x, &r.y, &r.w, &r.h) == 4) {
            sheet.frames[name] = r;
        }
        // Jumps over the rest of this frame's dict, so that its other keys are not taken for frame
        // names. If no end is found, at becomes npos and the loop stops.
        at = text.find("</dict>", at);
    }
    std::size_t m = metadata;
    std::string value;
    if (metadata != std::string::npos && between(text, m, "<key>size</key>", "</string>", value)) {
        std::sscanf(value.c_str(), " <string>{%d,%d}", &sheet.width, &sheet.height);
    }
    // The search starts again from the metadata key, so the size and the texture name may come in
    // either order.
    m = metadata;
    if (metadata != std::string::npos && between(text, m, "<key>textureFileName</key>", "</string>", value)) {
        const std::size_t lt = value.find("<string>");
        sheet.texture = lt == std::string::npos ? value : value.substr(lt + 8);
    }
    return sheet;
}

inline std::string env(const char* name, const char* fallback = "") {
    // A variable that is set but empty counts as set and gives an empty string, not the fallback.
    const char* v = std::getenv(name);
    return v ? v : fallback;
}

// The environment overrides the path built in at compile time; the KYR_DEFAULT_ macros must be
// defined by the build. The functions below work the same way.
inline std::string packDir() {
    return env("KYR_ASSETS", KYR_DEFAULT_ASSETS);
}
inline std::string sourceDir() {
    return env("KYR_SOURCE_DIR", KYR_DEFAULT_SOURCE_DIR);
}
inline std::string binDir() {
    return env("KYR_BIN_DIR", KYR_DEFAULT_BIN_DIR);
}
inline std::string textFont() {
    return env("KYR_FONT_TEXT", KYR_DEFAULT_FONT_TEXT);
}
inline std::string boldFont() {
    return env("KYR_FONT_BOLD", KYR_DEFAULT_FONT_BOLD);
}
inline std::string listPath() {
    return sourceDir() + "/tools/assetgen/asset_list.tsv";
}

} // namespace packreader
