/*
 * Recycles game objects through one slot per Pool_Type. InitPool opens a slot and loads its
 * template, LoadDespawn clones that template onto the slot's stack, GetItem pops and activates a
 * copy, and Despawn puts it back. A delayed Despawn only queues the item; Update or
 * DespawnItemImmediate later takes it off the queue and calls Despawn again without a delay. A
 * kind must be initialised before the one-argument GetItem or an immediate Despawn can work.
 */
#include "game/foundation/Pool.h"

#include "engine/content/Resources.h"

namespace game {

const char* Pool_TypeName(Pool_Type type) {
    // Indexed by the enumeration's number, so the order here must follow Pool_Type: value 2 gives
    // "Robot".
    static constexpr const char* kNames[kPoolTypeCount] = {
        "PersonEntity",  "Point",         "Robot",      "Player",       "PersonCollider",
        "Trail",         "NormalSmoke",   "SpeedSmoke", "DownSmoke",    "CoinEffect",
        "SuccessEffect", "RankText",      "SkinItem",   "SkinItemRoot", "SkinScrollViewPoint",
        "KeyEffect",     "SnowManEffect", "EndlessTip",
    };
    const int index = static_cast<int>(type);
    return index >= 0 && index < kPoolTypeCount ? kNames[index] : "";
}

void Pool::Awake() {
    // The base step registers this pool for Instance(); without it callers would find no pool.
    MSingleton<Pool>::Awake();
    // Delayed returns come and go all race long; room for them up front keeps the
    // frame free of allocations.
    delayDespawnList.reserve(128);
}

Pool::PrefabPool* Pool::Find(Pool_Type type) {
    const int index = static_cast<int>(type);
    if (index < 0 || index >= kPoolTypeCount || !poolDic[index].initialized) return nullptr;
    return &poolDic[index];
}

const Pool::PrefabPool* Pool::GetPrefabPool(Pool_Type type) const {
    return const_cast<Pool*>(this)->Find(type);
}

bool Pool::InitPool(Pool_Type type, std::string_view path) {
    const int index = static_cast<int>(type);
    if (index < 0 || index >= kPoolTypeCount) {
        Debug::LogError("Pool : unknown Pool_Type " + std::to_string(index));
        return false;
    }
    PrefabPool& pool = poolDic[index];
    if (pool.initialized) return false;
    // Set before the load result is known, so a path without a template still claims the kind, and
    // LoadDespawn reports the gap when a copy is wanted.
    pool.initialized = true;
    pool.instance = WeakRef<GameObject>(Resources::Load(path));
    pool.parent = WeakRef<Transform>(&transform());
    pool.path = std::string(path);
    pool.despawnPoolList.reserve(16);
    return true;
}

bool Pool::LoadDespawn(Pool_Type type, PrefabPool& pool) {
    GameObject* original = pool.instance.Get();
    if (!original) {
        Debug::LogError("Pool : " + std::string(Pool_TypeName(type)) + " has no template at \"" +
                        pool.path + "\"");
        return false;
    }
    Transform* parent = pool.parent.Get();
    GameObject* copy = world().Instantiate(original, parent ? parent : &transform());
    if (!copy) return false;  // the copy was refused and the reason logged
    copy->SetActive(false);
    pool.despawnPoolList.emplace_back(copy);
    return true;
}

void Pool::Preload(Pool_Type type, std::string_view path, int count) {
    if (!InitPool(type, path)) return;
    // Find cannot return null here, because InitPool has just succeeded for this kind.
    PrefabPool& pool = *Find(type);
    // A negative count is clamped first, since the cast to size_t would turn it into a huge
    // reservation.
    pool.despawnPoolList.reserve(static_cast<size_t>(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i)
        if (!LoadDespawn(type, pool)) break;
}

GameObject* Pool::GetItem(Pool_Type type, std::string_view path) {
    // The result is ignored because false is the usual answer once the kind exists; its first path
    // then stays in use.
    InitPool(type, path);
    return GetItem(type);
}

GameObject* Pool::GetItem(Pool_Type type) {
    PrefabPool* pool = Find(type);
    if (!pool) {
        Debug::LogError(
            std::string("Type ; ") + Pool_TypeName(type) +
            " not be initialized. Excute GetItem(type, path) or Preload(type, path) before this.");
        return nullptr;
    }
    // Each pass pops one entry, cloning first if the stack is empty, so dead references are used
    // up until a live copy turns up or cloning fails.
    while (true) {
        if (pool->despawnPoolList.empty() && !LoadDespawn(type, *pool)) return nullptr;
        GameObject* item = pool->despawnPoolList.back().Get();
        pool->despawnPoolList.pop_back();
        // A copy destroyed by someone else while it waited (its parent went with a
        // scene) is forgotten rather than handed out.
        if (!item || item->destroyed()) continue;
        item->SetActive(true);
        return item;
    }
}

void Pool::ReturnNow(PrefabPool& pool, GameObject* item, Transform* parent) {
    if (parent) pool.parent = WeakRef<Transform>(parent);
    // Falls back to the pool's own node when the remembered parent has been destroyed.
    Transform* home = pool.parent.Get();
    item->transform().SetParent(home ? home : &transform());
    item->SetActive(false);
    pool.despawnPoolList.emplace_back(item);
}

void Pool::Despawn(Pool_Type type, GameObject* item, float delay, Transform* parent) {
    // Also covers delayed items destroyed while queued, whose weak reference then yields null.
    if (!item || item->destroyed()) return;
    if (delay > 0) {
        // Stores an absolute due time: at time 10 with delay 2 the item stays active until the
        // first Update at 12 or later. The kind is not checked until then.
        delayDespawnList.push_back({WeakRef<GameObject>(item), world().clock().time + delay, type});
        return;
    }
    PrefabPool* pool = Find(type);
    if (!pool) {
        Debug::LogError(std::string("Type ; ") + Pool_TypeName(type) +
                        " not be initialized. Despawn of " + item->name() + " ignored.");
        return;
    }
    ReturnNow(*pool, item, parent);
}

void Pool::Update() {
    const double now = world().clock().time;
    // From the last entry to the first, so removing one does not skip the next.
    for (size_t i = delayDespawnList.size(); i-- > 0;) {
        if (delayDespawnList[i].time > now) continue;
        // Copied out because the erase below would invalidate a reference into the list.
        DelayDespawn due = delayDespawnList[i];
        delayDespawnList.erase(delayDespawnList.begin() + static_cast<std::ptrdiff_t>(i));
        // Zero delay takes the immediate path, so nothing is queued again during the loop, and the
        // null parent leaves the kind's parent unchanged.
        Despawn(due.type, due.gmo.Get(), 0, nullptr);
    }
}

void Pool::DespawnItemImmediate(Pool_Type type) {
    // Walks backwards as Update does, but selects by kind and ignores the due time.
    for (size_t i = delayDespawnList.size(); i-- > 0;) {
        if (delayDespawnList[i].type != type) continue;
        DelayDespawn due = delayDespawnList[i];
        delayDespawnList.erase(delayDespawnList.begin() + static_cast<std::ptrdiff_t>(i));
        Despawn(due.type, due.gmo.Get(), 0, nullptr);
    }
}

}  // namespace game
