#pragma once
#include "game/foundation/MSingleton.h"

namespace game {

class PersonEntity;

// Shows and hides the trails behind fast riders. For now it only keeps the master switch
// and hears the riders' requests.
class TrailManager : public MSingleton<TrailManager> {
public:
    bool isShowTrail = true;

    void ShowTrail(PersonEntity* /*body*/) {}
    void HideTrail(PersonEntity* /*body*/) {}
};

}  // namespace game
