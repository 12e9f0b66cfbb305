#pragma once
#include <string>

#include "game/foundation/RecordFields.h"

namespace game {

// A row of "Skin/Helmet": one head outfit (helmet and goggles).
struct Helmet {
    int id = 0;
    std::string name;
    std::string spriteName;
    std::string helmetPrefabName;   // mesh file name in the helmet folder
    std::string glassesPrefabName;  // mesh file name in the goggles folder; "--" for none
    int posIndex = 0;
    int endlessIndex = 0;  // > 0: won through the outfit collection, never unlocked at random

    static const RecordFields<Helmet>& Fields() {
        static const auto fields = RecordFields<Helmet>()
                                       .Field("id", &Helmet::id)
                                       .Field("name", &Helmet::name)
                                       .Field("spriteName", &Helmet::spriteName)
                                       .Field("helmetPrefabName", &Helmet::helmetPrefabName)
                                       .Field("glassesPrefabName", &Helmet::glassesPrefabName)
                                       .Field("posIndex", &Helmet::posIndex)
                                       .Field("endlessIndex", &Helmet::endlessIndex);
        return fields;
    }
};

}  // namespace game
