// Open TTF/OTF/TTC fonts by file (SDL2_ttf), kept for the life of the process and set to the size asked for.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

typedef struct _TTF_Font TTF_Font;

namespace kyr {

class FontCache final {
public:
    static FontCache* getInstance();
    ~FontCache();

    // The font at a pixel size; null when the file is missing or not a font (logged once per file). A file has one
    // font, set to each size asked for: what is handed out is used at once, before the next getFont of that file.
    [[nodiscard]] TTF_Font* getFont(const std::string& fontFile, int size);
    void clear();
    // Bytes of font files held (each file once, whatever the number of sizes open), mapped or copied.
    [[nodiscard]] size_t getHeldBytes() const;
    // Of those, the bytes copied into memory (a file that could not be mapped).
    [[nodiscard]] size_t getCopiedBytes() const;

    // A font file's bytes: the file mapped read-only when it can be (only the pages the glyphs read become
    // resident, and the system can drop them again), else a copy in memory.
    class FileBytes;

private:
    // SDL_ttf reads from a file's bytes for as long as a font on them is open: the file is mapped (a CJK font file
    // is some 20 MB, of which a game's texts read a small part).
    std::map<std::string, std::shared_ptr<const FileBytes>> files;
    // One open font per file, whatever the number of sizes the labels use: each open font holds the file's parsed
    // tables (half a megabyte for a CJK font), and labels that shrink their text to fit try dozens of sizes.
    struct OpenFont {
        TTF_Font* font = nullptr;
        int size = 0;
    };
    std::map<std::string, OpenFont> fonts;
    std::set<std::string> failed;
    bool initialised = false;
    std::string filledUnderRoot; // the asset root the entries were found under
};

} // namespace kyr
