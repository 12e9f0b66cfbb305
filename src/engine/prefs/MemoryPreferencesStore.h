#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

#include "engine/prefs/PreferencesStore.h"

namespace engine {

// A preferences store that lives only in memory: the store of tests and headless runs,
// the fallback when no file can be opened, and the read cache in front of the SQLite
// store. Lookups by string_view allocate nothing.
class MemoryPreferencesStore : public PreferencesStore {
public:
    // The stored value; its alternative is the key's type.
    using Value = std::variant<int, float, std::string>;

    int GetInt(std::string_view key, int defaultValue) override;
    void SetInt(std::string_view key, int value) override;
    float GetFloat(std::string_view key, float defaultValue) override;
    void SetFloat(std::string_view key, float value) override;
    std::string GetString(std::string_view key, std::string_view defaultValue) override;
    void SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) override;

    // The stored value of a key, or null when absent.
    const Value* Find(std::string_view key) const;
    std::size_t size() const { return values_.size(); }

private:
    // Transparent hashing so a string_view finds a std::string key without a copy.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const {
            return std::hash<std::string_view>{}(key);
        }
    };
    Value& Slot(std::string_view key);

    std::unordered_map<std::string, Value, KeyHash, std::equal_to<>> values_;
};

}  // namespace engine
