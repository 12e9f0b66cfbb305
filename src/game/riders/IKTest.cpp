/*
 * Steers the left hand of the animator on the same object: Start finds that animator, and
 * OnAnimatorIK passes it the target's position and the weight.
 */
#include "game/riders/IKTest.h"

#include "engine/anim/Animator.h"

namespace game {

void IKTest::Start() {
    anima = WeakRef<engine::Animator>(gameObject()->GetComponent<engine::Animator>());
}

void IKTest::OnAnimatorIK(int /*layerIndex*/) {
    engine::Animator* animator = anima.Get();
    Transform* goal = target.Get();
    if (!animator || !goal) return;
    animator->SetIKPosition(engine::AvatarIKGoal::LeftHand, goal->position());
    animator->SetIKPositionWeight(engine::AvatarIKGoal::LeftHand, weight);
}

}  // namespace game
