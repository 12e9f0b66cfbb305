/*
 * Numbers the distinct bone paths of a clip list and samples clips into poses that use those
 * numbers. Build does the string matching once; Sample then only follows curveBones_, so its
 * clipIndex must be the clip's position in the list given to Build.
 */
#include "engine/anim/BoneMap.h"

#include <algorithm>

namespace engine {

void BoneMap::Build(const std::vector<std::shared_ptr<const AnimationClip>>& clips) {
    paths_.clear();
    channels_.clear();
    curveBones_.assign(clips.size(), {});
    for (size_t c = 0; c < clips.size(); ++c) {
        // A null clip keeps its empty curve list, so later clips keep their indices.
        if (!clips[c]) continue;
        for (const BoneCurve& curve : clips[c]->curves) {
            auto it = std::find(paths_.begin(), paths_.end(), curve.path);
            int index = static_cast<int>(it - paths_.begin());
            if (it == paths_.end()) {
                paths_.push_back(curve.path);
                channels_.push_back(0);
            }
            // Marks accumulate over clips: one animating position (1) and another rotation (2) on
            // the same bone give 3.
            channels_[index] |= curve.channels();
            curveBones_[c].push_back(index);
        }
    }
}

void BoneMap::Sample(size_t clipIndex, const AnimationClip& clip, float t, Pose& out,
                     bool additive) const {
    if (clipIndex >= curveBones_.size()) return;
    const std::vector<int>& bones = curveBones_[clipIndex];
    size_t n = std::min(bones.size(), clip.curves.size());
    for (size_t c = 0; c < n; ++c) {
        int b = bones[c];
        if (b < 0 || static_cast<size_t>(b) >= out.size()) continue;
        if (!additive) {
            clip.SampleCurve(c, t, out[b]);
            continue;
        }
        BonePose now, first;
        clip.SampleCurve(c, t, now);
        clip.SampleCurve(c, 0, first);
        BonePose& d = out[b];
        if (now.channels & PoseChannel::Position) d.position = now.position - first.position;
        if (now.channels & PoseChannel::Rotation)
            d.rotation = glm::normalize(glm::inverse(first.rotation) * now.rotation);
        if (now.channels & PoseChannel::Scale) {
            Vec3 s = first.scale;
            // A first-frame scale of 2 and a current one of 3 give the ratio 1.5. A zero first
            // scale would divide by zero, so that axis gets 1, which changes nothing when
            // multiplied.
            for (int i = 0; i < 3; ++i) s[i] = s[i] != 0 ? now.scale[i] / s[i] : 1.0f;
            d.scale = s;
        }
        d.channels |= now.channels;
    }
}

}  // namespace engine
