#pragma once
#include <string>
#include <vector>

#include "game/foundation/Clothes.h"
#include "game/foundation/ContentResources.h"
#include "game/foundation/CustomBox.h"
#include "game/foundation/DailyMission.h"
#include "game/foundation/Helmet.h"
#include "game/foundation/KeyBox.h"
#include "game/foundation/LevelData.h"
#include "game/foundation/LuckBox.h"
#include "game/foundation/RobotSpeed.h"
#include "game/foundation/Shop.h"
#include "game/foundation/Skate.h"
#include "game/foundation/Upgrade.h"

namespace game {

// The game's data tables, each loaded from "DataTable/" on its first look-up and kept
// for the rest of the process. A table that is missing or loaded no records is read
// again at its next look-up, so a fixed file is picked up without a restart.
//
// Look-ups of an unknown key log "<table>Dic not ContainsKey : <key>" and return
// nullptr. Records are handed out mutable: reward and speed rows cache their parsed
// cells in themselves.
class DataManager {
public:
    // "ContentResource": template path of a course item id, relative to the course item
    // folder; "" (and "contentResourcesDic not ContainsKey : " + id) for an unknown id.
    static std::string GetContentItemPath(int id);

    // "Skin/Clothes", "Skin/Helmet", "Skin/Skate": outfit pieces by id. The key lists
    // are the ids in table order, built right after loading; they are the tables' own
    // lists, so a screen that sorts one in place sorts it for every later reader.
    static Clothes* GetClothes(int id);
    static std::vector<int>& GetClothesKeyList();
    static Helmet* GetHelmet(int id);
    static std::vector<int>& GetHelmetKeyList();
    static Skate* GetSkate(int id);
    static std::vector<int>& GetSkateKeyList();

    // "Upgrade" by track number (UpgradeItemType).
    static Upgrade* GetUpgrade(int type);
    // "shop": reward pools by id.
    static Shop* GetShop(int id);
    // "RobotSpeed", or "RobotSpeedEasy" when ABTest::IsEasyStartLevel() holds when the
    // table is loaded.
    static RobotSpeed* GetRobotSpeed(int level);
    // Number of rows of the robot speed table (its levels run 1..N).
    static int GetRobotSpeedMaxLevel();
    // "DailyMission" by MissionType value.
    static DailyMission* GetDailyMission(int type);

    // Tables the reader supports for designers; the game ships none of them.
    static LevelData* GetLevelData(int level);
    static int GetMaxLevel();
    static CustomBox* GetCustomBox(int id);
    static int GetCustomBoxDicCount();
    static KeyBox* GetKeyBox(int id);
    static std::vector<int>& GetKeyBoxIDList();
    static LuckBox* GetLuckBox(int id);
    static std::vector<int>& GetLuckBoxIDList();

    // Forgets every loaded table, as at process start (tests load different content).
    static void Reset();
};

}  // namespace game
