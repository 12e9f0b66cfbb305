#pragma once
// Content and `--set` may write an enumeration field by name ("LowPos") or number (5).
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "game/foundation/EnumNames.h"

namespace game {

template <NamedEnum E>
void from_json(const nlohmann::json& j, E& value) {
    if (j.is_number_integer()) {
        value = static_cast<E>(j.get<int>());
        return;
    }
    if (j.is_string()) {
        if (auto parsed = ParseEnumText<E>(j.get<std::string>())) {
            value = *parsed;
            return;
        }
    }
    throw std::invalid_argument("not a value of the enumeration: " + j.dump());
}

template <NamedEnum E>
void to_json(nlohmann::json& j, const E& value) {
    j = std::string(EnumNameOf(value));
}

}  // namespace game
