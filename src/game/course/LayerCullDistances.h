#pragma once
#include "engine/render/Camera.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// Draws small things (riders, boxes, coins, keys, boost pads, props) only near the
// camera, measured as a straight distance from it. The fixed camera placements keep
// everything in view.
class LayerCullDistances : public Component {
public:
    WeakRef<engine::Camera> cam;  // the main camera when empty

    void Start() override;
};

}  // namespace game
