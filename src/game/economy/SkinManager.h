#pragma once
#include <map>
#include <string>
#include <vector>

#include "game/economy/SkinType.h"
#include "game/foundation/MSingleton.h"

namespace game {

// Which outfit pieces the player owns and which ones the player wears, for the three
// kinds (board, head, suit). Ownership and the worn pieces are read from the saves when
// the manager is created and written the moment they change. It also draws random
// pieces: for robots, and for the shop's, chests' and luck box's random unlocks.
class SkinManager : public MSingleton<SkinManager> {
public:
    // The pieces every player owns from the start and wears by default.
    static constexpr int defaultHeadID = 2000;
    static constexpr int defaultSuitID = 3000;
    static constexpr int defaultBoardID = 4000;

    std::map<SkinType, int> currSelectIdDic;            // the worn piece of each kind
    std::map<SkinType, std::map<int, bool>> skinDic;    // ownership of every piece
    bool isUnlockAll = true;                            // designer: everything owned
    std::vector<int> unlockBoardPrice{50, 70, 100};     // diamonds by boards bought
    std::vector<std::string> endlessSkinTexture;        // designer: collection pictures
    std::string newEndlessAtlas, suitAtlas, headAtlas;  // designer: icon atlases

    // Loads ownership and the worn pieces and starts hearing the shop's selections.
    void Awake() override;
    void OnDestroy() override;

    void InitData();
    // Adds one piece to the ownership map: owned when saved non-zero under `str` + id,
    // when everything is unlocked, or when it is the kind's default piece `initID`.
    void AssignDic(SkinType type, int id, const std::string& str, int initID);
    // Marks the piece owned, saves it and reports it to analytics.
    void UnLockItem(SkinType type, int id);
    // Wears the piece: tells the riders, saves it, and re-dresses robots that would
    // look like the player when robots must differ. Ownership is the caller's to check.
    void SelectItem(SkinType type, int id);
    int GetCurrSelectedID(SkinType type) const;
    bool IsItemUnlocked(SkinType type, int id) const;
    // The ids of the kind, in table order (the table's own list).
    std::vector<int>& GetAllID(SkinType type);
    // The piece's place in the shop grid.
    int GetPosIndex(SkinType type, int id) const;
    // A random piece not owned yet (collection heads and suits left out while the
    // outfit collection runs), or -1 when nothing is left.
    int GetRandomUnlockID(SkinType type);
    // Diamonds for the shop's next random board.
    int GetUnlockBoardPrice();
    int GetSkinCount(SkinType type) const;
    int GetUnlockCount(SkinType type);
    // A random piece for a robot. When robots must differ from the player it is never
    // the piece the player wears now, except when the kind has no other piece.
    int GetRandomID(SkinType type);

    // The saved-state key prefixes of a kind's ownership and its worn piece.
    static const char* LockedKey(SkinType type);
    static const char* SelectKey(SkinType type);

private:
    // The piece of the kind the player's rider has on now, or the selected one when
    // there is no rider with a body.
    int PlayerWornID(SkinType type) const;
};

}  // namespace game
