#pragma once
#include "game/foundation/MSingleton.h"

namespace game {

// Owns the world bend: the renderer draws a point at camera depth z lower by
// z² × curvePara. The close camera placements use a gentler bend.
class SceneGlobalCurve : public MSingleton<SceneGlobalCurve> {
public:
    float curvePara = 0.00175f;

    // The gentler bend of the new camera views and the low placement.
    static constexpr float NewViewCurvePara = 0.001f;
    static constexpr const char* CurveProperty = "_CurvePara";

    void Awake() override;
    void Start() override;
    // A designer tool: sets the bend again from curvePara.
    void SetGradient();
};

}  // namespace game
