#pragma once
#include "game/foundation/EngineTypes.h"

namespace game {

// Lays the ground planes of a world end to end down the course, one every 10 units.
class GreenPlanes : public Component {
public:
    static constexpr float Spacing = 10;

    void Start() override;
};

}  // namespace game
