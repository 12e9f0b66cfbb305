#pragma once
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/render/AssetDescription.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace engine {

// Builds meshes, materials and textures from the descriptions content writes, and
// keeps one of each per distinct description, so identical renderers share them and
// batch: a mesh is built once per distinct description and every renderer of that
// description holds the same immutable vertex arrays. Files are read from
// <content root>/resources/<path>; the app makes one with the content root it found and
// installs it with Service<RenderAssets>.
//
// Mesh descriptions:  {"primitive": "box", "size": [x, y, z]}
//   {"primitive": "wedge", "angle": 20, "size": [width, 0, length]} (or "height" instead of an
//   angle)
//   {"primitive": "cylinder" | "cone", "radius": r, "height": h, "segments": n}
//   {"primitive": "sphere", "radius": r, "segments": n, "rings": m}
//   {"primitive": "capsule", "radius": r, "height": h}
//   {"primitive": "plane", "size": [x, z], "subdivisions": n | [nx, nz], "jitter": j, "seed": s}
//   {"obj": "folder/model"} ("folder/model.obj", with its .mtl colours)
//   any of them with "center": [x, y, z] to move the pivot.
// Material descriptions: {"color": "#rrggbb", "mode": "opaque" | "transparent" | "additive",
//   "shader": "lit" | "unlit", "texture": "folder/image", "floats": {"_Name": v},
//   "colors": {"_Name": c}, "doubleSided": bool}, or just a colour "#rrggbb".
class RenderAssets {
public:
    // The assets in force, or nullptr when none are installed.
    static RenderAssets* Current();

    RenderAssets() = default;
    explicit RenderAssets(std::string contentRoot) : contentRoot_(std::move(contentRoot)) {}
    RenderAssets(const RenderAssets&) = delete;
    RenderAssets& operator=(const RenderAssets&) = delete;

    void SetContentRoot(std::string directory) { contentRoot_ = std::move(directory); }
    const std::string& contentRoot() const { return contentRoot_; }
    // File path of a resource path under the content root; empty (and logged) when it
    // would leave the content folder or no content root was given.
    std::string ResolvePath(std::string_view resourcePath, std::string_view extension) const;

    // nullptr (logged once) when the description is not understood. The same
    // description gives the same mesh every time; the shared description's key is
    // looked up as it is, nothing is serialised again.
    std::shared_ptr<Mesh> MeshFor(const AssetDescription& description);
    std::shared_ptr<Mesh> MeshFrom(const nlohmann::json& description);
    // The default material for an empty description.
    std::shared_ptr<Material> MaterialFor(const AssetDescription& description);
    std::shared_ptr<Material> MaterialFrom(const nlohmann::json& description);
    std::shared_ptr<Texture> TextureAt(std::string_view resourcePath);

    // The shared fallback material (white, lit, opaque).
    const std::shared_ptr<Material>& DefaultMaterial();
    void Clear();

private:
    std::shared_ptr<Mesh> BuildMesh(const nlohmann::json& d);
    std::shared_ptr<Material> BuildMaterial(const nlohmann::json& d);

    std::string contentRoot_;
    std::unordered_map<std::string, std::shared_ptr<Mesh>> meshes_;
    std::unordered_map<std::string, std::shared_ptr<Material>> materials_;
    std::unordered_map<std::string, std::shared_ptr<Texture>> textures_;
    std::shared_ptr<Material> default_;
};

}  // namespace engine
