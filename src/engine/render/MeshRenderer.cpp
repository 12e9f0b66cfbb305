/*
 * Connects a renderer component to its mesh and material, built lazily from the descriptions.
 * Accessors call Resolve first, which does its work once and fills only what is still null.
 * SetMesh, SetSharedMaterial and material() then replace the results.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/RenderAssets.h"
#include "engine/render/RenderScene.h"

namespace engine {

// ownsMaterial_ and the bounds cache keep their defaults, so the copy clones before its first edit
// and computes its own bounds.
MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : Component(other),
      meshDescription(other.meshDescription),
      materialDescription(other.materialDescription),
      castShadows(other.castShadows),
      receiveShadows(other.receiveShadows),
      mesh_(other.mesh_),
      material_(other.material_),
      resolved_(other.resolved_) {}

void MeshRenderer::OnEnable() {
    Resolve();
    AddToRenderScene(this);
}

void MeshRenderer::OnDisable() {
    RemoveFromRenderScene(this);
}

void MeshRenderer::Resolve() const {
    if (resolved_) return;
    // Without render assets nothing can be built; a later call (once they are
    // installed) tries again.
    RenderAssets* assets = RenderAssets::Current();
    if (!assets) return;
    // Set before building, so a description that yields nothing is not retried on each access.
    resolved_ = true;
    if (!mesh_ && !meshDescription.empty()) mesh_ = assets->MeshFor(meshDescription);
    if (!material_) material_ = assets->MaterialFor(materialDescription);
}

const std::shared_ptr<Mesh>& MeshRenderer::sharedMesh() const {
    Resolve();
    return mesh_;
}

void MeshRenderer::SetMesh(std::shared_ptr<Mesh> mesh) {
    // Resolving first makes a null mesh stick; otherwise a later Resolve would rebuild it from the
    // description.
    Resolve();
    mesh_ = std::move(mesh);
}

Material* MeshRenderer::sharedMaterial() const {
    Resolve();
    return material_.get();
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    Resolve();
    if (!material) {
        RenderAssets* assets = RenderAssets::Current();
        if (assets) material = assets->DefaultMaterial();
    }
    material_ = std::move(material);
    // The new material may be shared, so the next material() call must clone it.
    ownsMaterial_ = false;
}

Material* MeshRenderer::material() {
    Resolve();
    if (!ownsMaterial_) {
        material_ =
            material_ ? std::make_shared<Material>(*material_) : std::make_shared<Material>();
        ownsMaterial_ = true;
    }
    return material_.get();
}

void MeshRenderer::RefreshFromDescriptions() {
    // Both pointers must be cleared, because Resolve skips those already set.
    mesh_.reset();
    material_.reset();
    ownsMaterial_ = false;
    resolved_ = false;
    Resolve();
}

const Bounds& MeshRenderer::worldBounds() const {
    Resolve();
    const Transform& t = transform();
    // Recomputes only when the transform version or mesh pointer differs from the cached one.
    if (boundsVersion_ != t.version() || boundsMesh_ != mesh_.get()) {
        boundsVersion_ = t.version();
        boundsMesh_ = mesh_.get();
        if (mesh_)
            worldBounds_ = mesh_->bounds().Transformed(t.localToWorldMatrix());
        else
            worldBounds_ = Bounds{t.position(), t.position()};
    }
    return worldBounds_;
}

}  // namespace engine
