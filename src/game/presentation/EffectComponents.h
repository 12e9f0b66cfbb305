#pragma once

namespace game {
// Registers the snow effects' components (the trail manager).
void RegisterEffectComponents();
}  // namespace game
