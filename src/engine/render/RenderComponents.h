#pragma once

namespace engine {

// Registers the renderer's components with their content fields: MeshRenderer,
// Camera, Light, RenderSettings, ParticleSystem, TrailRenderer, BlobShadow and DebugLabel.
void RegisterRenderComponents();

}  // namespace engine
