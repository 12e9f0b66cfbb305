#pragma once
#include "game/foundation/MSingleton.h"

namespace game {

// Keeps rider bodies ready: when it first runs it fills the body pool, so the robots
// of a race take bodies instead of building them mid-race.
class PersonManager : public MSingleton<PersonManager> {
public:
    static constexpr int PreloadCount = 13;
    void Start() override;
};

}  // namespace game
