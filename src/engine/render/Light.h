#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// The kinds of light. The renderer draws the first enabled directional light; other
// kinds are reserved.
enum class LightType { Directional };

// A light; a directional one shines along its transform's forward (+z).
class Light : public Component {
public:
    LightType type = LightType::Directional;
    Color color{1.0f, 0.96f, 0.88f, 1};
    float intensity = 1;
    bool shadows = true;          // casts shadow-map shadows (when the quality allows)
    float shadowStrength = 0.6f;  // 0 = no darkening, 1 = only ambient light in shadow
    float shadowBias = 0.05f;     // depth bias against shadow acne, in world units

    void OnEnable() override;
    void OnDisable() override;

    // The direction light travels in world space.
    Vec3 direction() const;
};

}  // namespace engine
