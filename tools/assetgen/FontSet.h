// The two fonts of the pack, opened with FreeType for the generator's own drawing, so that the text baked into
// the art is set in the same faces as the game's labels.
#pragma once

#include <cairo.h>

#include <string>

namespace assetgen {

class FontSet final {
public:
    FontSet() = default;
    ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    // Opens the text font and the bold font (face 0 of a collection). False, with a message, when one fails.
    bool open(const std::string& textPath, const std::string& boldPath, std::string& error);
    cairo_font_face_t* text() const { return text_; }
    cairo_font_face_t* bold() const { return bold_; }

private:
    void* library_ = nullptr;  // FT_Library
    void* textFace_ = nullptr; // FT_Face
    void* boldFace_ = nullptr;
    cairo_font_face_t* text_ = nullptr;
    cairo_font_face_t* bold_ = nullptr;
};

// The code points of a UTF-8 text (invalid bytes are skipped).
std::u32string decodeUtf8(const std::string& utf8);

} // namespace assetgen
