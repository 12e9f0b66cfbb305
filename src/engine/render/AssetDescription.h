#pragma once
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace engine {

// A mesh or material description as content writes it (see RenderAssets), held as one
// immutable value shared by every copy: copying a renderer copies a pointer, never the
// JSON tree. Its key (the compact JSON text) is computed once, when it is made, and is
// what RenderAssets caches meshes and materials by.
class AssetDescription {
public:
    // No description (null).
    AssetDescription() = default;
    explicit AssetDescription(const nlohmann::json& value);
    // From JSON text; empty (logged) when it does not parse.
    static AssetDescription Parse(std::string_view text);

    bool empty() const { return !data_; }
    // The description; a null JSON value when empty.
    const nlohmann::json& json() const;
    // The compact JSON text ("null" when empty).
    const std::string& key() const;

    friend bool operator==(const AssetDescription& a, const AssetDescription& b) {
        return a.data_ == b.data_ || a.key() == b.key();
    }

private:
    struct Data;
    std::shared_ptr<const Data> data_;
};

// Prefab fields convert through these (ComponentRegistry's Field() setter).
void from_json(const nlohmann::json& j, AssetDescription& description);
void to_json(nlohmann::json& j, const AssetDescription& description);

}  // namespace engine
