/*
 * Reads the tab-separated asset list into entries and answers questions about them by kind or by
 * sheet. load() comes first: it checks each line by itself, then checks that the sheet of every
 * frame is listed. The other queries walk the stored entries in list order, and sheets are matched
 * by short name throughout.
 */
#include "tools/assetgen/AssetList.h"

#include "src/app/StringSplit.h"

#include <algorithm>

#include <fstream>
#include <set>

namespace assetgen {

namespace {

const std::set<std::string> KINDS = {"sheet", "frame", "file", "music", "sound", "voice", "font", "shader", "imagekey"};

// The fields of a line without its carriage returns; a trailing tab ends it with an empty field, and an empty
// line is one empty field.
std::vector<std::string> splitTabs(std::string line) {
    // Carriage returns go first, so a list with Windows line ends does not carry one into its last
    // field.
    line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
    std::vector<std::string> fields = split(line, '\t');
    if (line.empty() || line.back() == '\t')
        fields.emplace_back();
    // Holds at least one field even for an empty line, which is why load() may read f[0] without a
    // size check.
    return fields;
}

} // namespace

bool AssetList::load(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read the asset list " + path;
        return false;
    }
    // Cleared only once the file is open: a missing file keeps the earlier entries, while a bad
    // line leaves those read before it.
    entries_.clear();
    std::set<std::string> sheets;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Skipped lines count too, so the number in a message matches the line in an editor.
        ++number;
        if (line.empty() || line[0] == '#' || line == "\r") {
            continue;
        }
        const std::vector<std::string> f = splitTabs(line);
        const auto where = path + ":" + std::to_string(number) + ": ";
        if (!KINDS.count(f[0])) {
            error = where + "unknown kind \"" + f[0] + "\"";
            return false;
        }
        const bool needsExtra = f[0] == "frame" || f[0] == "imagekey";
        if (f.size() < 2 || f[1].empty() || (needsExtra && (f.size() < 3 || f[2].empty()))) {
            error = where + "missing field";
            return false;
        }
        // The test above has made sure the name is not empty, so its first character can be read.
        if (f[1].find("..") != std::string::npos || f[1][0] == '/') {
            error = where + "a name must stay inside the pack";
            return false;
        }
        AssetEntry e{f[0], f[1], f.size() > 2 ? f[2] : "", number};
        if (e.kind == "sheet") {
            sheets.insert(sheetShortName(e.name));
        }
        entries_.push_back(e);
    }
    // Done after the whole list is read, so a frame may stand before its sheet.
    for (const AssetEntry& e : entries_) {
        if (e.kind == "frame" && !sheets.count(e.extra)) {
            error = path + ":" + std::to_string(e.line) + ": frame " + e.name + " names an unlisted sheet " + e.extra;
            return false;
        }
    }
    return true;
}

// The pointers refer into entries_, so a later load() invalidates them.
std::vector<const AssetEntry*> AssetList::ofKind(const std::string& kind) const {
    std::vector<const AssetEntry*> out;
    for (const AssetEntry& e : entries_) {
        if (e.kind == kind) {
            out.push_back(&e);
        }
    }
    return out;
}

std::map<std::string, std::vector<std::string>> AssetList::framesBySheet() const {
    std::map<std::string, std::vector<std::string>> out;
    for (const AssetEntry& e : entries_) {
        if (e.kind == "sheet") {
            // The bare index creates an empty list, so a sheet without frames still appears in the
            // result.
            out[sheetShortName(e.name)];
        } else if (e.kind == "frame") {
            out[e.extra].push_back(e.name);
        }
    }
    return out;
}

std::string AssetList::sheetShortName(const std::string& plistPath) {
    std::string s = plistPath;
    const std::size_t slash = s.rfind('/');
    if (slash != std::string::npos) {
        s = s.substr(slash + 1);
    }
    // A name that is just ".plist" is kept as it is, so stripping never leaves an empty string.
    if (s.size() > 6 && s.substr(s.size() - 6) == ".plist") {
        s.resize(s.size() - 6);
    }
    return s;
}

std::string AssetList::sheetPath(const std::string& shortName) {
    return "artworks/Game/plist/" + shortName + ".plist";
}

} // namespace assetgen
