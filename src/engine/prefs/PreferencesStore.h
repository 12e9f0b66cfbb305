#pragma once
#include <string>
#include <string_view>

namespace engine {

// The saved state of the game: a key-value store of 32-bit integers, 32-bit floats and
// strings, read with a default for a missing key. Every key holds exactly one value of
// one type, like a phone's preferences store:
// - a getter of another type than the stored one returns its default (GetInt on a key
//   written by SetFloat or SetString yields defaultValue, and so on);
// - a setter of another type replaces both the value and its type;
// - HasKey is true for a key of any type.
// Keys are never deleted. Floats are stored as 32-bit floats, so integers above 2^24
// written through SetFloat come back rounded (16777217 reads as 16777216).
class PreferencesStore {
public:
    virtual ~PreferencesStore() = default;
    virtual int GetInt(std::string_view key, int defaultValue) = 0;
    virtual void SetInt(std::string_view key, int value) = 0;
    virtual float GetFloat(std::string_view key, float defaultValue) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual bool HasKey(std::string_view key) = 0;
};

}  // namespace engine
