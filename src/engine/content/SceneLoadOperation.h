#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

class PrefabBuilder;
class ResourceService;

// A world scene loaded a piece at a time, so a loading screen can draw a bar between the
// pieces. Each Step does one piece: read the file, parse it, or build the next top-level
// object (unborn: nothing of it runs or draws yet). `progress` climbs to 0.9 while the
// scene is prepared; once prepared, the scene replaces the current one at the next Step
// after `allowSceneActivation` is set, and the load is done with progress 1.
// An operation dropped before it is done leaves the current scene as it is and takes
// the objects it built with it.
class SceneLoadOperation {
public:
    SceneLoadOperation(ResourceService& resources, World& world, std::string sceneName);
    ~SceneLoadOperation();
    SceneLoadOperation(const SceneLoadOperation&) = delete;
    SceneLoadOperation& operator=(const SceneLoadOperation&) = delete;

    // The fraction of preparing a scene that is kept from showing (Unity's habit, which
    // loading bars are tuned to): the last tenth is the activation.
    static constexpr float kPreparedProgress = 0.9f;

    bool allowSceneActivation = true;

    void Step();
    float progress() const;
    bool isDone() const { return stage_ == Stage::Done; }
    // The scene could not be loaded (logged); the operation counts as done.
    bool failed() const { return failed_; }
    const std::string& sceneName() const { return sceneName_; }

private:
    enum class Stage { Read, Parse, Build, Prepared, Done };
    void Fail();

    ResourceService& resources_;
    World& world_;
    std::string sceneName_;
    Stage stage_ = Stage::Read;
    bool failed_ = false;
    std::string text_;
    std::unique_ptr<PrefabBuilder> builder_;
    std::vector<GameObject*> roots_;
};

}  // namespace engine
