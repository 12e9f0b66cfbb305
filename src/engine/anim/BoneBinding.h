#pragma once
#include <string>
#include <vector>

#include "engine/anim/BoneMap.h"
#include "engine/anim/BonePose.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

// One animated object's bones for a BoneMap: the transforms found by path under the
// object (held weakly, so a destroyed bone is simply skipped) and their rest poses, the
// local transforms they had when first bound. Channels no current motion animates go
// back to the rest pose.
class BoneBinding {
public:
    // Finds every bone of `map` under `root`. A bone bound before keeps its rest pose
    // (rebinding after outfit changes must not record an animated pose as the rest).
    // Returns the paths that were not found, joined by ", " (empty when all were).
    std::string Bind(Transform& root, const BoneMap& map);
    void Clear();

    bool bound() const { return bound_; }
    size_t size() const { return bones_.size(); }
    Transform* bone(size_t i) const { return i < bones_.size() ? bones_[i].Get() : nullptr; }
    const Pose& restPose() const { return rest_; }

    // Writes the channels marked in `pose` to the live bones. Values equal to what a
    // bone already holds are not written, so a frozen animation leaves transforms (and
    // their versions) alone.
    void Write(const Pose& pose) const;

private:
    std::vector<WeakRef<Transform>> bones_;
    Pose rest_;
    bool bound_ = false;
};

}  // namespace engine
