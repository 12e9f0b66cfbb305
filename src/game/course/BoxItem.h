#pragma once
#include "engine/physics/Rigidbody.h"
#include "game/foundation/EngineTypes.h"
#include "game/services/SoundsManager.h"

namespace game {

// A physics box on the course. Riders knock it about; it switches itself off once the
// player has left it well behind or it has fallen off the course, so pooled boxes do
// not pile up below the world.
class BoxItem : public Component {
public:
    bool isActive = false;                        // the off-course checks run
    WeakRef<engine::Rigidbody> mRigid;            // designer-set
    SoundsType soundType = SoundsType::hitItem0;  // designer-set: the sound of a hit
    bool isPlaySound = false;                     // the hit sound has played since the last Init

    // The checks start this long after Init, once the box has settled.
    static constexpr float SettleTime = 1.0f;
    // Further behind the player than this, the box goes.
    static constexpr float BehindPlayerDistance = 10.0f;
    // Below this height the box has fallen off the course.
    static constexpr float FallenHeight = -2.0f;

    void Init();
    void Active() { isActive = true; }
    void FixedUpdate() override;
    // The player hit the box: its sound plays once per Init.
    void PlaySound();
};

}  // namespace game
