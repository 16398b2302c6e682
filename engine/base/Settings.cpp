// Deployment settings store.
#include "engine/base/Settings.h"

#include "engine/base/Log.h"

#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace kyr {

Settings* Settings::getInstance() {
    static Settings instance;
    return &instance;
}

bool Settings::loadFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec) && !ec)
        return true;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    if (!std::filesystem::is_regular_file(path, ec) || !in || !(buffer << in.rdbuf()) || in.bad()) {
        log("Settings: %s cannot be read; ignored", logSafe(path).c_str());
        return false;
    }
    std::string text = buffer.str();
    // A byte-order mark some editors put first is not part of the JSON.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0)
        text.erase(0, 3);
    // A zero byte would end the parse early and drop whatever follows it.
    if (text.find('\0') != std::string::npos) {
        log("Settings: %s holds a zero byte; ignored", logSafe(path).c_str());
        return false;
    }
    rapidjson::Document doc;
    // Iterative parsing: no nesting, however deep, can exhaust the stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (doc.HasParseError() || !doc.IsObject()) {
        log("Settings: %s is not a JSON object; ignored", logSafe(path).c_str());
        return false;
    }
    // Every setting is a text (addresses, ids, keys); a number or anything else in its place is a mistake that
    // must not turn into a different value.
    for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it) {
        const std::string key(it->name.GetString(), it->name.GetStringLength());
        if (it->value.IsString())
            values[key] = std::string(it->value.GetString(), it->value.GetStringLength());
        else
            log("Settings: %s: value of %s is not text; ignored", logSafe(path).c_str(), logSafe(key).c_str());
    }
    return true;
}

void Settings::set(const std::string& key, const std::string& value) {
    values[key] = value;
}

std::string Settings::get(const std::string& key, const std::string& defaultValue) const {
    auto it = values.find(key);
    return it == values.end() ? defaultValue : it->second;
}

bool Settings::has(const std::string& key) const {
    return values.count(key) != 0;
}

void Settings::clear() {
    values.clear();
}

} // namespace kyr
