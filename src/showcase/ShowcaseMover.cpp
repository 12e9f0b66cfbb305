/*
 * Computes position and heading directly from the clock's time instead of adding up steps, so the
 * same time gives the same place at any frame rate.
 */
#include "showcase/ShowcaseMover.h"

#include <cmath>

#include "engine/core/World.h"

namespace showcase {

void ShowcaseMover::Update() {
    PlaceAt(static_cast<float>(world().clock().time));
}

void ShowcaseMover::PlaceAt(float seconds) {
    // The height uses twice this angle, giving two bobs per lap.
    float a = phase + angularSpeed * seconds;
    Vec3 p = center +
             Vec3(std::cos(a) * radius.x, std::sin(a * 2.0f) * bobHeight, std::sin(a) * radius.y);
    // Heading along the ellipse's tangent.
    Vec3 tangent{-std::sin(a) * radius.x, 0, std::cos(a) * radius.y};
    // A negative speed runs the ellipse backwards: at angle 0 the object then heads towards -z.
    if (angularSpeed < 0) tangent = -tangent;
    transform().SetPosition(p);
    // With both radii 0 there is no direction to face, so the rotation is kept.
    if (glm::length(tangent) > 1e-5f) transform().LookAt(p + tangent);
}

}  // namespace showcase
