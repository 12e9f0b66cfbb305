#pragma once
#include <string>
#include <string_view>

// The facade game code reads and writes its saved state through. It goes to the
// installed engine::Service<engine::PreferencesStore>; with none installed it logs one
// error, reads yield the defaults and writes are dropped (until a store is installed).
namespace Prefs {
int GetInt(std::string_view key, int defaultValue = 0);
void SetInt(std::string_view key, int value);
float GetFloat(std::string_view key, float defaultValue = 0.0f);
void SetFloat(std::string_view key, float value);
std::string GetString(std::string_view key, std::string_view defaultValue = "");
void SetString(std::string_view key, std::string_view value);
bool HasKey(std::string_view key);
}  // namespace Prefs
