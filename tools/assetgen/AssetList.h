// The list of every asset the game loads by name (tools/assetgen/asset_list.tsv): read by the generator, which
// makes each entry, and by the pack test, which checks each entry is in the pack.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace assetgen {

struct AssetEntry {
    std::string kind;  // sheet, frame, file, music, sound, voice, font, shader, imagekey
    std::string name;  // the name exactly as the game uses it
    std::string extra; // frame: short sheet name; imagekey: the file it names
    int line = 0;
};

class AssetList final {
public:
    // Reads the list; false with a message naming the line when a line is malformed or the file is missing.
    bool load(const std::string& path, std::string& error);

    const std::vector<AssetEntry>& entries() const { return entries_; }
    std::vector<const AssetEntry*> ofKind(const std::string& kind) const;
    // Frames of each sheet, by short sheet name, in list order.
    std::map<std::string, std::vector<std::string>> framesBySheet() const;
    // "artworks/Game/plist/ui_main.plist" -> "ui_main".
    static std::string sheetShortName(const std::string& plistPath);
    // "ui_main" -> "artworks/Game/plist/ui_main.plist".
    static std::string sheetPath(const std::string& shortName);

private:
    std::vector<AssetEntry> entries_;
};

} // namespace assetgen
