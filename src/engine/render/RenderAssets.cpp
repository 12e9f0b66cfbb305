/*
 * Turns JSON descriptions into meshes, materials and textures and caches them, so equal
 * descriptions get the same object. MeshFor and MaterialFor look up the description's key and
 * build on a miss; BuildMesh loads an OBJ file or calls a primitive generator, and BuildMaterial
 * may fetch a texture through TextureAt. File paths go through ResolvePath, which needs a content
 * root. Failures are cached as well, so setting the root later does not retry them until Clear is
 * called.
 */
#include "engine/render/RenderAssets.h"

#include <nlohmann/json.hpp>

#include "engine/core/JsonMath.h"
#include "engine/core/Log.h"
#include "engine/core/Service.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/ObjLoader.h"

namespace engine {

namespace {

// A missing key or a value of another type gives the fallback without a message, as in Int and
// Vec.
float Num(const nlohmann::json& d, const char* key, float fallback) {
    auto it = d.find(key);
    return (it != d.end() && it->is_number()) ? it->get<float>() : fallback;
}
// A fractional number is cut towards zero: 12.7 segments become 12.
int Int(const nlohmann::json& d, const char* key, int fallback) {
    auto it = d.find(key);
    return (it != d.end() && it->is_number()) ? it->get<int>() : fallback;
}
template <class V>
V Vec(const nlohmann::json& d, const char* key, V fallback) {
    auto it = d.find(key);
    if (it == d.end()) return fallback;
    // The conversion throws on a wrong shape; caught here, a bad vector behaves like a missing
    // one.
    try {
        return it->get<V>();
    } catch (const std::exception&) {
        return fallback;
    }
}

}  // namespace

RenderAssets* RenderAssets::Current() {
    return Service<RenderAssets>::Get();
}

std::string RenderAssets::ResolvePath(std::string_view resourcePath,
                                      std::string_view extension) const {
    std::string path(resourcePath);
    // Backslashes are refused outright because the walk below splits on '/' only and would not see
    // a ".." between them.
    bool escapes = path.empty() || path[0] == '/' || path.find('\\') != std::string::npos;
    // Compares whole segments, so "a/../b" is refused while "a..b" passes.
    for (size_t start = 0; !escapes && start <= path.size();) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (path.compare(start, end - start, "..") == 0) escapes = true;
        start = end + 1;
    }
    if (escapes) {
        Debug::LogError("RenderAssets: resource path not allowed: " + path);
        return {};
    }
    if (contentRoot_.empty()) {
        Debug::LogError("RenderAssets: no content root to load " + path + " from");
        return {};
    }
    // A path that names no file type gets the usual one for its kind.
    size_t lastSlash = path.rfind('/');
    // A dot counts only after the last slash: "v1.2/rock" gets the extension, "rock.v2" does not.
    size_t lastDot = path.rfind('.');
    if (!extension.empty() &&
        (lastDot == std::string::npos || (lastSlash != std::string::npos && lastDot < lastSlash)))
        path += extension;
    return contentRoot_ + "/resources/" + path;
}

std::shared_ptr<Mesh> RenderAssets::MeshFor(const AssetDescription& description) {
    if (description.empty()) return nullptr;
    if (auto it = meshes_.find(description.key()); it != meshes_.end()) return it->second;
    // Cached by description, not by file: two descriptions naming one OBJ file with different
    // centers load it twice.
    std::shared_ptr<Mesh> mesh = BuildMesh(description.json());
    meshes_[description.key()] = mesh;  // failures are remembered too, so they are logged once
    return mesh;
}

std::shared_ptr<Mesh> RenderAssets::MeshFrom(const nlohmann::json& description) {
    return MeshFor(AssetDescription(description));
}

std::shared_ptr<Mesh> RenderAssets::BuildMesh(const nlohmann::json& d) {
    if (!d.is_object()) {
        Debug::LogError("RenderAssets: a mesh description must be an object: " + d.dump());
        return nullptr;
    }
    std::shared_ptr<Mesh> mesh;
    // "obj" wins when "primitive" is given as well.
    if (auto obj = d.find("obj"); obj != d.end() && obj->is_string()) {
        std::string file = ResolvePath(obj->get<std::string>(), ".obj");
        if (file.empty()) return nullptr;
        std::string error;
        mesh = ObjLoader::Load(file, error);
        if (!mesh) {
            Debug::LogError("RenderAssets: cannot load mesh " + file + ": " + error);
            return nullptr;
        }
    } else {
        std::string kind = d.value("primitive", std::string());
        if (kind == "box") {
            mesh = MeshPrimitives::Box(Vec(d, "size", Vec3(1, 1, 1)));
        } else if (kind == "wedge" || kind == "ramp") {
            Vec3 size = Vec(d, "size", Vec3(1, 0, 1));
            // "width" and "length" override "size": size [2, 0, 6] with width 3 gives 3 by 6.
            float width = Num(d, "width", size.x), length = Num(d, "length", size.z);
            mesh = MeshPrimitives::Wedge(width, length, Num(d, "angle", 20), Num(d, "height", 0));
        } else if (kind == "cylinder") {
            mesh = MeshPrimitives::Cylinder(Num(d, "radius", 0.5f), Num(d, "height", 1),
                                            Int(d, "segments", 12));
        } else if (kind == "cone") {
            mesh = MeshPrimitives::Cone(Num(d, "radius", 0.5f), Num(d, "height", 1),
                                        Int(d, "segments", 12));
        } else if (kind == "sphere") {
            mesh = MeshPrimitives::Sphere(Num(d, "radius", 0.5f), Int(d, "segments", 12),
                                          Int(d, "rings", 8));
        } else if (kind == "capsule") {
            mesh = MeshPrimitives::Capsule(Num(d, "radius", 0.5f), Num(d, "height", 2),
                                           Int(d, "segments", 12), Int(d, "rings", 8));
        } else if (kind == "plane") {
            Vec2 size = Vec(d, "size", Vec2(10, 10));
            // Stays 1 by 1 when "subdivisions" is missing or in neither accepted form.
            int nx = 1, nz = 1;
            if (auto s = d.find("subdivisions"); s != d.end()) {
                if (s->is_number())
                    nx = nz = s->get<int>();
                else if (s->is_array() && s->size() == 2 && (*s)[0].is_number() &&
                         (*s)[1].is_number()) {
                    nx = (*s)[0].get<int>();
                    nz = (*s)[1].get<int>();
                }
            }
            mesh = MeshPrimitives::Plane(size, nx, nz, Num(d, "jitter", 0),
                                         static_cast<unsigned>(Int(d, "seed", 1)));
        } else {
            Debug::LogError("RenderAssets: unknown mesh description: " + d.dump());
            return nullptr;
        }
    }
    if (auto c = d.find("center"); c != d.end()) {
        Vec3 offset = Vec(d, "center", Vec3(0, 0, 0));
        // The mesh is not in the cache yet, so no other holder sees its vertices move. The bounds
        // depend on the positions and must be redone afterwards; a malformed "center" gives a zero
        // offset.
        for (Vertex& v : mesh->vertices) v.position += offset;
        mesh->RecalculateBounds();
        mesh->MarkChanged();
    }
    return mesh;
}

std::shared_ptr<Material> RenderAssets::MaterialFor(const AssetDescription& description) {
    if (description.empty()) return DefaultMaterial();
    if (auto it = materials_.find(description.key()); it != materials_.end()) return it->second;
    std::shared_ptr<Material> material = BuildMaterial(description.json());
    // Unlike a mesh, a failed material does not come back null: the default takes its place and is
    // cached under this key, so the error is logged once.
    if (!material) material = DefaultMaterial();
    materials_[description.key()] = material;
    return material;
}

std::shared_ptr<Material> RenderAssets::MaterialFrom(const nlohmann::json& description) {
    return MaterialFor(AssetDescription(description));
}

// An exception anywhere drops the whole material, so one bad entry in "colors" gives nullptr,
// which MaterialFor replaces with the default.
std::shared_ptr<Material> RenderAssets::BuildMaterial(const nlohmann::json& d) {
    auto m = std::make_shared<Material>();
    try {
        if (d.is_string() || d.is_array()) {
            m->SetColor("_Color", d.get<Color>());
            return m;
        }
        if (!d.is_object()) {
            Debug::LogError("RenderAssets: bad material description: " + d.dump());
            return nullptr;
        }
        m->name = d.value("name", std::string());
        m->SetColor("_Color", d.contains("color") ? d["color"].get<Color>() : Color{});
        std::string mode = d.value("mode", std::string("opaque"));
        if (mode == "transparent")
            m->mode = RenderMode::Transparent;
        else if (mode == "additive")
            m->mode = RenderMode::Additive;
        else if (mode != "opaque")
            Debug::LogWarning("RenderAssets: unknown material mode " + mode + ", drawing opaque");
        std::string shader = d.value("shader", std::string("lit"));
        // Names other than "unlit" give lit, without a warning.
        m->shader = shader == "unlit" ? ShaderKind::Unlit : ShaderKind::Lit;
        m->doubleSided = d.value("doubleSided", false);
        // A texture that cannot be had leaves the rest of the material in place.
        if (auto t = d.find("texture"); t != d.end() && t->is_string())
            if (auto tex = TextureAt(t->get<std::string>())) m->SetTexture("_MainTex", tex);
        if (auto f = d.find("floats"); f != d.end() && f->is_object())
            for (auto& [name, value] : f->items())
                if (value.is_number()) m->SetFloat(name, value.get<float>());
        // Applied after "color", so a "_Color" entry here replaces it.
        if (auto c = d.find("colors"); c != d.end() && c->is_object())
            for (auto& [name, value] : c->items()) m->SetColor(name, value.get<Color>());
    } catch (const std::exception& e) {
        Debug::LogError("RenderAssets: bad material description " + d.dump() + ": " + e.what());
        return nullptr;
    }
    return m;
}

// The key is the path as written: "rock" and "rock.png" name one file but are loaded separately. A
// null result is cached too, so a failed path is not tried again before Clear.
std::shared_ptr<Texture> RenderAssets::TextureAt(std::string_view resourcePath) {
    std::string key(resourcePath);
    if (auto it = textures_.find(key); it != textures_.end()) return it->second;
    std::string file = ResolvePath(resourcePath, ".png");
    std::shared_ptr<Texture> tex = file.empty() ? nullptr : Texture::FromFile(file);
    textures_[key] = tex;
    return tex;
}

// Made on first use and shared, so changing it affects every user that fell back to it.
const std::shared_ptr<Material>& RenderAssets::DefaultMaterial() {
    if (!default_) {
        default_ = std::make_shared<Material>();
        default_->name = "default";
        default_->SetColor("_Color", Color{});
    }
    return default_;
}

// Objects still held elsewhere live on, but the same description then builds a new one, so old and
// new holders no longer share. The default material is kept.
void RenderAssets::Clear() {
    meshes_.clear();
    materials_.clear();
    textures_.clear();
}

}  // namespace engine
