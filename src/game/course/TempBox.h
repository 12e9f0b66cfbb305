#pragma once
#include "engine/physics/Collider.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// The luck-box prop near the finish of a luck-box level. A rider running into it makes
// the box body jump away with a spin and vanish; the course generator puts it back at
// every reset.
class TempBox : public Component {
public:
    WeakRef<Transform> moveItem;  // designer-set: the box body that jumps away

    // Where the prop stands under its parent: just before the finish line.
    static constexpr Vec3 StandPosition{0, 0.6f, 495};
    static constexpr Vec3 StandEuler{-85.92334f, -16.99002f, -158.9998f};
    static constexpr float StandScale = 1.5f;

    // Opens the trigger and stands the prop and its body in their first pose.
    void Init();
    // The jump: the trigger closes, the body spins about the world up axis, rises and
    // then shrinks away.
    void DoAnima();

    void OnTriggerEnter(engine::Collider* other) override;
    // Releasing R on a keyboard replays the jump (a developer shortcut).
    void Update() override;
};

}  // namespace game
