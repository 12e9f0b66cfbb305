/*
 * Reads a piecewise linear curve from JSON and evaluates it by a scan from the first key.
 */
#include "game/screens/FloatCurve.h"

#include <nlohmann/json.hpp>

namespace game {

float FloatCurve::Evaluate(float t) const {
    if (keys.empty()) return 0;
    if (t <= keys.front().x) return keys.front().y;
    if (t >= keys.back().x) return keys.back().y;
    for (size_t i = 1; i < keys.size(); ++i) {
        const Vec2 a = keys[i - 1];
        const Vec2 b = keys[i];
        if (t > b.x) continue;
        const float span = b.x - a.x;
        if (span <= 0) return b.y;
        // Between keys (0, 0) and (2, 10), t = 0.5 gives 0 + 10 * 0.5 / 2 = 2.5.
        return a.y + (b.y - a.y) * (t - a.x) / span;
    }
    return keys.back().y;
}

FloatCurve FloatCurve::Linear(float from, float to) {
    FloatCurve curve;
    curve.keys = {Vec2(0, from), Vec2(1, to)};
    return curve;
}

void from_json(const nlohmann::json& j, FloatCurve& curve) {
    curve.keys.clear();
    if (!j.is_array()) return;
    // Entries that are not a pair of numbers are skipped. Nothing is sorted, and Evaluate relies
    // on ascending times, so the data must list them in that order.
    for (const nlohmann::json& key : j)
        if (key.is_array() && key.size() == 2 && key[0].is_number() && key[1].is_number())
            curve.keys.emplace_back(key[0].get<float>(), key[1].get<float>());
}

}  // namespace game
