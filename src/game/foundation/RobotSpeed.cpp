/*
 * Turns a level's dash-separated speed text into one speed per call. The first GetSpeed call
 * parses the text into speedPara and later calls reuse that list, so changing the text afterwards
 * has no effect. With several values, a random draw covers only the leading part of the list that
 * UsableSpeedCount allows.
 */
#include "game/foundation/RobotSpeed.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/foundation/TextValue.h"

namespace game {

int RobotSpeed::UsableSpeedCount(int count, int continuousFailCount) {
    int k = count;
    if (continuousFailCount >= 6)
        k = count - 4;
    else if (continuousFailCount >= 4)
        k = count - 2;
    else if (continuousFailCount >= 2)
        k = count - 1;
    // A short list could shrink to nothing: 3 speeds after 6 failures give -1, raised to 1 so the
    // first speed can still be drawn.
    return std::max(1, k);
}

float RobotSpeed::GetSpeed(int continuousFailCount) {
    if (!isInitSpeedValue) {
        isInitSpeedValue = true;
        speedPara.clear();
        bool bad = false;
        std::string_view rest = speed;
        while (true) {
            size_t cut = rest.find('-');
            if (auto value = ParseFloatText(rest.substr(0, cut)))
                speedPara.push_back(*value);
            else
                bad = true;
            if (cut == std::string_view::npos) break;
            rest = rest.substr(cut + 1);
        }
        if (bad)
            Debug::LogWarning("RobotSpeed level " + std::to_string(level) + ": speed \"" + speed +
                              "\" has a part that is not a number");
    }
    if (speedPara.empty()) {
        Debug::LogError("RobotSpeed level " + std::to_string(level) + " has no speed");
        return 0;
    }
    if (speedPara.size() == 1) return speedPara[0];
    const int k = UsableSpeedCount(static_cast<int>(speedPara.size()), continuousFailCount);
    return speedPara[static_cast<size_t>(Random::Range(0, k))];
}

}  // namespace game
