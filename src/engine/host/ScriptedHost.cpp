/*
 * Logs each call in one shared list, then answers queries from per-type maps filled through the
 * setters. A name with no answer set gives false, 0 or an empty string.
 */
#include "engine/host/ScriptedHost.h"

#include <algorithm>

namespace engine {

void ScriptedHost::CallVoid(std::string_view method, const std::vector<std::string>& args) {
    calls_.push_back({std::string(method), args});
}

bool ScriptedHost::CallBool(std::string_view method) {
    // Recorded before the lookup, so queries without a set answer are counted too.
    calls_.push_back({std::string(method), {}});
    // find, unlike operator[], adds no entry for an unknown name.
    auto it = bools_.find(method);
    return it != bools_.end() && it->second;
}

int ScriptedHost::CallInt(std::string_view method) {
    calls_.push_back({std::string(method), {}});
    auto it = ints_.find(method);
    return it == ints_.end() ? 0 : it->second;
}

int64_t ScriptedHost::CallLong(std::string_view method) {
    calls_.push_back({std::string(method), {}});
    auto it = longs_.find(method);
    return it == longs_.end() ? 0 : it->second;
}

std::string ScriptedHost::CallString(std::string_view method) {
    calls_.push_back({std::string(method), {}});
    auto it = strings_.find(method);
    return it == strings_.end() ? std::string() : it->second;
}

// Counts exact name matches of every call type since the last ClearCalls.
int ScriptedHost::CountCalls(std::string_view method) const {
    return static_cast<int>(std::count_if(calls_.begin(), calls_.end(),
                                          [&](const Call& c) { return c.method == method; }));
}

}  // namespace engine
