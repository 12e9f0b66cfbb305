#pragma once

namespace game {
// Registers the screen stack, the overlay, the flying rewards, the loading screen, the
// small dialogs and the layout-fitting components.
void RegisterScreenComponents();
}  // namespace game
