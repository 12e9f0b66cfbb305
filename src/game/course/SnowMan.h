#pragma once
#include <vector>

#include "engine/anim/LegacyAnimation.h"
#include "engine/core/CloneMap.h"
#include "engine/physics/Collider.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// A snowman on the course that bursts when a rider runs into it. The burst clip moves
// the pieces under its first child; Init puts every piece back where the template had
// it, so a pooled snowman stands whole again.
class SnowMan : public Component {
public:
    // Designer-set.
    WeakRef<engine::LegacyAnimation> mAnima;  // the burst
    WeakRef<engine::Collider> colli;          // the trigger riders enter

    // The pieces under the first child, recorded at the first Init; the index of a
    // piece in childTrans is its index in the three pose lists.
    std::vector<WeakRef<Transform>> childTrans;
    std::vector<Vec3> localPosList;
    std::vector<Quat> localEulList;
    std::vector<Vec3> localscale;

    // How long the burst shows before the snowman goes, and before its effect returns.
    static constexpr float HideDelay = 2.0f;
    static constexpr float EffectLifetime = 2.0f;

    // Records the pieces on the first call; every call stands the snowman up again,
    // stops the burst, cancels a pending HideItem and opens the trigger.
    void Init();
    // A rider ran into it: the player (false) or a robot (true). Only the player's hit
    // sounds and counts.
    void BeHit(bool isRobot);
    void HideItem();

    // The recorded pieces belong to the copy.
    void OnCloned(const engine::CloneMap& map) override;

private:
    // The daily mission of hitting snowmen advances by one here once the missions are in.
    void AdvanceHitSnowManMission();
    // The endless mode's hit event is raised here once the endless rules are in.
    void RaiseEndlessHitEvent();

    bool isRecorded = false;
};

}  // namespace game
