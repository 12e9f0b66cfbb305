/*
 * Ties a BoneMap's paths to live transforms under one root and writes computed poses back to them.
 * Bind fills bones_ and rest_ in parallel, both indexed like the map, so a Pose passed to Write
 * must use that same bone order. A path that isn't found leaves an empty slot, which Write skips.
 */
#include "engine/anim/BoneBinding.h"

namespace engine {

std::string BoneBinding::Bind(Transform& root, const BoneMap& map) {
    std::vector<WeakRef<Transform>> previous = std::move(bones_);
    Pose previousRest = std::move(rest_);
    bones_.assign(map.boneCount(), {});
    rest_.assign(map.boneCount(), {});
    std::string missing;
    for (size_t i = 0; i < map.boneCount(); ++i) {
        const std::string& path = map.paths()[i];
        Transform* t = path.empty() ? &root : root.Find(path);
        if (!t) {
            if (!missing.empty()) missing += ", ";
            missing += "\"" + path + "\"";
            continue;
        }
        bones_[i] = WeakRef<Transform>(t);
        BonePose rest;
        rest.position = t->localPosition();
        rest.rotation = t->localRotation();
        rest.scale = t->localScale();
        // Rest poses carry over by transform rather than by index, because a new map may number
        // the same bone differently. Empty old slots cannot match, since t is not null here.
        for (size_t j = 0; j < previous.size(); ++j) {
            if (previous[j].Get() == t) {
                rest = previousRest[j];
                break;
            }
        }
        rest.channels = 0;
        rest_[i] = rest;
    }
    bound_ = true;
    return missing;
}

void BoneBinding::Clear() {
    bones_.clear();
    rest_.clear();
    bound_ = false;
}

void BoneBinding::Write(const Pose& pose) const {
    size_t n = std::min(pose.size(), bones_.size());
    for (size_t i = 0; i < n; ++i) {
        const BonePose& p = pose[i];
        // A bone without marks is left untouched, even if its values differ from the pose.
        if (!p.channels) continue;
        Transform* t = bones_[i].Get();
        if (!t) continue;
        if ((p.channels & PoseChannel::Position) && t->localPosition() != p.position)
            t->SetLocalPosition(p.position);
        if ((p.channels & PoseChannel::Rotation) && t->localRotation() != p.rotation)
            t->SetLocalRotation(p.rotation);
        if ((p.channels & PoseChannel::Scale) && t->localScale() != p.scale)
            t->SetLocalScale(p.scale);
    }
}

}  // namespace engine
