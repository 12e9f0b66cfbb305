#pragma once
#include "game/foundation/MSingleton.h"
#include "game/riders/Player.h"

namespace game {

// Owns the player's rider. For now it only knows the current rider; spawning, the
// failure and revive flow and the speed parameters come with the riders.
class PlayerManager : public MSingleton<PlayerManager> {
public:
    WeakRef<Player> player;        // the current player rider, empty before one is spawned
    float flipBoostSpeed = 0.07f;  // the flip boost after a landing with flips

    float FlipBoostSpeed() const { return flipBoostSpeed; }
};

}  // namespace game
