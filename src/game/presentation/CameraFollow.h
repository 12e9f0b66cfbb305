#pragma once
#include "game/foundation/EngineTypes.h"

namespace game {

// A plain smooth-follow for any camera a designer hangs it on (menus, showcases): it
// stays `distance` behind its target and `height` above it, turning and rising after it
// with some lag, and looks at a point `offsetY` above the target.
class CameraFollow : public Component {
public:
    WeakRef<Transform> target;
    float offsetY = 2;
    float distance = 10;
    float height = 5;
    float heightDamping = 2;
    float rotationDamping = 3;

    void LateUpdate() override;
};

}  // namespace game
