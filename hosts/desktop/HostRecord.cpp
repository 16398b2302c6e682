// Record of dismissed host interactions.
#include "hosts/desktop/HostRecord.h"

#include "engine/base/Log.h"

namespace desktop {

// Keeps "kind: detail" lines in one process-wide instance, created on first use; add logs each
// line, then stores it in call order.
HostRecord* HostRecord::getInstance() {
    static HostRecord instance;
    return &instance;
}

void HostRecord::add(const std::string& kind, const std::string& detail) {
    std::string entry = kind + ": " + detail;
    kyr::log("Host: %s", entry.c_str());
    entries.push_back(std::move(entry));
}

} // namespace desktop
