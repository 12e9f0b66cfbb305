#pragma once
#include "game/foundation/EngineTypes.h"

namespace game {

// The finish line. It follows the finish-position message from the course generator;
// under the fixed camera placements it is hidden and the scene's sun is turned to suit
// the shot.
class FinishResource : public Component {
public:
    bool isAdd = false;                   // listening to the finish-position message
    WeakRef<Transform> directionalLight;  // designer-set: the scene's sun

    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnCloned(const engine::CloneMap& map) override;

    // Puts the finish line at `position` (world).
    void ChangePos(Vec3 position);
};

}  // namespace game
