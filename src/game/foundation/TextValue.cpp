/*
 * Reads table cells as numbers, flags or integer ranges. Both number parsers take the same path:
 * trim, drop a leading plus, convert, then reject the cell unless all of it was consumed.
 * ParseIntRange builds on ParseIntText but reports failure through its ok flag, where the
 * single-value parsers return an empty optional.
 */
#include "game/foundation/TextValue.h"

#include <charconv>
#include <cmath>

namespace game {

std::string_view TrimText(std::string_view text) {
    size_t begin = 0, end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
    return text.substr(begin, end - begin);
}

namespace {
// from_chars takes no leading '+'; a cell written "+3" is still a number.
std::string_view WithoutPlus(std::string_view text) {
    // "+-3" keeps its plus, so from_chars rejects it rather than reading -3.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+')
        return text.substr(1);
    return text;
}
}  // namespace

std::optional<int> ParseIntText(std::string_view text) {
    text = WithoutPlus(TrimText(text));
    if (text.empty()) return std::nullopt;
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use: "12x" yields 12 with end at the x, so
    // the end check rejects it. A number too large for int sets error instead.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<float> ParseFloatText(std::string_view text) {
    text = WithoutPlus(TrimText(text));
    if (text.empty()) return std::nullopt;
    float value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    // Designers never mean "nan" or "inf"; such a cell is a typo, not a speed.
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<bool> ParseBoolText(std::string_view text) {
    text = TrimText(text);
    auto equalsNoCase = [&](std::string_view word) {
        if (text.size() != word.size()) return false;
        for (size_t i = 0; i < word.size(); ++i) {
            char c = text[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            // Only the cell's letters are lowered, so the word passed in must already be lower
            // case.
            if (c != word[i]) return false;
        }
        return true;
    };
    if (equalsNoCase("true") || text == "1") return true;
    if (equalsNoCase("false") || text == "0") return false;
    return std::nullopt;
}

IntRange ParseIntRange(std::string_view text, std::string_view separators) {
    IntRange range;
    auto part = [&](std::string_view piece) {
        std::optional<int> value = ParseIntText(piece);
        if (!value) range.ok = false;
        return value.value_or(0);
    };
    // A separator splits wherever it first appears: with "-", the text "-5" becomes an empty part
    // and 5, giving first 0, second 5 and ok false.
    size_t cut = separators.empty() ? std::string_view::npos : text.find_first_of(separators);
    if (cut == std::string_view::npos) {
        range.first = range.second = part(text);
        return range;
    }
    range.single = false;
    range.first = part(text.substr(0, cut));
    std::string_view rest = text.substr(cut + 1);
    range.second = part(rest.substr(0, rest.find_first_of(separators)));
    return range;
}

}  // namespace game
