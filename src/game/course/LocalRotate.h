#pragma once
#include "game/foundation/EngineTypes.h"

namespace game {

// Spins a decoration (or a coin's body) about an axis of its own. Init puts the node
// back to rest under its parent and starts the spin.
class LocalRotate : public Component {
public:
    float rotateSpeed = 30;      // degrees per second
    Vec3 rotateAround{0, 1, 0};  // in the node's own space
    bool isRotate = false;

    void Init();
    void StopRotate() { isRotate = false; }
    void Update() override;
};

}  // namespace game
