/*
 * Refreshes the bone list from the object's direct children; a root bone already set is kept.
 */
#include "game/riders/SkinBoneSave.h"

namespace game {

void SkinBoneSave::SaveBoneName() {
    boneNameList.clear();
    for (Transform* child : transform().children())
        boneNameList.push_back(child->gameObject()->name());
    if (rootBone.empty() && !boneNameList.empty()) rootBone = boneNameList.front();
}

}  // namespace game
