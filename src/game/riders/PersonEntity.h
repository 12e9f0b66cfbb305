#pragma once
#include "game/foundation/EngineTypes.h"
#include "game/riders/PersonAnimatorState.h"

namespace engine {
class Animator;
}

namespace game {

class Person;

// A rider's animated body as the motion sees it: the state it shows, its turn, its
// ragdoll and the nodes the rider hangs things on. This is the small form the motion
// needs; the animated body fills it in.
class PersonEntity : public Component {
public:
    WeakRef<engine::Animator> mAnimator;
    WeakRef<GameObject> mCamera;
    WeakRef<Transform> headBone;
    WeakRef<Transform> pelvisBone;
    WeakRef<Transform> crownRoot;
    WeakRef<GameObject> shadow;
    Vec3 deadForceDir{0, 0.1f, 0.5f};

    Person* person = nullptr;
    PersonAnimatorState currAnimatorState = PersonAnimatorState::Ready;
    float turn = 0;
    bool isRagdoll = false;

    void Init(Person* owner);
    void ChangeToAnimatorState(PersonAnimatorState state);
    PersonAnimatorState GetCurrAnimatorState() const { return currAnimatorState; }
    void UpdateTurn(float para) { turn = para; }
    void EnableRagdoll(float speed, float force);
    void DisableRagdoll();
    void ResetCharacterJoint() {}
    void DoLeftHand() {}
    void DoRightHand() {}
};

}  // namespace game
