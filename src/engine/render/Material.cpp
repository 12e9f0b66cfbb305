/*
 * Stores a surface's colours, floats and textures in three lists keyed by property name. Setters
 * go through Put and then bump version_, even when the value is unchanged; getters go through
 * Lookup and change nothing. The lists are independent, so one name can hold a colour and a float
 * at once.
 */
#include "engine/render/Material.h"

namespace engine {

namespace {
// Overwrites in place or appends, which keeps a name at most once per list.
template <class List, class T>
void Put(List& list, std::string_view name, T value) {
    for (auto& p : list)
        if (p.name == name) {
            p.value = std::move(value);
            return;
        }
    list.push_back({std::string(name), std::move(value)});
}
template <class List>
auto* Lookup(const List& list, std::string_view name) {
    for (auto& p : list)
        if (p.name == name) return &p.value;
    // The cast gives both returns the same pointer type, which auto* deduction requires.
    return static_cast<decltype(&list[0].value)>(nullptr);
}
}  // namespace

void Material::SetColor(std::string_view property, Color value) {
    Put(colors_, property, value);
    ++version_;
}

Color Material::GetColor(std::string_view property, Color fallback) const {
    auto* v = Lookup(colors_, property);
    return v ? *v : fallback;
}

void Material::SetFloat(std::string_view property, float value) {
    Put(floats_, property, value);
    ++version_;
}

float Material::GetFloat(std::string_view property, float fallback) const {
    auto* v = Lookup(floats_, property);
    return v ? *v : fallback;
}

void Material::SetTexture(std::string_view property, std::shared_ptr<Texture> texture) {
    Put(textures_, property, std::move(texture));
    ++version_;
}

Texture* Material::GetTexture(std::string_view property) const {
    auto* v = Lookup(textures_, property);
    return v ? v->get() : nullptr;
}

std::shared_ptr<Texture> Material::GetSharedTexture(std::string_view property) const {
    auto* v = Lookup(textures_, property);
    return v ? *v : nullptr;
}

// Tests for an entry, not its value: a texture set to null still counts, though GetTexture returns
// nullptr.
bool Material::HasProperty(std::string_view property) const {
    return Lookup(colors_, property) || Lookup(floats_, property) || Lookup(textures_, property);
}

}  // namespace engine
