#pragma once

namespace game {
// Registers the presentation components (quality classes, the race camera, ...) with their designer
// fields.
void RegisterPresentationComponents();
}  // namespace game
