#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// Which parts of a bone's local transform a pose sets.
namespace PoseChannel {
inline constexpr uint8_t Position = 1;
inline constexpr uint8_t Rotation = 2;
inline constexpr uint8_t Scale = 4;
inline constexpr uint8_t All = 7;
}  // namespace PoseChannel

// A bone's local transform as animation computes it. `channels` marks the parts the
// motion that produced this pose animates; the other parts hold whatever lies below
// (the rest pose, or the layers underneath).
struct BonePose {
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1, 1, 1};
    uint8_t channels = 0;
};

using Pose = std::vector<BonePose>;

namespace PoseMath {
// out = a blended toward b by t, for every channel either of them animates.
void Mix(const Pose& a, const Pose& b, float t, Pose& out);
// Blends `layer` over `pose` by `weight` for the channels the layer animates.
void Override(Pose& pose, const Pose& layer, float weight);
// Adds `delta` (positions added, rotations composed, scales multiplied) scaled by
// `weight` for the channels it animates.
void Add(Pose& pose, const Pose& delta, float weight);
// Copies values from `from` with every channel mark cleared.
void CopyUnmarked(const Pose& from, Pose& out);
}  // namespace PoseMath

}  // namespace engine
