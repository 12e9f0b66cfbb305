#pragma once
#include "game/foundation/EngineTypes.h"

namespace game {

// The far mountains ride along with the camera, so they always stand at the same
// distance ahead however far down the course the race has come.
class FarMountains : public Component {
public:
    WeakRef<Transform> cameraTrans;  // designer-set

    static constexpr Vec3 Offset{3.5f, -123, 371};  // x and y absolute, z ahead of the camera

    void LateUpdate() override;
};

}  // namespace game
