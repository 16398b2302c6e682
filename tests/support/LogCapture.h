// Collects the log lines written while it is alive (tests that check bad input is reported, and only once).
#pragma once

#include "engine/base/Log.h"

#include <string>
#include <vector>

class LogCapture {
public:
    LogCapture() {
        kyr::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { kyr::setLogSink(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    // How many lines hold the text.
    [[nodiscard]] int count(const std::string& part) const {
        int n = 0;
        for (const std::string& line : lines)
            n += line.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
    std::vector<std::string> lines;
};
