#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/ResourceService.h"
#include "engine/content/SceneLoadOperation.h"

// The facade game code loads content through; it reaches the ResourceService installed
// with engine::Service<engine::ResourceService>. Without one every call logs and yields
// nothing.
namespace Resources {
// Text asset by resource path ("DataTable/Clothes"), trying .csv, .txt and .json.
std::optional<std::string> LoadText(std::string_view resourcePath);
// Prefab template by resource path; copy it with World::Instantiate, never change it.
engine::GameObject* Load(std::string_view resourcePath);
// Every template directly in a folder, in file-name order.
std::vector<engine::GameObject*> LoadAll(std::string_view folder);
// A world scene of `world` loaded a piece per Step (see SceneLoadOperation); nullptr
// (logged) without a resource service.
std::unique_ptr<engine::SceneLoadOperation> LoadSceneAsync(engine::World& world,
                                                           std::string_view sceneName);
}  // namespace Resources
