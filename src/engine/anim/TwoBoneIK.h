#pragma once
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace engine {

// Bends a limb of three bones (upper arm -> forearm -> hand, thigh -> calf -> foot) so
// that the end bone reaches toward `target` (world space), keeping the limb's present
// bend plane. `weight` 0 leaves the pose alone, 1 reaches the target, values between aim
// part of the way. A target out of reach straightens the limb toward it. Only the upper
// and middle bones' rotations change.
void SolveTwoBoneIK(Transform& upper, Transform& middle, Transform& end, Vec3 target, float weight);

}  // namespace engine
