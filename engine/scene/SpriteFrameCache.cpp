// Sprite-sheet loading.
#include "engine/scene/SpriteFrameCache.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/PropertyList.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/SpriteFrame.h"

#include <cstdlib>
#include <vector>

namespace kyr {

namespace {
// The numbers of "{{1,2},{3,4}}" or "{1,2}" in order.
std::vector<float> numbersOf(const std::string& text) {
    std::vector<float> out;
    const char* p = text.c_str();
    while (*p) {
        // A number may start with a digit, a sign or a point; braces, commas and blanks are
        // stepped over, so "{{1,2},{30,-4}}" gives 1, 2, 30, -4.
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            float v = std::strtof(p, &end);
            // A lone sign or point is no number: strtof then leaves `end` at `p`, and without this
            // step the loop would never advance.
            if (end == p) {
                ++p;
                continue;
            }
            out.push_back(v);
            p = end;
        } else {
            ++p;
        }
    }
    return out;
}

// Writes `out` only when the text holds exactly four numbers, so a caller can try one key after
// another with ||.
bool readRect(const PropertyList* value, Rect& out) {
    if (!value)
        return false;
    auto n = numbersOf(value->asString());
    if (n.size() != 4)
        return false;
    out = Rect(n[0], n[1], n[2], n[3]);
    return true;
}

// Leaves `a` and `b` as they were unless there are exactly two numbers, which lets the caller's
// defaults stand.
bool readPair(const PropertyList* value, float& a, float& b) {
    if (!value)
        return false;
    auto n = numbersOf(value->asString());
    if (n.size() != 2)
        return false;
    a = n[0];
    b = n[1];
    return true;
}

// Keeps the trailing slash, so a file name can be appended directly: "ui/menu.plist" gives "ui/",
// and a path without a slash gives "".
std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
} // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache cache;
    return &cache;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    return loadSheet(plist, "", nullptr);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    return loadSheet(plist, textureFile, nullptr);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    return loadSheet(plist, "", texture);
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return framesOfSheet.count(plist) != 0;
}

// The pointer leads into `doc`, so it is valid only while this SheetSource lives. Null covers a
// failed parse as well as a missing or mistyped "frames".
const PropertyList* SpriteFrameCache::SheetSource::frameDict() const {
    const PropertyList* dict = doc ? doc->get("frames") : nullptr;
    return dict && dict->isDict() ? dict : nullptr;
}

SpriteFrameCache::SheetSource SpriteFrameCache::readSheet(const std::string& plist, const std::string& textureFile) {
    SheetSource source;
    auto xml = FileUtils::getInstance()->getDataFromFile(plist);
    if (!xml)
        return source;
    source.found = true;
    source.doc = PropertyList::parse(*xml, &source.error);
    if (!source.frameDict())
        return source;
    // A texture file given by the caller is used as it stands; only a name from the metadata is
    // taken relative to the sheet's folder.
    source.atlas = textureFile;
    if (source.atlas.empty()) {
        const PropertyList* meta = source.doc->get("metadata");
        const PropertyList* name = meta ? meta->get("textureFileName") : nullptr;
        if (!name && meta)
            name = meta->get("realTextureFileName");
        if (name && !name->asString().empty()) {
            source.atlas = folderOf(plist) + name->asString();
        } else {
            // With no name in the metadata the atlas is the sheet's own path with its extension
            // replaced: "ui/menu.plist" gives "ui/menu.png".
            size_t dot = plist.find_last_of('.');
            source.atlas = plist.substr(0, dot) + ".png";
        }
    }
    return source;
}

// A sheet already recorded returns at once, before its file is read, so a different texture passed
// on a later call has no effect.
bool SpriteFrameCache::loadSheet(const std::string& plist, const std::string& textureFile, Texture2D* texture) {
    if (framesOfSheet.count(plist))
        return true;
    return addSheet(plist, readSheet(plist, textureFile), texture);
}

std::vector<std::string> SpriteFrameCache::readSheets(const std::vector<std::string>& plists,
                                                      std::vector<std::optional<SheetSource>>& sources) const {
    // An entry stays nullopt when its sheet is already loaded or stands earlier in the list;
    // addSpriteFramesWithFiles sends those through loadSheet.
    sources.assign(plists.size(), std::nullopt);
    std::vector<std::string> atlases;
    std::set<std::string> seen;
    for (size_t i = 0; i < plists.size(); ++i) {
        if (framesOfSheet.count(plists[i]) || !seen.insert(plists[i]).second)
            continue;
        sources[i] = readSheet(plists[i], "");
        // The atlas name is empty when the file was not found or has no usable frames dict, so
        // such a sheet asks for no decoding.
        if (!sources[i]->atlas.empty())
            atlases.push_back(sources[i]->atlas);
    }
    return atlases;
}

void SpriteFrameCache::prefetchSpriteFramesWithFiles(const std::vector<std::string>& plists) const {
    // The descriptions are small (a fiftieth of the time of their atlases' decoding); the add reads them again.
    std::vector<std::optional<SheetSource>> sources;
    TextureCache::getInstance()->prefetchImages(readSheets(plists, sources));
}

size_t SpriteFrameCache::addSpriteFramesWithFiles(const std::vector<std::string>& plists) {
    // Every description is read first, then the atlases they name are decoded together, then the sheets are
    // added in list order from what was read: the same steps as one sheet after another, with the decoding
    // (by far the longest part) spread over threads.
    std::vector<std::optional<SheetSource>> sources;
    // readSheets runs first, as the argument, and fills `sources` for the loop below.
    TextureCache::getInstance()->addImagesQuietly(readSheets(plists, sources));
    size_t loaded = 0;
    for (size_t i = 0; i < plists.size(); ++i) {
        // A name met again is loaded (or tried and logged) again, as a second call would.
        bool ok = sources[i] && !framesOfSheet.count(plists[i]) ? addSheet(plists[i], *sources[i], nullptr)
                                                                : loadSheet(plists[i], "", nullptr);
        if (ok)
            ++loaded;
    }
    return loaded;
}

// Reports what readSheet found and turns the entries into frames. A given texture takes the place
// of the atlas named in `source`, which is then not loaded at all.
bool SpriteFrameCache::addSheet(const std::string& plist, const SheetSource& source, Texture2D* texture) {
    if (!source.found) {
        log("SpriteFrameCache: sheet \"%s\" not found", plist.c_str());
        return false;
    }
    const PropertyList* frameDict = source.frameDict();
    if (!frameDict) {
        log("SpriteFrameCache: sheet \"%s\" is damaged (%s)", plist.c_str(),
            source.error.empty() ? "no frames dict" : source.error.c_str());
        return false;
    }
    if (!texture) {
        texture = TextureCache::getInstance()->addImageQuietly(source.atlas);
        if (!texture) {
            log("SpriteFrameCache: the atlas \"%s\" of sheet \"%s\" is missing or damaged", source.atlas.c_str(),
                plist.c_str());
            return false;
        }
    }
    // This creates the record that marks the sheet as loaded. It comes after the checks for file,
    // dict and atlas, so a sheet that fails one of them can be tried again.
    std::set<std::string>& names = framesOfSheet[plist];
    size_t bad = 0;
    for (const auto& [name, entry] : frameDict->entries()) {
        if (!entry.isDict()) {
            ++bad;
            continue;
        }
        Rect rect;
        bool rotated = false;
        float ox = 0, oy = 0, sw = 0, sh = 0;
        // The second spelling is read only when the first is absent or malformed. With neither,
        // `ok` is false and the entry is counted as bad below.
        bool ok = readRect(entry.get("frame"), rect) || readRect(entry.get("textureRect"), rect);
        if (const PropertyList* r = entry.get("rotated"))
            rotated = r->asBool();
        else if (const PropertyList* r2 = entry.get("textureRotated"))
            rotated = r2->asBool();
        if (!readPair(entry.get("offset"), ox, oy))
            readPair(entry.get("spriteOffset"), ox, oy);
        // Without an untrimmed size the picture counts as untrimmed and takes the size of its
        // rect.
        if (!readPair(entry.get("sourceSize"), sw, sh) && !readPair(entry.get("spriteSourceSize"), sw, sh)) {
            sw = rect.size.width;
            sh = rect.size.height;
        }
        // A rotated frame covers its height across and its width down: 30 x 10 at (100, 0) reaches
        // to x 110 and y 30 in the atlas.
        float spanW = rotated ? rect.size.height : rect.size.width;
        float spanH = rotated ? rect.size.width : rect.size.height;
        // Empty rects and rects outside the atlas are refused, so no frame samples beyond its
        // texture. The half pixel leaves room for fractions in the description.
        if (!ok || rect.size.width <= 0 || rect.size.height <= 0 || rect.origin.x < 0 || rect.origin.y < 0 ||
            rect.origin.x + spanW > texture->getPixelsWide() + 0.5f ||
            rect.origin.y + spanH > texture->getPixelsHigh() + 0.5f) {
            ++bad;
            continue;
        }
        SpriteFrame* frame = SpriteFrame::createWithTexture(texture, rect, rotated, Vec2(ox, oy), Size(sw, sh));
        // A name that another sheet has already defined now points to this frame: the sheet added
        // last wins.
        addSpriteFrame(frame, name);
        names.insert(name);
        // Sheets that share one picture between several names list the others as aliases.
        if (const PropertyList* aliases = entry.get("aliases"); aliases && aliases->isArray()) {
            for (const PropertyList& alias : aliases->items()) {
                if (alias.asString().empty())
                    continue;
                addSpriteFrame(frame, alias.asString());
                names.insert(alias.asString());
            }
        }
    }
    if (bad > 0)
        log("SpriteFrameCache: sheet \"%s\": %zu damaged frame entries skipped", plist.c_str(), bad);
    return !names.empty();
}

// Adds or replaces the frame under a name; the cache takes one reference for each name, so a frame
// with two aliases is retained three times.
void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame)
        return;
    // Retained before the old frame is released: when both are the same object, the other order
    // could destroy it.
    frame->retain();
    if (auto it = frames.find(name); it != frames.end()) {
        it->second->release();
        it->second = frame;
    } else {
        frames[name] = frame;
    }
    // Forgetting the miss lets a later lookup log again, should the frame be removed in the
    // meantime.
    missingNames.erase(name);
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) {
    if (auto it = frames.find(name); it != frames.end())
        return it->second;
    // insert reports whether the name is new, which limits the log to the first miss.
    if (missingNames.insert(name).second)
        log("SpriteFrameCache: no sprite frame \"%s\"", name.c_str());
    return nullptr;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    if (auto it = frames.find(name); it != frames.end()) {
        it->second->release();
        frames.erase(it);
    }
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = framesOfSheet.find(plist);
    if (it == framesOfSheet.end())
        return;
    // The loop walks the names held in the sheet's record, so the record is erased only
    // afterwards.
    for (const std::string& name : it->second)
        removeSpriteFrameByName(name);
    framesOfSheet.erase(it);
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = frames.begin(); it != frames.end();) {
        // A count of one means that the cache's own reference is the last.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            // The names are dropped from the sheets before the map entry is erased, because
            // `it->first` is gone after that.
            for (auto& [sheet, names] : framesOfSheet)
                names.erase(it->first);
            it = frames.erase(it);
        } else {
            ++it;
        }
    }
    // A sheet left without names is forgotten, so adding it again reads its file instead of
    // returning early as loaded.
    for (auto it = framesOfSheet.begin(); it != framesOfSheet.end();)
        it = it->second.empty() ? framesOfSheet.erase(it) : std::next(it);
}

// Frames still retained elsewhere survive this; only the cache's references are given up.
void SpriteFrameCache::removeSpriteFrames() {
    for (auto& [name, frame] : frames)
        frame->release();
    frames.clear();
    framesOfSheet.clear();
    missingNames.clear();
}

} // namespace kyr
