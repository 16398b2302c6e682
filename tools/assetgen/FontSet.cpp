/*
 * Opens two font files with FreeType, wraps each as a cairo font face, and turns UTF-8 text into
 * code points. open stores each handle as soon as it exists and returns at the first failure, so
 * the destructor tests every handle and frees just what was made.
 */
#include "tools/assetgen/FontSet.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace assetgen {

// The cairo faces refer to the FreeType faces, which belong to the library, so each layer is
// released before the one it rests on.
FontSet::~FontSet() {
    if (text_) {
        cairo_font_face_destroy(text_);
    }
    if (bold_) {
        cairo_font_face_destroy(bold_);
    }
    if (textFace_) {
        FT_Done_Face(static_cast<FT_Face>(textFace_));
    }
    if (boldFace_) {
        FT_Done_Face(static_cast<FT_Face>(boldFace_));
    }
    if (library_) {
        FT_Done_FreeType(static_cast<FT_Library>(library_));
    }
}

bool FontSet::open(const std::string& textPath, const std::string& boldPath, std::string& error) {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
        error = "FreeType could not start";
        return false;
    }
    library_ = lib;
    FT_Face textFace = nullptr;
    FT_Face boldFace = nullptr;
    if (FT_New_Face(lib, textPath.c_str(), 0, &textFace) != 0) {
        error = "cannot open font " + textPath;
        return false;
    }
    textFace_ = textFace;
    if (FT_New_Face(lib, boldPath.c_str(), 0, &boldFace) != 0) {
        error = "cannot open font " + boldPath;
        return false;
    }
    boldFace_ = boldFace;
    text_ = cairo_ft_font_face_create_for_ft_face(textFace, 0);
    bold_ = cairo_ft_font_face_create_for_ft_face(boldFace, 0);
    return true;
}

std::u32string decodeUtf8(const std::string& utf8) {
    std::u32string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the length: 0xE3 starts with the bits 1110, so len is 3.
        int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || i + len > utf8.size()) {
            ++i;
            continue;
        }
        char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        for (int k = 1; k < len; ++k) {
            // Each following byte adds six bits: E3 81 82 gives 3, then 0xC1, then 0x3042.
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        out.push_back(c);
        i += len;
    }
    return out;
}

} // namespace assetgen
