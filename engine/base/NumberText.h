// Numbers read from and written as text, in the two reading modes the project needs: lenient (stored values,
// received fields: C's atoi/strtol rules, never failing) and strict (command lines, scripts, tool arguments and
// content tables: the whole text must be the number). Pure standard C++, so the build-time generators compile
// this file into themselves as well.
#pragma once

#include <climits>
#include <optional>
#include <string>
#include <string_view>

namespace kyr {

// C strtoll rules: leading white space, an optional sign, decimal digits up to the first other byte (a zero byte
// included); the rest is ignored. Nullopt when there are no digits; values beyond long long are clamped.
[[nodiscard]] std::optional<long long> parseLeadingInteger(std::string_view text);
// The same as an int in atoi's manner: no digits gives 0; values beyond int are clamped (where atoi's overflow is
// undefined).
[[nodiscard]] int parseLeadingInt(std::string_view text);

// A whole decimal integer: an optional minus, then digits only (no space, no plus, nothing after them), from min
// to max; nullopt for anything else.
[[nodiscard]] std::optional<long long> parseWholeInteger(std::string_view text, long long min = LLONG_MIN,
                                                         long long max = LLONG_MAX);

// printf's "%.*g" of the value: the shortest of fixed and exponent form with that many significant digits.
[[nodiscard]] std::string formatFloat(double value, int digits);

} // namespace kyr
