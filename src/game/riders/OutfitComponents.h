#pragma once

namespace game {
// Registers the outfit components: the body's outfit, bone-dressing pieces, the
// prepared-objects look, the body preloader and the outfit ownership manager.
void RegisterOutfitComponents();
}  // namespace game
