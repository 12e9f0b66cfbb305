#pragma once
#include <string>
#include <typeinfo>

namespace game {
// The readable class name of a type ("GameController"), without namespaces.
std::string ReadableTypeName(const std::type_info& type);
}  // namespace game
