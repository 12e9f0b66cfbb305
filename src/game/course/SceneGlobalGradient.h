#pragma once
#include <vector>

#include "engine/render/MeshRenderer.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// A designer tool: writes one slope angle into the "_Angle" of a set of materials. The
// materials are named by renderers that use them; every renderer sharing a material
// sees the change.
class SceneGlobalGradient : public Component {
public:
    float gradient = 0;
    std::vector<WeakRef<engine::MeshRenderer>> mats;  // their shared materials are set

    static constexpr const char* AngleProperty = "_Angle";

    void SetGradient();
};

}  // namespace game
