/*
 * Forwards every call to whichever store is installed at that moment. The store is looked up again
 * on each call and no pointer is kept here, so one may be installed, swapped or removed between
 * calls. Each function has to handle a null result from the lookup itself.
 */
#include "engine/prefs/Prefs.h"

#include "engine/core/Log.h"
#include "engine/core/Service.h"
#include "engine/prefs/PreferencesStore.h"

namespace {

// Each stretch without a store is reported once rather than on every read.
constexpr std::string_view kMissingStore = "prefs.missing-store";

engine::PreferencesStore* Store() {
    engine::PreferencesStore* store = engine::Service<engine::PreferencesStore>::Get();
    if (store) {
        // Finding a store resets the once-only report, so losing it later logs the error again.
        Debug::RearmOnce(kMissingStore);
    } else {
        Debug::LogErrorOnce(kMissingStore,
                            "No preferences store is installed: saved values read as defaults "
                            "and changes are not kept");
    }
    return store;
}

}  // namespace

namespace Prefs {

int GetInt(std::string_view key, int defaultValue) {
    engine::PreferencesStore* s = Store();
    return s ? s->GetInt(key, defaultValue) : defaultValue;
}

void SetInt(std::string_view key, int value) {
    if (engine::PreferencesStore* s = Store()) s->SetInt(key, value);
}

float GetFloat(std::string_view key, float defaultValue) {
    engine::PreferencesStore* s = Store();
    return s ? s->GetFloat(key, defaultValue) : defaultValue;
}

void SetFloat(std::string_view key, float value) {
    if (engine::PreferencesStore* s = Store()) s->SetFloat(key, value);
}

std::string GetString(std::string_view key, std::string_view defaultValue) {
    engine::PreferencesStore* s = Store();
    // The result owns its text, so the default is copied out of the caller's view.
    return s ? s->GetString(key, defaultValue) : std::string(defaultValue);
}

void SetString(std::string_view key, std::string_view value) {
    if (engine::PreferencesStore* s = Store()) s->SetString(key, value);
}

bool HasKey(std::string_view key) {
    engine::PreferencesStore* s = Store();
    // Without a store no key exists, which matches the reads yielding defaults.
    return s && s->HasKey(key);
}

}  // namespace Prefs
