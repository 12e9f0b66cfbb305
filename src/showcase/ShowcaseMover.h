#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace showcase {

using engine::Vec2;
using engine::Vec3;

// Scripted motion for the renderer's showcase scene (content/scenes/Showcase.json): the object runs
// around an ellipse at a steady speed, bobbing up and down and facing where it goes, so the trail
// it carries draws a curve.
class ShowcaseMover : public engine::Component {
public:
    Vec3 center{0, 1, 0};
    Vec2 radius{3, 2};          // along x and z
    float angularSpeed = 1.5f;  // radians per second
    float bobHeight = 0.3f;
    float phase = 0;  // radians at time 0

    void Update() override;
    // Puts the object where it is at `seconds` of its motion.
    void PlaceAt(float seconds);
};

}  // namespace showcase
