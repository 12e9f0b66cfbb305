#pragma once

namespace game {

// Registers the rider components content may name (the contact point, ...).
void RegisterRiderComponents();

}  // namespace game
