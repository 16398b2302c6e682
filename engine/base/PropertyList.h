// A reader of XML property lists (the sprite-sheet description format).
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kyr {

// A value of a property list: text (string, date, data), number (integer, real), boolean, array or dict.
class PropertyList final {
public:
    enum class Kind { STRING, INTEGER, REAL, BOOLEAN, ARRAY, DICT };

    // Parses a whole document; nullopt (with the reason in `error`) when it is not a well-formed list.
    static std::optional<PropertyList> parse(const std::string& xml, std::string* error = nullptr);

    [[nodiscard]] Kind getKind() const { return kind; }
    [[nodiscard]] bool isDict() const { return kind == Kind::DICT; }
    [[nodiscard]] bool isArray() const { return kind == Kind::ARRAY; }
    // Text of a string, or the decimal form of a number or a boolean.
    [[nodiscard]] const std::string& asString() const { return text; }
    [[nodiscard]] double asNumber() const;
    [[nodiscard]] bool asBool() const;
    // Null when not a dict or the key is missing.
    [[nodiscard]] const PropertyList* get(const std::string& key) const;
    [[nodiscard]] const std::vector<std::pair<std::string, PropertyList>>& entries() const { return dict; }
    [[nodiscard]] const std::vector<PropertyList>& items() const { return array; }

private:
    friend class PropertyListParser;
    Kind kind = Kind::STRING;
    std::string text;
    std::vector<PropertyList> array;
    std::vector<std::pair<std::string, PropertyList>> dict;
};

} // namespace kyr
