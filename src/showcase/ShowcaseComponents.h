#pragma once

namespace showcase {

// Registers the components of the renderer's showcase scene (`--scene Showcase`):
// ShowcaseMover. Neither the engine nor the game knows them; the game binary and the
// visual tests register them before the scene loads.
void RegisterShowcaseComponents();

}  // namespace showcase
