/*
 * Keeps floats and colours in two separate lists searched by name from the front. A set overwrites
 * the entry it finds or appends a new one, so a name occurs at most once per list, though a float
 * and a colour may share it. The Shader functions look up the installed globals on each call and
 * forward to them.
 */
#include "engine/render/ShaderGlobals.h"

#include "engine/core/Service.h"

namespace engine {

ShaderGlobals* ShaderGlobals::Current() {
    return Service<ShaderGlobals>::Get();
}

void ShaderGlobals::SetFloat(std::string_view name, float value) {
    for (auto& [n, v] : floats_)
        if (n == name) {
            v = value;
            return;
        }
    // The name is copied into an owned string, so the caller's view need not outlive the call.
    floats_.emplace_back(std::string(name), value);
}

float ShaderGlobals::GetFloat(std::string_view name, float fallback) const {
    for (auto& [n, v] : floats_)
        if (n == name) return v;
    return fallback;
}

void ShaderGlobals::SetColor(std::string_view name, Color value) {
    for (auto& [n, v] : colors_)
        if (n == name) {
            v = value;
            return;
        }
    colors_.emplace_back(std::string(name), value);
}

Color ShaderGlobals::GetColor(std::string_view name, Color fallback) const {
    for (auto& [n, v] : colors_)
        if (n == name) return v;
    return fallback;
}

// Forgets names as well as values: later reads give their fallback until set again.
void ShaderGlobals::Clear() {
    floats_.clear();
    colors_.clear();
}

}  // namespace engine

namespace Shader {
void SetGlobalFloat(std::string_view name, float value) {
    if (auto* g = engine::ShaderGlobals::Current()) g->SetFloat(name, value);
}
float GetGlobalFloat(std::string_view name) {
    const auto* g = engine::ShaderGlobals::Current();
    return g ? g->GetFloat(name) : 0.0f;
}
void SetGlobalColor(std::string_view name, engine::Color value) {
    if (auto* g = engine::ShaderGlobals::Current()) g->SetColor(name, value);
}
engine::Color GetGlobalColor(std::string_view name) {
    const auto* g = engine::ShaderGlobals::Current();
    return g ? g->GetColor(name) : engine::Color{};
}
}  // namespace Shader
