/*
 * Answers look-ups in the game's data tables from one process-wide set of lazily loaded tables. A
 * public getter passes its file and key column to a LazyTable, whose Ensure loads the table if
 * needed before a row, a count or the key list is taken from it. The getters share that state, so
 * the first one to touch a table pays for reading it. After Reset, row pointers handed out earlier
 * must no longer be used.
 */
#include "game/foundation/DataManager.h"

#include <optional>

#include "engine/core/Log.h"
#include "game/foundation/DataReader.h"
#include "game/services/ABTest.h"

namespace game {

namespace {

// One lazily loaded table, with the list of its keys for the tables that offer one.
template <class T>
struct LazyTable {
    explicit LazyTable(const char* name) : dicName(name) {}

    // Kept as a bare pointer, so the text must outlive the table; Tables passes string literals.
    // It is used in the warning, not to find the file.
    const char* dicName;
    std::optional<DataTable<T>> dic;
    std::vector<int> keyList;

    // The table, loading it when it is missing or empty; nullptr when the file is missing.
    DataTable<T>* Ensure(std::string_view fileName, std::string_view keyName) {
        // Once the table has rows, both arguments are ignored, so a different file name has no
        // effect until Reset.
        if (!dic || dic->empty()) {
            dic = DataReader::LoadTable<T>(fileName, keyName);
            // Rebuilt just when the table is read, which is why a caller's sorting of the list
            // lasts. A missing file leaves an empty list.
            keyList = dic ? dic->Keys() : std::vector<int>{};
        }
        return dic ? &*dic : nullptr;
    }
    T* Get(std::string_view fileName, std::string_view keyName, int key) {
        DataTable<T>* table = Ensure(fileName, keyName);
        T* row = table ? table->Find(key) : nullptr;
        // A missing file and an unknown key end in the same warning and the same nullptr.
        if (!row)
            Debug::LogWarning(std::string(dicName) + " not ContainsKey : " + std::to_string(key));
        return row;
    }
    int Count(std::string_view fileName, std::string_view keyName) {
        DataTable<T>* table = Ensure(fileName, keyName);
        return table ? static_cast<int>(table->Count()) : 0;
    }
    std::vector<int>& Keys(std::string_view fileName, std::string_view keyName) {
        Ensure(fileName, keyName);
        return keyList;
    }
    void Reset() {
        dic.reset();
        keyList.clear();
    }
};

struct Tables {
    LazyTable<ContentResources> contentResources{"contentResourcesDic"};
    LazyTable<Clothes> clothes{"clothesDic"};
    LazyTable<Helmet> helmet{"helmetDic"};
    LazyTable<Skate> skate{"skateDic"};
    LazyTable<Upgrade> upgrade{"upgradeDic"};
    LazyTable<Shop> shop{"shopDic"};
    LazyTable<RobotSpeed> robotSpeed{"robotSpeedDic"};
    LazyTable<DailyMission> dailyMission{"dailyMissionDic"};
    LazyTable<LevelData> levelData{"levelDataDic"};
    LazyTable<CustomBox> customBox{"customBoxDic"};
    LazyTable<KeyBox> keyBox{"keyBoxDic"};
    LazyTable<LuckBox> luckBox{"luckBoxDic"};
};

// A local static is built on the first call, so look-ups made while other files' statics are being
// set up still find the tables ready.
Tables& Store() {
    static Tables tables;
    return tables;
}

// Evaluated on each look-up, but the answer counts just when Ensure reads the file; a later change
// of the test group does not swap the table.
const char* RobotSpeedFile() {
    return ABTest::IsEasyStartLevel() ? "RobotSpeedEasy" : "RobotSpeed";
}

}  // namespace

std::string DataManager::GetContentItemPath(int id) {
    DataTable<ContentResources>* table = Store().contentResources.Ensure("ContentResource", "id");
    // Returns a copy of the path, which stays valid after Reset. A row whose path is empty also
    // gives "", but without the warning.
    if (const ContentResources* row = table ? table->Find(id) : nullptr) return row->prefabPath;
    Debug::LogWarning("contentResourcesDic not ContainsKey : " + std::to_string(id));
    return {};
}

Clothes* DataManager::GetClothes(int id) {
    return Store().clothes.Get("Skin/Clothes", "id", id);
}
std::vector<int>& DataManager::GetClothesKeyList() {
    return Store().clothes.Keys("Skin/Clothes", "id");
}
Helmet* DataManager::GetHelmet(int id) {
    return Store().helmet.Get("Skin/Helmet", "id", id);
}
std::vector<int>& DataManager::GetHelmetKeyList() {
    return Store().helmet.Keys("Skin/Helmet", "id");
}
Skate* DataManager::GetSkate(int id) {
    return Store().skate.Get("Skin/Skate", "id", id);
}
std::vector<int>& DataManager::GetSkateKeyList() {
    return Store().skate.Keys("Skin/Skate", "id");
}

Upgrade* DataManager::GetUpgrade(int type) {
    return Store().upgrade.Get("Upgrade", "type", type);
}
Shop* DataManager::GetShop(int id) {
    return Store().shop.Get("shop", "id", id);
}
RobotSpeed* DataManager::GetRobotSpeed(int level) {
    return Store().robotSpeed.Get(RobotSpeedFile(), "level", level);
}
int DataManager::GetRobotSpeedMaxLevel() {
    return Store().robotSpeed.Count(RobotSpeedFile(), "level");
}
DailyMission* DataManager::GetDailyMission(int type) {
    return Store().dailyMission.Get("DailyMission", "type", type);
}

LevelData* DataManager::GetLevelData(int level) {
    return Store().levelData.Get("LevelData", "level", level);
}
// Counts rows and does not look for the highest number: levels 1, 2 and 5 would give 3. It is 0
// when the file is missing.
int DataManager::GetMaxLevel() {
    return Store().levelData.Count("LevelData", "level");
}
CustomBox* DataManager::GetCustomBox(int id) {
    return Store().customBox.Get("Reward/custombox", "id", id);
}
int DataManager::GetCustomBoxDicCount() {
    return Store().customBox.Count("Reward/custombox", "id");
}
KeyBox* DataManager::GetKeyBox(int id) {
    return Store().keyBox.Get("Reward/keybox", "id", id);
}
std::vector<int>& DataManager::GetKeyBoxIDList() {
    return Store().keyBox.Keys("Reward/keybox", "id");
}
LuckBox* DataManager::GetLuckBox(int id) {
    return Store().luckBox.Get("Reward/luckbox", "id", id);
}
std::vector<int>& DataManager::GetLuckBoxIDList() {
    return Store().luckBox.Keys("Reward/luckbox", "id");
}

// Key lists handed out by reference are emptied here but stay valid, and fill again at the next
// look-up. A table added to Tables needs its own line here.
void DataManager::Reset() {
    Tables& t = Store();
    t.contentResources.Reset();
    t.clothes.Reset();
    t.helmet.Reset();
    t.skate.Reset();
    t.upgrade.Reset();
    t.shop.Reset();
    t.robotSpeed.Reset();
    t.dailyMission.Reset();
    t.levelData.Reset();
    t.customBox.Reset();
    t.keyBox.Reset();
    t.luckBox.Reset();
}

}  // namespace game
