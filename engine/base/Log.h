// Diagnostic log lines for the platform log (stderr on the desktop). Nothing depends on them,
// but tests may capture them through a sink.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace kyr {

// The longest outside text a log line shows whole.
inline constexpr size_t LOG_TEXT_LIMIT = 200;

// printf-style log line; a trailing newline is added.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Text that came from outside (a peer's message, a script line, a setting, an address) made safe for one log
// line: control bytes (and DEL) become escapes ("\x1b", "\n", ...), a backslash is doubled, and a text longer
// than `limit` bytes is cut there with "..." and its full length, so no input can forge or flood log lines.
[[nodiscard]] std::string logSafe(std::string_view text, size_t limit = LOG_TEXT_LIMIT);

// Replaces where log lines go (null restores stderr). Used by tests to check that bad input is reported.
void setLogSink(std::function<void(const std::string&)> sink);

} // namespace kyr
