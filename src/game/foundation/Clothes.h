#pragma once
#include <string>

#include "game/foundation/RecordFields.h"

namespace game {

// A row of "Skin/Clothes": one suit.
struct Clothes {
    int id = 0;
    std::string name;
    std::string spriteName;  // shop icon
    std::string prefabName;  // mesh file name in the suit folder
    int scarf = 0;           // > 0: the suit shows the scarf node
    int cloak = 0;           // > 0: the suit shows both cloak nodes
    int posIndex = 0;        // place in the shop grid
    int endlessIndex = 0;    // > 0: won through the outfit collection, never unlocked at random

    bool HasScarf() const { return scarf > 0; }
    bool HasCloak() const { return cloak > 0; }

    static const RecordFields<Clothes>& Fields() {
        static const auto fields = RecordFields<Clothes>()
                                       .Field("id", &Clothes::id)
                                       .Field("name", &Clothes::name)
                                       .Field("spriteName", &Clothes::spriteName)
                                       .Field("prefabName", &Clothes::prefabName)
                                       .Field("scarf", &Clothes::scarf)
                                       .Field("cloak", &Clothes::cloak)
                                       .Field("posIndex", &Clothes::posIndex)
                                       .Field("endlessIndex", &Clothes::endlessIndex);
        return fields;
    }
};

}  // namespace game
