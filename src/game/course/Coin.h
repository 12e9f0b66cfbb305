#pragma once
#include "game/foundation/EngineTypes.h"

namespace game {

// Marks a coin template. The player's pick-up tells coins from diamonds by layer; the
// marker lets tools and tests find the coins of a piece.
class Coin : public Component {};

}  // namespace game
