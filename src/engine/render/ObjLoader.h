#pragma once
#include <memory>
#include <string>

#include "engine/render/Mesh.h"

namespace engine {

// Reads the small Wavefront OBJ files we author: v, vt, f (polygons, fanned into
// triangles; negative indices allowed) and "usemtl" names whose colours come from the
// sibling .mtl file's Kd lines as vertex tints. Normals are always recomputed per face
// for the flat look.
class ObjLoader {
public:
    // The mesh, or nullptr with `error` set.
    static std::shared_ptr<Mesh> Load(const std::string& path, std::string& error);
    // Parses OBJ text (`mtlText` is the sibling .mtl file, may be empty).
    static std::shared_ptr<Mesh> Parse(const std::string& text, std::string& error,
                                       const std::string& mtlText = "");
};

}  // namespace engine
