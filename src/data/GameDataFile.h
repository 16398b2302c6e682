// Reading the game data file "data/game_data.json" (one JSON object whose members are arrays of rows):
// each catalogue manager reads and parses it by itself when it loads.
#pragma once

// The JSON types by name only; the readers include the document where they walk the rows.
#include <rapidjson/fwd.h>

#include <string>

namespace GameDataFile {

inline constexpr const char* PATH = "data/game_data.json";

// The file's whole text from the assets; an empty text when it is missing.
[[nodiscard]] std::string read();
// Parses the text; false (with a log line naming the reader) when it is not a JSON object.
[[nodiscard]] bool parse(const std::string& text, rapidjson::Document& document, const char* reader);
// Parses the text and returns its array member `name`; null (logged when the text does not parse) when
// there is none. The rows live in `document`.
[[nodiscard]] const rapidjson::Value* parseSection(const std::string& text, rapidjson::Document& document,
                                                   const char* name, const char* reader);
// The array member `name`, or null when it is missing or not an array.
[[nodiscard]] const rapidjson::Value* section(const rapidjson::Document& document, const char* name);
// Element i of a row as an int; fallback when the row is not an array, is too short or holds no int there.
[[nodiscard]] int intAt(const rapidjson::Value& row, rapidjson::SizeType i, int fallback);

} // namespace GameDataFile
