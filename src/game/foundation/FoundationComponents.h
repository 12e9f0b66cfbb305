#pragma once

namespace game {

// Registers the foundation's components (DontDestroy, Pool) with their designer
// fields, so prefabs, scenes and `--set` can name them. Call once before loading content.
void RegisterFoundationComponents();

}  // namespace game
