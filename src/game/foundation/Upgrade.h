#pragma once

#include "game/foundation/RecordFields.h"

namespace game {

// A row of "Upgrade": the numbers of one upgrade track (keyed by the track number).
struct Upgrade {
    int type = 0;             // UpgradeItemType value
    int price = 0;            // coin price grows by this per step
    int boost = 0;            // effect at step 1, in hundredths
    int boostMultiplier = 0;  // effect gained per step
    int maxStep = 0;          // the effect stops growing here
    int diamond = 0;          // diamond price of one step

    static const RecordFields<Upgrade>& Fields() {
        static const auto fields = RecordFields<Upgrade>()
                                       .Field("type", &Upgrade::type)
                                       .Field("price", &Upgrade::price)
                                       .Field("boost", &Upgrade::boost)
                                       .Field("boostMultiplier", &Upgrade::boostMultiplier)
                                       .Field("maxStep", &Upgrade::maxStep)
                                       .Field("diamond", &Upgrade::diamond);
        return fields;
    }
};

}  // namespace game
