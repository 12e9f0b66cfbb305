/*
 * Combines poses bone by bone, with the channel marks deciding which parts take part. Mix blends
 * two poses into a third, Override and Add lay a weighted layer over a pose in place, and
 * CopyUnmarked prepares a base to sample onto. Sizes may differ: bones beyond the shortest pose
 * stay as they were.
 */
#include "engine/anim/BonePose.h"

#include <algorithm>

namespace engine::PoseMath {

void Mix(const Pose& a, const Pose& b, float t, Pose& out) {
    size_t n = std::min({a.size(), b.size(), out.size()});
    for (size_t i = 0; i < n; ++i) {
        const BonePose& x = a[i];
        const BonePose& y = b[i];
        // If only one side animates a channel, the other side's stored value still enters the
        // blend, so unmarked values must be meaningful, such as the rest pose.
        uint8_t channels = x.channels | y.channels;
        BonePose r = x;  // out may alias a or b
        if (channels & PoseChannel::Position) r.position = glm::mix(x.position, y.position, t);
        if (channels & PoseChannel::Rotation) r.rotation = glm::slerp(x.rotation, y.rotation, t);
        if (channels & PoseChannel::Scale) r.scale = glm::mix(x.scale, y.scale, t);
        r.channels = channels;
        out[i] = r;
    }
}

// Only values change; the marks of `pose` stay as they were.
void Override(Pose& pose, const Pose& layer, float weight) {
    size_t n = std::min(pose.size(), layer.size());
    for (size_t i = 0; i < n; ++i) {
        const BonePose& l = layer[i];
        BonePose& p = pose[i];
        if (!l.channels) continue;
        if (l.channels & PoseChannel::Position)
            p.position = glm::mix(p.position, l.position, weight);
        if (l.channels & PoseChannel::Rotation)
            p.rotation = glm::slerp(p.rotation, l.rotation, weight);
        if (l.channels & PoseChannel::Scale) p.scale = glm::mix(p.scale, l.scale, weight);
    }
}

void Add(Pose& pose, const Pose& delta, float weight) {
    size_t n = std::min(pose.size(), delta.size());
    for (size_t i = 0; i < n; ++i) {
        const BonePose& d = delta[i];
        BonePose& p = pose[i];
        if (!d.channels) continue;
        if (d.channels & PoseChannel::Position) p.position += d.position * weight;
        if (d.channels & PoseChannel::Rotation)
            p.rotation =
                glm::normalize(p.rotation * glm::slerp(QuatIdentity(), d.rotation, weight));
        // Weight fades the factor from 1, not from 0: a delta scale of 3 at weight 0.5 multiplies
        // by 2, and weight 0 leaves the scale alone.
        if (d.channels & PoseChannel::Scale) p.scale *= glm::mix(Vec3(1), d.scale, weight);
    }
}

void CopyUnmarked(const Pose& from, Pose& out) {
    size_t n = std::min(from.size(), out.size());
    for (size_t i = 0; i < n; ++i) {
        out[i] = from[i];
        out[i].channels = 0;
    }
}

}  // namespace engine::PoseMath
