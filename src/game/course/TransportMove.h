#pragma once
#include "game/foundation/EngineTypes.h"

namespace game {

// A car crossing the course: it drives along its parent's X axis from startPosX towards
// endPosX and starts over once past the end. Riders it hits die through the car layer.
class TransportMove : public Component {
public:
    float initPosX = 0;    // designer: where along X the car is when the level starts
    float startPosX = 20;  // where it starts over
    float endPosX = -65;   // where it turns back into startPosX
    float moveSpeed = 5;   // units per second
    int sign = -1;         // +1 drives towards +X, -1 towards -X

    void Start() override;
    void Update() override;
};

}  // namespace game
