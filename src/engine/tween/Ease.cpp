/*
 * Turns a tween's progress into an eased value, and eases into names and back for JSON content.
 * Evaluate clamps the progress, settles the optional parameters once, then picks one formula per
 * curve; the bounce and elastic cases share helpers. Names and curves are tied by position alone:
 * the enum's value is the index into kNames, which both EaseName and ParseEase rely on.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kHalfPi = kPi / 2;

float OutBounce(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// The same curve turned about its centre, so the small bounces come first: InBounce(0.5) is 1 -
// 0.765625 = 0.234375.
float InBounce(float t) {
    return 1 - OutBounce(1 - t);
}

// Elastic curves with amplitude a and period p; an amplitude below 1 is raised to 1
// (a smaller one would not reach the end), as in Penner's original.
float ElasticShift(float a, float p) {
    // Picks the phase at which a times the sine is -1 when the time term is zero, so the curves
    // meet their end values. For a = 1 that is a quarter period; for a = 2 it is p / 12, where the
    // sine is -0.5.
    return a <= 1 ? p / 4 : p / (2 * kPi) * std::asin(1 / a);
}

// The order must match the Ease enum exactly, because the position is the value.
constexpr const char* kNames[] = {
    "Linear",       "InSine",  "OutSine",  "InOutSine",  "InQuad",    "OutQuad",
    "InOutQuad",    "InCubic", "OutCubic", "InOutCubic", "InQuart",   "OutQuart",
    "InOutQuart",   "InQuint", "OutQuint", "InOutQuint", "InExpo",    "OutExpo",
    "InOutExpo",    "InCirc",  "OutCirc",  "InOutCirc",  "InElastic", "OutElastic",
    "InOutElastic", "InBack",  "OutBack",  "InOutBack",  "InBounce",  "OutBounce",
    "InOutBounce",
};
constexpr int kEaseCount = static_cast<int>(sizeof(kNames) / sizeof(kNames[0]));
// Catches an ease added on one side only. It compares counts, so swapped names would still
// compile.
static_assert(kEaseCount == static_cast<int>(Ease::InOutBounce) + 1);

}  // namespace

float Evaluate(Ease ease, float t) {
    return Evaluate(ease, t, 0, 0);
}

float Evaluate(Ease ease, float t, float overshootOrAmplitude, float p) {
    t = std::clamp(t, 0.0f, 1.0f);
    // One argument serves two families: s is read by the Back cases and a by the Elastic ones. A
    // value of 0.5 is used as it is for Back but raised to 1 for Elastic.
    const float s = overshootOrAmplitude > 0 ? overshootOrAmplitude : kBackOvershoot;
    const float a = std::max(overshootOrAmplitude, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * kHalfPi);
        case Ease::OutSine:
            return std::sin(t * kHalfPi);
        case Ease::InOutSine:
            return -0.5f * (std::cos(kPi * t) - 1);
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return -t * (t - 2);
        case Ease::InOutQuad:
            // The InOut polynomials double t and treat each half as its own curve. Here t = 0.75
            // becomes 1.5, then 0.5 after the shift, and the result is 0.875.
            t *= 2;
            if (t < 1) return 0.5f * t * t;
            t -= 1;
            return -0.5f * (t * (t - 2) - 1);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            t -= 1;
            return t * t * t + 1;
        case Ease::InOutCubic:
            t *= 2;
            if (t < 1) return 0.5f * t * t * t;
            // Shifting by 2 puts the second half in -1..0, so the cube rises to zero at the end: t
            // = 0.75 becomes -0.5 and yields 0.9375.
            t -= 2;
            return 0.5f * (t * t * t + 2);
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart:
            t -= 1;
            return -(t * t * t * t - 1);
        case Ease::InOutQuart:
            t *= 2;
            if (t < 1) return 0.5f * t * t * t * t;
            t -= 2;
            return -0.5f * (t * t * t * t - 2);
        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint:
            t -= 1;
            return t * t * t * t * t + 1;
        case Ease::InOutQuint:
            t *= 2;
            if (t < 1) return 0.5f * t * t * t * t * t;
            t -= 2;
            return 0.5f * (t * t * t * t * t + 2);
        case Ease::InExpo:
            // The power is still about 0.001 at t = 0, so the start is returned exactly; OutExpo
            // does the same for its end.
            return t == 0 ? 0 : std::pow(2.0f, 10 * (t - 1));
        case Ease::OutExpo:
            return t == 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            if (t == 0 || t == 1) return t;
            t *= 2;
            if (t < 1) return 0.5f * std::pow(2.0f, 10 * (t - 1));
            return 0.5f * (2 - std::pow(2.0f, -10 * (t - 1)));
        case Ease::InCirc:
            return -(std::sqrt(1 - t * t) - 1);
        case Ease::OutCirc:
            t -= 1;
            return std::sqrt(1 - t * t);
        case Ease::InOutCirc:
            t *= 2;
            if (t < 1) return -0.5f * (std::sqrt(1 - t * t) - 1);
            t -= 2;
            return 0.5f * (std::sqrt(1 - t * t) + 1);
        case Ease::InElastic: {
            // The decaying sine does not land exactly on both ends, so they are returned as they
            // are.
            if (t == 0 || t == 1) return t;
            if (p <= 0) p = 0.3f;
            float shift = ElasticShift(a, p);
            t -= 1;
            return -(a * std::pow(2.0f, 10 * t) * std::sin((t - shift) * (2 * kPi) / p));
        }
        case Ease::OutElastic: {
            if (t == 0 || t == 1) return t;
            if (p <= 0) p = 0.3f;
            float shift = ElasticShift(a, p);
            return a * std::pow(2.0f, -10 * t) * std::sin((t - shift) * (2 * kPi) / p) + 1;
        }
        case Ease::InOutElastic: {
            if (t == 0 || t == 1) return t;
            if (p <= 0) p = 0.3f * 1.5f;
            float shift = ElasticShift(a, p);
            // Maps progress to -1..1 so the swing is strongest in the middle. Both halves give 0.5
            // at zero, where a times the sine is -1.
            t = 2 * t - 1;
            if (t < 0)
                return -0.5f * a * std::pow(2.0f, 10 * t) * std::sin((t - shift) * (2 * kPi) / p);
            return 0.5f * a * std::pow(2.0f, -10 * t) * std::sin((t - shift) * (2 * kPi) / p) + 1;
        }
        case Ease::InBack:
            // Negative while t is below s / (s + 1), about 0.63 with the standard overshoot: this
            // is the pull back before the move.
            return t * t * ((s + 1) * t - s);
        case Ease::OutBack:
            t -= 1;
            return t * t * ((s + 1) * t + s) + 1;
        case Ease::InOutBack: {
            // Each half covers only half of the change, which would also halve the overshoot; the
            // larger factor brings it back to about 10 % of the whole.
            float k = s * 1.525f;
            t *= 2;
            if (t < 1) return 0.5f * (t * t * ((k + 1) * t - k));
            t -= 2;
            return 0.5f * (t * t * ((k + 1) * t + k) + 2);
        }
        case Ease::InBounce:
            return InBounce(t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            if (t < 0.5f) return InBounce(t * 2) * 0.5f;
            return OutBounce(t * 2 - 1) * 0.5f + 0.5f;
    }
    // Reached only by a value outside the enum, which then behaves as Linear.
    return t;
}

const char* EaseName(Ease ease) {
    int i = static_cast<int>(ease);
    return (i >= 0 && i < kEaseCount) ? kNames[i] : "OutQuad";
}

// The match is exact and case-sensitive, and `out` is left alone when nothing matches.
bool ParseEase(std::string_view name, Ease& out) {
    for (int i = 0; i < kEaseCount; ++i) {
        if (name == kNames[i]) {
            out = static_cast<Ease>(i);
            return true;
        }
    }
    return false;
}

void from_json(const nlohmann::json& j, Ease& ease) {
    // Set first because ParseEase does not write on failure, so unknown names and values that are
    // not strings both end up here without an exception.
    ease = Ease::OutQuad;
    if (j.is_string() && ParseEase(j.get_ref<const std::string&>(), ease)) return;
    Debug::LogError("Unknown ease: " + j.dump());
}

void to_json(nlohmann::json& j, const Ease& ease) {
    j = EaseName(ease);
}

}  // namespace engine
