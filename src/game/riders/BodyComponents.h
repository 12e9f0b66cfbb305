#pragma once

namespace game {

// Registers the rider body's components (PersonEntity, AnimatorEventReceive,
// PersonCollider, IKTest) with their content fields.
void RegisterBodyComponents();

}  // namespace game
