#pragma once

#include "game/foundation/RecordFields.h"

namespace game {

// A row of "LevelData": per-level key and luck-box settings (kept for designers; the
// run does not read them).
struct LevelData {
    int level = 0;
    int key = 0;
    int luckBox = 0;
    float rate = 0;

    static const RecordFields<LevelData>& Fields() {
        static const auto fields = RecordFields<LevelData>()
                                       .Field("level", &LevelData::level)
                                       .Field("key", &LevelData::key)
                                       .Field("luckBox", &LevelData::luckBox)
                                       .Field("rate", &LevelData::rate);
        return fields;
    }
};

}  // namespace game
