/*
 * Three sets of pools share one cycle: a template is registered, its copies wait inactive under
 * this object's node, a request takes one off the end of the list and activates it, and a return
 * puts it back there. Theme pieces must be registered through Preload before GetItem can find
 * them, course items register themselves at the first request, and bonus pieces are registered in
 * Awake. Nothing here marks a copy with its pool, so whoever takes one has to keep the key or id
 * and pass it back with the copy. UnLoadAll empties the theme set and leaves the other two as they
 * are.
 */
#include "game/course/SceneResourcePool.h"

#include "engine/content/Resources.h"
#include "game/course/ContentResource.h"
#include "game/course/SceneGenerateManager.h"
#include "game/foundation/DataManager.h"

namespace game {

bool SceneResourcePool::PrefabPool::LoadDespawn(World& world) {
    const GameObject* original = instance.Get();
    if (!original) return false;
    GameObject* copy = world.Instantiate(original, parent.Get());
    if (!copy) return false;  // the copy was refused and the reason logged
    copy->SetActive(false);
    despawnPoolList.emplace_back(copy);
    return true;
}

GameObject* SceneResourcePool::PrefabPool::GetDespawnItem(World& world) {
    while (true) {
        // Each pass either takes a waiting copy or makes one first, so destroyed copies are worked
        // off until a live one turns up. The result is nullptr when the list is empty and no copy
        // can be made.
        if (despawnPoolList.empty() && !LoadDespawn(world)) return nullptr;
        GameObject* item = despawnPoolList.back().Get();
        despawnPoolList.pop_back();
        // A copy destroyed while it waited is forgotten rather than handed out.
        if (!item || item->destroyed()) continue;
        item->SetActive(true);
        return item;
    }
}

// The list is not searched for the item, so a copy must come back once per hand-out. Listed twice,
// it would later be given to two callers at the same time.
void SceneResourcePool::PrefabPool::Despawn(GameObject* item) {
    item->transform().SetParent(parent.Get(), false);
    item->SetActive(false);
    despawnPoolList.emplace_back(item);
}

void SceneResourcePool::Awake() {
    MSingleton::Awake();
    PreloadAllBonus();
}

Transform* SceneResourcePool::CourseNode() const {
    SceneGenerateManager* course = SceneGenerateManager::InstanceOrNull();
    return course ? &course->transform() : nullptr;
}

// The separators keep neighbouring numbers apart: part 1 variant 12 ends in "1_12" and part 11
// variant 2 in "11_2", where plain digits would give "112" for both.
std::string SceneResourcePool::GetKey(ThemeType theme, SceneResourceType type, int partIndex,
                                      int variantIndex) {
    std::string key(EnumNameOf(theme));
    key += '_';
    key += EnumNameOf(type);
    key += '_';
    key += std::to_string(partIndex);
    key += '_';
    key += std::to_string(variantIndex);
    return key;
}

int SceneResourcePool::Preload(ThemeType theme, SceneResourceType type, int partIndex,
                               std::string_view folder, int count) {
    return Preload(theme, type, partIndex, folder, Resources::LoadAll(folder), count);
}

int SceneResourcePool::Preload(ThemeType theme, SceneResourceType type, int partIndex,
                               const std::vector<std::string>& folders, int count) {
    // The folders are joined before anything is registered so that variant numbers run on across
    // them. With 3 templates in the first folder and 2 in the second, the second gets variants 3
    // and 4; registering each folder by itself would start at 0 again and hit keys already taken.
    std::vector<GameObject*> templates;
    for (const std::string& folder : folders) {
        std::vector<GameObject*> more = Resources::LoadAll(folder);
        templates.insert(templates.end(), more.begin(), more.end());
    }
    return Preload(theme, type, partIndex, folders.empty() ? std::string_view{} : folders[0],
                   templates, count);
}

int SceneResourcePool::Preload(ThemeType theme, SceneResourceType type, int partIndex,
                               std::string_view folder, const std::vector<GameObject*>& templates,
                               int count) {
    // Indexing creates the part's entry even when no content variant qualifies, so a preloaded
    // part has a list, possibly empty. Repeated calls for the same part append to it.
    std::vector<int>& nearFinish = allowNearFinishContentIndexDic[partIndex];
    for (size_t i = 0; i < templates.size(); ++i) {
        GameObject* original = templates[i];
        std::string key = GetKey(theme, type, partIndex, static_cast<int>(i));
        if (poolDic.find(key) != poolDic.end()) {
            // The same folder loaded twice without an unload in between; the first
            // registration stays.
            Debug::LogError("There is repeat resource : " + key);
            continue;
        }
        PrefabPool& pool = poolDic[key];
        pool.instance = WeakRef<GameObject>(original);
        pool.parent = WeakRef<Transform>(&transform());
        pool.path = std::string(folder) + (original ? original->name() : std::string());
        // A negative count is clamped first because the cast to size_t would turn it into a huge
        // reservation. A count of 1 reserves room for 3 copies, a count of -1 room for 2.
        pool.despawnPoolList.reserve(static_cast<size_t>(count > 0 ? count : 0) + 2);
        poolKeysList.push_back(key);
        for (int n = 0; n < count; ++n)
            if (!pool.LoadDespawn(world())) break;
        if (type == SceneResourceType::Content) {
            const ContentResource* content =
                original ? original->GetComponent<ContentResource>() : nullptr;
            if (content && !content->isHideNearFinish) nearFinish.push_back(static_cast<int>(i));
        }
    }
    // Counts the whole list, including templates skipped as repeats, so it matches the range of
    // variant numbers and not the number of new pools.
    return static_cast<int>(templates.size());
}

GameObject* SceneResourcePool::GetItem(std::string_view key) {
    auto it = poolDic.find(key);
    if (it == poolDic.end()) {
        Debug::LogError("Type ; " + std::string(key) +
                        " not be initialized. Excute Preload(type, path) before this.");
        return nullptr;
    }
    GameObject* item = it->second.GetDespawnItem(world());
    if (item) item->transform().SetParent(CourseNode(), false);
    return item;
}

void SceneResourcePool::Despawn(std::string_view key, GameObject* item) {
    if (!item || item->destroyed()) return;
    auto it = poolDic.find(key);
    if (it == poolDic.end()) {
        // Its theme was unloaded while it was out: nothing would ever hand it out again.
        Debug::LogError("Type ; " + std::string(key) +
                        " not be initialized. Excute Preload(type, path) before this.");
        world().Destroy(item);
        return;
    }
    it->second.Despawn(item);
}

void SceneResourcePool::PreLoadContentItem(int id, int count) {
    // A known id returns here whatever the count, which lets GetContentItem call this on every
    // request. An id whose template failed to load is registered as well, so its errors are logged
    // once and later requests just get nullptr.
    if (contentItemPoolDic.find(id) != contentItemPoolDic.end()) return;
    PrefabPool& pool = contentItemPoolDic[id];
    pool.parent = WeakRef<Transform>(&transform());
    pool.path = DataManager::GetContentItemPath(id);
    if (pool.path.empty()) Debug::LogError("no id : " + std::to_string(id));
    GameObject* original = pool.path.empty()
                               ? nullptr
                               : Resources::Load(std::string(ContentResource::PathStr) + pool.path);
    if (!original)
        Debug::LogError("no item on the path : " + pool.path + " id = " + std::to_string(id));
    pool.instance = WeakRef<GameObject>(original);
    pool.despawnPoolList.reserve(static_cast<size_t>(count > 0 ? count : 0) + 8);
    for (int n = 0; n < count; ++n)
        if (!pool.LoadDespawn(world())) break;
}

GameObject* SceneResourcePool::GetContentItem(int id) {
    PreLoadContentItem(id, 1);
    // The entry exists by now, since the call above inserts it if needed. Unlike GetItem, this
    // leaves the copy under the pool's node, and placing it is up to the caller.
    return contentItemPoolDic[id].GetDespawnItem(world());
}

void SceneResourcePool::DespawnContentItem(int id, GameObject* item) {
    if (!item || item->destroyed()) return;
    auto it = contentItemPoolDic.find(id);
    if (it == contentItemPoolDic.end()) {
        Debug::LogError("fbg error : " + std::to_string(id));
        return;
    }
    it->second.Despawn(item);
}

void SceneResourcePool::PreloadAllBonus() {
    const SceneGenerateManager* course = SceneGenerateManager::Instance();
    // Without a course generator there is no folder to read: the bonus set stays empty and
    // GetBonusContentItem returns nullptr.
    if (!course) return;
    const std::string& folder = course->bonusContentPath;
    for (GameObject* original : Resources::LoadAll(folder)) {
        const std::string& name = original->name();
        if (bonusContentIndexDic.find(name) != bonusContentIndexDic.end()) {
            Debug::LogError("There is repeat resource : " + name);
            continue;
        }
        PrefabPool& pool = bonusContentIndexDic[name];
        pool.instance = WeakRef<GameObject>(original);
        pool.parent = WeakRef<Transform>(&transform());
        pool.path = folder + name;
        pool.despawnPoolList.reserve(4);
        bonusContentKeysList.push_back(name);
        pool.LoadDespawn(world());
    }
}

GameObject* SceneResourcePool::GetBonusContentItem(std::string_view& key) {
    key = {};
    if (bonusContentKeysList.empty()) {
        Debug::LogErrorOnce("SceneResourcePool.noBonus", "SceneResourcePool : no bonus content");
        return nullptr;
    }
    // The draw is over names, not free copies, so a piece whose copies are all in use can still
    // come up and gets a new copy. With 3 names the pick has to be 0, 1 or 2 to index the list.
    const int pick = Random::Range(0, static_cast<int>(bonusContentKeysList.size()));
    auto it = bonusContentIndexDic.find(bonusContentKeysList[static_cast<size_t>(pick)]);
    if (it == bonusContentIndexDic.end()) return nullptr;
    // The view points at the map's own key string, which stays in place while other entries are
    // added. It is set before the copy is fetched, so it names the piece even when the result is
    // nullptr.
    key = it->first;
    GameObject* item = it->second.GetDespawnItem(world());
    if (item) item->transform().SetParent(CourseNode(), false);
    return item;
}

void SceneResourcePool::DespawnBonusContentItem(std::string_view key, GameObject* item) {
    if (!item || item->destroyed()) return;
    auto it = bonusContentIndexDic.find(key);
    if (it == bonusContentIndexDic.end()) {
        Debug::LogError("Type ; " + std::string(key) +
                        " not be initialized. Excute Preload(type, path) before this.");
        return;
    }
    it->second.Despawn(item);
}

void SceneResourcePool::UnLoadAll() {
    // Only waiting copies are in these lists. A copy still in use loses its pool here: returned
    // afterwards, it is destroyed by Despawn, unless the same key has been preloaded again, in
    // which case it joins the new pool.
    for (const std::string& key : poolKeysList) {
        auto it = poolDic.find(key);
        if (it == poolDic.end()) continue;
        for (const WeakRef<GameObject>& copy : it->second.despawnPoolList)
            if (GameObject* go = copy.Get()) world().Destroy(go);
        it->second.despawnPoolList.clear();
    }
    poolDic.clear();
    poolKeysList.clear();
    allowNearFinishContentIndexDic.clear();
}

void SceneResourcePool::DebugAllPath() const {
    for (const std::string& key : poolKeysList) {
        auto it = poolDic.find(key);
        if (it == poolDic.end()) continue;
        // A pool with three waiting copies prints its line three times, and one whose copies are
        // all in use prints nothing.
        for (size_t n = 0; n < it->second.despawnPoolList.size(); ++n)
            Debug::Log(key + " --- " + it->second.path);
    }
}

}  // namespace game
