#pragma once

namespace game {
// Registers the course's managers: the world themes and the course layout.
void RegisterCourseComponents();
}  // namespace game
