#pragma once
#include "game/foundation/EngineTypes.h"

namespace game {

// The rider the player steers. For now only its place on the course is known; its
// motion, input and finish come with the riders.
class Player : public Component {};

}  // namespace game
