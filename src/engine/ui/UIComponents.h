#pragma once

namespace engine {

// Registers the UI widget types with the component registry, so prefabs can hold them.
void RegisterUIComponents();

}  // namespace engine
