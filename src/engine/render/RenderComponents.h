#pragma once

namespace engine {

// Registers the renderer's components with their content fields: MeshRenderer,
// Camera, Light, RenderSettings, ParticleSystem, TrailRenderer, BlobShadow, DebugLabel and the
// showcase's ShowcaseMover.
void RegisterRenderComponents();

}  // namespace engine
