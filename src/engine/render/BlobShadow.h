#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// A soft dark disc on the ground under an object: the cheap shadow drawn on
// qualities without shadow maps (the renderer skips it while real shadows are on).
// The ground is found by the render scene's ground probe when it has one (wired to a
// physics ray), else it is the plane y = groundHeight.
class BlobShadow : public Component {
public:
    float size = 1.2f;       // disc diameter at the object's own height above ground 0
    float opacity = 0.45f;   // darkness at the disc centre
    float maxHeight = 6;     // above this height over the ground the disc is gone
    float groundHeight = 0;  // used when no probe is installed or it finds nothing
    Vec3 offset{0, 0, 0};    // from the object's position to the point that casts

    void OnEnable() override;
    void OnDisable() override;

    // Where the disc lies this frame: false when it is not drawn (too high, no ground).
    bool Place(Vec3& center, Vec3& normal, float& diameter, float& alpha) const;
};

}  // namespace engine
