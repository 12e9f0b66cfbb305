#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/course/SceneResourceType.h"
#include "game/course/SceneThemeController.h"
#include "game/foundation/MSingleton.h"

namespace game {

// The course's own pool of ready-made, inactive copies: the loaded theme's road,
// decoration and content pieces by key, the course items by table id and the bonus
// level's pieces by template name. Once warm, building and clearing a course makes no
// new objects. Copies are handed out last-in, first-out; the pools never shrink while a
// theme is loaded.
class SceneResourcePool : public MSingleton<SceneResourcePool> {
public:
    using ThemeType = SceneThemeController::ThemeType;

    // One template and its free copies.
    struct PrefabPool {
        std::vector<WeakRef<GameObject>> despawnPoolList;  // free copies, the last one first
        WeakRef<GameObject> instance;                      // the template (the loader owns it)
        WeakRef<Transform> parent;                         // where free copies wait
        std::string path;                                  // where the template came from

        // A spare copy of the template under `parent`, inactive, at the end of the list;
        // false when there is no template to copy.
        bool LoadDespawn(World& world);
        // The last free copy (a new one when none is left), active; nullptr when there
        // is nothing to copy.
        GameObject* GetDespawnItem(World& world);
        // Back under `parent`, inactive, at the end of the list.
        void Despawn(GameObject* item);
    };

    // Keys are looked up by view, so a lookup never builds a string.
    using KeyedPools = std::map<std::string, PrefabPool, std::less<>>;

    KeyedPools poolDic;                     // the theme's pieces by key
    std::vector<std::string> poolKeysList;  // the keys of poolDic in load order
    // Per part index, the content variants allowed on the last stretch before the finish.
    std::map<int, std::vector<int>> allowNearFinishContentIndexDic;
    std::unordered_map<int, PrefabPool> contentItemPoolDic;  // course items by table id
    KeyedPools bonusContentIndexDic;                         // bonus pieces by template name
    std::vector<std::string> bonusContentKeysList;           // in load order

    // Registers and fills the bonus pool from the course generator's bonus folder.
    void Awake() override;

    // theme "_" kind "_" part "_" variant, e.g. "Snow_Road_0_3".
    static std::string GetKey(ThemeType theme, SceneResourceType type, int partIndex,
                              int variantIndex);

    // Registers every template of the folder (or folders, numbered on in order; or an
    // already loaded list) under its key and makes `count` spare copies of each. Returns
    // the number of templates. Content templates not marked isHideNearFinish are
    // allowed near the finish.
    int Preload(ThemeType theme, SceneResourceType type, int partIndex, std::string_view folder,
                int count = 1);
    int Preload(ThemeType theme, SceneResourceType type, int partIndex,
                const std::vector<std::string>& folders, int count = 1);
    int Preload(ThemeType theme, SceneResourceType type, int partIndex, std::string_view folder,
                const std::vector<GameObject*>& templates, int count = 1);

    // A copy of the piece under `key`, active, under the course generator's node;
    // nullptr (logged) for a key never preloaded.
    GameObject* GetItem(std::string_view key);
    void Despawn(std::string_view key, GameObject* item);

    // Registers the course item of a table id and makes `count` copies; nothing when
    // the id is already registered.
    void PreLoadContentItem(int id, int count);
    GameObject* GetContentItem(int id);
    void DespawnContentItem(int id, GameObject* item);

    // Registers every template of the course generator's bonus folder.
    void PreloadAllBonus();
    // A random bonus piece; `key` is set to the (pool-owned) name it came under.
    GameObject* GetBonusContentItem(std::string_view& key);
    void DespawnBonusContentItem(std::string_view key, GameObject* item);

    // Destroys the free copies of every theme piece and forgets the theme's keys. Items
    // and bonus pieces stay. Copies still handed out are not touched: hand them back
    // first.
    void UnLoadAll();
    // One line per free copy: key + " --- " + path.
    void DebugAllPath() const;

    const std::map<int, std::vector<int>>& GetAllowNearFinishContentIndexDic() const {
        return allowNearFinishContentIndexDic;
    }

private:
    // The node handed-out pieces go under: the course generator's.
    Transform* CourseNode() const;
};

}  // namespace game
