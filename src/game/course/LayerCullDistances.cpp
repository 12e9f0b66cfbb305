/*
 * Gives the camera a drawing distance for each of the small-object layers once, at Start. Under a
 * fixed camera view it returns before touching the camera.
 */
#include "game/course/LayerCullDistances.h"

#include <utility>

#include "game/foundation/ConstantVar.h"
#include "game/run/GameController.h"

namespace game {

namespace {
// Layer and the distance beyond which it is not drawn; other layers keep theirs.
constexpr std::pair<int, float> kDistances[] = {
    {ConstantVar::Layer_Boost, 60},
    {ConstantVar::Layer_Person, 70},
    {ConstantVar::Layer_Box, 65},
    {ConstantVar::Layer_Coin, 65},
    {ConstantVar::Layer_Key, 65},
    {20, 80},
    {21, 60},
    {22, 45},
};
}  // namespace

void LayerCullDistances::Start() {
    const GameController* run = GameController::Instance();
    if (run && run->newViewType != GameController::NewViewType::None) return;
    engine::Camera* camera = cam.Get();
    if (!camera) camera = engine::Camera::main();
    if (!camera) return;
    // The layer number is the index into the camera's array, so a coin 66 units away is beyond its
    // 65 and is not drawn.
    for (auto [layer, distance] : kDistances)
        camera->layerCullDistances[static_cast<size_t>(layer)] = distance;
    camera->layerCullSpherical = true;
}

}  // namespace game
