#pragma once
#include <string>

#include "game/foundation/RecordFields.h"

namespace game {

// A row of "DailyMission": the target and reward range of one mission kind. Difficulty
// step s asks start + s x step and pays startReward + s x stepReward.
struct DailyMission {
    int type = 0;  // MissionType value
    int startTargetValue = 0;
    int endTargetValue = 0;
    int stepTargetValue = 0;
    int startRewardValue = 0;
    int stepRewardValue = 0;
    std::string description;  // format text; {0} is the target

    static const RecordFields<DailyMission>& Fields() {
        static const auto fields = RecordFields<DailyMission>()
                                       .Field("type", &DailyMission::type)
                                       .Field("startTargetValue", &DailyMission::startTargetValue)
                                       .Field("endTargetValue", &DailyMission::endTargetValue)
                                       .Field("stepTargetValue", &DailyMission::stepTargetValue)
                                       .Field("startRewardValue", &DailyMission::startRewardValue)
                                       .Field("stepRewardValue", &DailyMission::stepRewardValue)
                                       .Field("description", &DailyMission::description);
        return fields;
    }
};

}  // namespace game
