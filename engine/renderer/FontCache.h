// Open TTF/OTF/TTC fonts (SDL2_ttf): a few per file, kept for the life of the process and set to the sizes asked for.
#pragma once

#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace kyr {

class FontCache final {
public:
    static FontCache* getInstance();
    ~FontCache();

    // Fonts open at once for one file. Each holds the file's parsed tables (half a megabyte for a CJK font) and
    // SDL_ttf's cache of its last glyphs, and labels that shrink their text to fit try dozens of sizes: the sizes
    // share these fonts, the one used longest ago taking the size a new request needs (cheap next to opening the
    // file again), while the two sizes of a label painted at its size and at the pixel size, or of a text that
    // mixes two, stay open. (Four a file cost some 15 MB more in a session for no measurable speed.)
    static constexpr size_t FONTS_PER_FILE = 2;

    // The font at a pixel size; null when the file is missing or not a font (logged once per file). What is
    // handed out is used at once: a later getFont of the same file may set it to another size.
    [[nodiscard]] TTF_Font* getFont(const std::string& fontFile, int size);
    // Opens the file's first font on a worker thread, for a getFont of the same file that comes later and sets it to
    // its size: the first opening of a CJK font (its tables parsed, some 8 ms) then runs while the main thread does
    // other work. A file already open, opening or known to fail is left alone; a failure is logged by that getFont.
    void prefetchFont(const std::string& fontFile);
    // The fonts open now (every file).
    [[nodiscard]] size_t getOpenFontCount() const;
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
    struct OpenFont {
        TTF_Font* font = nullptr;
        int size = 0;
        unsigned long lastUse = 0;
    };
    // At most FONTS_PER_FILE for each file.
    std::map<std::string, std::vector<OpenFont>> fonts;
    unsigned long uses = 0;
    std::set<std::string> failed;
    // Fonts opening on workers, by file. FreeType allows faces to be made and freed on any thread, one at a time:
    // every open and close of a font, on any thread, holds `faceMutex`.
    struct Prefetched {
        std::shared_ptr<const FileBytes> bytes;
        TTF_Font* font = nullptr;
        int size = 0;
    };
    std::map<std::string, std::future<Prefetched>> opening;
    std::mutex faceMutex;
    // The font opened from `bytes`, or null; any thread.
    TTF_Font* openFont(const FileBytes& bytes, int size);
    // Takes over the file's font opened on a worker, if there is one, set to `size`; null when there is none or
    // it cannot take that size (it is kept at its own).
    TTF_Font* takePrefetched(const std::string& fontFile, int size);
    bool startFonts();
    // Empties the cache when the asset root has changed since it was filled.
    void followAssetRoot();
    // The size a font opened ahead has until its first getFont.
    static constexpr int PREFETCH_SIZE = 16;
    bool initialised = false;
    std::string filledUnderRoot; // the asset root the entries were found under
};

} // namespace kyr
