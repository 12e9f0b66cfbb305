#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Texture.h"

namespace engine {

// Surface description: a lighting model, a blend mode and named properties ("_Color",
// "_MainTex", and any float a game sets such as "_Angle"). Renderers that share one
// Material batch together; MeshRenderer::material() gives a renderer its own copy.
class Material {
public:
    Material() = default;
    // A copy with the same properties, for per-renderer instances.
    Material(const Material& other) = default;
    Material& operator=(const Material&) = delete;

    std::string name;
    ShaderKind shader = ShaderKind::Lit;
    RenderMode mode = RenderMode::Opaque;
    // Draws both sides of each triangle (leaves, flags, ribbons).
    bool doubleSided = false;

    void SetColor(std::string_view property, Color value);
    // The colour, or `fallback` when the property is not set.
    Color GetColor(std::string_view property, Color fallback = Color{}) const;
    void SetFloat(std::string_view property, float value);
    float GetFloat(std::string_view property, float fallback = 0) const;
    void SetTexture(std::string_view property, std::shared_ptr<Texture> texture);
    // The texture, or nullptr.
    Texture* GetTexture(std::string_view property) const;
    // The same texture as a shared handle, for handing it to another material.
    std::shared_ptr<Texture> GetSharedTexture(std::string_view property) const;
    bool HasProperty(std::string_view property) const;

    // Shorthands for "_Color" and "_MainTex".
    Color color() const { return GetColor("_Color"); }
    void SetColor(Color value) { SetColor("_Color", value); }
    Texture* mainTexture() const { return GetTexture("_MainTex"); }

    // Bumped on every change, so caches can tell.
    unsigned version() const { return version_; }

private:
    template <class T>
    struct Property {
        std::string name;
        T value;
    };
    std::vector<Property<Color>> colors_;
    std::vector<Property<float>> floats_;
    std::vector<Property<std::shared_ptr<Texture>>> textures_;
    unsigned version_ = 1;
};

}  // namespace engine
