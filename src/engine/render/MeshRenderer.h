#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/AssetDescription.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTypes.h"

namespace engine {

// Draws a mesh with a material at its object's transform. Content describes both
// (see RenderAssets for the shapes): {"mesh": {"primitive": "box", "size": [1, 2, 1]},
// "material": {"color": "#ff8800"}}. Renderers with the same descriptions share one
// mesh and one material and are drawn together in one instanced draw. The descriptions
// are immutable shared values, so an Instantiate'd copy costs two pointers, never a
// JSON tree or a vertex array.
class MeshRenderer : public Component {
public:
    AssetDescription meshDescription;
    AssetDescription materialDescription;
    bool castShadows = true;
    bool receiveShadows = true;

    MeshRenderer() = default;
    // A copy shares the mesh and the material in use; its own material() copy is made
    // when it first asks, so editing the copy never changes the original.
    MeshRenderer(const MeshRenderer& other);

    void OnEnable() override;
    void OnDisable() override;

    // The mesh (built from the description on first use); may be null when the
    // description is bad (already logged).
    const std::shared_ptr<Mesh>& sharedMesh() const;
    void SetMesh(std::shared_ptr<Mesh> mesh);
    // The material shared with every renderer of the same description.
    Material* sharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // This renderer's own copy of its material, made on first call; changing it
    // changes only this renderer (and takes it out of its batch).
    Material* material();
    // Rebuilds mesh and material from the descriptions after they were edited.
    void RefreshFromDescriptions();

    // World-space bounds of the mesh (cached until the transform or mesh changes).
    const Bounds& worldBounds() const;

private:
    void Resolve() const;
    mutable std::shared_ptr<Mesh> mesh_;
    mutable std::shared_ptr<Material> material_;
    mutable bool resolved_ = false;
    bool ownsMaterial_ = false;
    mutable Bounds worldBounds_;
    mutable unsigned boundsVersion_ = 0;
    mutable const Mesh* boundsMesh_ = nullptr;
};

}  // namespace engine
