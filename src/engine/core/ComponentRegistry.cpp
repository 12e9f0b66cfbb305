/*
 * Holds the table of component types, searchable by registered name or by C++ type. types_ owns
 * the descriptions, while both maps store raw pointers into it. Setting names are checked against
 * the static list first and then against the fields of the named type.
 */
#include "engine/core/ComponentRegistry.h"

namespace engine {

const FieldInfo* ComponentType::FindField(std::string_view fieldName) const {
    for (auto& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

ComponentRegistry& ComponentRegistry::Instance() {
    static ComponentRegistry registry;
    return registry;
}

// A known name has its description refilled in place, so pointers handed out earlier stay valid.
// The old fields are cleared because the builder's Field calls append.
ComponentType& ComponentRegistry::Add(std::string name, std::type_index type) {
    if (auto it = byName_.find(name); it != byName_.end()) {
        ComponentType& existing = *it->second;
        existing.fields.clear();
        existing.type = type;
        byType_[type] = &existing;
        return existing;
    }
    auto owned = std::make_unique<ComponentType>();
    owned->name = name;
    owned->type = type;
    // Taken before the move empties `owned`; the address stays good when types_ grows, since only
    // the unique_ptrs are relocated.
    ComponentType* raw = owned.get();
    types_.push_back(std::move(owned));
    byName_[name] = raw;
    byType_[type] = raw;
    return *raw;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::Find(const std::type_info& type) const {
    auto it = byType_.find(std::type_index(type));
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> names;
    for (auto& t : types_) names.push_back(t->name);
    return names;
}

void ComponentRegistry::RegisterStaticSetting(std::string typeDotField) {
    for (const std::string& known : staticSettings_)
        if (known == typeDotField) return;
    staticSettings_.push_back(std::move(typeDotField));
}

bool ComponentRegistry::IsKnownSetting(std::string_view typeDotField) const {
    for (const std::string& known : staticSettings_)
        if (known == typeDotField) return true;
    // Splits at the first dot: "Rider.speed" has it at index 5, giving type "Rider" and field
    // "speed".
    size_t dot = typeDotField.find('.');
    if (dot == std::string_view::npos) return false;
    const ComponentType* type = Find(typeDotField.substr(0, dot));
    if (!type) return false;
    const FieldInfo* field = type->FindField(typeDotField.substr(dot + 1));
    // Reference fields leave `set` empty, so they answer false here even though the field exists.
    return field && field->set;
}

}  // namespace engine
