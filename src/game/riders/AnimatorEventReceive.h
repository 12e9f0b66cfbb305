#pragma once
#include "engine/anim/AnimationEventReceiver.h"
#include "game/foundation/EngineTypes.h"

namespace game {

class PersonEntity;

// Sits beside the body's animator and turns the events its clips name into the body's
// clip-end reactions.
class AnimatorEventReceive : public Component, public engine::AnimationEventReceiver {
public:
    WeakRef<PersonEntity> personEntity;

    void OnAnimationEvent(const engine::AnimationEvent& event) override;
};

}  // namespace game
