#pragma once
#include "engine/core/Math.h"

namespace engine {

// The world bend the vertex shader applies, for code that must place things where the
// world is drawn (labels over riders, nodes glued to the bent ground).
class WorldBend {
public:
    // How far a point at camera depth `depth` is drawn below where it is: depth^2 x curve.
    static float Drop(float depth, float curvePara) { return depth * depth * curvePara; }
    // A camera-space point (x right, y up, z ahead of the camera) as the shader bends it.
    static Vec3 Bend(Vec3 cameraSpace, float curvePara) {
        return {cameraSpace.x, cameraSpace.y - Drop(cameraSpace.z, curvePara), cameraSpace.z};
    }
};

}  // namespace engine
