#pragma once
#include "game/foundation/EngineTypes.h"

namespace game {

// The rider the player steers. For now only its place on the course and its boost are
// known; its motion, input and finish come with the riders.
class Player : public Component {
public:
    // The boost on top of the rider's own speed: from boost pads, and from perfect flip
    // landings. Nothing moves them yet.
    float currBoostSpeed = 0;
    float currPerfectBoostSpeed = 0;

    // How strongly the rider is boosted, in units of the plain boost speed.
    float GetBoostFactor() const { return (currBoostSpeed + currPerfectBoostSpeed) / 0.07f; }
    // The camera object on the rider's body, if it has one; none until the body lands.
    GameObject* GetPersonCamera() const { return nullptr; }
};

}  // namespace game
