/*
 * Turns a JSON object into three lists of pieces and, as a separate step, maps piece ids to list
 * positions. FromJson leaves the maps empty, so Init has to run before a lookup by id.
 */
#include "game/riders/SkinConfig.h"

#include <nlohmann/json.hpp>

namespace game {

namespace {

template <class T>
void Index(const std::vector<T>& list, std::map<int, int>& dic) {
    // A filled map is left as it is, so Init does not pick up later list changes. Ids 5, 9, 5 give
    // 5→2 and 9→1: the last duplicate wins.
    if (!dic.empty()) return;
    for (size_t i = 0; i < list.size(); ++i) dic[list[i].id] = static_cast<int>(i);
}

template <class T>
std::vector<T> Read(const nlohmann::json& j, const char* key) {
    std::vector<T> out;
    auto it = j.find(key);
    if (it == j.end() || !it->is_array()) return out;
    for (const nlohmann::json& e : *it) {
        T d;
        d.id = e.value("id", 0);
        d.spriteName = e.value("spriteName", std::string());
        d.gameMaterial = e.value("gameMaterial", std::string());
        d.displayMaterial = e.value("displayMaterial", std::string());
        out.push_back(d);
    }
    return out;
}

}  // namespace

void SkinConfig::Init() {
    Index(suitResourcesData, suitDic);
    Index(headResourcesData, headDic);
    Index(boardResourcesData, boardDic);
}

SkinConfig SkinConfig::FromJson(const nlohmann::json& j) {
    SkinConfig c;
    if (!j.is_object()) return c;
    c.suitResourcesData = Read<SuitResourcesData>(j, "suit");
    c.headResourcesData = Read<HeadResourcesData>(j, "head");
    c.boardResourcesData = Read<BoardResourcesData>(j, "board");
    return c;
}

}  // namespace game
