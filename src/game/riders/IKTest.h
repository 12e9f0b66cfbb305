#pragma once
#include "engine/anim/AnimatorIKReceiver.h"
#include "game/foundation/EngineTypes.h"

namespace engine {
class Animator;
}  // namespace engine

namespace game {

// Pulls the left hand of its object's animator toward a target during the animator's
// inverse-kinematics pass (a hand on a rail, a grab in a preview).
class IKTest : public Component, public engine::AnimatorIKReceiver {
public:
    WeakRef<engine::Animator> anima;
    WeakRef<Transform> target;
    float weight = 1;

    void Start() override;
    void OnAnimatorIK(int layerIndex) override;
};

}  // namespace game
