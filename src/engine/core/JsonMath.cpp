/*
 * Converts vectors, rotations and colours to and from JSON through overloads that nlohmann::json
 * finds by argument type. The readers share one helper that takes a component by array index or
 * object key; colour strings are parsed separately.
 */
#include "engine/core/JsonMath.h"

#include <stdexcept>
#include <string>

namespace {
// A missing component gives the fallback, so [5] read as a vec3 is (5, 0, 0); a value that is
// neither array nor object throws.
float At(const nlohmann::json& j, size_t i, const char* key, float fallback) {
    if (j.is_array()) return i < j.size() ? j[i].get<float>() : fallback;
    if (j.is_object()) return j.contains(key) ? j[key].get<float>() : fallback;
    throw std::invalid_argument("expected an array or an object");
}
}  // namespace

namespace glm {
void from_json(const nlohmann::json& j, vec2& v) {
    v = {At(j, 0, "x", 0), At(j, 1, "y", 0)};
}
void from_json(const nlohmann::json& j, vec3& v) {
    v = {At(j, 0, "x", 0), At(j, 1, "y", 0), At(j, 2, "z", 0)};
}
void from_json(const nlohmann::json& j, vec4& v) {
    v = {At(j, 0, "x", 0), At(j, 1, "y", 0), At(j, 2, "z", 0), At(j, 3, "w", 0)};
}
void from_json(const nlohmann::json& j, quat& q) {
    if ((j.is_array() && j.size() == 4) || (j.is_object() && j.contains("w"))) {
        // JSON order is x, y, z, w, but the constructor takes w first.
        q = quat(At(j, 3, "w", 1), At(j, 0, "x", 0), At(j, 1, "y", 0), At(j, 2, "z", 0));
    } else {
        // An array of another length, or an object without w, is read as Euler degrees.
        vec3 e;
        from_json(j, e);
        q = engine::QuatFromEuler(e);
    }
}
void to_json(nlohmann::json& j, const vec2& v) {
    j = {v.x, v.y};
}
void to_json(nlohmann::json& j, const vec3& v) {
    j = {v.x, v.y, v.z};
}
// Four numbers, so reading back takes the quaternion branch, not the Euler one.
void to_json(nlohmann::json& j, const quat& q) {
    j = {q.x, q.y, q.z, q.w};
}
}  // namespace glm

namespace engine {
void from_json(const nlohmann::json& j, Color& c) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (!s.empty() && s[0] == '#') s.erase(0, 1);
        if (s.size() != 6 && s.size() != 8) throw std::invalid_argument("bad colour");
        auto byte = [&](size_t i) { return std::stoi(s.substr(i, 2), nullptr, 16) / 255.0f; };
        // "#ff8000" gives r 1, g 128/255 (about 0.502), b 0 and, with no fourth pair, alpha 1.
        c = {byte(0), byte(2), byte(4), s.size() == 8 ? byte(6) : 1.0f};
        return;
    }
    c = {At(j, 0, "r", 1), At(j, 1, "g", 1), At(j, 2, "b", 1), At(j, 3, "a", 1)};
}
void to_json(nlohmann::json& j, const Color& c) {
    j = {c.r, c.g, c.b, c.a};
}
}  // namespace engine
