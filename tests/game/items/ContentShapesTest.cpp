// The field names and JSON shapes content writes for the course items and world look
// (the agreed ones), read through the scene loader.
#include "engine/render/Camera.h"
#include "game/course/DuplicateBg.h"
#include "game/course/FarMountains.h"
#include "game/course/FinishResource.h"
#include "game/course/LayerCullDistances.h"
#include "game/course/SceneGlobalCurve.h"
#include "game/course/SceneGlobalGradient.h"
#include "game/course/SceneItemOnGround.h"
#include "game/course/SceneThemeController.h"
#include "game/course/Slope.h"
#include "game/course/TransportMove.h"
#include "game/items/ItemsFixture.h"

using namespace game;

namespace {

using ShapesFixture = items_test::ItemsFixture;

// One scene holds the components under test, so a single load exercises them together and the
// values are then looked up by object path. Colours come in two forms here: bonus_HelMet and
// bonus_Clothes are objects with a "color" key, bonus_Skate is a bare string.
TEST_F(ShapesFixture, EveryFieldContentWritesIsRead) {
    Write("scenes/Look.json", R"({"name": "Look", "objects": [
      {"name": "Managers", "components": [
        {"type": "SceneThemeController", "fields": {
          "isUnlockAllTheme": true, "defaultType": "City",
          "unlockThemeOrder": ["Moon", "ModernCityScene", "Snow"],
          "bonusSceneName": "BonusScene", "bonus_HelMet": {"color": "#ffd700"},
          "bonus_Skate": "#ffd700", "bonus_Clothes": {"color": "#ffd700"}}},
        {"type": "SceneGlobalCurve", "fields": {"curvePara": 0.002}}]},
      {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
      {"name": "FarMountains", "components": [
        {"type": "FarMountains", "fields": {"cameraTrans": "Main Camera"}}]},
      {"name": "Culling", "components": [
        {"type": "LayerCullDistances", "fields": {"cam": "Main Camera"}}]},
      {"name": "Planes", "components": [{"type": "GreenPlanes"}]},
      {"name": "Road", "children": [
        {"name": "Car", "components": [{"type": "TransportMove", "fields": {
          "initPosX": -30, "startPosX": -65, "endPosX": 20, "moveSpeed": 8}}]},
        {"name": "Ramp", "components": [{"type": "Slope", "fields": {"mType": "high"}}]},
        {"name": "Sign", "components": [
          {"type": "SceneItemOnGround", "fields": {"childTrans": ["Road/Sign/Shadow"], "curve": 0.003}},
          {"type": "MeshRenderer", "fields": {"mesh": {"primitive": "box"}, "material": "#808080"}}],
         "children": [{"name": "Shadow"}]}]},
      {"name": "Sun", "components": [{"type": "Light", "fields": {"type": "directional"}}]},
      {"name": "Finish", "components": [
        {"type": "FinishResource", "fields": {"directionalLight": "Sun"}}]},
      {"name": "Tools", "components": [
        {"type": "SceneGlobalGradient", "fields": {"gradient": 15, "mats": ["Road/Sign"]}},
        {"type": "DuplicateBg", "fields": {"uiWidget": "Road/Ramp", "horCount": 2,
          "verCount": 3, "widgetWidth": 4, "widgetHeight": 5}}]}
    ]})");
    // The lookups below dereference what Find and GetComponent return, so a failed load has to end
    // the test here.
    ASSERT_TRUE(world->LoadScene("Look"));
    // Lines below Warning are allowed; anything at Warning or above fails and prints its own text.
    // Fields with no comparison further down, such as bonus_HelMet, rest on this check alone.
    for (const auto& line : log.Lines())
        EXPECT_LT(line.level, engine::LogLevel::Warning) << line.text;

    auto* themes = world->Find("Managers")->GetComponent<SceneThemeController>();
    EXPECT_TRUE(themes->isUnlockAllTheme);
    // Enum fields are written as the plain enumerator name, so the text "City" has to arrive as
    // ThemeType::City.
    EXPECT_EQ(themes->defaultType, SceneThemeController::ThemeType::City);
    using T = SceneThemeController::ThemeType;
    // Comparing whole vectors checks the order as well as the members, and the order is what
    // decides which theme is collected next.
    EXPECT_EQ(themes->unlockThemeOrder, (std::vector<T>{T::Moon, T::ModernCityScene, T::Snow}));
    EXPECT_EQ(themes->bonusSceneName, "BonusScene");
    EXPECT_EQ(themes->bonus_Skate, "#ffd700");
    // 0.002 has no exact binary form, so the comparison allows for float rounding.
    EXPECT_FLOAT_EQ(world->Find("Managers")->GetComponent<SceneGlobalCurve>()->curvePara, 0.002f);
    auto* camera = world->Find("Main Camera")->GetComponent<engine::Camera>();
    // The text "Main Camera" fills two kinds of reference, and the type of the field decides what
    // it becomes: the object's Transform here, its Camera component in LayerCullDistances below.
    EXPECT_EQ(world->Find("FarMountains")->GetComponent<FarMountains>()->cameraTrans.Get(),
              &camera->transform());
    EXPECT_EQ(world->Find("Culling")->GetComponent<LayerCullDistances>()->cam.Get(), camera);
    auto* car = world->Find("Road/Car")->GetComponent<TransportMove>();
    // Small whole numbers are exact in floating point, so these compare without a tolerance.
    EXPECT_EQ(car->initPosX, -30);
    EXPECT_EQ(car->startPosX, -65);
    EXPECT_EQ(car->endPosX, 20);
    EXPECT_EQ(car->moveSpeed, 8);
    EXPECT_EQ(world->Find("Road/Ramp")->GetComponent<Slope>()->GetMType(), Slope::Type::high);
    auto* ground = world->Find("Road/Sign")->GetComponent<SceneItemOnGround>();
    // The next line indexes element 0, so an empty list must stop the test first.
    ASSERT_EQ(ground->childTrans.size(), 1u);
    // The path is written from the scene root, "Road/Sign/Shadow", although the component sits on
    // Road/Sign itself. It must give the same Transform as a search for "Shadow" below the sign.
    EXPECT_EQ(ground->childTrans[0].Get(), world->Find("Road/Sign")->transform().Find("Shadow"));
    EXPECT_FLOAT_EQ(ground->curve, 0.003f);
    // The field refers to the Sun's Transform, not to its Light component.
    EXPECT_EQ(world->Find("Finish")->GetComponent<FinishResource>()->directionalLight.Get(),
              &world->Find("Sun")->transform());
    auto* gradient = world->Find("Tools")->GetComponent<SceneGlobalGradient>();
    EXPECT_EQ(gradient->gradient, 15);
    ASSERT_EQ(gradient->mats.size(), 1u);
    // The entry names the object that carries the MeshRenderer; the test asks only that the path
    // resolved to something.
    EXPECT_NE(gradient->mats[0].Get(), nullptr);
    auto* tiles = world->Find("Tools")->GetComponent<DuplicateBg>();
    // Here a path becomes the GameObject itself, a third kind of reference beside Transform and
    // component.
    EXPECT_EQ(tiles->uiWidget.Get(), world->Find("Road/Ramp"));
    EXPECT_EQ(tiles->horCount, 2);
    EXPECT_EQ(tiles->verCount, 3);
    EXPECT_EQ(tiles->widgetWidth, 4);
    EXPECT_EQ(tiles->widgetHeight, 5);
}

}  // namespace
