#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/BonePose.h"

namespace engine {

// The bones a set of clips animates: one index per distinct bone path, the channels
// any of the clips animates on each bone, and for every clip the bone index of each of
// its curves. Built once per controller (or legacy clip list), so sampling a clip is a
// walk over plain indices.
class BoneMap {
public:
    // `clips` may hold nullptr for clips that failed to load.
    void Build(const std::vector<std::shared_ptr<const AnimationClip>>& clips);

    size_t boneCount() const { return paths_.size(); }
    const std::vector<std::string>& paths() const { return paths_; }
    // Channels animated by any clip, per bone: what the animated object writes each frame.
    const std::vector<uint8_t>& channels() const { return channels_; }

    // Samples clip number `clipIndex` at clip time `t` into `out` (sized boneCount()).
    // With `additive`, writes the difference from the clip's first frame instead
    // (position offset, rotation relative to the first, scale ratio).
    void Sample(size_t clipIndex, const AnimationClip& clip, float t, Pose& out,
                bool additive = false) const;

private:
    std::vector<std::string> paths_;
    std::vector<uint8_t> channels_;
    std::vector<std::vector<int>> curveBones_;  // per clip, per curve
};

}  // namespace engine
