#pragma once

namespace game {
// Registers every engine and game component type, so content and `--set` can name
// them. Safe to call more than once.
void RegisterGameComponents();
}  // namespace game
