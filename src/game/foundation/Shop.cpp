/*
 * Draws reward amounts and prize chances for a shop row, splitting the amount text on the first
 * draw and reusing its bounds afterwards.
 */
#include "game/foundation/Shop.h"

#include <climits>

#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace game {

int Shop::GetRewardValue() {
    if (!isInitRewardValue) {
        IntRange range = ParseIntRange(reward_value, "-");
        if (!range.ok)
            Debug::LogWarning("shop " + std::to_string(id) + ": reward_value \"" + reward_value +
                              "\" is not a number or a range a-b");
        randomRewardValue = {range.first, range.second};
        isInitRewardValue = true;
    }
    const int low = randomRewardValue[0], high = randomRewardValue[1];
    // Range excludes its upper bound, hence the plus one; at INT_MAX that addition would overflow.
    return Random::Range(low, high < INT_MAX ? high + 1 : high);
}

bool Shop::IsGetReward() const {
    return Random::Range(0, 1000) < probability;
}

}  // namespace game
