#include "game/visual/CourseStretch.h"

#include <nlohmann/json.hpp>
#include <string>

#include "engine/render/MeshRenderer.h"
#include "game/foundation/ConstantVar.h"

namespace visual_test {

namespace {

void AddPiece(engine::World& world, const std::string& name, int layer, engine::Vec3 position,
              const nlohmann::json& mesh, const std::string& color, bool castShadows = true) {
    engine::GameObject* go = world.CreateObject(name);
    go->SetLayer(layer);
    go->transform().SetPosition(position);
    auto* renderer = go->AddComponent<engine::MeshRenderer>();
    renderer->meshDescription = engine::AssetDescription(mesh);
    renderer->materialDescription = engine::AssetDescription(nlohmann::json{{"color", color}});
    renderer->castShadows = castShadows;
    world.Birth(go);
}

}  // namespace

void PlaceCourseStretch(engine::World& world, [[maybe_unused]] engine::ResourceService& resources,
                        const CourseLook& look) {
    using game::ConstantVar;
    // The road's top is the ground line y = 0, and it is as wide as the road pieces, whose
    // ground casts no shadow either. In short boxes: the world bends at the corners of a
    // mesh only, so one long box would sink out of sight.
    for (int i = 0; i < 20; ++i)
        AddPiece(world, "StandInRoad" + std::to_string(i), ConstantVar::Layer_Ground,
                 {0, -0.2f, -18 + 4.0f * static_cast<float>(i)},
                 {{"primitive", "box"}, {"size", {16, 0.4f, 4}}}, look.roadColor,
                 /*castShadows=*/false);
    // Wedges pivot on the middle of their bounds: lift them by half their height.
    AddPiece(world, "StandInRampLow", ConstantVar::Layer_Slope, {-1.8f, 0.737f, 13},
             {{"primitive", "wedge"}, {"angle", 15}, {"size", {2.6f, 0, 5.5f}}}, look.rampColor);
    AddPiece(world, "StandInRampHigh", ConstantVar::Layer_Slope, {2.2f, 1.3f, 22},
             {{"primitive", "wedge"}, {"angle", 25}, {"size", {2.6f, 0, 5.6f}}}, look.rampColor);
}

}  // namespace visual_test
