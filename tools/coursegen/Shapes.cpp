/*
 * Turns one shape description into a prefab object in JSON, with its mesh, material and optional
 * collider. Build refuses unknown keys, then picks a branch by the shape key present; the branch
 * fills a mesh and, except for a plane, a matching collider. The shared tail wraps the mesh in a
 * renderer, cuts long boxes into child objects and attaches the collider if "collide" asks for
 * one. Bad descriptions end in an exception, so no half-built object is returned.
 */
#include "Shapes.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/render/MeshPrimitives.h"

namespace coursegen {

using engine::Vec3;
using json = nlohmann::ordered_json;

namespace {
// The longest box the world bend draws on the ground: the road ground's own cells (a
// 50.4-long piece in 12 rows).
constexpr float kLongestBendFreeBox = 4.2f;
}  // namespace

json Vec(Vec3 v) {
    return json::array({v.x, v.y, v.z});
}

// A missing key gives the fallback, but a key that is present with the wrong form throws, so a
// typing slip is not hidden by a default.
Vec3 ReadVec(const json& object, const char* key, Vec3 fallback) {
    auto it = object.find(key);
    if (it == object.end()) return fallback;
    if (!it->is_array() || it->size() != 3)
        throw std::runtime_error(std::string("\"") + key + "\" must be [x, y, z] in " +
                                 object.dump());
    return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
}

float WedgeHeight(const json& shape) {
    const json& size = shape.at("wedge");
    float length = size.at(1).get<float>();
    if (shape.contains("height")) return shape["height"].get<float>();
    // An explicit "height" has already won here. The clamp keeps the tangent positive and finite;
    // length 10 at the default 20 degrees gives a height of about 3.64.
    float angle = std::clamp(shape.value("angle", 20.0f), 0.5f, 85.0f);
    return length * std::tan(angle * 3.14159265358979f / 180.0f);
}

void WedgeTriangles(float width, float length, float angleDegrees, float height,
                    std::vector<Vec3>& vertices, std::vector<uint32_t>& indices) {
    auto mesh = engine::MeshPrimitives::Wedge(width, length, angleDegrees, height);
    // The primitive is centred on its bounds; the piece wants its low edge at the origin.
    Vec3 offset{0, mesh->bounds().extents().y, length * 0.5f};
    vertices.clear();
    indices.clear();
    for (const engine::Vertex& v : mesh->vertices) {
        Vec3 p = v.position + offset;
        // The next free slot doubles as the "no match" mark: if no merged corner lies within 1e-5,
        // found still equals vertices.size() and the corner is appended.
        uint32_t found = static_cast<uint32_t>(vertices.size());
        for (uint32_t i = 0; i < vertices.size(); ++i)
            if (glm::length(vertices[i] - p) < 1e-5f) found = i;
        if (found == vertices.size()) vertices.push_back(p);
        // For now indices maps each mesh vertex to its merged corner. If mesh vertex 5 coincides
        // with corner 2, indices[5] is 2, and the loop below turns each 5 in the mesh's index list
        // into 2.
        indices.push_back(found);
    }
    // The primitive's own index list walks its corners in order; follow it.
    std::vector<uint32_t> ordered;
    ordered.reserve(mesh->indices.size());
    for (uint32_t i : mesh->indices) ordered.push_back(indices[i]);
    indices = std::move(ordered);
}

std::string ShapeBuilder::Color(const std::string& nameOrHex) const {
    // A literal colour passes through unchanged and works without a palette; a name needs a
    // palette that holds it, or this throws.
    if (!nameOrHex.empty() && nameOrHex[0] == '#') return nameOrHex;
    if (palette) {
        auto it = palette->find(nameOrHex);
        if (it != palette->end()) return it->second;
    }
    throw std::runtime_error("unknown colour \"" + nameOrHex + "\"");
}

json ShapeBuilder::Material(const json& shape) const {
    json m = {{"color", Color(shape.value("color", std::string("#ffffff")))}};
    if (shape.value("glow", false)) m["shader"] = "unlit";
    return m;
}

json ShapeBuilder::Build(const json& shape, int layer, const std::string& fallbackName) const {
    // A misspelt key would silently lose a colour or a collider: refuse it.
    static const char* const kKeys[] = {"box",  "wedge",  "angle",   "height", "cyl",   "cone",
                                        "seg",  "sphere", "rings",   "plane",  "sub",   "jitter",
                                        "seed", "at",     "rot",     "scale",  "name",  "color",
                                        "glow", "shadow", "collide", "layer",  "detail"};
    // A new description key must be added to kKeys before it can be used. "layer" and "detail" are
    // accepted but not read in this method; the layer comes from the argument.
    for (auto& [key, value] : shape.items()) {
        bool known = false;
        for (const char* k : kKeys) known = known || key == k;
        if (!known)
            throw std::runtime_error("unknown shape key \"" + key + "\" in " + shape.dump());
    }
    json node = {{"name", shape.value("name", fallbackName)}};
    if (layer != 0) node["layer"] = layer;
    Vec3 at = ReadVec(shape, "at", {0, 0, 0});
    node["position"] = Vec(at);
    if (shape.contains("rot")) node["rotation"] = shape["rot"];
    if (shape.contains("scale")) node["scale"] = shape["scale"];

    std::string collide = shape.value("collide", std::string());
    if (!collide.empty() && collide != "solid" && collide != "trigger")
        throw std::runtime_error("\"collide\" is solid or trigger, not " + collide);
    json collider;
    json mesh;
    if (shape.contains("box")) {
        Vec3 size = ReadVec(shape, "box", {1, 1, 1});
        // Raising the centre by half the height puts the base on the object's origin, so "at"
        // marks the floor: a box 2 high is centred at y = 1. The collider gets the same shift to
        // stay on the mesh.
        mesh = {{"primitive", "box"}, {"size", Vec(size)}, {"center", Vec({0, size.y / 2, 0})}};
        collider = {{"type", "BoxCollider"},
                    {"fields", {{"size", Vec(size)}, {"center", Vec({0, size.y / 2, 0})}}}};
    } else if (shape.contains("wedge")) {
        float width = shape["wedge"].at(0).get<float>(), length = shape["wedge"].at(1).get<float>();
        // The height is settled once here, and both the drawn mesh and the collider triangles use
        // it, so the two slopes agree. That is why the angle passed to WedgeTriangles is just 0.
        float height = WedgeHeight(shape);
        mesh = {{"primitive", "wedge"},
                {"height", height},
                {"size", {width, 0, length}},
                {"center", Vec({0, height / 2, length / 2})}};
        std::vector<Vec3> vertices;
        std::vector<uint32_t> indices;
        WedgeTriangles(width, length, 0, height, vertices, indices);
        json v = json::array();
        for (Vec3 p : vertices) v.push_back(Vec(p));
        collider = {{"type", "MeshCollider"}, {"fields", {{"vertices", v}, {"indices", indices}}}};
    } else if (shape.contains("cyl") || shape.contains("cone")) {
        bool cone = shape.contains("cone");
        const json& d = cone ? shape["cone"] : shape["cyl"];
        float r = d.at(0).get<float>(), h = d.at(1).get<float>();
        mesh = {{"primitive", cone ? "cone" : "cylinder"},
                {"radius", r},
                {"height", h},
                {"segments", shape.value("seg", cone ? 7 : 8)},
                {"center", Vec({0, h / 2, 0})}};
        // Round things collide as their bounding box: riders only need to bump them.
        collider = {{"type", "BoxCollider"},
                    {"fields", {{"size", Vec({2 * r, h, 2 * r})}, {"center", Vec({0, h / 2, 0})}}}};
    } else if (shape.contains("sphere")) {
        float r = shape["sphere"].get<float>();
        mesh = {{"primitive", "sphere"},
                {"radius", r},
                {"segments", shape.value("seg", 10)},
                {"rings", shape.value("rings", 7)}};
        collider = {{"type", "SphereCollider"}, {"fields", {{"radius", r}}}};
    } else if (shape.contains("plane")) {
        const json& d = shape["plane"];
        mesh = {{"primitive", "plane"}, {"size", {d.at(0), d.at(1)}}};
        if (shape.contains("sub")) mesh["subdivisions"] = shape["sub"];
        if (shape.contains("jitter")) {
            mesh["jitter"] = shape["jitter"];
            // The seed is written even when the description leaves it out, so it is explicit
            // wherever there is jitter.
            mesh["seed"] = shape.value("seed", 1);
        }
    } else {
        throw std::runtime_error("a shape needs box, wedge, cyl, cone, sphere or plane: " +
                                 shape.dump());
    }
    json renderer = {{"mesh", mesh}, {"material", Material(shape)}};
    // A plane casts no shadow whatever "shadow" says. The field is written only to turn shadows
    // off.
    if (!shape.value("shadow", true) || shape.contains("plane")) renderer["castShadows"] = false;
    node["components"] = json::array();
    // The "box" test must come first: other meshes may have no "size", and indexing it would add a
    // null entry. Only the z length is checked, so a box that is long in x is not cut.
    if (shape.contains("box") && mesh["size"][2].get<float>() > kLongestBendFreeBox) {
        // The world bend moves vertices only: the middle of a long box would be drawn on
        // the straight line between its ends, under the bent ground. So it is drawn in
        // pieces no longer than the ground's own cells, and collides as one box.
        float length = mesh["size"][2].get<float>();
        // The small subtraction stops float error from adding a piece when the length is an exact
        // multiple: 8.4 gives 2 pieces. A length of 10 gives 10 / 4.2 = 2.38, so 3 pieces of 3.33.
        int pieces = static_cast<int>(std::ceil(length / kLongestBendFreeBox - 1e-4f));
        float step = length / static_cast<float>(pieces);
        json part = renderer;
        part["mesh"]["size"][2] = step;
        json children = json::array();
        for (int i = 0; i < pieces; ++i) {
            // Pieces are centred on the parent's origin: for length 10 they sit at z = -3.33, 0
            // and 3.33. The lift by half the height is already in each piece's mesh centre, so y
            // stays 0.
            float z = -length / 2 + step * (static_cast<float>(i) + 0.5f);
            children.push_back(
                {{"name", "Cut" + std::to_string(i)},
                 {"position", Vec({0, 0, z})},
                 {"components", json::array({{{"type", "MeshRenderer"}, {"fields", part}}})}});
            if (layer != 0) children.back()["layer"] = layer;
        }
        node["children"] = children;
        // The children do the drawing, so without a collider the parent has no components to list.
        if (collide.empty()) node.erase("components");
    } else {
        node["components"].push_back({{"type", "MeshRenderer"}, {"fields", renderer}});
    }
    if (!collide.empty()) {
        // The plane branch is the only one that leaves the collider null.
        if (collider.is_null()) throw std::runtime_error("a plane cannot collide");
        if (collide == "trigger") collider["fields"]["isTrigger"] = true;
        node["components"].push_back(collider);
    }
    return node;
}

}  // namespace coursegen
