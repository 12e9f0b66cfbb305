/*
 * Ties the names used in content to the members of two animation components, through the shared
 * component registry.
 */
#include "engine/anim/AnimComponents.h"

#include "engine/anim/Animator.h"
#include "engine/anim/LegacyAnimation.h"
#include "engine/core/ComponentRegistry.h"

namespace engine {

// The strings are what content refers to, so a member can be renamed freely, while changing a
// string breaks content that sets it.
void RegisterAnimComponents() {
    ComponentRegistry::Instance()
        .Register<Animator>("Animator")
        .Field("controller", &Animator::controller)
        .Field("speed", &Animator::speed)
        .Field("updateMode", &Animator::updateMode)
        .Field("keepAnimatorStateOnDisable", &Animator::keepAnimatorStateOnDisable)
        .Field("leftFootBone", &Animator::leftFootBone)
        .Field("rightFootBone", &Animator::rightFootBone)
        .Field("leftHandBone", &Animator::leftHandBone)
        .Field("rightHandBone", &Animator::rightHandBone);
    // Starts a new chain, since the Field calls above belong to Animator.
    ComponentRegistry::Instance()
        .Register<LegacyAnimation>("LegacyAnimation")
        .Field("clips", &LegacyAnimation::clips)
        .Field("clip", &LegacyAnimation::clip)
        .Field("playAutomatically", &LegacyAnimation::playAutomatically)
        .Field("wrapMode", &LegacyAnimation::wrapMode)
        .Field("updateMode", &LegacyAnimation::updateMode);
}

}  // namespace engine
