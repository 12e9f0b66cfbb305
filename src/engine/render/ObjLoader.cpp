/*
 * Turns OBJ text, with optional MTL colours, into a flat-shaded mesh. Load reads the files and
 * hands their text to Parse, which first builds a table of material colours and then goes through
 * the OBJ line by line. Positions and UVs collect in lists that later face lines index, and the
 * current material's colour is stored in each vertex. Failures return null with a message in
 * error.
 */
#include "engine/render/ObjLoader.h"

#include <fstream>
#include <sstream>
#include <unordered_map>
#include <vector>

namespace engine {

namespace {

bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// Maps material names to packed diffuse colours. A Kd before the first newmtl has no name and is
// skipped; if a name repeats, its last Kd wins.
std::unordered_map<std::string, uint32_t> ParseMtl(const std::string& text) {
    std::unordered_map<std::string, uint32_t> colors;
    std::istringstream in(text);
    std::string line, current;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        std::string key;
        ls >> key;
        if (key == "newmtl") {
            ls >> current;
        } else if (key == "Kd" && !current.empty()) {
            Color c;
            ls >> c.r >> c.g >> c.b;
            colors[current] = PackColor(c);
        }
    }
    return colors;
}

// Resolves an OBJ index (1-based, or negative from the end) into 0-based.
bool ResolveIndex(long index, size_t count, size_t& out) {
    // With 8 entries, 1 gives 0, 8 gives 7 and -1 gives 7. Zero and anything beyond the list fail
    // and leave out untouched.
    if (index > 0 && static_cast<size_t>(index) <= count) {
        out = static_cast<size_t>(index - 1);
        return true;
    }
    if (index < 0 && static_cast<size_t>(-index) <= count) {
        out = count - static_cast<size_t>(-index);
        return true;
    }
    return false;
}

}  // namespace

std::shared_ptr<Mesh> ObjLoader::Parse(const std::string& text, std::string& error,
                                       const std::string& mtlText) {
    auto colors = ParseMtl(mtlText);
    std::vector<Vec3> positions;
    std::vector<Vec2> uvs;
    auto mesh = std::make_shared<Mesh>();
    uint32_t tint = 0xFFFFFFFFu;
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        std::istringstream ls(line);
        std::string key;
        ls >> key;
        if (key == "v") {
            Vec3 p;
            if (!(ls >> p.x >> p.y >> p.z)) {
                error = "bad vertex on line " + std::to_string(lineNumber);
                return nullptr;
            }
            positions.push_back(p);
        } else if (key == "vt") {
            Vec2 t{0, 0};
            // A short line still adds an entry, so the numbering of later UVs does not shift.
            ls >> t.x >> t.y;
            uvs.push_back(t);
        } else if (key == "usemtl") {
            std::string name;
            ls >> name;
            auto it = colors.find(name);
            // An unknown material resets the tint to white instead of keeping the previous colour.
            tint = it == colors.end() ? 0xFFFFFFFFu : it->second;
        } else if (key == "f") {
            std::vector<Vertex> corners;
            std::string token;
            while (ls >> token) {
                // v, v/vt, v//vn or v/vt/vn
                long vi = 0, ti = 0;
                size_t slash = token.find('/');
                try {
                    // For "7/2/5" this reads 7 and then 2; for "7//5" the middle is empty and ti
                    // stays 0, meaning no UV. The normal index is ignored, as MakeFlat computes
                    // normals.
                    vi = std::stol(token.substr(0, slash));
                    if (slash != std::string::npos) {
                        size_t slash2 = token.find('/', slash + 1);
                        std::string t = token.substr(slash + 1, slash2 == std::string::npos
                                                                    ? std::string::npos
                                                                    : slash2 - slash - 1);
                        if (!t.empty()) ti = std::stol(t);
                    }
                } catch (const std::exception&) {
                    error = "bad face on line " + std::to_string(lineNumber);
                    return nullptr;
                }
                size_t p = 0, t = 0;
                // The count is of positions read so far, so vertices must come before the faces
                // using them, and negative indices count back from this line.
                if (!ResolveIndex(vi, positions.size(), p)) {
                    error = "face index out of range on line " + std::to_string(lineNumber);
                    return nullptr;
                }
                Vertex v;
                v.position = positions[p];
                // Unlike a bad position, a bad UV index is tolerated: the corner keeps UV (0, 0).
                if (ti != 0 && ResolveIndex(ti, uvs.size(), t)) v.uv = uvs[t];
                v.color = tint;
                corners.push_back(v);
            }
            if (corners.size() < 3) {
                error = "face with fewer than 3 corners on line " + std::to_string(lineNumber);
                return nullptr;
            }
            // Splits the polygon into a fan around its first corner: five corners give (0,1,2),
            // (0,2,3) and (0,3,4). This suits convex faces.
            for (size_t i = 1; i + 1 < corners.size(); ++i) {
                for (const Vertex& v : {corners[0], corners[i], corners[i + 1]}) {
                    mesh->indices.push_back(static_cast<uint32_t>(mesh->vertices.size()));
                    mesh->vertices.push_back(v);
                }
            }
        }
    }
    if (mesh->indices.empty()) {
        error = "no faces";
        return nullptr;
    }
    // The corners are already separate, so this mainly sets the normals, bounds and version.
    mesh->MakeFlat();
    return mesh;
}

std::shared_ptr<Mesh> ObjLoader::Load(const std::string& path, std::string& error) {
    std::string text;
    if (!ReadFile(path, text)) {
        error = "cannot open " + path;
        return nullptr;
    }
    std::string mtl;
    size_t dot = path.rfind('.');
    // The MTL is looked for beside the OBJ under the same base name, so "box.obj" pairs with
    // "box.mtl". The result is ignored because colours are optional: without the file, the mesh
    // stays white.
    if (dot != std::string::npos) ReadFile(path.substr(0, dot) + ".mtl", mtl);
    auto mesh = Parse(text, error, mtl);
    if (mesh) mesh->name = path;
    return mesh;
}

}  // namespace engine
