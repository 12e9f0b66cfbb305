#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Component;

// The designer and experiment switches forced from outside (`--set Type.field=value`).
// The app owns one and installs it as a service; loaders apply it to every component
// they build, after the content values, and static classes read their own switches.
class SettingOverrides {
public:
    // Sets (or replaces) the value of "Type.field".
    void Set(std::string typeDotField, nlohmann::json value);
    // The value forced for "Type.field", or nullptr.
    const nlohmann::json* Find(std::string_view typeDotField) const;
    bool empty() const { return entries_.empty(); }
    // Writes every override of the component's registered type into it; values that do
    // not fit the field are reported and skipped.
    void ApplyTo(Component& component) const;

    // The overrides of the app in force (nullptr when none is installed).
    static const SettingOverrides* Current();

private:
    std::vector<std::pair<std::string, nlohmann::json>> entries_;
};

}  // namespace engine
