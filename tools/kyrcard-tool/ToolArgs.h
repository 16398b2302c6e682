// Argument helpers shared by kyrcard-tool's data commands.
#pragma once

#include "tools/kyrcard-tool/ToolCommand.h"

#include <optional>
#include <string>

namespace tool {

// A whole decimal integer (an optional minus, then digits only) that fits an int; nullopt for anything else.
std::optional<int> parseIntArg(const std::string& text);

// Takes "--key K" out of the arguments when present; the store's value key otherwise. False when
// --key has no value.
bool takeKeyOption(Args& args, std::string& key);

// One line of output: the text with backslash and every control character escaped (as log lines escape
// outside text, but never cut), so that no byte (a NUL, a line break, an escape sequence) breaks the line.
std::string escapeLine(const std::string& text);

} // namespace tool
