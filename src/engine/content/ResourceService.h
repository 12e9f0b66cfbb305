#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

class PrefabBuilder;

// Loads the game's content by resource path: text assets, prefab templates, whole
// template folders and world scenes. Paths never leave the content folder.
//
// Prefab templates are built once and cached as unborn object trees in a World of the
// service's own that never runs a frame, so no template ever wakes up or shows up in
// the game's scene; game code copies them with World::Instantiate.
class ResourceService {
public:
    // `contentRoot` holds resources/ (templates, tables) and scenes/.
    explicit ResourceService(std::filesystem::path contentRoot);
    ~ResourceService();
    ResourceService(const ResourceService&) = delete;
    ResourceService& operator=(const ResourceService&) = delete;

    const std::filesystem::path& contentRoot() const { return contentRoot_; }

    // True for a relative, '/'-separated path with no ".." segment, no leading '/', no
    // drive letter, no backslash and no NUL. Loaders log and refuse anything else.
    static bool IsSafePath(std::string_view resourcePath);

    // The text of resources/<path>, trying the exact name, then .csv, .txt and .json.
    std::optional<std::string> LoadText(std::string_view resourcePath);

    // The template resources/<path>.json, built on first use. nullptr (logged) when the
    // file is missing or is not a prefab.
    GameObject* LoadPrefab(std::string_view resourcePath);

    // Every template directly in a folder, in byte-wise order of the file names (the
    // order course pieces are numbered in). A trailing '/' is optional.
    std::vector<GameObject*> LoadAllPrefabs(std::string_view folder);

    // The resource path (file name without its extension) of every file directly in a
    // folder, in byte-wise order of the file names.
    std::vector<std::string> ListFolder(std::string_view folder);

    // Builds scenes/<name>.json into `world`, resolves its references and births every
    // root. false (logged) when there is no such scene or it is not a scene.
    bool LoadScene(World& world, std::string_view sceneName);

    // The pieces of LoadScene, for a load spread over frames (SceneLoadOperation): the
    // text of scenes/<name>.json (nullopt, logged, when there is none) and a builder that
    // takes nested prefabs from this service.
    std::optional<std::string> LoadSceneText(std::string_view sceneName);
    std::unique_ptr<PrefabBuilder> NewSceneBuilder(World& world, std::string_view sceneName);

    // The hook for World::SetSceneLoader.
    World::SceneLoader SceneLoader();

private:
    std::filesystem::path ResourcesDir() const { return contentRoot_ / "resources"; }
    // IsSafePath plus the refusal line.
    static bool CheckPath(std::string_view path, const char* what);
    // File names directly in a resource folder, sorted; nullopt (logged) when not a folder.
    std::optional<std::vector<std::string>> FileNames(std::string_view folder,
                                                      std::string& cleaned);

    std::filesystem::path contentRoot_;
    std::unique_ptr<World> assets_;  // owns every template; never runs a frame
    std::unordered_map<std::string, GameObject*> prefabs_;  // nullptr: tried and failed
    std::vector<std::string> building_;                     // prefabs being built, innermost last
};

}  // namespace engine
