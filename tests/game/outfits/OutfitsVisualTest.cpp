// A row of riders, each in another outfit, rendered under a (virtual) display and saved
// in the build tree to be looked at: every helmet, suit and board of the tables appears
// once, from the front and from behind (as the race camera sees riders). Each picture
// must show many distinct bright colours, not a blank or single-coloured frame.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "OutfitFixture.h"
#include "VisualTest.h"
#include "engine/anim/Animator.h"
#include "engine/content/PrefabBuilder.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageIO.h"
#include "engine/render/RenderSceneToPng.h"
#include "engine/render/Screen.h"

namespace outfits_test {
namespace {

constexpr const char* kStudio = R"({"name": "studio", "objects": [
  {"name": "Main Camera", "tag": "MainCamera",
   "components": [{"type": "Camera", "fields": {"fieldOfView": 30, "nearClipPlane": 0.1, "farClipPlane": 200}}]},
  {"name": "Sun", "rotation": [45, 200, 0],
   "components": [{"type": "Light", "fields": {"color": "#fff0d2", "intensity": 0.8, "shadowStrength": 0.5}}]},
  {"name": "World",
   "components": [{"type": "RenderSettings", "fields": {
     "ambientLight": "#8090b0", "fog": false, "skyColor": "#6fb0ea", "skyHorizonColor": "#d9e9f7",
     "curvePara": 0}}]},
  {"name": "Snow", "layer": 9,
   "components": [
     {"type": "MeshRenderer", "fields": {"mesh": {"primitive": "plane", "size": [80, 80], "subdivisions": 8},
                                         "material": {"color": "#eef4fb"}}}]}
]})";

struct Row {
    const char* name;
    int first;           // index of the first helmet and suit of the row
    engine::Vec3 view;   // camera offset from the middle of the row
    bool blink = false;  // the third rider from the left is mid-blink
    bool bonus = false;  // every rider wears the bonus look
    bool poses = false;  // each rider strikes another pose (the pieces follow the bones)
};

// Poses of the body's controller, one per rider of a posed row.
const char* const kPoses[] = {"run",   "flipGraspForward", "celebrate1", "startRun0",
                              "hit01", "flipGraspBack",    "celebrate3", "fallGround"};

struct OutfitsVisual : OutfitFixture, ::testing::WithParamInterface<Row> {};

TEST_P(OutfitsVisual, EveryPieceReadsOnItsRider) {
    PD_REQUIRE_DISPLAY_OR_SKIP();
    engine::ScreenState screen;
    engine::ScopedService<engine::ScreenState> installedScreen{&screen};
    engine::PrefabBuilder builder(world, "studio");
    std::vector<engine::GameObject*> roots;
    ASSERT_TRUE(builder.BuildScene(kStudio, "studio", roots));
    for (engine::GameObject* r : roots) world.Birth(r);
    AddThemes();
    const Row& row = GetParam();

    const std::vector<int>& heads = game::DataManager::GetHelmetKeyList();
    const std::vector<int>& suits = game::DataManager::GetClothesKeyList();
    const std::vector<int>& boards = game::DataManager::GetSkateKeyList();
    constexpr int kRiders = 8;
    constexpr float kSpacing = 1.5f;
    std::vector<game::PersonEntity*> bodies;
    for (int i = 0; i < kRiders; ++i) {
        const int n = row.first + i;
        const float x = (static_cast<float>(i) - (kRiders - 1) * 0.5f) * kSpacing;
        game::Person* rider = nullptr;
        game::PersonEntity* body = SpawnBody({x, 0, 0}, &rider);
        ASSERT_NE(body, nullptr);
        body->Init(rider);
        game::PersonEntitySkin* skin = SkinOf(body);
        skin->SetHead(heads[static_cast<size_t>(n) % heads.size()], true, false);
        skin->SetClothes(suits[static_cast<size_t>(n) % suits.size()], false);
        skin->SetSkate(boards[static_cast<size_t>(n) % boards.size()], false);
        if (row.bonus) skin->ChangeToBonus();
        bodies.push_back(body);
    }
    Frame();
    for (size_t i = 0; i < bodies.size(); ++i) {
        engine::Animator* a = bodies[i]->mAnimator.Get();
        a->SetFloat("speed", 1);
        a->Play(row.poses ? kPoses[i % 8] : "idle", 0, row.poses ? 0.5f : 0.3f);
        a->speed = 0;
        a->Advance(0);
    }
    if (row.blink) {
        SkinOf(bodies[2])->ShowBlinkTween();
        Seconds(0.12f);  // at the top of a flash
    }

    engine::GameObject* cam = nullptr;
    for (engine::GameObject* r : roots)
        if (r->name() == "Main Camera") cam = r;
    ASSERT_NE(cam, nullptr);
    const engine::Vec3 look{0, 0.9f, 0};
    cam->transform().SetPosition(look + row.view);
    cam->transform().LookAt(look);

    const int width = 1600, height = 640;
    std::string file = std::string(PD_TEST_BINARY_DIR) + "/outfits_" + row.name + ".png";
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
    // Saturated colours, binned coarsely: a row of different outfits shows many of them.
    std::map<int, int> bins;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const int r = rgba[i], g = rgba[i + 1], b = rgba[i + 2];
        const int hi = std::max(r, std::max(g, b)), lo = std::min(r, std::min(g, b));
        if (hi - lo < 60) continue;  // snow, sky and greys
        ++bins[(r / 64) * 16 + (g / 64) * 4 + b / 64];
    }
    int colours = 0;
    for (auto& [bin, count] : bins)
        if (count > 150) ++colours;
    EXPECT_GE(colours, row.bonus ? 4 : 10) << row.name;
    if (row.blink) {
        EXPECT_TRUE(SkinOf(bodies[2])->isPlayBlink);
    }
}

const Row kRows[] = {
    {"front_first", 0, {0, 1.0f, 10.5f}},
    {"front_second", 8, {0, 1.0f, 10.5f}, true},
    {"back_first", 0, {0, 1.6f, -10.5f}},
    {"back_second", 8, {0, 1.6f, -10.5f}},
    {"bonus", 0, {1.5f, 1.2f, 10.5f}, false, true},
    {"poses", 4, {-4.0f, 2.0f, 9.5f}, false, false, true},
    {"close_first", 2, {1.0f, 0.5f, 4.5f}},
    {"close_second", 6, {1.0f, 0.5f, 4.5f}},
    {"close_third", 10, {1.0f, 0.5f, 4.5f}},
};

INSTANTIATE_TEST_SUITE_P(Rows, OutfitsVisual, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace outfits_test
