// Deployment settings (service addresses, credentials, network ids, keys, radio addresses):
// named text values with documented defaults, from an optional settings.json and `--set KEY=VALUE`.
#pragma once

#include <map>
#include <string>

namespace kyr {

class Settings final {
public:
    static Settings* getInstance();

    // Reads a JSON object of text values (a leading byte-order mark is skipped); later values replace earlier
    // ones, and a value that is not a text is ignored with a log line. A missing file is fine; an unreadable or
    // damaged one (a zero byte included) is logged and ignored. Returns false only for such a file.
    bool loadFile(const std::string& path);
    void set(const std::string& key, const std::string& value);
    [[nodiscard]] std::string get(const std::string& key, const std::string& defaultValue = "") const;
    [[nodiscard]] bool has(const std::string& key) const;
    void clear();

private:
    std::map<std::string, std::string> values;
};

} // namespace kyr
