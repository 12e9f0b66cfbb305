#include "engine/render/MeshRenderer.h"

#include "engine/render/RenderAssets.h"
#include "engine/render/RenderScene.h"

namespace engine {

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
    RenderScene::Current().Add(this);
}

void MeshRenderer::OnDisable() {
    RenderScene::Current().Remove(this);
}

void MeshRenderer::Resolve() const {
    if (resolved_) return;
    resolved_ = true;
    auto& assets = RenderAssets::Current();
    if (!mesh_ && !meshDescription.is_null()) mesh_ = assets.MeshFrom(meshDescription);
    if (!material_) material_ = assets.MaterialFrom(materialDescription);
}

const std::shared_ptr<Mesh>& MeshRenderer::sharedMesh() const {
    Resolve();
    return mesh_;
}

void MeshRenderer::SetMesh(std::shared_ptr<Mesh> mesh) {
    Resolve();
    mesh_ = std::move(mesh);
}

Material* MeshRenderer::sharedMaterial() const {
    Resolve();
    return material_.get();
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    Resolve();
    material_ = material ? std::move(material) : RenderAssets::Current().DefaultMaterial();
    ownsMaterial_ = false;
}

Material* MeshRenderer::material() {
    Resolve();
    if (!ownsMaterial_) {
        material_ = std::make_shared<Material>(*material_);
        ownsMaterial_ = true;
    }
    return material_.get();
}

void MeshRenderer::RefreshFromDescriptions() {
    mesh_.reset();
    material_.reset();
    ownsMaterial_ = false;
    resolved_ = false;
    Resolve();
}

const Bounds& MeshRenderer::worldBounds() const {
    Resolve();
    const Transform& t = transform();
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
