#pragma once

namespace game {
// Registers the currency and upgrade managers with their designer switches.
void RegisterEconomyComponents();
}  // namespace game
