#pragma once

namespace game {
// Registers the course items (coins, boxes, snowmen, cars, the finish line, ...) and the
// components of the themed worlds (the theme controller, the bend, mountains, planes,
// culling and the designer tools).
void RegisterCourseItemComponents();
}  // namespace game
