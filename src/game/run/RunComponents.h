#pragma once

namespace game {
// Registers the run controller, the level manager and the player manager with their
// designer switches.
void RegisterRunComponents();
}  // namespace game
