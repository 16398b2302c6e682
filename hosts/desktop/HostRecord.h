// The record of host calls that would have waited for a person (message boxes, dialogs, addresses,
// shares). Headless they are dismissed at once; the script runner's dump-tree lists them.
#pragma once

#include <string>
#include <vector>

namespace desktop {

class HostRecord final {
public:
    static HostRecord* getInstance();

    // Logs the line with the "Host: " tag and keeps it.
    void add(const std::string& kind, const std::string& detail);
    [[nodiscard]] const std::vector<std::string>& getEntries() const { return entries; }
    void clear() { entries.clear(); }

private:
    std::vector<std::string> entries;
};

} // namespace desktop
