#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// The look of a world scene: ambient light, linear distance fog, the sky and the world
// bend. One per world scene; the last one enabled is in force.
class RenderSettings : public Component {
public:
    Color ambientLight{0.55f, 0.6f, 0.7f, 1};
    bool fog = true;
    Color fogColor{0.78f, 0.87f, 0.96f, 1};
    float fogStartDistance = 40;
    float fogEndDistance = 160;
    // Sky at the top of the picture; cameras that clear with the sky use it.
    Color skyColor{0.55f, 0.76f, 0.95f, 1};
    // Sky at the horizon: the sky fades from skyColor at the top to this at the bottom
    // of the picture. Alpha 0 means a flat sky.
    Color skyHorizonColor{0.86f, 0.93f, 0.99f, 0};
    // Written to the global "_CurvePara" when enabled; a negative value leaves the
    // global alone (a scene component may own the bend instead).
    float curvePara = -1;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
