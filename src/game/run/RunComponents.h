#pragma once

namespace game {
// Registers the run controller and the level manager with their designer switches.
void RegisterRunComponents();
}  // namespace game
