/*
 * Wraps a JSON tree and its serialized text in one shared block, built once and never changed
 * afterwards. Null JSON allocates no block, and the accessors then return shared static values.
 */
#include "engine/render/AssetDescription.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {

struct AssetDescription::Data {
    nlohmann::json value;
    std::string key;
};

namespace {
const nlohmann::json kNull;
const std::string kNullKey = "null";
}  // namespace

AssetDescription::AssetDescription(const nlohmann::json& value) {
    if (value.is_null()) return;
    // Object keys are dumped in sorted order, so {"b":1,"a":2} and {"a":2,"b":1} yield the same
    // key and compare equal.
    data_ = std::make_shared<const Data>(Data{value, value.dump()});
}

AssetDescription AssetDescription::Parse(std::string_view text) {
    // With exceptions off, bad text comes back as a discarded value.
    nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    if (value.is_discarded()) {
        Debug::LogError("AssetDescription: not JSON: " + std::string(text));
        return {};
    }
    return AssetDescription(value);
}

const nlohmann::json& AssetDescription::json() const {
    return data_ ? data_->value : kNull;
}

const std::string& AssetDescription::key() const {
    return data_ ? data_->key : kNullKey;
}

void from_json(const nlohmann::json& j, AssetDescription& description) {
    description = AssetDescription(j);
}

void to_json(nlohmann::json& j, const AssetDescription& description) {
    j = description.json();
}

}  // namespace engine
