#pragma once
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// Robert Penner's easing curves. Each maps a tween's progress t in [0, 1] to the share
// of the change applied; Back and Elastic overshoot, so values outside [0, 1] are normal.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

// The overshoot of the Back curves (about 10 % past the end).
inline constexpr float kBackOvershoot = 1.70158f;

// The eased value at t (clamped to [0, 1]) with the standard overshoot and period.
float Evaluate(Ease ease, float t);
// The same with an explicit Back overshoot or Elastic amplitude (<= 0: the standard
// 1.70158 and 1) and Elastic period (<= 0: the standard 0.3, or 0.45 for InOutElastic).
float Evaluate(Ease ease, float t, float overshootOrAmplitude, float period);

// Names as written in content ("OutQuad"); false when the name is unknown.
const char* EaseName(Ease ease);
bool ParseEase(std::string_view name, Ease& out);

// Content form: the ease's name. An unknown name is logged and reads as OutQuad.
void from_json(const nlohmann::json& j, Ease& ease);
void to_json(nlohmann::json& j, const Ease& ease);

}  // namespace engine
