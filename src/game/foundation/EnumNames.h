#pragma once
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>

#include "game/foundation/TextValue.h"

namespace game {

// The written names of an enumeration, for table cells that name a value. Specialise
// it next to the enumeration:
//   template <> struct EnumNames<SoundsType> {
//       static constexpr std::pair<std::string_view, SoundsType> entries[] = {...};
//   };
template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    EnumNames<E>::entries;
};

// The value a cell names: one of the written names, or a number.
template <NamedEnum E>
std::optional<E> ParseEnumText(std::string_view text) {
    text = TrimText(text);
    for (const auto& [name, value] : EnumNames<E>::entries)
        if (name == text) return value;
    if (auto number = ParseIntText(text)) return static_cast<E>(*number);
    return std::nullopt;
}

// The written name of a value, or "" for a value without one.
template <NamedEnum E>
std::string_view EnumNameOf(E value) {
    for (const auto& [name, v] : EnumNames<E>::entries)
        if (v == value) return name;
    return {};
}

}  // namespace game
