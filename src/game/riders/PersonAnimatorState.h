#pragma once
#include <cstdint>

namespace game {

// The one animation state a rider's body shows at a time; each switches on one bool
// parameter of the body's animator.
enum class PersonAnimatorState : int32_t {
    Ready = 0,
    StartRun = 1,
    Complete = 2,
    Idle = 3,
    Run = 4,
    Flip_Normal = 5,
    Flip_Grasp = 6,
    FallGround = 7,
    FallGround_Grasp = 8,
    Celebrate01 = 9,
    Celebrate02 = 10,
    Celebrate03 = 11,
    Celebrate04 = 12,
    Celebrate05 = 13,
    StartRun0 = 14,
    StartRun1 = 15,
    BeHit01 = 16,
    BeHit02 = 17,
    BeHit03 = 18,
};

}  // namespace game
