// Renders the generated rider in its telling poses (standing, mid-flip, landing, a ragdoll
// tumble) under a (virtual) display and saves each picture in the build tree, so the
// body can be looked at; each picture must show the rider's bright suit and helmet in the
// middle of the frame, standing out from the snow and the sky.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BodyFixture.h"
#include "VisualTest.h"
#include "engine/content/PrefabBuilder.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageIO.h"
#include "engine/render/RenderSceneToPng.h"
#include "engine/render/Screen.h"

namespace body_test {
namespace {

constexpr const char* kStudio = R"({"name": "studio", "objects": [
  {"name": "Main Camera", "tag": "MainCamera",
   "components": [{"type": "Camera", "fields": {"fieldOfView": 40, "nearClipPlane": 0.1, "farClipPlane": 200}}]},
  {"name": "Sun", "rotation": [45, 215, 0],
   "components": [{"type": "Light", "fields": {"color": "#fff0d2", "intensity": 0.75, "shadowStrength": 0.6}}]},
  {"name": "World",
   "components": [{"type": "RenderSettings", "fields": {
     "ambientLight": "#8090b0", "fog": false, "skyColor": "#6fb0ea", "skyHorizonColor": "#d9e9f7",
     "curvePara": 0}}]},
  {"name": "Snow", "layer": 9,
   "components": [
     {"type": "MeshRenderer", "fields": {"mesh": {"primitive": "plane", "size": [60, 60], "subdivisions": 8},
                                         "material": {"color": "#eef4fb"}}},
     {"type": "BoxCollider", "fields": {"center": [0, -0.5, 0], "size": [60, 1, 60]}}]}
]})";

struct Shot {
    const char* name;
    // Puts the rider in the pose to show.
    void (*pose)(BodyFixture&, game::PersonEntity&, engine::Transform& rider);
    engine::Vec3 look;  // where the camera looks
    // From where: a three-quarter view from the front right unless told otherwise.
    engine::Vec3 view{3.4f, 0.9f, 4.6f};
};

void Hold(game::PersonEntity& body, const char* state, float t) {
    engine::Animator* a = body.mAnimator.Get();
    a->Play(state, 0, t);
    a->speed = 0;  // the pose holds while the frames are rendered
    a->Advance(0);
}

const Shot kShots[] = {
    {"idle",
     [](BodyFixture&, game::PersonEntity& b, engine::Transform&) { Hold(b, "idle", 0.3f); },
     {0, 0.95f, 0}},
    {"run_tuck",
     [](BodyFixture&, game::PersonEntity& b, engine::Transform&) {
         b.mAnimator.Get()->SetFloat("speed", 1);
         Hold(b, "run", 0.2f);
     },
     {0, 0.8f, 0}},
    {"flip_grasp",
     [](BodyFixture&, game::PersonEntity& b, engine::Transform& rider) {
         Hold(b, "flipGraspForward", 0.5f);
         // Part way round a forward flip, up in the air.
         rider.SetPosition({0, 1.6f, 0});
         rider.SetRotation(engine::QuatFromEuler({110, 0, 0}));
     },
     {0, 1.7f, 0}},
    {"landing",
     [](BodyFixture&, game::PersonEntity& b, engine::Transform&) {
         Hold(b, "fallGroundGraspBack", 0.25f);
     },
     {0, 0.8f, 0}},
    {"celebrate",
     [](BodyFixture&, game::PersonEntity& b, engine::Transform&) { Hold(b, "celebrate1", 0.5f); },
     {0, 1.0f, 0}},
    {"flip_side",
     [](BodyFixture&, game::PersonEntity& b, engine::Transform& rider) {
         Hold(b, "flipGraspBack", 0.5f);
         rider.SetPosition({0, 1.6f, 0});
         rider.SetRotation(engine::QuatFromEuler({200, 0, 0}));
     },
     {0, 1.7f, 0},
     {5.5f, 0.3f, 0.2f}},
    {"run_from_the_race_camera",
     [](BodyFixture&, game::PersonEntity& b, engine::Transform&) {
         b.mAnimator.Get()->SetFloat("speed", 0.6f);
         Hold(b, "run", 0.5f);
     },
     {0, 0.9f, 0},
     {0.6f, 1.6f, -4.2f}},
    {"pole_push",
     [](BodyFixture&, game::PersonEntity& b, engine::Transform&) {
         engine::Animator* a = b.mAnimator.Get();
         a->SetFloat("speed", 0.3f);
         a->Play("RightHand", game::PersonEntity::kRightHandLayer, 0.55f);
         a->SetLayerWeight(game::PersonEntity::kRightHandLayer, 1);
         Hold(b, "run", 0.2f);
     },
     {0, 0.9f, 0},
     {-4.6f, 0.6f, 2.4f}},
    {"ragdoll",
     [](BodyFixture& f, game::PersonEntity& b, engine::Transform&) {
         Hold(b, "run", 0.1f);
         // As a fallen player at full speed (0.3 a frame) with the player's push.
         b.EnableRagdoll(0.3f, 2000);
         f.Seconds(0.45f);
     },
     {0, 0.5f, 0}},
    {"ragdoll_settled",
     [](BodyFixture& f, game::PersonEntity& b, engine::Transform&) {
         Hold(b, "run", 0.1f);
         // As a fallen player at full speed (0.3 a frame) with the player's push.
         b.EnableRagdoll(0.3f, 2000);
         f.Seconds(2.5f);
     },
     {0, 0.5f, 0}},
};

struct BodyVisual : BodyFixture, ::testing::WithParamInterface<Shot> {};

TEST_P(BodyVisual, RiderReadsAsOneSkier) {
    PD_REQUIRE_DISPLAY_OR_SKIP();
    engine::ScreenState screen;
    engine::ScopedService<engine::ScreenState> installedScreen{&screen};
    engine::PrefabBuilder builder(world, "studio");
    std::vector<engine::GameObject*> roots;
    ASSERT_TRUE(builder.BuildScene(kStudio, "studio", roots));
    for (engine::GameObject* r : roots) world.Birth(r);

    game::Person* person = nullptr;
    game::PersonEntity* body = SpawnBody({0, 0, 0}, &person);
    ASSERT_NE(body, nullptr);
    body->Init(person);
    Frame();
    const Shot& shot = GetParam();
    shot.pose(*this, *body, person->transform());

    engine::GameObject* cam = nullptr;
    for (engine::GameObject* r : roots)
        if (r->name() == "Main Camera") cam = r;
    ASSERT_NE(cam, nullptr);
    // The camera follows the body along the snow.
    const engine::Vec3 pelvis = body->pelvisBone.Get()->position();
    const engine::Vec3 look = shot.look + engine::Vec3{pelvis.x, 0, pelvis.z};
    cam->transform().SetPosition(look + shot.view);
    cam->transform().LookAt(look);

    const int width = 480, height = 640;
    std::string file = std::string(PD_TEST_BINARY_DIR) + "/rider_" + shot.name + ".png";
    engine::RenderQuality quality;
    quality.antiAliasing = 4;
    engine::OffscreenResult result =
        engine::RenderSceneToPng(world, width, height, 3, file, &quality);
    if (result.status == engine::OffscreenStatus::NoDisplay) PD_REQUIRE_DISPLAY_OR_SKIP();
    ASSERT_EQ(result.status, engine::OffscreenStatus::Saved) << result.message;

    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    std::string error;
    ASSERT_TRUE(engine::ImageIO::Load(file, w, h, rgba, error)) << error;
    // The rider is on screen: the blue suit and the yellow helmet fill a fair share of the
    // middle of the picture.
    int suit = 0, helmet = 0;
    for (int y = h / 6; y < h * 5 / 6; ++y)
        for (int x = w / 6; x < w * 5 / 6; ++x) {
            const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            if (p[2] > 150 && p[0] < 110 && p[1] < 170) ++suit;
            if (p[0] > 120 && p[1] > 95 && p[2] * 2 < p[0]) ++helmet;
        }
    EXPECT_GT(suit, 1500) << shot.name;
    EXPECT_GT(helmet, 400) << shot.name;
}

INSTANTIATE_TEST_SUITE_P(Poses, BodyVisual, ::testing::ValuesIn(kShots),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace body_test
