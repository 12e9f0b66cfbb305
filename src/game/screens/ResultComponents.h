#pragma once

namespace game {
// Registers the result screens (success, failure, luck box), the main menu and its
// upgrade buttons.
void RegisterResultComponents();
}  // namespace game
