#pragma once
// JSON forms of the math types used in content: vectors as [x, y, z] (or objects with
// x/y/z), rotations as Euler degrees [x, y, z] or a quaternion [x, y, z, w], colours as
// [r, g, b(, a)] in 0..1 or "#rrggbb(aa)".
#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

namespace glm {
void from_json(const nlohmann::json& j, vec2& v);
void from_json(const nlohmann::json& j, vec3& v);
void from_json(const nlohmann::json& j, vec4& v);
void from_json(const nlohmann::json& j, quat& q);
void to_json(nlohmann::json& j, const vec2& v);
void to_json(nlohmann::json& j, const vec3& v);
void to_json(nlohmann::json& j, const quat& q);
}  // namespace glm

namespace engine {
void from_json(const nlohmann::json& j, Color& c);
void to_json(nlohmann::json& j, const Color& c);
}  // namespace engine
