#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// A line of debug text drawn in the overlay over its object, where the main camera
// shows it (world bend included). For showcases and developer views, not game UI.
class DebugLabel : public Component {
public:
    std::string text;
    Vec3 offset{0, 1, 0};  // from the object's position, in world units
    Color color{0.1f, 0.12f, 0.2f, 1};
    float scale = 2;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
