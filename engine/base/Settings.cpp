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
    if (!std::filesystem::is_regular_file(path, ec))
        return true;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    rapidjson::Document doc;
    doc.Parse(buffer.str().c_str());
    if (doc.HasParseError() || !doc.IsObject()) {
        log("Settings: %s is not a JSON object; ignored", path.c_str());
        return false;
    }
    for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it) {
        const auto& v = it->value;
        std::string key = it->name.GetString();
        if (v.IsString())
            values[key] = v.GetString();
        else if (v.IsBool())
            values[key] = v.GetBool() ? "true" : "false";
        else if (v.IsInt64())
            values[key] = std::to_string(v.GetInt64());
        else if (v.IsNumber())
            values[key] = std::to_string(v.GetDouble());
        else
            log("Settings: %s: value of %s is not text; ignored", path.c_str(), key.c_str());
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
