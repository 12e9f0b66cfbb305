#pragma once
#include <vector>

#include "game/foundation/EngineTypes.h"

namespace game {

// Keeps nodes that are drawn without the world bend (shadows, effects) where the bent
// world shows their item: every frame they are placed at the item's position lowered by
// the bend at its depth in front of the camera.
class SceneItemOnGround : public Component {
public:
    std::vector<WeakRef<Transform>> childTrans;  // designer-set: the nodes to place
    WeakRef<Transform> cameraMain;               // the main camera's node, found once
    float curve = 0.00175f;                      // the bend; the world's own when it has one

    void Start() override;
    void Update() override;
};

}  // namespace game
