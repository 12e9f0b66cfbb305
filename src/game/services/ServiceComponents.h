#pragma once

namespace game {
// Registers the host bridge (and the other service components as they come).
void RegisterServiceComponents();
}  // namespace game
