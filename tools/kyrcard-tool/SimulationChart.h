// The histogram of stages reached by simulated tower runs, with the cumulative share of runs,
// written as a PNG picture (drawn with cairo, no display needed).
#pragma once

#include <string>
#include <vector>

namespace tool {

// Writes the chart; false with a reason in error when the file cannot be written.
bool writeStageChart(const std::string& path, const std::vector<int>& stagesReached, const std::string& title,
                     std::string& error);

} // namespace tool
