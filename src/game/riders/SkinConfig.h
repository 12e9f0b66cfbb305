#pragma once
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace game {

// The look of one outfit piece for the shop and the race, as a designer lists it.
struct SuitResourcesData {
    int id = 0;
    std::string spriteName;
    std::string gameMaterial;     // material description used in a race
    std::string displayMaterial;  // material description used on a display stand
};
struct HeadResourcesData : SuitResourcesData {};
struct BoardResourcesData : SuitResourcesData {};

// A designer asset listing the pieces' icons and materials, with maps from piece id to
// list index that Init builds when they are empty.
struct SkinConfig {
    std::vector<SuitResourcesData> suitResourcesData;
    std::vector<HeadResourcesData> headResourcesData;
    std::vector<BoardResourcesData> boardResourcesData;
    std::map<int, int> suitDic;
    std::map<int, int> headDic;
    std::map<int, int> boardDic;

    void Init();
    // Reads the three lists from {"suit": [...], "head": [...], "board": [...]}, each
    // entry {"id", "spriteName", "gameMaterial", "displayMaterial"}.
    static SkinConfig FromJson(const nlohmann::json& j);
};

}  // namespace game
