// Open TTF/OTF/TTC fonts by file and size (SDL2_ttf), kept for the life of the process.
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>

typedef struct _TTF_Font TTF_Font;

namespace kyr {

class FontCache final {
public:
    static FontCache* getInstance();
    ~FontCache();

    // The font at a pixel size; null when the file is missing or not a font (logged once per file).
    [[nodiscard]] TTF_Font* getFont(const std::string& fontFile, int size);
    void clear();

private:
    struct Entry {
        TTF_Font* font = nullptr;
        std::string* bytes = nullptr; // SDL_ttf reads from this buffer for as long as the font is open
    };
    std::map<std::pair<std::string, int>, Entry> fonts;
    std::set<std::string> failed;
    bool initialised = false;
};

} // namespace kyr
