#pragma once
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "game/foundation/EngineTypes.h"

namespace game {

// A designer's curve: keys of (time, value), straight between keys and flat past the
// ends. Written in the scene as [[time, value], ...]; an empty curve reads 0.
struct FloatCurve {
    std::vector<Vec2> keys;

    float Evaluate(float t) const;
    // A straight line from (0, from) to (1, to).
    static FloatCurve Linear(float from = 0, float to = 1);
};

void from_json(const nlohmann::json& j, FloatCurve& curve);

}  // namespace game
