/*
 * Keeps preferences in an in-memory map where each key holds one value of one type at a time.
 * Getters look the key up through Find and never insert; setters go through Slot, which adds a
 * missing key, and replace whatever was there.
 */
#include "engine/prefs/MemoryPreferencesStore.h"

namespace engine {

const MemoryPreferencesStore::Value* MemoryPreferencesStore::Find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

MemoryPreferencesStore::Value& MemoryPreferencesStore::Slot(std::string_view key) {
    auto it = values_.find(key);
    // The key is copied into a string only when it is new; the empty Value is overwritten by the
    // calling setter.
    if (it == values_.end()) it = values_.emplace(std::string(key), Value{}).first;
    return it->second;
}

int MemoryPreferencesStore::GetInt(std::string_view key, int defaultValue) {
    const Value* v = Find(key);
    const int* i = v ? std::get_if<int>(v) : nullptr;
    // A value of another type counts as absent, without conversion: after SetFloat("a", 2),
    // GetInt("a", 7) returns 7, though HasKey("a") is true.
    return i ? *i : defaultValue;
}

void MemoryPreferencesStore::SetInt(std::string_view key, int value) {
    Slot(key) = value;
}

float MemoryPreferencesStore::GetFloat(std::string_view key, float defaultValue) {
    const Value* v = Find(key);
    const float* f = v ? std::get_if<float>(v) : nullptr;
    return f ? *f : defaultValue;
}

void MemoryPreferencesStore::SetFloat(std::string_view key, float value) {
    Slot(key) = value;
}

std::string MemoryPreferencesStore::GetString(std::string_view key, std::string_view defaultValue) {
    const Value* v = Find(key);
    const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? *s : std::string(defaultValue);
}

void MemoryPreferencesStore::SetString(std::string_view key, std::string_view value) {
    Value& slot = Slot(key);
    // Reuse the old string's buffer when the key already held a string.
    if (auto* s = std::get_if<std::string>(&slot)) {
        s->assign(value);
    } else {
        slot.emplace<std::string>(value);
    }
}

bool MemoryPreferencesStore::HasKey(std::string_view key) {
    return Find(key) != nullptr;
}

}  // namespace engine
