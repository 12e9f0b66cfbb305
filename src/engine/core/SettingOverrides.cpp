/*
 * Keeps forced values under "Type.field" keys and writes them into components through the setters
 * found in ComponentRegistry. Entries stay in the order first set, and a key holds only its latest
 * value.
 */
#include "engine/core/SettingOverrides.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Service.h"

namespace engine {

void SettingOverrides::Set(std::string typeDotField, nlohmann::json value) {
    for (auto& [key, v] : entries_)
        if (key == typeDotField) {
            v = std::move(value);
            return;
        }
    entries_.emplace_back(std::move(typeDotField), std::move(value));
}

// The pointer is good only until the next Set, which may overwrite the value or move the entries.
const nlohmann::json* SettingOverrides::Find(std::string_view typeDotField) const {
    for (auto& [key, v] : entries_)
        if (key == typeDotField) return &v;
    return nullptr;
}

void SettingOverrides::ApplyTo(Component& component) const {
    if (entries_.empty()) return;
    // typeid on the reference yields the object's most derived type; an unregistered one is
    // skipped silently.
    const ComponentType* type = ComponentRegistry::Instance().Find(typeid(component));
    if (!type) return;
    // The dot stops type Foo from matching "FooBar.x"; "Foo.x" leaves field "x".
    const std::string prefix = type->name + ".";
    for (auto& [key, value] : entries_) {
        if (key.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string field = key.substr(prefix.size());
        const FieldInfo* info = type->FindField(field);
        if (!info || !info->set) {
            Debug::LogWarning("override " + key + ": " + type->name + " has no value field " +
                              field);
            continue;
        }
        if (!info->set(component, value))
            Debug::LogWarning("override " + key + ": cannot use value " + value.dump());
    }
}

const SettingOverrides* SettingOverrides::Current() {
    return Service<SettingOverrides>::Get();
}

}  // namespace engine
