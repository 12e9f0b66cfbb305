#pragma once

namespace engine {

// Registers Animator and LegacyAnimation with their content fields.
void RegisterAnimComponents();

}  // namespace engine
