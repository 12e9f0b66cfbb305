#pragma once
#include "game/foundation/MSingleton.h"

namespace game {

// The upgrade tracks. For now only the factors the riders read, at the first step of
// each track: the flip boost is not enlarged and fades over its base time.
class UpgradeManager : public MSingleton<UpgradeManager> {
public:
    float GetCurrBoostFlip() const { return 1.0f; }
    float GetCurrBoostTime() const { return 1.0f; }
};

}  // namespace game
