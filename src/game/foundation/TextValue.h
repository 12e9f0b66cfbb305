#pragma once
#include <optional>
#include <string_view>

namespace game {

// Conversions of table cells to values. They ignore the machine's locale: a table
// reads the same everywhere ("0.25" is a quarter on every device). Surrounding spaces
// and tabs are allowed, the whole rest must be the value.

// Decimal integer with an optional sign ("-12", "+3").
std::optional<int> ParseIntText(std::string_view text);
// Decimal number, with optional sign, fraction and exponent ("0.3", "-1e-3", ".5").
std::optional<float> ParseFloatText(std::string_view text);
// "true"/"false" in any letter case, or "1"/"0".
std::optional<bool> ParseBoolText(std::string_view text);
// The numbers of a cell written "a" or "a-b" (any character of `separators` splits).
struct IntRange {
    int first = 0;
    int second = 0;  // equals `first` for a single number
    bool single = true;
    bool ok = true;  // false when a part is not a number (that part reads 0)
};
IntRange ParseIntRange(std::string_view text, std::string_view separators);

// The text without leading and trailing spaces and tabs.
std::string_view TrimText(std::string_view text);

}  // namespace game
