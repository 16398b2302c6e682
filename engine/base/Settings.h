// Deployment settings (service addresses, credentials, network ids, keys, radio addresses):
// named text values with documented defaults, from an optional settings.json and `--set KEY=VALUE`.
#pragma once

#include <map>
#include <string>

namespace kyr {

class Settings final {
public:
    static Settings* getInstance();

    // Reads a JSON object of text (or number/bool) values; later values replace earlier ones.
    // A missing file is fine; a damaged one is logged and ignored. Returns false only for a damaged file.
    bool loadFile(const std::string& path);
    void set(const std::string& key, const std::string& value);
    [[nodiscard]] std::string get(const std::string& key, const std::string& defaultValue = "") const;
    [[nodiscard]] bool has(const std::string& key) const;
    void clear();

private:
    std::map<std::string, std::string> values;
};

} // namespace kyr
