// Standard Base64 (RFC 4648 alphabet, '=' padding), as the engine offers it to the game.
#pragma once

#include <optional>
#include <string>

namespace kyr {

[[nodiscard]] std::string base64Encode(const std::string& bytes);
// Decodes standard Base64; white space is skipped. Returns nullopt on any other character,
// on a length that is not a whole number of groups, or on padding in the wrong place.
[[nodiscard]] std::optional<std::string> base64Decode(const std::string& text);

} // namespace kyr
