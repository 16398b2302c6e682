// Sprite frames by name, loaded from sprite-sheet descriptions (.plist) with their atlas images.
#pragma once

#include "engine/base/PropertyList.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace kyr {

class SpriteFrame;
class Texture2D;

// A sheet is an XML property list with a "frames" dict (name -> "frame" "{{x,y},{w,h}}", "offset" "{x,y}",
// "rotated", "sourceSize" "{w,h}"; the "textureRect"/"textureRotated"/"spriteOffset"/"spriteSourceSize" spelling
// is read too) and "metadata" with "textureFileName", relative to the sheet's folder. Frames are retained (and
// retain their atlas) until removed. A missing or damaged sheet or atlas adds nothing and is logged once.
class SpriteFrameCache final {
public:
    static SpriteFrameCache* getInstance();

    // Returns false when nothing could be loaded.
    bool addSpriteFramesWithFile(const std::string& plist);
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    bool addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    // Several sheets at once, ending exactly as addSpriteFramesWithFile for each in turn (frames, their order of
    // precedence, log lines), but with the atlases decoded in parallel (TextureCache::addImagesQuietly).
    // Returns how many of the sheets are loaded afterwards.
    size_t addSpriteFramesWithFiles(const std::vector<std::string>& plists);
    // Starts decoding the atlases of those sheets on worker threads (TextureCache::prefetchImages), so that the
    // addSpriteFramesWithFiles of the same list that follows, once the GL context is up, finds the first atlases
    // decoded. Adds nothing and logs nothing: the add reads and reports every sheet as it would without.
    void prefetchSpriteFramesWithFiles(const std::vector<std::string>& plists) const;
    [[nodiscard]] bool isSpriteFramesWithFileLoaded(const std::string& plist) const;
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null (and one log line per name) when there is no such frame.
    [[nodiscard]] SpriteFrame* getSpriteFrameByName(const std::string& name);
    [[nodiscard]] bool hasSpriteFrame(const std::string& name) const { return frames.count(name) != 0; }

    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFramesFromFile(const std::string& plist);
    // Frames that no sprite or animation holds any more.
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();
    [[nodiscard]] size_t getSpriteFrameCount() const { return frames.size(); }

private:
    // A sheet's description as read from its file, before anything is logged or added.
    struct SheetSource {
        bool found = false;
        std::optional<PropertyList> doc;
        std::string error;
        std::string atlas; // the atlas file named by the sheet (or the given one)
        [[nodiscard]] const PropertyList* frameDict() const;
    };
    static SheetSource readSheet(const std::string& plist, const std::string& textureFile);
    // The descriptions of the sheets a batch adds (those not loaded yet, each once) into `sources`, by list index;
    // returns the atlases they name, in list order.
    std::vector<std::string> readSheets(const std::vector<std::string>& plists,
                                        std::vector<std::optional<SheetSource>>& sources) const;
    bool loadSheet(const std::string& plist, const std::string& textureFile, Texture2D* texture);
    bool addSheet(const std::string& plist, const SheetSource& source, Texture2D* texture);

    std::unordered_map<std::string, SpriteFrame*> frames;
    std::map<std::string, std::set<std::string>> framesOfSheet;
    std::set<std::string> missingNames;
};

} // namespace kyr
