// A race moment on the real snow course, drawn: the player's rider skis on at full speed
// with a flip boost, leaving its grooves, throwing up powder and the two plumes at its
// sides. Seen from the race camera's classic view and from the side; the pictures are
// saved under test-data/effects/ to be looked at.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "RaceScene.h"
#include "VisualTest.h"
#include "engine/bus/Messenger.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageIO.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSceneToPng.h"
#include "engine/render/TrailRenderer.h"
#include "game/economy/CurrencyManager.h"
#include "game/economy/UpgradeManager.h"
#include "game/foundation/ConstantVar.h"
#include "game/presentation/TrailManager.h"
#include "game/riders/PersonEntity.h"
#include "game/riders/Player.h"
#include "game/run/PlayerManager.h"

namespace effects_test {
namespace {

using engine::GameObject;
using engine::Vec3;
using game::ConstantVar;

constexpr int kWidth = 540, kHeight = 960;

struct RaceMoment : pd_support::RaceScene {
    game::Player* player = nullptr;
    game::TrailManager* trails = nullptr;
    bool down = false;

    RaceMoment() : RaceScene(PD_TEST_CONTENT_DIR) {}

    // A frame as the app runs it: physics steps, updates, delayed calls, tweens.
    void Step() {
        engine::Clock& clock = world.clock();
        clock.BeginFrame(1.0f / 60.0f);
        const int steps = clock.TakeFixedSteps();
        for (int i = 0; i < steps; ++i) {
            world.RunFixedUpdate();
            physics.Step(clock.fixedDeltaTime);
            physics.DispatchContacts();
        }
        world.RunUpdate();
        world.RunInvokes();
        tweens.Update(clock.deltaTime, clock.unscaledDeltaTime);
        world.RunLateUpdate();
        world.FlushDestroyed();
    }

    // Skis while on the ground and lets go in the air, so no jump spins into a fall.
    void Ride() {
        const bool ground = player->GetIsOnGround();
        if (ground && !down) Messenger::Broadcast(ConstantVar::Messenger_OnPointerDown);
        if (!ground && down) Messenger::Broadcast(ConstantVar::Messenger_OnPointerUp);
        down = ground;
        Step();
    }

    bool Start(std::string& error) {
        if (!Load("SnowScene")) {
            error = "no snow world";
            return false;
        }
        if (!BuildCourse({.newView = false}, error)) return false;
        GameObject* m = world.CreateObject("EffectManagers");
        trails = m->AddComponent<game::TrailManager>();
        auto* players = m->AddComponent<game::PlayerManager>();
        m->AddComponent<game::CurrencyManager>();
        m->AddComponent<game::UpgradeManager>();
        world.Birth(m);
        players->StartGame();
        player = players->player.Get();
        if (!player) error = "no player rider";
        return player != nullptr;
    }

    // Rides until the rider has skied `seconds` and stands on open ground at full
    // speed with its trail and puffs on.
    bool RideToOpenGround(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) Ride();
        for (int i = 0; i < 600; ++i) {
            if (player->GetIsOnGround() && player->GetIsShowTrailRenderer() &&
                player->isShowNormalSmoke && player->GetSpeed() >= player->MaxSpeed)
                return true;
            Ride();
        }
        return false;
    }
};

std::string PicturePath(const std::string& name) {
    std::filesystem::path dir = std::filesystem::path(PD_TEST_BINARY_DIR) / "test-data" / "effects";
    std::filesystem::create_directories(dir);
    return (dir / (name + ".png")).string();
}

TEST(EffectsVisual, ARaceMomentShowsTrailsPuffsAndPlumes) {
    PD_REQUIRE_DISPLAY_OR_SKIP();
    RaceMoment s;
    std::string error;
    ASSERT_TRUE(s.Start(error)) << error;
    ASSERT_TRUE(s.RideToOpenGround(3.0f)) << "the rider never reached open ground at speed";
    // A flip landing's boost: the plumes and the speed lines come on.
    s.player->PerfectBoost(1);
    for (int i = 0; i < 24; ++i) s.Ride();
    ASSERT_TRUE(s.player->isShowSpeedSmoke);
    ASSERT_TRUE(s.trails->speedSmokeL.Get()->activeInHierarchy());
    const Vec3 at = s.player->transform().position();
    int puffs = 0, plumes = 0;
    for (const auto& ref : s.trails->currNormalSmokePS)
        if (ref.Get()) puffs += ref.Get()->particleCount();
    std::vector<engine::ParticleSystem*> systems;
    s.trails->speedSmokeL.Get()->GetComponentsInChildren<engine::ParticleSystem>(systems);
    for (auto* ps : systems) plumes += ps->particleCount();
    EXPECT_GT(puffs, 10);
    EXPECT_GT(plumes, 10);

    // Frozen for the pictures: nothing moves while the views are drawn.
    s.world.clock().timeScale = 0;
    if (s.rig) s.rig->SetEnabled(false);
    ASSERT_TRUE(s.PlaceCamera(at));
    GameObject* cameraObject = s.world.Find("Main Camera");
    ASSERT_NE(cameraObject, nullptr);
    struct Shot {
        const char* name;
        Vec3 offset;  // from the rider; empty: the race camera's own pose
        Vec3 lookAt;
    };
    const Shot shots[] = {{"race_classic_view", {0, 0, 0}, {0, 0, 0}},
                          {"race_side_view", {5.5f, 2.2f, -3.5f}, {0, 0.6f, -2.5f}},
                          {"race_low_behind", {1.2f, 1.4f, -5.5f}, {0, 0.7f, 1.5f}},
                          {"race_rider_eye", {0, 2.3f, -2.2f}, {0, 1.2f, 8}}};
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.name);
        if (shot.offset != Vec3(0, 0, 0)) {
            cameraObject->transform().SetPosition(at + shot.offset);
            cameraObject->transform().LookAt(at + shot.lookAt);
        }
        const std::string file = PicturePath(shot.name);
        engine::RenderQuality quality;
        quality.antiAliasing = 4;
        engine::OffscreenResult r =
            engine::RenderSceneToPng(s.world, kWidth, kHeight, 1, file, &quality);
        ASSERT_EQ(r.status, engine::OffscreenStatus::Saved) << r.message;
        EXPECT_GT(r.stats.particles, 40) << "puffs and plumes are drawn";
        EXPECT_GT(r.stats.trailSegments, 10) << "the grooves are drawn";
    }
}

// Renders the world from its main camera at `offset` from `at`, looking at `at + look`.
engine::OffscreenResult Shoot(RaceMoment& s, const char* name, Vec3 at, Vec3 offset, Vec3 look) {
    GameObject* cameraObject = s.world.Find("Main Camera");
    cameraObject->transform().SetPosition(at + offset);
    cameraObject->transform().LookAt(at + look);
    engine::RenderQuality quality;
    quality.antiAliasing = 4;
    return engine::RenderSceneToPng(s.world, kWidth, kHeight, 1, PicturePath(name), &quality);
}

TEST(EffectsVisual, ALandingBurstTheKeySparkleAndTheFinishSnow) {
    PD_REQUIRE_DISPLAY_OR_SKIP();
    RaceMoment s;
    std::string error;
    ASSERT_TRUE(s.Start(error)) << error;
    ASSERT_TRUE(s.RideToOpenGround(2.0f));
    if (s.rig) s.rig->SetEnabled(false);
    auto freezeAndShoot = [&](const char* name, Vec3 offset, Vec3 look) {
        s.world.clock().timeScale = 0;
        const Vec3 at = s.player->transform().position();
        engine::OffscreenResult r = Shoot(s, name, at, offset, look);
        s.world.clock().timeScale = 1;
        EXPECT_EQ(r.status, engine::OffscreenStatus::Saved) << r.message;
        return r;
    };

    s.player->ShowDownSmoke();
    for (int i = 0; i < 9; ++i) s.Ride();
    EXPECT_GT(freezeAndShoot("landing_burst", {2.5f, 1.6f, -5}, {0, 0.5f, -2.5f}).stats.particles,
              60);

    const Vec3 key = s.player->transform().position() + Vec3(0.8f, 1.0f, 6);
    s.player->ShowKeyEffect(key);
    for (int i = 0; i < 8; ++i) s.Ride();
    EXPECT_GT(freezeAndShoot("key_sparkle", {1.5f, 2.2f, -4.5f}, {0.4f, 1.0f, 4}).stats.particles,
              30);

    s.player->Complete();
    for (int i = 0; i < 50; ++i) s.Step();
    EXPECT_GT(freezeAndShoot("finish_snow", {-4.5f, 2.2f, 4.5f}, {0, 0.7f, 0}).stats.particles, 60);
}

}  // namespace
}  // namespace effects_test
