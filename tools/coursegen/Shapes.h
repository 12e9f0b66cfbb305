#pragma once
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace coursegen {

// Named colours of a theme ("snow": "#eef5fc"); a shape names one or writes "#rrggbb".
using Palette = std::map<std::string, std::string>;

// What a shape's object collides as.
enum class ColliderKind { None, Solid, Trigger };

// One shape description turned into a prefab object: its mesh, its material and, when
// asked, a collider made from the same geometry (a BoxCollider for a box, a
// MeshCollider of the very triangles drawn for a wedge).
//
// Description keys:
//   "box": [x, y, z]           "at" is the middle of its base
//   "wedge": [width, length], "angle": deg (or "height")
//                              "at" is the middle of its low edge; it rises toward +z
//   "cyl" | "cone": [radius, height], "seg": n   "at" is the middle of its base
//   "sphere": radius, "seg": n, "rings": m        "at" is its centre
//   "plane": [x, z], "sub": [nx, nz], "jitter": j "at" is its centre, facing up
//   "at": [x, y, z], "rot": [x, y, z] degrees, "scale": [x, y, z], "name": text,
//   "color": palette name or "#rrggbb", "glow": true (unlit, for neon and lamps),
//   "shadow": false (casts none), "collide": "solid" | "trigger".
struct ShapeBuilder {
    const Palette* palette = nullptr;

    // The object for `shape`, on `layer`. `fallbackName` names a shape without "name".
    nlohmann::ordered_json Build(const nlohmann::ordered_json& shape, int layer,
                                 const std::string& fallbackName) const;
    // The material description of a colour (a palette name or a literal colour).
    nlohmann::ordered_json Material(const nlohmann::ordered_json& shape) const;
    std::string Color(const std::string& nameOrHex) const;
};

// The triangles of a wedge exactly as the renderer's primitive draws it, moved so its
// low edge sits at the origin and it runs from z = 0 to z = length (shared corners merged).
void WedgeTriangles(float width, float length, float angleDegrees, float height,
                    std::vector<engine::Vec3>& vertices, std::vector<uint32_t>& indices);
// Height of a wedge description: "height", else length x tan(angle).
float WedgeHeight(const nlohmann::ordered_json& shape);

nlohmann::ordered_json Vec(engine::Vec3 v);
engine::Vec3 ReadVec(const nlohmann::ordered_json& object, const char* key, engine::Vec3 fallback);

}  // namespace coursegen
