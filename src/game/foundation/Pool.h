#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/foundation/MSingleton.h"

namespace game {

// The kinds of object the general pool keeps, one template each.
enum class Pool_Type : int32_t {
    PersonEntity = 0,
    Point = 1,
    Robot = 2,
    Player = 3,
    PersonCollider = 4,
    Trail = 5,
    NormalSmoke = 6,
    SpeedSmoke = 7,
    DownSmoke = 8,
    CoinEffect = 9,
    SuccessEffect = 10,
    RankText = 11,
    SkinItem = 12,
    SkinItemRoot = 13,
    SkinScrollViewPoint = 14,
    KeyEffect = 15,
    SnowManEffect = 16,
    EndlessTip = 17,
};
inline constexpr int kPoolTypeCount = 18;

// The written name of a kind ("Robot"), "" for a value outside the enumeration.
const char* Pool_TypeName(Pool_Type type);

// The general object pool: per kind, one template (loaded by resource path on the
// kind's first request) and a stack of inactive copies, the last returned handed out
// first. Riders, contact points, effects, trails, labels and shop cells are recycled
// through it instead of being destroyed. Copies can also be returned after a delay in
// scaled game time, which waits while the game is paused.
class Pool : public MSingleton<Pool> {
public:
    struct PrefabPool {
        bool initialized = false;
        // Inactive copies; the last one is handed out first.
        std::vector<WeakRef<GameObject>> despawnPoolList;
        // The template (owned by the resource loader).
        WeakRef<GameObject> instance;
        // Where inactive copies wait: the pool's own node unless a caller named another.
        WeakRef<Transform> parent;
        // Resource path of the template; the first path given for a kind stays.
        std::string path;
    };
    struct DelayDespawn {
        WeakRef<GameObject> gmo;
        double time = 0;  // game time at which it is due
        Pool_Type type = Pool_Type::PersonEntity;
    };

    void Awake() override;
    void Update() override;

    // Creates the kind's pool with the template at `path`; false (and nothing changes,
    // not even the path) when the kind already has one.
    bool InitPool(Pool_Type type, std::string_view path);
    // Makes `count` inactive copies, but only when this call created the kind's pool:
    // a second preload of a kind adds nothing.
    void Preload(Pool_Type type, std::string_view path, int count);
    // InitPool(type, path), then GetItem(type).
    GameObject* GetItem(Pool_Type type, std::string_view path);
    // An active copy (made when the stack is empty), with its parent, position and state
    // as it was left; the caller places it. nullptr, with an error line, for a kind that
    // was never initialised.
    GameObject* GetItem(Pool_Type type);
    // With delay > 0 the item is returned after `delay` seconds of game time and
    // `parent` is ignored. Otherwise a given parent becomes the kind's parent for good,
    // and the item goes under the kind's parent, inactive, onto the stack.
    void Despawn(Pool_Type type, GameObject* item, float delay = 0, Transform* parent = nullptr);
    // Returns every delayed copy of the kind now.
    void DespawnItemImmediate(Pool_Type type);

    // The kind's pool, or nullptr when it was never initialised (for diagnostics).
    const PrefabPool* GetPrefabPool(Pool_Type type) const;
    const std::vector<DelayDespawn>& GetDelayDespawnList() const { return delayDespawnList; }

private:
    PrefabPool* Find(Pool_Type type);
    // A new inactive copy of the kind's template on its stack; false when there is no
    // template to copy.
    bool LoadDespawn(Pool_Type type, PrefabPool& pool);
    void ReturnNow(PrefabPool& pool, GameObject* item, Transform* parent);

    std::array<PrefabPool, kPoolTypeCount> poolDic;
    std::vector<DelayDespawn> delayDespawnList;
};

}  // namespace game
