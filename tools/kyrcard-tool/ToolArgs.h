// Argument helpers shared by kyrcard-tool's data commands.
#pragma once

#include "tools/kyrcard-tool/ToolCommand.h"

#include <optional>
#include <string>

namespace tool {

// A whole decimal integer (optional sign); nullopt for anything else.
std::optional<int> parseIntArg(const std::string& text);

// Takes "--key K" out of the arguments when present; the store's value key otherwise. False when
// --key has no value.
bool takeKeyOption(Args& args, std::string& key);

// One line of output: the text with backslash, tab, newline and carriage return escaped.
std::string escapeLine(const std::string& text);

} // namespace tool
