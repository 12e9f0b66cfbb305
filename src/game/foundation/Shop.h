#pragma once
#include <array>
#include <string>

#include "game/foundation/RecordFields.h"

namespace game {

// A row of "shop": one reward pool (key chests, luck box, collection boxes).
struct Shop {
    int id = 0;
    std::string reward_value;  // "a" or "a-b": amount drawn from a to b inclusive
    int probability = 0;       // chance of the special prize, in thousandths

    // Bounds of reward_value, split once on first use.
    bool isInitRewardValue = false;
    std::array<int, 2> randomRewardValue{0, 0};

    // An amount drawn uniformly from a to b, both included ("5" always gives 5).
    int GetRewardValue();
    // Whether a draw from 0..999 falls below `probability`.
    bool IsGetReward() const;

    static const RecordFields<Shop>& Fields() {
        static const auto fields = RecordFields<Shop>()
                                       .Field("id", &Shop::id)
                                       .Field("reward_value", &Shop::reward_value)
                                       .Field("probability", &Shop::probability);
        return fields;
    }
};

}  // namespace game
