#pragma once

namespace game {
// Registers the presentation components (quality classes, ...) with their designer fields.
void RegisterPresentationComponents();
}  // namespace game
