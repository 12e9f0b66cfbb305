#pragma once
#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationEvent.h"
#include "engine/anim/BonePose.h"
#include "engine/core/Math.h"

namespace engine {

// What playback does past the end of a clip. Default means "the clip's own mode" and
// only appears as an override (LegacyAnimation::wrapMode); a clip itself is never Default.
enum class WrapMode : uint8_t { Default, Once, Loop, ClampForever };

// "once", "loop", "clamp" (also "clampForever") or "default"; false when unknown.
bool ParseWrapMode(std::string_view text, WrapMode& out);
void from_json(const nlohmann::json& j, WrapMode& mode);

template <class V>
struct Keyframe {
    float time = 0;
    V value{};
};

// The keys of one bone. `path` names the bone relative to the animated object
// ("Bip001/Bip001 Pelvis/Bip001 Spine"; "" is the object itself). A channel without
// keys is not animated by this clip.
struct BoneCurve {
    std::string path;
    std::vector<Keyframe<Vec3>> position;
    std::vector<Keyframe<Quat>> rotation;
    std::vector<Keyframe<Vec3>> scale;

    uint8_t channels() const;
};

// A keyframed motion of named bones, with events at clip times.
//
// Content: resources/<path>.anim.json, loaded by AnimationLibrary::LoadClip("<path>"):
//   {
//     "name": "Wave",               // optional; defaults to the file name
//     "length": 1.0,                // seconds; optional, defaults to the last key or event
//     "wrapMode": "loop",           // "once" (default) | "loop" | "clamp"
//     "curves": [
//       {"path": "Shoulder/Elbow",
//        "position": [[0, [0, 0.5, 0]], [1, [0, 0.6, 0]]],     // [time, [x, y, z]]
//        "rotation": [[0, [0, 0, 10]], [0.5, [0, 0, -30]]],    // Euler degrees or [x, y, z, w]
//        "scale":    [[0, [1, 1, 1]]]}
//     ],
//     "events": [{"time": 0.5, "name": "WaveTop", "string": "", "float": 0, "int": 0}]
//   }
// A key may also be written {"time": t, "value": v}. Keys are sorted by time on load.
// Values are interpolated linearly, rotations by slerp along the short way (so keys of
// one curve should be less than 180 degrees apart). Before the first key a curve holds
// its first value, after the last key its last value.
class AnimationClip {
public:
    std::string name;
    float length = 0;
    WrapMode wrapMode = WrapMode::Once;
    std::vector<BoneCurve> curves;
    std::vector<AnimationEvent> events;  // sorted by time, all within [0, length]

    // nullptr with a reason in `error` when the JSON is not a clip. `defaultName` names a
    // clip without "name". Events past the length are kept at the length, with a note in
    // `warnings` (one line each).
    static std::shared_ptr<AnimationClip> FromJson(const nlohmann::json& json,
                                                   std::string_view defaultName, std::string& error,
                                                   std::vector<std::string>* warnings = nullptr);

    bool isLooping(WrapMode override = WrapMode::Default) const {
        return Resolve(override) == WrapMode::Loop;
    }
    WrapMode Resolve(WrapMode override) const {
        return override == WrapMode::Default ? wrapMode : override;
    }

    // Clip time in [0, length] for playback time `t` (seconds since the start): wrapped
    // for Loop, held at the ends otherwise.
    float LocalTime(double t, WrapMode override = WrapMode::Default) const;

    // Writes the value of curve `curve` at clip time `t` into `out` for the channels the
    // curve animates and marks them.
    void SampleCurve(size_t curve, float t, BonePose& out) const;
};

}  // namespace engine
