#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

// Turns prefab and scene JSON into unborn object trees of a World. Content is written by
// hand, so every bad piece (a wrong value, an unknown type or field, a path that leads
// nowhere) is reported with the file and the object path and skipped; the rest is built.
// Nothing here runs a lifecycle hook: the caller births the result (scenes) or keeps it
// as a template that is only ever copied (prefabs).
class PrefabBuilder {
public:
    // The template of another prefab for a {"prefab": path} node, or nullptr when it is
    // missing, broken or would contain itself (the provider has logged why).
    using PrefabProvider = std::function<const GameObject*(std::string_view resourcePath)>;

    // `source` names the file in every warning ("Props/Crate.json").
    PrefabBuilder(World& world, std::string source, PrefabProvider nestedPrefabs = {});

    // Builds one prefab tree. References are paths from the prefab root. nullptr (and
    // one error line) when the text is not JSON or its top level is not an object.
    // `fallbackName` names a root that has no "name".
    GameObject* BuildPrefab(std::string_view jsonText,
                            std::string_view fallbackName = "GameObject");
    GameObject* BuildPrefabJson(const nlohmann::json& root,
                                std::string_view fallbackName = "GameObject");

    // Builds every object of a scene as an unborn root, each object marked with
    // `sceneName`. References start with the name of a root of this scene (or of a live
    // root already in the world). false (and one error line) when the text is not a scene.
    bool BuildScene(std::string_view jsonText, std::string_view sceneName,
                    std::vector<GameObject*>& roots);

    // The same scene in steps, for a load spread over frames: BeginScene parses and checks
    // the text (false, logged, when it is not a scene), BuildSceneObject builds the next
    // top-level object as an unborn root (nullptr when it was skipped or none is left),
    // FinishScene marks the roots with the scene name and resolves their references.
    bool BeginScene(std::string_view jsonText);
    size_t SceneObjectCount() const;
    size_t SceneObjectsBuilt() const { return nextSceneObject_; }
    GameObject* BuildSceneObject();
    void FinishScene(std::string_view sceneName, const std::vector<GameObject*>& sceneRoots);

    // Warnings written so far (for tools and tests that want a clean bill).
    int warningCount() const { return warnings_; }

    // Deeper object nesting than this is refused: no real prefab needs it, and it keeps
    // a hostile file from exhausting the stack.
    static constexpr int kMaxDepth = 100;

private:
    // A reference field waits until the whole tree exists, since it may point forward.
    struct PendingReference {
        Component* component;
        const FieldInfo* field;
        const nlohmann::json* value;
        std::string objectPath;
        std::string typeName;
    };

    GameObject* BuildNode(const nlohmann::json& node, Transform* parent,
                          const std::string& parentPath, int depth, std::string_view fallbackName);
    void ApplyObjectSettings(const nlohmann::json& node, GameObject& go, const std::string& path);
    void BuildComponents(const nlohmann::json& list, GameObject& go, const std::string& path,
                         bool ontoExisting);
    void SetFields(const nlohmann::json& fields, Component& component, const ComponentType& type,
                   const std::string& path);
    void ResolveReferences(const ObjectResolver& resolver);
    bool Parse(std::string_view jsonText, nlohmann::json& out);
    void Warn(const std::string& path, const std::string& problem);

    World& world_;
    std::string source_;
    PrefabProvider nestedPrefabs_;
    std::vector<PendingReference> pending_;
    nlohmann::json scene_;  // the scene being built in steps
    size_t nextSceneObject_ = 0;
    int warnings_ = 0;
};

}  // namespace engine
