#pragma once
#include <string>

#include "game/foundation/RecordFields.h"

namespace game {

// A row of "Skin/Skate": one board with its two ski sticks.
struct Skate {
    int id = 0;
    std::string name;
    std::string spriteName;
    std::string boardPrefabName;  // mesh file name in the board folder
    std::string stickPrefabName;  // mesh file name in the stick folder
    int posIndex = 0;

    static const RecordFields<Skate>& Fields() {
        static const auto fields = RecordFields<Skate>()
                                       .Field("id", &Skate::id)
                                       .Field("name", &Skate::name)
                                       .Field("spriteName", &Skate::spriteName)
                                       .Field("boardPrefabName", &Skate::boardPrefabName)
                                       .Field("stickPrefabName", &Skate::stickPrefabName)
                                       .Field("posIndex", &Skate::posIndex);
        return fields;
    }
};

}  // namespace game
