/*
 * Looks up the installed ResourceService afresh on each call and forwards the request to it,
 * keeping no state of its own between calls.
 */
#include "engine/content/Resources.h"

#include "engine/core/Log.h"
#include "engine/core/Service.h"

namespace Resources {

namespace {
// `what` is the facade function's name and only shapes the log line, as in
// Resources.Load("Props/Tree"): no resource service is running. The caller still has to handle
// nullptr.
engine::ResourceService* Current(std::string_view what, std::string_view path) {
    engine::ResourceService* service = engine::Service<engine::ResourceService>::Get();
    if (!service)
        Debug::LogError("Resources." + std::string(what) + "(\"" + std::string(path) +
                        "\"): no resource service is running");
    return service;
}
}  // namespace

std::optional<std::string> LoadText(std::string_view resourcePath) {
    engine::ResourceService* service = Current("LoadText", resourcePath);
    return service ? service->LoadText(resourcePath) : std::nullopt;
}

engine::GameObject* Load(std::string_view resourcePath) {
    engine::ResourceService* service = Current("Load", resourcePath);
    return service ? service->LoadPrefab(resourcePath) : nullptr;
}

std::vector<engine::GameObject*> LoadAll(std::string_view folder) {
    engine::ResourceService* service = Current("LoadAll", folder);
    return service ? service->LoadAllPrefabs(folder) : std::vector<engine::GameObject*>{};
}

std::unique_ptr<engine::SceneLoadOperation> LoadSceneAsync(engine::World& world,
                                                           std::string_view sceneName) {
    engine::ResourceService* service = Current("LoadSceneAsync", sceneName);
    if (!service) return nullptr;
    // The operation stores references to the service and the world, so both must outlive it. The
    // name is copied because the viewed characters may be gone by a later Step.
    return std::make_unique<engine::SceneLoadOperation>(*service, world, std::string(sceneName));
}

}  // namespace Resources
