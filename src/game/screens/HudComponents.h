#pragma once

namespace game {
// Registers the in-run HUD, the tap-to-start panel and the tutorial manager.
void RegisterHudComponents();
}  // namespace game
