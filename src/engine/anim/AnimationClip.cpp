/*
 * Builds keyframed clips from JSON and samples them at a given time. FromJson reads and sorts the
 * keys, settles the clip's length and then fits the events into it; helpers report bad content by
 * throwing, which FromJson turns into a null result with a reason. For playback, LocalTime maps
 * running time into the clip, and SampleCurve finds the keys around that time and blends them.
 * Sampling searches by time, so code that fills curves by hand must keep their keys sorted.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/JsonMath.h"

namespace engine {

// Matching is case-sensitive, and `out` keeps its old value when the text is unknown.
bool ParseWrapMode(std::string_view text, WrapMode& out) {
    if (text == "once")
        out = WrapMode::Once;
    else if (text == "loop")
        out = WrapMode::Loop;
    else if (text == "clamp" || text == "clampForever")
        out = WrapMode::ClampForever;
    else if (text == "default")
        out = WrapMode::Default;
    else
        return false;
    return true;
}

// The JSON library finds this overload by its signature, which is what makes get<WrapMode>() work
// in FromJson. The exception ends up as that function's error text.
void from_json(const nlohmann::json& j, WrapMode& mode) {
    if (!j.is_string() || !ParseWrapMode(j.get<std::string>(), mode))
        throw std::invalid_argument(
            "wrap mode must be \"once\", \"loop\", \"clamp\" or \"default\"");
}

// A channel's bit is set when it has at least one key, the same test SampleCurve uses before
// writing it.
uint8_t BoneCurve::channels() const {
    uint8_t c = 0;
    if (!position.empty()) c |= PoseChannel::Position;
    if (!rotation.empty()) c |= PoseChannel::Rotation;
    if (!scale.empty()) c |= PoseChannel::Scale;
    return c;
}

namespace {

template <class V>
std::vector<Keyframe<V>> ReadKeys(const nlohmann::json& keys, const char* what) {
    // `what` names the channel in error messages. One malformed key rejects the whole list, and an
    // empty list is accepted as a channel that is not animated.
    if (!keys.is_array()) throw std::invalid_argument(std::string(what) + " keys must be a list");
    std::vector<Keyframe<V>> out;
    for (const auto& k : keys) {
        Keyframe<V> key;
        if (k.is_array() && k.size() == 2) {
            key.time = k[0].get<float>();
            key.value = k[1].get<V>();
        } else if (k.is_object() && k.contains("time") && k.contains("value")) {
            key.time = k["time"].get<float>();
            key.value = k["value"].get<V>();
        } else {
            throw std::invalid_argument(std::string(what) +
                                        " key must be [time, value] or {\"time\", \"value\"}");
        }
        // A NaN time would also break the ordering that the sort below and the search in Bracket
        // depend on.
        if (!std::isfinite(key.time) || key.time < 0)
            throw std::invalid_argument(std::string(what) + " key time must be 0 or more");
        out.push_back(key);
    }
    // Stable, so keys with equal times keep their file order. With A and then B both at 1 s
    // between other keys, the curve blends towards A before 1 s and continues from B at 1 s, which
    // gives a clean jump.
    std::stable_sort(out.begin(), out.end(),
                     [](const Keyframe<V>& a, const Keyframe<V>& b) { return a.time < b.time; });
    return out;
}

template <class V>
float LastTime(const std::vector<Keyframe<V>>& keys) {
    return keys.empty() ? 0.0f : keys.back().time;
}

// The two keys around `t` and the fraction between them.
template <class V>
void Bracket(const std::vector<Keyframe<V>>& keys, float t, const V*& a, const V*& b, float& f) {
    // Needs at least one key; SampleCurve skips empty channels before getting here. Outside the
    // keys both pointers name the same value, so the curve holds its end value.
    if (t <= keys.front().time) {
        a = b = &keys.front().value;
        f = 0;
        return;
    }
    if (t >= keys.back().time) {
        a = b = &keys.back().value;
        f = 0;
        return;
    }
    // Finds the first key later than t. The two returns above mean it is neither the first key nor
    // the end, so the key before it exists. With keys at 0, 1 and 3 and t = 1.5, lo is 1, hi is 3
    // and f is 0.5 / 2 = 0.25.
    auto it = std::upper_bound(keys.begin(), keys.end(), t,
                               [](float time, const Keyframe<V>& k) { return time < k.time; });
    const Keyframe<V>& hi = *it;
    const Keyframe<V>& lo = *(it - 1);
    a = &lo.value;
    b = &hi.value;
    float span = hi.time - lo.time;
    f = span > 0 ? (t - lo.time) / span : 1.0f;
}

Vec3 SampleVec(const std::vector<Keyframe<Vec3>>& keys, float t) {
    const Vec3 *a, *b;
    float f;
    Bracket(keys, t, a, b, f);
    return glm::mix(*a, *b, f);
}

Quat SampleQuat(const std::vector<Keyframe<Quat>>& keys, float t) {
    const Quat *a, *b;
    float f;
    Bracket(keys, t, a, b, f);
    // Equal pointers mean t is at or beyond an end key, where there is nothing to blend.
    return a == b ? *a : glm::slerp(*a, *b, f);
}

}  // namespace

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const nlohmann::json& json,
                                                       std::string_view defaultName,
                                                       std::string& error,
                                                       std::vector<std::string>* warnings) {
    if (!json.is_object()) {
        error = "a clip is a JSON object";
        return nullptr;
    }
    auto clip = std::make_shared<AnimationClip>();
    // The try block also catches the JSON library's own type errors, such as a string where a
    // number belongs, so they reach the caller as text in `error`.
    try {
        clip->name = json.value("name", std::string(defaultName));
        if (json.contains("wrapMode")) {
            clip->wrapMode = json["wrapMode"].get<WrapMode>();
            // A clip has no further mode to fall back on: Resolve would hand Default back to its
            // caller.
            if (clip->wrapMode == WrapMode::Default) clip->wrapMode = WrapMode::Once;
        }
        float lastKey = 0;
        if (json.contains("curves")) {
            const auto& curves = json["curves"];
            if (!curves.is_array()) throw std::invalid_argument("\"curves\" must be a list");
            for (const auto& c : curves) {
                if (!c.is_object()) throw std::invalid_argument("a curve is a JSON object");
                BoneCurve curve;
                curve.path = c.value("path", std::string());
                if (c.contains("position"))
                    curve.position = ReadKeys<Vec3>(c["position"], "position");
                if (c.contains("rotation"))
                    curve.rotation = ReadKeys<Quat>(c["rotation"], "rotation");
                if (c.contains("scale")) curve.scale = ReadKeys<Vec3>(c["scale"], "scale");
                // Slerp expects unit quaternions, and content may give four raw numbers: [0, 0, 0,
                // 2] becomes [0, 0, 0, 1].
                for (auto& k : curve.rotation) k.value = glm::normalize(k.value);
                lastKey = std::max({lastKey, LastTime(curve.position), LastTime(curve.rotation),
                                    LastTime(curve.scale)});
                clip->curves.push_back(std::move(curve));
            }
        }
        if (json.contains("events")) {
            const auto& events = json["events"];
            if (!events.is_array()) throw std::invalid_argument("\"events\" must be a list");
            for (const auto& e : events) {
                // Only the name is required. The other fields have defaults, though a value of the
                // wrong type still rejects the clip.
                if (!e.is_object() || !e.contains("name") || !e["name"].is_string())
                    throw std::invalid_argument("an event needs a \"name\"");
                AnimationEvent ev;
                ev.name = e["name"].get<std::string>();
                ev.time = e.value("time", 0.0f);
                ev.stringParameter = e.value("string", std::string());
                ev.floatParameter = e.value("float", 0.0f);
                ev.intParameter = e.value("int", 0);
                if (!std::isfinite(ev.time) || ev.time < 0)
                    throw std::invalid_argument("event \"" + ev.name + "\" has a negative time");
                clip->events.push_back(std::move(ev));
            }
        }
        float lastEvent = 0;
        for (auto& e : clip->events) lastEvent = std::max(lastEvent, e.time);
        if (json.contains("length")) {
            clip->length = json["length"].get<float>();
            if (!std::isfinite(clip->length) || clip->length < 0)
                throw std::invalid_argument("\"length\" must be 0 or more");
        } else {
            // With the last key at 1.0 and the last event at 1.2 the length is 1.2, so events run
            // late only when the content gives its own length.
            clip->length = std::max(lastKey, lastEvent);
        }
    } catch (const std::exception& ex) {
        error = ex.what();
        return nullptr;
    }
    // Has to wait until the length is final. With length 1, an event at 1.4 moves to 1.
    for (auto& e : clip->events) {
        if (e.time > clip->length) {
            if (warnings)
                warnings->push_back("event \"" + e.name + "\" at " + std::to_string(e.time) +
                                    " s lies past the clip's length; it fires at the end");
            e.time = clip->length;
        }
    }
    // Sorted after the move above, which can change the order. Stable, so events that now share a
    // time keep their file order.
    std::stable_sort(
        clip->events.begin(), clip->events.end(),
        [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    return clip;
}

float AnimationClip::LocalTime(double t, WrapMode override) const {
    // Also keeps the fmod below from dividing by zero.
    if (length <= 0) return 0;
    if (Resolve(override) == WrapMode::Loop) {
        // Works in double so that long running times keep their precision. With length 1, t = 2.5
        // gives 0.5, and t = 1 gives 0, so a loop's exact end is its start.
        double local = std::fmod(t, static_cast<double>(length));
        // fmod keeps the sign of t: -0.25 with length 1 stays -0.25 and becomes 0.75 here.
        if (local < 0) local += length;
        return static_cast<float>(local);
    }
    // Once and ClampForever give the same time here; any difference between them is up to the
    // caller.
    return static_cast<float>(std::clamp(t, 0.0, static_cast<double>(length)));
}

void AnimationClip::SampleCurve(size_t curve, float t, BonePose& out) const {
    // An index out of range leaves `out` untouched. Otherwise channel bits are added and none
    // cleared, so values already in `out` for channels this curve lacks survive.
    if (curve >= curves.size()) return;
    const BoneCurve& c = curves[curve];
    if (!c.position.empty()) {
        out.position = SampleVec(c.position, t);
        out.channels |= PoseChannel::Position;
    }
    if (!c.rotation.empty()) {
        out.rotation = SampleQuat(c.rotation, t);
        out.channels |= PoseChannel::Rotation;
    }
    if (!c.scale.empty()) {
        out.scale = SampleVec(c.scale, t);
        out.channels |= PoseChannel::Scale;
    }
}

}  // namespace engine
