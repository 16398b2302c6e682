// Reading the game data file.
#include "src/data/GameDataFile.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

#include <rapidjson/document.h>

namespace GameDataFile {

std::string read() {
    return kyr::FileUtils::getInstance()->getStringFromFile(PATH);
}

// The iterative parser keeps its nesting in memory of its own, so deeply nested text cannot
// exhaust the call stack. Empty text is a parse error, so a missing file also ends here.
bool parse(const std::string& text, rapidjson::Document& document, const char* reader) {
    document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (document.HasParseError() || !document.IsObject()) {
        kyr::log("%s: %s does not parse as a JSON object; keeping the defaults", reader, PATH);
        return false;
    }
    return true;
}

// The result points into the document and is valid only while that lives unchanged. FindMember
// needs an object, so parse must have succeeded first.
const rapidjson::Value* section(const rapidjson::Document& document, const char* name) {
    auto it = document.FindMember(name);
    if (it == document.MemberEnd() || !it->value.IsArray())
        return nullptr;
    return &it->value;
}

const rapidjson::Value* parseSection(const std::string& text, rapidjson::Document& document, const char* name,
                                     const char* reader) {
    return parse(text, document, reader) ? section(document, name) : nullptr;
}

int intAt(const rapidjson::Value& row, rapidjson::SizeType i, int fallback) {
    // The array and length checks come first because Size() and the index need them.
    if (!row.IsArray() || i >= row.Size() || !row[i].IsInt())
        return fallback;
    return row[i].GetInt();
}

} // namespace GameDataFile
