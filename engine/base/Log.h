// Diagnostic log lines for the platform log (stderr on the desktop). Nothing depends on them,
// but tests may capture them through a sink.
#pragma once

#include <functional>
#include <string>

namespace kyr {

// printf-style log line; a trailing newline is added.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Replaces where log lines go (null restores stderr). Used by tests to check that bad input is reported.
void setLogSink(std::function<void(const std::string&)> sink);

} // namespace kyr
