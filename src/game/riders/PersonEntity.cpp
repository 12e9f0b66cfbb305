#include "game/riders/PersonEntity.h"

#include "engine/anim/Animator.h"

namespace game {

void PersonEntity::Init(Person* owner) {
    person = owner;
    currAnimatorState = PersonAnimatorState::Ready;
}

void PersonEntity::ChangeToAnimatorState(PersonAnimatorState state) {
    // During the start-up clip only a return to the ready pose is taken.
    if (currAnimatorState == PersonAnimatorState::StartRun && state != PersonAnimatorState::Ready)
        return;
    currAnimatorState = state;
}

void PersonEntity::EnableRagdoll(float /*speed*/, float /*force*/) {
    isRagdoll = true;
    if (engine::Animator* animator = mAnimator.Get()) animator->SetEnabled(false);
}

void PersonEntity::DisableRagdoll() {
    isRagdoll = false;
    if (engine::Animator* animator = mAnimator.Get()) animator->SetEnabled(true);
}

}  // namespace game
