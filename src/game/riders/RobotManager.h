#pragma once
#include "game/economy/SkinType.h"
#include "game/foundation/MSingleton.h"

namespace game {

// The robot field. For now only what outfit selection calls: there are no robots yet,
// so no robot wears a piece that needs changing.
class RobotManager : public MSingleton<RobotManager> {
public:
    // Re-dresses every robot wearing the piece `id` of that kind.
    void CheckRobotSkin(SkinType /*type*/, int /*id*/) {}
};

}  // namespace game
