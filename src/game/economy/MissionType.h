#pragma once

namespace game {

// The kinds of daily mission deed, numbered as they are saved and as the mission table
// is keyed.
enum class MissionType {
    Coin = 0,
    RunDistance = 1,
    Finish = 2,
    Win = 3,
    Flip = 4,
    HitSnowMan = 5,
    Upgrade = 6,
    HitRobot = 7
};

}  // namespace game
