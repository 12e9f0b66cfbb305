/*
 * Keeps ownership and the worn pieces in two maps keyed by kind, which InitData fills from the
 * data tables and Prefs. After that UnLockItem and SelectItem change map and save together; a
 * selection, called directly or sent over the bus, is also broadcast to the riders and may be
 * passed to RobotManager. The random draws and the board price combine the ownership map with the
 * tables' id lists, so they need InitData to have run.
 */
#include "game/economy/SkinManager.h"

#include "engine/bus/Messenger.h"
#include "engine/core/Random.h"
#include "engine/prefs/Prefs.h"
#include "game/foundation/ConstantVar.h"
#include "game/foundation/DataManager.h"
#include "game/riders/PersonEntity.h"
#include "game/riders/PersonEntitySkin.h"
#include "game/riders/Player.h"
#include "game/riders/RobotManager.h"
#include "game/run/GameController.h"
#include "game/run/PlayerManager.h"
#include "game/services/ABTest.h"
#include "game/services/Platform.h"

namespace game {

namespace {

// A collection head or suit: earned through the outfit collection, never at random.
bool IsCollectionPiece(SkinType type, int id) {
    if (type == SkinType::Head) {
        const Helmet* row = DataManager::GetHelmet(id);
        // An id without a row counts as an ordinary piece, just like a row whose endlessIndex is
        // 0.
        return row && row->endlessIndex > 0;
    }
    if (type == SkinType::Suit) {
        const Clothes* row = DataManager::GetClothes(id);
        return row && row->endlessIndex > 0;
    }
    return false;
}

// The analytics name of a kind's unlocks.
const char* ResourceName(SkinType type) {
    switch (type) {
        case SkinType::Board:
            return "skateboard";
        case SkinType::Head:
            return "helmet";
        case SkinType::Suit:
            return "skin";
    }
    return "";
}

}  // namespace

// The result is only a prefix. The piece's id is appended to it, so each piece has its own saved
// entry; AssignDic reads the same key that UnLockItem writes, and the two must keep building it
// alike.
const char* SkinManager::LockedKey(SkinType type) {
    switch (type) {
        case SkinType::Board:
            return ConstantVar::PlayerPrefs_LockedBoardID;
        case SkinType::Head:
            return ConstantVar::PlayerPrefs_LockedHeadID;
        case SkinType::Suit:
            return ConstantVar::PlayerPrefs_LockedSuitID;
    }
    return "";
}

// Used as a whole key with no id appended, because a kind has a single worn piece.
const char* SkinManager::SelectKey(SkinType type) {
    switch (type) {
        case SkinType::Board:
            return ConstantVar::PlayerPrefs_CurrentSelectBoardID;
        case SkinType::Head:
            return ConstantVar::PlayerPrefs_CurrentSelectHeadID;
        case SkinType::Suit:
            return ConstantVar::PlayerPrefs_CurrentSelectSuitID;
    }
    return "";
}

void SkinManager::Awake() {
    MSingleton::Awake();
    // A duplicate instance stops here, so it neither loads the maps nor handles each selection a
    // second time.
    if (_Instance.Get() != this) return;
    InitData();
    Messenger::AddListener(ConstantVar::Messenger_SelectSkinItem, this, &SkinManager::SelectItem);
}

void SkinManager::OnDestroy() {
    // Mirrors the check in Awake: a duplicate added no listener and has none to remove.
    if (_Instance.Get() != this) return;
    Messenger::RemoveListener(ConstantVar::Messenger_SelectSkinItem, this,
                              &SkinManager::SelectItem);
}

// Every id in the tables gets an entry, owned or not, which is why GetSkinCount can give the size
// of a kind by counting entries.
void SkinManager::InitData() {
    for (int id : DataManager::GetHelmetKeyList())
        AssignDic(SkinType::Head, id, ConstantVar::PlayerPrefs_LockedHeadID, defaultHeadID);
    for (int id : DataManager::GetClothesKeyList())
        AssignDic(SkinType::Suit, id, ConstantVar::PlayerPrefs_LockedSuitID, defaultSuitID);
    for (int id : DataManager::GetSkateKeyList())
        AssignDic(SkinType::Board, id, ConstantVar::PlayerPrefs_LockedBoardID, defaultBoardID);
    currSelectIdDic[SkinType::Head] =
        Prefs::GetInt(ConstantVar::PlayerPrefs_CurrentSelectHeadID, defaultHeadID);
    currSelectIdDic[SkinType::Suit] =
        Prefs::GetInt(ConstantVar::PlayerPrefs_CurrentSelectSuitID, defaultSuitID);
    currSelectIdDic[SkinType::Board] =
        Prefs::GetInt(ConstantVar::PlayerPrefs_CurrentSelectBoardID, defaultBoardID);
}

void SkinManager::AssignDic(SkinType type, int id, const std::string& str, int initID) {
    const int saved = Prefs::GetInt(str + std::to_string(id), 0);
    // Ownership that comes from isUnlockAll or from being the default piece is not written to
    // Prefs. With the switch off, the next load leaves just the saved pieces and the default.
    skinDic[type][id] = saved != 0 || isUnlockAll || id == initID;
}

// There is no check for a piece already owned: a repeated call leaves map and save as they were
// but logs the unlock again.
void SkinManager::UnLockItem(SkinType type, int id) {
    skinDic[type][id] = true;
    Prefs::SetInt(LockedKey(type) + std::to_string(id), 1);
    Platform::FlurryLogEventMap("Resource", ResourceName(type), std::to_string(id));
}

void SkinManager::SelectItem(SkinType type, int id) {
    // Set before the message goes out, so a listener that asks GetCurrSelectedID gets the new
    // piece.
    currSelectIdDic[type] = id;
    Messenger::Broadcast(ConstantVar::Messenger_ChangeSkin, type, id);
    Prefs::SetInt(SelectKey(type), id);
    const GameController* game = GameController::InstanceOrNull();
    if (game && game->isRobotDefrentPlayer)
        if (RobotManager* robots = RobotManager::InstanceOrNull()) robots->CheckRobotSkin(type, id);
}

int SkinManager::GetCurrSelectedID(SkinType type) const {
    auto it = currSelectIdDic.find(type);
    // Without an entry, as before InitData has run, the kind's default piece is the answer.
    if (it != currSelectIdDic.end()) return it->second;
    switch (type) {
        case SkinType::Board:
            return defaultBoardID;
        case SkinType::Head:
            return defaultHeadID;
        case SkinType::Suit:
            return defaultSuitID;
    }
    return -1;
}

// Looks up with find, so asking about an unknown id answers false without adding an entry that
// GetSkinCount would count.
bool SkinManager::IsItemUnlocked(SkinType type, int id) const {
    auto kind = skinDic.find(type);
    if (kind == skinDic.end()) return false;
    auto it = kind->second.find(id);
    return it != kind->second.end() && it->second;
}

std::vector<int>& SkinManager::GetAllID(SkinType type) {
    if (type == SkinType::Suit) return DataManager::GetClothesKeyList();
    if (type == SkinType::Head) return DataManager::GetHelmetKeyList();
    return DataManager::GetSkateKeyList();
}

// An id without a row gives 0, which the caller can't tell from a row whose posIndex is 0.
int SkinManager::GetPosIndex(SkinType type, int id) const {
    if (type == SkinType::Board) {
        const Skate* row = DataManager::GetSkate(id);
        return row ? row->posIndex : 0;
    }
    if (type == SkinType::Suit) {
        const Clothes* row = DataManager::GetClothes(id);
        return row ? row->posIndex : 0;
    }
    const Helmet* row = DataManager::GetHelmet(id);
    return row ? row->posIndex : 0;
}

int SkinManager::GetRandomUnlockID(SkinType type) {
    const bool skipCollection = ABTest::IsCollectSkin();
    std::vector<int> candidates;
    for (int id : GetAllID(type)) {
        if (IsItemUnlocked(type, id)) continue;
        if (skipCollection && IsCollectionPiece(type, id)) continue;
        candidates.push_back(id);
    }
    if (candidates.empty()) return -1;
    // The draw relies on Range leaving out its upper bound: with 4 candidates the index runs from
    // 0 to 3.
    return candidates[static_cast<size_t>(Random::Range(0, static_cast<int>(candidates.size())))];
}

int SkinManager::GetUnlockBoardPrice() {
    int owned = 0;
    // The default board is left out because it is never bought. Boards owned through isUnlockAll
    // do count and raise the price.
    for (int id : DataManager::GetSkateKeyList())
        if (id != defaultBoardID && IsItemUnlocked(SkinType::Board, id)) ++owned;
    const int listed = static_cast<int>(unlockBoardPrice.size());
    // With the default list the first three boards cost 50, 70 and 100.
    if (owned < listed) return unlockBoardPrice[static_cast<size_t>(owned)];
    // Past the list every further board costs 50 more than the one before.
    const int last = listed > 0 ? unlockBoardPrice.back() : 0;
    // With three listed prices, 3 owned boards give 100 + 50 × (3 − 2) = 150 and 4 give 200. An
    // empty list works too: it starts at 50 and grows by 50.
    return last + 50 * (owned - (listed - 1));
}

int SkinManager::GetSkinCount(SkinType type) const {
    auto kind = skinDic.find(type);
    return kind == skinDic.end() ? 0 : static_cast<int>(kind->second.size());
}

// Walks the table's ids and not the map, and includes the default piece.
int SkinManager::GetUnlockCount(SkinType type) {
    int count = 0;
    for (int id : GetAllID(type))
        if (IsItemUnlocked(type, id)) ++count;
    return count;
}

int SkinManager::PlayerWornID(SkinType type) const {
    const PlayerManager* players = PlayerManager::InstanceOrNull();
    const Player* player = players ? players->player.Get() : nullptr;
    const PersonEntity* body = player ? player->personEntityStr.Get() : nullptr;
    const PersonEntitySkin* skin = body ? body->personEntitySkin.Get() : nullptr;
    // A gap anywhere in the chain from manager to skin falls back to the selected piece. Otherwise
    // the rider's own answer is used, which can differ from the selection.
    if (!skin) return GetCurrSelectedID(type);
    switch (type) {
        case SkinType::Board:
            return skin->GetCurrSkateID();
        case SkinType::Head:
            return skin->GetCurrHeadID();
        case SkinType::Suit:
            return skin->GetCurrClothesID();
    }
    return -1;
}

int SkinManager::GetRandomID(SkinType type) {
    const std::vector<int>& ids = GetAllID(type);
    const int count = static_cast<int>(ids.size());
    if (count == 0) return -1;
    const int a = ids[static_cast<size_t>(Random::Range(0, count))];
    const GameController* game = GameController::InstanceOrNull();
    // The first draw stands unless robots must differ and it hit the piece the player wears.
    if (!game || !game->isRobotDefrentPlayer) return a;
    const int worn = PlayerWornID(type);
    if (a != worn) return a;
    // Draw once among the other pieces: the same odds as drawing until a different one
    // comes up, without ever spinning when the kind has a single piece.
    if (count < 2) return a;
    // The index counts places among the other pieces. For ids 2000, 2001 and 2002 with 2001 worn,
    // 0 gives 2000 and 1 gives 2002; the worn id is skipped without using up a place.
    int index = Random::Range(0, count - 1);
    for (int id : ids) {
        if (id == a) continue;
        if (index-- == 0) return id;
    }
    // Reached only if the drawn id stands in the list more than once, which leaves fewer others
    // than the count assumed.
    return a;
}

}  // namespace game
