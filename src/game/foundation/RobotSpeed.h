#pragma once
#include <string>
#include <vector>

#include "game/foundation/RecordFields.h"

namespace game {

// A row of "RobotSpeed" / "RobotSpeedEasy": the robots' top speed on one level, one
// value or several separated by '-', easiest first.
struct RobotSpeed {
    int level = 0;
    std::string speed;

    // The speeds of `speed`, parsed once on first use.
    std::vector<float> speedPara;
    bool isInitSpeedValue = false;

    // One speed for this race. From a list of n speeds only the first k take part in
    // a uniform draw, k = n for 0-1 failures in a row, n-1 for 2-3, n-2 for 4-5 and n-4
    // for 6 or more, at least 1: a player who keeps losing meets the easy speeds.
    float GetSpeed(int continuousFailCount);

    // How many speeds of a list of `count` take part after that many failures.
    static int UsableSpeedCount(int count, int continuousFailCount);

    static const RecordFields<RobotSpeed>& Fields() {
        static const auto fields = RecordFields<RobotSpeed>()
                                       .Field("level", &RobotSpeed::level)
                                       .Field("speed", &RobotSpeed::speed);
        return fields;
    }
};

}  // namespace game
